#!/usr/bin/env bash
# cmake --install of the build into a throwaway prefix puts exactly the expected files in place:
# the desktop entry and the AppStream description validate, the icon is 256 pixels square. Then
# the installed programs run with the source and build trees out of reach (a private mount
# namespace lays an empty folder over each, which needs root, as CI runs): both --version, a
# scene made, checked, painted and studied with its plots (the font and PLplot's drivers found
# from the system alone), the editor in a real window of a private Xvfb server, and the manual
# pages and the completion found under the prefix.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
version=$3
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

for tool in desktop-file-validate appstreamcli unshare mount Xvfb xdotool import man; do
  command -v "$tool" >/dev/null || {
    echo "error: $tool is not installed (see scripts/setup.sh)" >&2
    exit 1
  }
done
if [[ $(id -u) -ne 0 ]]; then
  echo "error: this test hides the source tree in a private mount namespace, which needs root" >&2
  exit 1
fi

# shellcheck source=../e2e/xvfb_session.sh
source "$here/../e2e/xvfb_session.sh"
# shellcheck source=without_trees.sh
source "$here/without_trees.sh"
prefix=$(mktemp -d /tmp/quorvane-prefix.XXXXXX)
cleanup() {
  session_cleanup
  rm -rf "$prefix"
}
trap cleanup EXIT
case $prefix/ in "$source_dir"/* | "$build"/*) fail "the prefix $prefix lies inside a tree it must run without" ;; esac

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"

expected="bin/quorvane
bin/quorvane-cli
share/applications/quorvane.desktop
share/bash-completion/completions/quorvane-cli
share/icons/hicolor/256x256/apps/quorvane.png
share/icons/hicolor/scalable/apps/quorvane.svg
share/man/man1/quorvane-cli.1.gz
share/man/man1/quorvane.1.gz
share/metainfo/io.github.quorvane.quorvane.metainfo.xml"
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed == "$expected" ]] || fail "the install put in place:
$installed
instead of:
$expected"

desktop-file-validate "$prefix/share/applications/quorvane.desktop" >"$work/desktop.log" 2>&1 ||
  fail "the desktop entry does not validate: $(cat "$work/desktop.log")"
appstreamcli validate --no-net "$prefix/share/metainfo/io.github.quorvane.quorvane.metainfo.xml" \
  >"$work/metainfo.log" 2>&1 || fail "the AppStream description does not validate: $(cat "$work/metainfo.log")"
# The PNG's width and height, bytes 16 to 23 of its header.
size=$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/256x256/apps/quorvane.png" | tr -d ' \n')
[[ $size == 0000010000000100 ]] || fail "the icon is not 256 x 256 pixels (header $size)"

start_xvfb
cat >"$work/hidden.sh" <<'SCRIPT'
# Runs inside the namespace, where the source and build trees are empty folders.
set -euo pipefail
prefix=$1 version=$2 work=$3 source_dir=$4
export PATH=$prefix/bin:/usr/bin:/bin
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -e $source_dir/CMakeLists.txt ]] && fail "the source tree is still in reach"
run=$work/run
mkdir "$run"
cd "$run"

[[ $(quorvane-cli --version | head -n1) == "quorvane-cli $version" ]] || fail "quorvane-cli --version: $(quorvane-cli --version)"
[[ $(env -u DISPLAY quorvane --version | head -n1) == "quorvane $version" ]] || fail "quorvane --version"
env -u DISPLAY quorvane --help | grep -q '^Usage: quorvane' || fail "quorvane --help"

quorvane-cli generate --waypoints 30 --obstacles 3 --seed 11 >/dev/null 2>"$work/cli.err"
quorvane-cli info >/dev/null 2>>"$work/cli.err"
quorvane-cli render --from 1 --to 22 --compare -o route.png >/dev/null 2>>"$work/cli.err"
mkdir plots
quorvane-cli study --plots plots --db study.sqlite >/dev/null 2>>"$work/cli.err"
[[ -s $work/cli.err ]] && fail "the tool wrote errors: $(cat "$work/cli.err")"
for f in route.png study.sqlite plots/ratios.png plots/ratio_by_distance.png plots/time_by_visited.png; do
  [[ -s $f ]] || fail "the tool did not write $f"
done

page=$(MANPATH=$prefix/share/man man -w quorvane-cli)
[[ $page == "$prefix/share/man/man1/quorvane-cli.1.gz" ]] || fail "man found $page"
MANWIDTH=80 man --warnings -l "$page" >/dev/null 2>"$work/man.err"
[[ -s $work/man.err ]] && fail "the installed page renders with warnings: $(cat "$work/man.err")"
bash -c 'source /usr/share/bash-completion/bash_completion &&
  source "$1/share/bash-completion/completions/quorvane-cli" && complete -p quorvane-cli' _ "$prefix" \
  | grep -q _quorvane_cli || fail "the installed completion does not register"

# The editor in a window: it draws its three text lines with the system's font, and says
# nothing on standard error (a missing font would).
quorvane >"$work/editor.log" 2>"$work/editor.err" &
editor=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Quorvane' 2>/dev/null | head -n1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { kill $editor; fail "the installed editor opened no window: $(cat "$work/editor.err")"; }
sleep 0.5
import -window "$window" "$work/editor.png"
kill $editor
wait $editor 2>/dev/null || true
[[ -s $work/editor.err ]] && fail "the installed editor wrote errors: $(cat "$work/editor.err")"
exit 0
SCRIPT
without_trees "$source_dir" "$build" bash "$work/hidden.sh" "$prefix" "$version" "$work" \
  "$source_dir" ||
  fail "the installed programs failed with the trees out of reach"
# The window shows its mode line ("adding points", below the menu bar): some dark pixels on
# the white ground there, not none and not all.
dark=$(convert "$work/editor.png" -crop 200x20+0+24 -threshold 50% -negate \
  -format '%[fx:round(mean*w*h)]' info:)
[[ $dark -gt 50 && $dark -lt 2000 ]] || fail "the installed editor drew no mode line ($dark dark pixels of 4000)"
echo "the install holds what it should, and runs without the source tree"
