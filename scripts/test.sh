#!/usr/bin/env bash
# Builds everything and runs every test: the unit and program tests with the web edition's
# browser tests, then the same native tests built again with AddressSanitizer and
# UndefinedBehaviorSanitizer, then each file reader's fuzz target (and the JSON import's) for a
# bounded time.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
jobs=${QUORVANE_JOBS:-$(nproc)}

echo "== build and test" >&2
"$top/scripts/build.sh" "$top/build" -DQUORVANE_TESTS=ON -DQUORVANE_WEB_TESTS=ON
# The web edition and the browser tests' packages, for the browser tests CTest runs.
"$top/scripts/web.sh" --build
"$top/scripts/browser_tools.sh"
ctest --test-dir "$top/build" --output-on-failure --no-tests=error --parallel "$jobs"

echo "== sanitizer build and test" >&2
# The browser tests ran above; the web edition has no sanitized build.
"$top/scripts/build.sh" "$top/build-asan" -DQUORVANE_TESTS=ON -DQUORVANE_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_WEB_TESTS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-asan" --output-on-failure --no-tests=error --parallel "$jobs"

echo "== fuzz build and runs" >&2
# clang with libFuzzer, ASan and UBSan. Each target starts from a copy of its seed corpus, so
# the corpus in git never changes; any crash, leak, sanitizer report or time-out fails.
fuzz_seconds=${QUORVANE_FUZZ_SECONDS:-60}
cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF -DQUORVANE_SANITIZE=ON >/dev/null
cmake --build "$top/build-fuzz" --parallel "$jobs" --target quorvane_fuzzers
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in obstacle_file graph_file scene_json grid_files; do
  mkdir "$scratch/$target"
  cp "$top/fuzz/corpus/$target/"* "$scratch/$target/"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timeout --kill-after=30 $((fuzz_seconds + 120)) \
    "$top/build-fuzz/fuzz/${target}_fuzzer" -seed=1 -max_total_time="$fuzz_seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$scratch/$target-" \
      "$scratch/$target" 2>"$scratch/$target.log"; then
    tail -n 60 "$scratch/$target.log" >&2
    mkdir -p "$top/build-fuzz/artifacts"
    cp "$scratch/$target-"* "$top/build-fuzz/artifacts/" 2>/dev/null || true
    echo "error: fuzzing $target failed; failing inputs, if any, are in build-fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$scratch/$target.log" >&2 || true
done

echo "== all tests passed" >&2
