#!/usr/bin/env bash
# Builds the editor and starts it in a window.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build" -- quorvane quorvane-cli
exec "$top/build/quorvane" "$@"
