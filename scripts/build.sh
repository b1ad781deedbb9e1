#!/usr/bin/env bash
# Configures and builds one build folder.
# Usage: scripts/build.sh BUILD_DIR [cmake options...] [-- targets...]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1; shift
options=()
while [[ $# -gt 0 && $1 != "--" ]]; do options+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake -S "$top" -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" --parallel "${QUORVANE_JOBS:-$(nproc)}" "${targets[@]}"
