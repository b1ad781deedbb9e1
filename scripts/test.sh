#!/usr/bin/env bash
# Builds everything and runs every test: the unit and program tests, then the same tests
# built again with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)

echo "== build and test" >&2
"$top/scripts/build.sh" "$top/build"
ctest --test-dir "$top/build" --output-on-failure --parallel "$jobs"

echo "== sanitizer build and test" >&2
"$top/scripts/build.sh" "$top/build-asan" -DQUORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-asan" --output-on-failure --parallel "$jobs"

echo "== all tests passed" >&2
