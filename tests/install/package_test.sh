#!/usr/bin/env bash
# The Debian package, made by CPack from this build's own tree: lintian finds no error and no
# warning in it; it holds the programs and their files and the package's copyright and
# changelog; every dependency it declares (dpkg-shlibdeps found those of the shared libraries)
# is met on this machine, and every library the programs link resolves. Unpacked into a
# throwaway root, its quorvane-cli runs from there with the source and build trees out of reach
# (which needs root, as CI runs); the root is removed at the end.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
version=$3
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=without_trees.sh
source "$here/without_trees.sh"

for tool in cpack lintian dpkg-deb dpkg-query dpkg-shlibdeps unshare; do
  command -v "$tool" >/dev/null || {
    echo "error: $tool is not installed (see scripts/setup.sh)" >&2
    exit 1
  }
done
if [[ $(id -u) -ne 0 ]]; then
  echo "error: this test hides the source tree in a private mount namespace, which needs root" >&2
  exit 1
fi

scratch=$(mktemp -d /tmp/quorvane-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
deb=$scratch/out/quorvane_${version}_$(dpkg --print-architecture).deb
[[ -s $deb ]] || fail "cpack made no $(basename "$deb"): $(ls "$scratch/out")"

report=$(lintian "$deb" 2>/dev/null) || true
if grep -qE '^[EW]: ' <<<"$report"; then fail "lintian finds errors or warnings:
$report"; fi

contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
expected="usr/bin/quorvane
usr/bin/quorvane-cli
usr/share/applications/quorvane.desktop
usr/share/bash-completion/completions/quorvane-cli
usr/share/doc/quorvane/changelog.gz
usr/share/doc/quorvane/copyright
usr/share/icons/hicolor/256x256/apps/quorvane.png
usr/share/icons/hicolor/scalable/apps/quorvane.svg
usr/share/man/man1/quorvane-cli.1.gz
usr/share/man/man1/quorvane.1.gz
usr/share/metainfo/io.github.quorvane.quorvane.metainfo.xml"
[[ $contents == "$expected" ]] || fail "the package holds:
$contents
instead of:
$expected"

# Every dependency, each "name (op version)" of a list of alternatives, met by an installed
# package of this machine.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2' <<<"$depends" || fail "the dependencies name no SDL2 library: $depends"
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
  met=""
  IFS='|' read -ra alternatives <<<"$clause"
  for alternative in "${alternatives[@]}"; do
    read -r name relation <<<"$alternative"
    installed=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)
    [[ $installed == "install ok installed "* ]] || continue
    if [[ -n $relation ]]; then
      relation=${relation#(}
      relation=${relation%)}
      read -r op wanted <<<"$relation"
      dpkg --compare-versions "${installed##* }" "$op" "$wanted" || continue
    fi
    met=$name
    break
  done
  [[ -n $met ]] || fail "the dependency \"${clause# }\" is not met on this machine"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for program in quorvane quorvane-cli; do
  missing=$(ldd "$root/usr/bin/$program" | grep 'not found' || true)
  [[ -z $missing ]] || fail "$program links libraries that are not found: $missing"
done
first=$(without_trees "$source_dir" "$build" "$root/usr/bin/quorvane-cli" --version | head -n1) ||
  fail "the packaged quorvane-cli did not run"
[[ $first == "quorvane-cli $version" ]] || fail "the packaged quorvane-cli --version says \"$first\""
first=$(without_trees "$source_dir" "$build" env -u DISPLAY "$root/usr/bin/quorvane" --version | head -n1)
[[ $first == "quorvane $version" ]] || fail "the packaged quorvane --version says \"$first\""
rm -rf "$root"
echo "the package passes lintian, its dependencies are met, and it runs from a throwaway root"
