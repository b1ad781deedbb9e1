#!/usr/bin/env bash
# Builds the benchmarks (Release) into build-bench/, runs them and writes docs/benchmarks.md.
# Arguments go to the benchmark program, for example --benchmark_filter=click/medium.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
  -DQUORVANE_TESTS=OFF

reports=()
for program in scene_bench; do
  report="$top/build-bench/$program.json"
  echo "== $program" >&2
  "$top/build-bench/bench/$program" --benchmark_out="$report" --benchmark_out_format=json "$@"
  reports+=("$report")
done
"$top/build-bench/bench/bench_table" "$top/docs/benchmarks.md" "${reports[@]}"
echo "== wrote docs/benchmarks.md" >&2
