#!/usr/bin/env bash
# Builds the benchmarks (Release) into build-bench/, runs them and writes docs/benchmarks.md.
# Arguments go to every benchmark program, for example --benchmark_filter=click/medium; a
# program none of whose cases match writes no rows.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
  -DQUORVANE_TESTS=OFF

reports=()
for program in scene_bench route_bench trace_bench graph_file_bench paint_bench editor_bench lab_bench \
    heatmap_bench scene_json_bench; do
  report="$top/build-bench/$program.json"
  rm -f "$report"
  echo "== $program" >&2
  "$top/build-bench/bench/$program" --benchmark_out="$report" --benchmark_out_format=json "$@"
  # A program whose cases were all filtered out leaves an empty report.
  if [[ -s "$report" ]]; then reports+=("$report"); fi
done
if [[ ${#reports[@]} -eq 0 ]]; then
  echo "error: no benchmark matched" >&2
  exit 1
fi
"$top/build-bench/bench/bench_table" "$top/docs/benchmarks.md" "${reports[@]}"
echo "== wrote docs/benchmarks.md" >&2
