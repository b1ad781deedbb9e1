#!/usr/bin/env bash
# Builds the editor and starts it in a window.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build" -DQUORVANE_TESTS=OFF
if [[ ! -x "$top/build/quorvane" ]]; then
  echo "Everything built; the editor program itself is not there yet." >&2
  exit 0
fi
exec "$top/build/quorvane" "$@"
