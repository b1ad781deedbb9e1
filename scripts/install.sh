#!/usr/bin/env bash
# Builds both programs with their manual pages, completion and icon into build/, and installs
# them under a prefix: ~/.local by default (where the desktop, man and bash-completion find
# them for this user), or the one given, such as /usr/local (which needs root).
# Usage: scripts/install.sh [PREFIX]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${1:-$HOME/.local}
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build" -- quorvane quorvane-cli quorvane_man quorvane_bash_completion \
  quorvane_icon
cmake --install "$top/build" --prefix "$prefix"
echo "== installed into $prefix (the list of files is build/install_manifest.txt)" >&2
