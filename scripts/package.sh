#!/usr/bin/env bash
# Builds the Debian package of both programs into build-package/ with CPack and prints its
# path. The build takes Debian's hardening flags (dpkg-buildflags); the package's dependencies on
# shared libraries are found by dpkg-shlibdeps. lintian then checks the package: any error fails
# the command, and its warnings are printed (the README's "Installing" says why each stays).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
out="$top/build-package"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
cflags=$(dpkg-buildflags --get CFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
"$top/scripts/build.sh" "$out" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_C_FLAGS="$cppflags $cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags"

rm -f "$out"/*.deb
(cd "$out" && cpack --config CPackConfig.cmake -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
package=$(ls "$out"/*.deb)

echo "== lintian" >&2
report=$(lintian "$package" 2>/dev/null || true)
[[ -n $report ]] && echo "$report" >&2
if grep -q '^E: ' <<<"$report"; then
  echo "error: lintian found errors in $package" >&2
  exit 1
fi
echo "$package"
