#!/usr/bin/env bash
# cmake --install into a temporary prefix: the program, the manual, the man page with every host
# option, the desktop entry and the icon in each hicolor size, the X session entry with its
# session command, the window manager's configuration and theme; the installed program finds
# its manual beside itself.
# Usage: install.sh BUILD_DIR TOLVAR_BINARY
set -u
build=$1
binary=$2
here=$(dirname "$0")
source "$here/common.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }

for file in bin/tolvar bin/tolvar-session share/tolvar/openbox/rc.xml share/themes/Tolvar/openbox-3/themerc \
            share/themes/Tolvar/openbox-3/max.xbm share/themes/Tolvar/openbox-3/iconify.xbm \
            share/themes/Tolvar/openbox-3/close.xbm share/themes/Tolvar-2/openbox-3/themerc \
            share/themes/Tolvar-4/openbox-3/max.xbm share/doc/tolvar/index.html share/doc/tolvar/copyright \
            share/man/man1/tolvar.1.gz share/applications/tolvar.desktop share/xsessions/tolvar.desktop; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/tolvar" ] || fail "bin/tolvar is not executable"
[ -x "$prefix/bin/tolvar-session" ] || fail "bin/tolvar-session is not executable"
cmp -s "$prefix/share/doc/tolvar/index.html" "$here/../../docs/index.html" || fail "the manual differs from docs/index.html"

for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tolvar.png
    if [ -f "$icon" ]; then
        [ "$(png_size "$icon")" = "$size $size" ] || fail "$icon is $(png_size "$icon"), not $size by $size"
    else
        fail "no ${size}x${size} icon"
    fi
done

entry=$prefix/share/applications/tolvar.desktop
grep -qx 'Exec=tolvar' "$entry" || fail "the desktop entry does not start tolvar"
grep -qx 'Icon=tolvar' "$entry" || fail "the desktop entry does not name the icon"
grep -qx 'Type=Application' "$entry" || fail "the desktop entry is no application"
session=$prefix/share/xsessions/tolvar.desktop
grep -qx 'Exec=tolvar-session' "$session" || fail "the session entry does not start tolvar-session"
grep -q '/tolvar" --shell --fullscreen --session' "$prefix/bin/tolvar-session" \
    || fail "the session command does not start tolvar --shell --fullscreen --session"

# Every option that --help lists is in the man page.
page=$(gzip -dc "$prefix/share/man/man1/tolvar.1.gz" | sed 's/\\-/-/g')
options=$("$binary" --help | grep -o -- '--[a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
    grep -q -- "$option" <<< "$page" || fail "the man page does not describe $option"
done
grep -q '^\.TH TOLVAR 1 ' <<< "$page" || fail "the man page has no title line"
grep -q '@VERSION@' <<< "$page" && fail "the man page's version was not filled in"

help_opens_manual "$prefix/bin/tolvar" "$prefix/share/doc/tolvar/index.html" "$scratch/run"
exit $status
