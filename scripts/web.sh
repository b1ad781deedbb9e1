#!/usr/bin/env bash
# Builds the web edition into build-web/ (the site is build-web/site/, a folder of static files)
# and serves it on http://127.0.0.1:8000/, on the loopback address only.
# Usage: scripts/web.sh [--build] [--port PORT]   --build: build only, serve nothing
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
serve=1
port=8000
while [[ $# -gt 0 ]]; do
  case $1 in
    --build) serve=0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    *) echo "usage: scripts/web.sh [--build] [--port PORT]" >&2; exit 2 ;;
  esac
  shift
done
"$top/scripts/setup.sh"
jobs=${QUORVANE_JOBS:-$(nproc)}

# The glyph table: the desktop's font rendered by the native build's generator.
"$top/scripts/build.sh" "$top/build" -- quorvane_glyph_table_source

# Emscripten's JavaScript optimizer finds its modules (acorn) there.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$top" -B "$top/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVANE_GLYPH_TABLE="$top/build/generated/glyph_table.cpp" >/dev/null
cmake --build "$top/build-web" --parallel "$jobs"

site="$top/build-web/site"
echo "== the site is $site" >&2
[[ $serve -eq 1 ]] || exit 0
exec node "$top/scripts/web_server.mjs" "$site" "$port"
