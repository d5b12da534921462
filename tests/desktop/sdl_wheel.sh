#!/usr/bin/env bash
# The wheel through the SDL backend on a real X server (Xvfb): two notches towards the user and
# one away from them, sent by x_input wheel over the probe's window, arrive as WM_MOUSEWHEEL with
# -120 and 120 at the pointer's desktop point.
# Usage: sdl_wheel.sh PROBE_BINARY X_WHEEL_BINARY. Exit 77 (skipped) when Xvfb is not installed.
set -u
probe=$1
x_input=$2
command -v xvfb-run >/dev/null || { echo "no Xvfb here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'sleep 2500\nclose Probe\nwait 10\n' > "$scratch/run.script"

cat > "$scratch/session.sh" <<SESSION
"$probe" --script "$scratch/run.script" --screen 640x480 --scale 1 > "$scratch/out" &
pid=\$!
sleep 0.5
"$x_input" wheel Tolvar 200 210 -2 10 && "$x_input" wheel Tolvar 210 200 1 10
echo "x_input \$?" > "$scratch/result.txt"
wait \$pid
echo "exit code \$?" >> "$scratch/result.txt"
SESSION
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" \
    xvfb-run -a -s "-screen 0 800x600x24" bash "$scratch/session.sh"

status=0
grep -q 'x_input 0' "$scratch/result.txt" || { echo "the wheel was not sent:"; cat "$scratch/result.txt"; status=1; }
grep -q 'exit code 0' "$scratch/result.txt" || { echo "the probe did not end with 0"; status=1; }
expected=$'wheel -120 at 200 210\nwheel -120 at 200 210\nwheel 120 at 210 200'
[ "$(grep '^wheel' "$scratch/out")" = "$expected" ] \
    || { echo "the probe saw:"; cat "$scratch/out"; status=1; }
[ $status -eq 0 ] && echo "the wheel arrived through the SDL backend"
exit $status
