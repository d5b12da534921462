#!/bin/sh
# Fails when an include points up the layers (see docs/architecture.md, "The layers"):
#   program (startup, windows, fileops, ...)  ->  platform/include only
#   start  ->  shell, commdlg, lzexpand  ->  user, gdi, resources  ->  dos, kernel  ->  host
# A file may include its own layer and every layer below it; platform/testing (test support)
# stands above them all. Prints every upward include and the count; exits 1 when there is one.
# Usage: tools/check_layers.sh [source tree] (default: the tree this script is in).
set -u
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
platform="$top/platform"

# The rank of a folder of platform/, or nothing for one that is not a layer.
rank() {
    case $1 in
    common|host) echo 0 ;;
    kernel|dos) echo 1 ;;
    user|gdi|resources) echo 2 ;;
    shell|commdlg|lzexpand) echo 3 ;;
    start) echo 4 ;;
    testing) echo 5 ;;
    *) echo "" ;;
    esac
}

upward=0
files=0
report() {
    echo "upward include: $1 -> $2"
    upward=$((upward + 1))
}

# The quoted includes of a file, one a line.
includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# Inside the stand-in: each layer's files against the layer of every folder they include.
for dir in "$platform"/*/; do
    layer=$(basename "$dir")
    own=$(rank "$layer")
    [ -n "$own" ] || continue
    for file in $(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
        files=$((files + 1))
        for inc in $(includes "$file"); do
            case $inc in
            */*) ;;
            *) continue ;;      # a header beside the file
            esac
            target=$(rank "${inc%%/*}")
            [ -n "$target" ] || continue
            if [ "$target" -gt "$own" ]; then
                report "${file#"$top"/}" "$inc"
            fi
        done
    done
done

# The program half sees the stand-in only through platform/include: none of its quoted
# includes may name a file of the stand-in's own folders.
for dir in startup windows fileops trash changes deskfiles looks; do
    [ -d "$top/$dir" ] || continue
    for file in $(find "$top/$dir" -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
        files=$((files + 1))
        for inc in $(includes "$file"); do
            [ -e "$(dirname "$file")/$inc" ] && continue
            [ -e "$top/$inc" ] && continue
            if [ -e "$platform/$inc" ]; then
                report "${file#"$top"/}" "platform/$inc"
            fi
        done
    done
done

echo "$files files checked, $upward upward includes"
[ "$upward" -eq 0 ]
