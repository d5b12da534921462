#!/usr/bin/env bash
# --fullscreen on a real X server (Xvfb, 1920 by 1080): the SDL window covers the display and
# the desktop takes the largest size the integer scale allows (960 by 540 at scale 2), which
# the trace's drive window and the screenshot show.
# Usage: sdl_fullscreen.sh TOLVAR_BINARY. Exit 77 (skipped) when Xvfb is not installed.
set -u
tolvar=$1
command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null || { echo "no Xvfb here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/c/windows"
printf '[drives]\nc=%s/c\n[paths]\nwindows=c:\\windows\n' "$scratch" > "$scratch/host.ini"
printf 'sleep 1500\nshot %s/shot.png\n' "$scratch" > "$scratch/run.script"

cat > "$scratch/session.sh" <<SESSION
"$tolvar" --config "$scratch/host.ini" --script "$scratch/run.script" --trace "$scratch/trace" \
    --fullscreen &
pid=\$!
sleep 0.8
xwininfo -root -tree > "$scratch/windows.txt"
wait \$pid
echo "exit code \$?" >> "$scratch/windows.txt"
SESSION
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" \
    xvfb-run -a -s "-screen 0 1920x1080x24" bash "$scratch/session.sh"

status=0
grep -q '"Tolvar": .* 1920x1080+0+0' "$scratch/windows.txt" \
    || { echo "no 1920x1080 host window titled Tolvar at 0, 0:"; cat "$scratch/windows.txt"; status=1; }
grep -q 'exit code 0' "$scratch/windows.txt" || { echo "the program did not end with 0"; status=1; }
size=$(od -An -tu1 -j16 -N8 "$scratch/shot.png" 2>/dev/null | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
[ "$size" = "960x540" ] || { echo "the desktop is $size, not 960x540"; status=1; }
[ $status -eq 0 ] && echo "the full-screen window covers the display with a 960x540 desktop at scale 2"
exit $status
