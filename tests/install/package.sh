#!/usr/bin/env bash
# The Debian package, made by CPack from a build tree: it depends on the run-time libraries,
# fonts-wine, xdg-utils and openbox; unpacked with dpkg-deb -x into a temporary directory, its program
# runs headless on a script and finds its manual; lintian, where installed, reports no error.
# Usage: package.sh BUILD_DIR [PACKAGE.deb]. Exit 77 (skipped) without dpkg-deb or
# dpkg-shlibdeps. Without a package given, one is made from BUILD_DIR.
set -u
build=$1
deb=${2:-}
here=$(dirname "$0")
source "$here/common.sh"
command -v dpkg-deb > /dev/null && command -v dpkg-shlibdeps > /dev/null \
    || { echo "no dpkg-deb or dpkg-shlibdeps here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ -z "$deb" ]; then
    (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out") > "$scratch/cpack.log" 2>&1 \
        || { cat "$scratch/cpack.log"; exit 1; }
    deb=$(ls "$scratch"/out/*.deb 2> /dev/null | head -n 1)
    [ -n "$deb" ] || { echo "CPack made no package:"; cat "$scratch/cpack.log"; exit 1; }
fi

depends=$(dpkg-deb -f "$deb" Depends)
for needed in fonts-wine xdg-utils openbox libx11-6 libsdl2 libpng libc6 libstdc++6; do
    grep -q "$needed" <<< "$depends" || fail "the package does not depend on $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = tolvar ] || fail "the package is not named tolvar"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
for file in usr/bin/tolvar usr/share/doc/tolvar/index.html usr/share/doc/tolvar/copyright \
            usr/share/doc/tolvar/changelog.gz usr/share/man/man1/tolvar.1.gz \
            usr/share/applications/tolvar.desktop usr/share/xsessions/tolvar.desktop \
            usr/share/icons/hicolor/48x48/apps/tolvar.png; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
help_opens_manual "$root/usr/bin/tolvar" "$root/usr/share/doc/tolvar/index.html" "$scratch/run"

if command -v lintian > /dev/null; then
    lintian --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1
    if grep -q '^E: ' "$scratch/lintian.log"; then
        fail "lintian reports errors:"
        grep '^E: ' "$scratch/lintian.log"
    fi
    grep -v '^E: ' "$scratch/lintian.log"
fi
exit $status
