#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when any is missing.
# Usage: scripts/setup.sh [extra packages...]
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  libsdl2-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  googletest libgtest-dev
  libpng-dev libgif-dev
  libcli11-dev nlohmann-json3-dev rapidjson-dev
  xvfb xdotool imagemagick
  clang libclang-rt-14-dev
  libbenchmark-dev
  libsqlite3-dev libplplot-dev plplot-driver-cairo libcgal-dev nettle-dev parallel
  nodejs
  python3 python3-dev pybind11-dev python3-numpy python3-pytest
  python3-pandas python3-matplotlib python3-ipykernel jupyter-nbconvert
  libcairo2-dev weasyprint poppler-utils
  emscripten node-acorn chromium
  librsvg2-bin man-db groff-base bash-completion
  dpkg-dev lintian desktop-file-utils appstream
  slurmctld slurmd slurm-client munge sqlite3
  "$@"
)
# npm for the browser tests' packages, unless a Node.js of another origin brings its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: packages are missing (${missing[*]}) and this user can neither install them nor use sudo" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
