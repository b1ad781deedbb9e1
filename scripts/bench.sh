#!/usr/bin/env bash
# Builds the benchmarks (Release) into build-bench/, runs them, then the browser benchmark of
# the web edition (built by scripts/web.sh into build-web/), and writes docs/benchmarks.md.
# Arguments go to every benchmark program, for example --benchmark_filter=click/medium; a
# program none of whose cases match writes no rows, and a filtered run writes its table to
# docs/benchmarks-filtered.md (ignored by git), leaving the full table as it was.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
table="$top/docs/benchmarks.md"
if [[ "$*" == *--benchmark_filter=* ]]; then table="$top/docs/benchmarks-filtered.md"; fi
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build-bench" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=ON \
  -DQUORVANE_TESTS=OFF

reports=()
for program in scene_bench route_bench trace_bench graph_file_bench paint_bench editor_bench lab_bench \
    heatmap_bench scene_json_bench map_bench; do
  report="$top/build-bench/$program.json"
  rm -f "$report"
  echo "== $program" >&2
  "$top/build-bench/bench/$program" --benchmark_out="$report" --benchmark_out_format=json "$@"
  # A program whose cases were all filtered out leaves an empty report.
  if [[ -s "$report" ]]; then reports+=("$report"); fi
done
# The peer: the npm package pathfinding over the same map and scenarios as map_bench's scenario
# study, installed into build-bench/peer (ignored by git) when missing. Left out, like the
# programs' cases, by a filter that does not name the scenario study.
if [[ "$*" != *--benchmark_filter=* || "$*" == *scenario* ]]; then
  peer="$top/build-bench/peer"
  if ! command -v npm >/dev/null 2>&1; then "$top/scripts/setup.sh" npm; fi
  if [[ "$(node -p "require('$peer/node_modules/pathfinding/package.json').version" 2>/dev/null)" != 0.4.18 ]]; then
    npm install --prefix "$peer" --no-save --no-audit --no-fund pathfinding@0.4.18 >&2
  fi
  echo "== pathfinding peer" >&2
  NODE_PATH="$peer/node_modules" node "$top/bench/pathfinding_peer.js" "$top/docs/maps/rooms512.map" \
    "$top/docs/maps/rooms512.map.scen" "$top/build-bench/peer.json" "scenario study/rooms512/S2000"
  reports+=("$top/build-bench/peer.json")
fi
# The Python module's million-row study against the tool's (bench/python_study_bench.py), left
# out by a filter that does not name it.
if [[ "$*" != *--benchmark_filter=* || "$*" == *python* ]]; then
  echo "== python_study_bench" >&2
  PYTHONPATH="$top/build-bench/python" /usr/bin/python3 "$top/bench/python_study_bench.py" \
    "$top/build-bench/quorvane-cli" "$top/build-bench/python_study_bench.json"
  reports+=("$top/build-bench/python_study_bench.json")
fi
# The browser benchmark: the web edition in headless Chromium, clicking the scene editor_bench
# clicks in (made by web_bench_scene); bench_table puts its figures beside editor_bench's. Left
# out by a filter that names none of its cases. Its driver, puppeteer-core, is installed first
# (on a fresh clone it is not there yet), and a failure to ask it fails the command.
"$top/scripts/browser_tools.sh"
matching=$(node "$top/bench/web_bench.mjs" --matching "$@")
if [[ -n "$matching" ]]; then
  echo "== web_bench" >&2
  "$top/scripts/web.sh" --build
  scene="$top/build-bench/web-bench-scene"
  mkdir -p "$scene"
  "$top/build-bench/bench/web_bench_scene" "$scene" >/dev/null
  report="$top/build-bench/web_bench.json"
  rm -f "$report"
  node "$top/bench/web_bench.mjs" "$top/build-web/site" "$scene" "$report" "$@"
  reports+=("$report")
fi
if [[ ${#reports[@]} -eq 0 ]]; then
  echo "error: no benchmark matched" >&2
  exit 1
fi
"$top/build-bench/bench/bench_table" "$table" "${reports[@]}"
echo "== wrote ${table#"$top/"}" >&2
