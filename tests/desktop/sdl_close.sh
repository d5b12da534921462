#!/usr/bin/env bash
# The window manager's close button on the SDL window (a WM_DELETE_WINDOW message, sent by
# x_input close) while a folder window is open: the program ends the session with 0, before its
# script is over, and no message box appears.
# Usage: sdl_close.sh TOLVAR_BINARY X_CLOSE_BINARY. Exit 77 (skipped) when Xvfb is not installed.
set -u
tolvar=$1
x_input=$2
command -v xvfb-run >/dev/null || { echo "no Xvfb here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/c/windows" "$scratch/d/sub"
printf '[drives]\nc=%s/c\nd=%s/d\n[paths]\nwindows=c:\\windows\n' "$scratch" "$scratch" > "$scratch/host.ini"
# d: is the second icon of the drive window; the script then sleeps long enough for the close
# to come first; had the script gone on, the picture would be taken.
printf 'wait 100\ndblclick 241 116\nwait 600\nsleep 20000\nshot %s/shot.png\n' "$scratch" > "$scratch/run.script"

cat > "$scratch/session.sh" <<SESSION
"$tolvar" --config "$scratch/host.ini" --script "$scratch/run.script" --trace "$scratch/trace" \
    --screen 640x480 --scale 1 &
pid=\$!
until grep -q "^window	Directory	d:" "$scratch/trace" 2>/dev/null; do
    kill -0 \$pid 2>/dev/null || break
    sleep 0.1
done
"$x_input" close Tolvar 10
echo "x_input \$?" > "$scratch/result.txt"
wait \$pid
echo "exit code \$?" >> "$scratch/result.txt"
SESSION
# LeakSanitizer would report the X libraries' own allocations.
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" \
    xvfb-run -a -s "-screen 0 800x600x24" bash "$scratch/session.sh"

status=0
grep -q 'x_input 0' "$scratch/result.txt" || { echo "the close was not sent:"; cat "$scratch/result.txt"; status=1; }
grep -q 'exit code 0' "$scratch/result.txt" || { echo "the program did not end with 0:"; cat "$scratch/result.txt"; status=1; }
grep -q "^window	Directory	d:" "$scratch/trace" || { echo "no folder window was open"; status=1; }
grep -q "^exit	0" "$scratch/trace" || { echo "the session did not end"; status=1; }
if grep -q "#32770\|^box	" "$scratch/trace"; then echo "a message box:"; grep "#32770\|^box" "$scratch/trace"; status=1; fi
[ -e "$scratch/shot.png" ] && { echo "the script ran on after the close"; status=1; }
[ $status -eq 0 ] && echo "the close button ended the session without a message"
exit $status
