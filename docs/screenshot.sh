#!/usr/bin/env bash
# Makes docs/screenshot.png: the real binary, headless, on a small tree of its own, driven by an
# input script. Usage: docs/screenshot.sh [path/to/tolvar] (default: build/release/tolvar).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tolvar=${1:-$top/build/release/tolvar}
scene=$(mktemp -d)
trap 'rm -rf "$scene"' EXIT

mkdir -p "$scene/c/windows" "$scene/c/docs/letters" "$scene/c/games" "$scene/home/Music"
printf 'Dear reader,\r\n' > "$scene/c/docs/readme.txt"
printf 'notes\r\n' > "$scene/c/docs/notes.txt"
printf '@echo off\r\n' > "$scene/c/docs/start.bat"
cp /usr/share/wine/fonts/sserife.fon "$scene/c/docs/"
head -c 4000 /dev/zero > "$scene/c/docs/chimes.wav"
head -c 3000 /dev/zero > "$scene/c/docs/canyon.mid"
head -c 2000 /dev/zero > "$scene/c/docs/photo.bmp"
cat > "$scene/host.ini" <<INI
[drives]
c=$scene/c
d=$scene/home
[paths]
windows=c:\\windows
INI
cat > "$scene/run.script" <<SCRIPT
wait 300
dblclick 134 125
wait 300
dblclick 193 150
wait 300
shot $top/docs/screenshot.png
SCRIPT
XDG_STATE_HOME="$scene/state" "$tolvar" --headless --config "$scene/host.ini" --script "$scene/run.script"
echo "wrote $top/docs/screenshot.png"
