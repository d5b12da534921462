#!/usr/bin/env bash
# The SDL backend on a real X server (Xvfb): the real binary opens its host window, titled
# "Tolvar", at the integer scale asked for, runs its script there and ends with it.
# Usage: sdl_window.sh TOLVAR_BINARY. Exit 77 (skipped) when Xvfb is not installed.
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
    --screen 640x480 --scale 2 &
pid=\$!
sleep 0.8
xwininfo -root -tree > "$scratch/windows.txt"
wait \$pid
echo "exit code \$?" >> "$scratch/windows.txt"
SESSION
# LeakSanitizer would report the X libraries' own allocations.
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" \
    xvfb-run -a -s "-screen 0 1400x1100x24" bash "$scratch/session.sh"

status=0
grep -q '"Tolvar": .* 1280x960+' "$scratch/windows.txt" \
    || { echo "no 1280x960 host window titled Tolvar:"; cat "$scratch/windows.txt"; status=1; }
grep -q 'exit code 0' "$scratch/windows.txt" || { echo "the program did not end with 0"; status=1; }
grep -q "^window	Tolvar	Tolvar" "$scratch/trace" || { echo "no drive window in the trace"; status=1; }
[ -s "$scratch/shot.png" ] || { echo "no screenshot"; status=1; }

# A scale too large for the display is brought down to the largest that fits, with a warning:
# 3 on a 1280 by 1024 screen would be a 1920 by 1440 window starting off the screen's edges.
printf 'sleep 1500\n' > "$scratch/short.script"
cat > "$scratch/large.sh" <<SESSION
"$tolvar" --config "$scratch/host.ini" --script "$scratch/short.script" --scale 3 2> "$scratch/large.err" &
pid=\$!
sleep 0.8
xwininfo -root -tree > "$scratch/large.txt"
wait \$pid
echo "exit code \$?" >> "$scratch/large.txt"
SESSION
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$scratch/large.sh"
grep -q '"Tolvar": .* 1280x960+' "$scratch/large.txt" \
    || { echo "--scale 3 on 1280x1024 did not give a 1280x960 window:"; cat "$scratch/large.txt"; status=1; }
grep -q 'exit code 0' "$scratch/large.txt" || { echo "the program did not end with 0 at --scale 3"; status=1; }
grep -qx 'tolvar: --scale 3 does not fit the display (1280x1024): the window is shown at scale 2, the largest that fits' \
    "$scratch/large.err" || { echo "no warning naming scale 2:"; cat "$scratch/large.err"; status=1; }

[ $status -eq 0 ] && echo "the SDL window opened at scale 2, the script ran in it, and scale 3 was brought down to 2"
exit $status
