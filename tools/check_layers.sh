#!/bin/sh
# Fails when a dependency points the wrong way between the layers of tools/layers (see
# docs/architecture.md, "The layers"). It reads what the compiler and the linker see, so no
# spelling of an include and no declaration written by hand gets past it:
#   - every file the compiler read for each object (its dependency output, as ninja keeps it);
#   - every symbol each object uses and defines (nm): a use of a symbol that only a higher
#     layer defines is an upward call, and the program half may use no internal of the stand-in.
# Inside a layer, arrows between its paths must not form a circle.
# Prints each fault and a summary; exits 1 when there is a fault, 2 when it cannot check.
#
# Usage: tools/check_layers.sh [--circles-refused] [BUILD_TREE]
#   BUILD_TREE   a Ninja build tree of a checkout, brought up to date first; by default
#                build/layers of the checkout this script is in, configured when missing.
#   --circles-refused   also refuse the circles "circles allowed" lets pass.
set -u
strict=0
if [ "${1:-}" = "--circles-refused" ]; then
    strict=1
    shift
fi
case ${1:-} in
-*) echo "usage: tools/check_layers.sh [--circles-refused] [BUILD_TREE]" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -ge 1 ]; then
    tree=$(cd "$1" 2>/dev/null && pwd) || { echo "check_layers: no build tree at $1" >&2; exit 2; }
    [ -f "$tree/CMakeCache.txt" ] || { echo "check_layers: $tree is not a CMake build tree" >&2; exit 2; }
    top=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$tree/CMakeCache.txt")
else
    top=$(cd "$here/.." && pwd)
    tree=$top/build/layers
    if [ ! -f "$tree/CMakeCache.txt" ]; then
        echo "check_layers: configuring $tree"
        mkdir -p "$tree"
        cmake -S "$top" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
              -DTOLVAR_TESTS=OFF -DTOLVAR_BENCH=OFF >"$tree/check_layers_configure.log" 2>&1 \
            || { cat "$tree/check_layers_configure.log" >&2; echo "check_layers: cannot configure $tree" >&2; exit 2; }
    fi
fi
rules=$top/tools/layers
[ -f "$rules" ] || { echo "check_layers: no rule file $rules" >&2; exit 2; }
grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$tree/CMakeCache.txt" \
    || { echo "check_layers: $tree was not made by the Ninja generator" >&2; exit 2; }

targets=$(sed -n 's/#.*//; s/^build:[[:space:]]*//p' "$rules")
# shellcheck disable=SC2086
if ! cmake --build "$tree" --parallel "${TOLVAR_JOBS:-4}" ${targets:+--target $targets} >"$tree/check_layers_build.log" 2>&1; then
    tail -n 40 "$tree/check_layers_build.log" >&2
    echo "check_layers: the build failed" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The dependency output of every object the build knows now: "O object source", then
# "I object file" for each file under the checkout (the build tree's own files left out).
ninja -C "$tree" -t targets all | sed -n 's/^\(.*\.o\): .*/\1/p' | sort -u >"$work/known"
ninja -C "$tree" -t deps | awk -v top="$top/" -v tree="$tree/" -v known="$work/known" '
BEGIN { OFS = "\t"; while ((getline line < known) > 0) is_known[line] = 1 }
/^[^ ]/ { object = $1; sub(/:$/, "", object); first = 1; keep = (object in is_known); next }
/^    / {
    if (!keep) next
    file = $1
    if (index(file, tree) == 1 || index(file, top) != 1) { first = 0; next }
    file = substr(file, length(top) + 1)
    if (first) print "O", object, file
    else print "I", object, file
    first = 0
}' >"$work/deps"

awk -v rules="$rules" -v mode=objects -f "$here/check_layers.awk" "$rules" "$work/deps" >"$work/objects" \
    || exit 2
(cd "$tree" && tr '\n' '\0' <"$work/objects" | xargs -0 -r nm -A) | awk '
BEGIN { OFS = "\t" }
{
    i = index($0, ":"); object = substr($0, 1, i - 1)
    n = split(substr($0, i + 1), f, " ")
    if (n == 2) print "S", object, f[1], f[2]
    else if (n >= 3) print "S", object, f[2], f[3]
}' >"$work/symbols"
awk -F '\t' '{ print $4 }' "$work/symbols" | sort -u >"$work/mangled"
c++filt <"$work/mangled" | paste "$work/mangled" - | sed 's/^/M\t/' >"$work/names"

awk -v rules="$rules" -v strict="$strict" -f "$here/check_layers.awk" \
    "$rules" "$work/deps" "$work/symbols" "$work/names"
