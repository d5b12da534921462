#!/usr/bin/env bash
# Outside the session (Tolvar in a window of its own under another desktop's window manager,
# here openbox with its own settings): the Task List lists the other programs and switches to
# them, but Tolvar makes no icons of them and minimises none; when Tolvar ends, they go on.
# Usage: outside.sh TOLVAR. Exit 77 (skipped) without Xvfb, openbox, xcalc or xdotool.
set -u
tolvar=$1
for tool in xvfb-run openbox xcalc xdotool xprop; do
    command -v $tool >/dev/null || { echo "no $tool here"; exit 77; }
done
scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "scratch $scratch" || trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/c/windows" "$scratch/out"
printf '[drives]\nc=%s/c\n[paths]\nwindows=c:\\windows\n[programs]\ncalc.exe=xcalc -geometry +300+200\n' "$scratch" \
    > "$scratch/host.ini"
# Ctrl+C starts xcalc over Tolvar's window; Ctrl+Esc, End, Enter: Switch To xcalc, the last line.
cat > "$scratch/run.script" <<SCRIPT
sleep 1000
key ctrl+c
sleep 2000
key ctrl+escape
wait 200
key end
key enter
sleep 1000
host sh -c "xprop -root _NET_ACTIVE_WINDOW > $scratch/out/active; xdotool search --name '^Calculator\$' > $scratch/out/calc"
host sh -c "xdotool windowminimize \$(xdotool search --name '^Calculator\$' | head -1); sleep 1"
sleep 1000
quit
SCRIPT
cat > "$scratch/session.sh" <<SESSION
openbox > /dev/null 2>&1 &
sleep 1
"$tolvar" --config "$scratch/host.ini" --script "$scratch/run.script" --trace "$scratch/trace" > "$scratch/out/tolvar" 2>&1
echo "exit code \$?" > "$scratch/out/ended"
xdotool search --name '^Calculator\$' > "$scratch/out/after" 2>&1
SESSION
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" XDG_CONFIG_HOME="$scratch/config" \
    timeout 60 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x960x24" bash "$scratch/session.sh"

status=0
fail() { echo "FAIL: $*"; status=1; }
calc=$(head -1 "$scratch/out/calc" 2>/dev/null)
grep -q '^dialog	Task List' "$scratch/trace" || fail "Ctrl+Esc did not open the Task List"
[ -n "$calc" ] && grep -qi "$(printf '0x%x' "$calc")" "$scratch/out/active" \
    || { fail "Switch To did not activate xcalc"; cat "$scratch/out/active" "$scratch/trace"; }
grep -q 'Host Program' "$scratch/trace" && fail "Tolvar made an icon of another desktop's program"
grep -q "exit code 0" "$scratch/out/ended" || { fail "Tolvar did not end with 0"; cat "$scratch/out/ended" "$scratch/out/tolvar"; }
[ -s "$scratch/out/after" ] || fail "xcalc did not outlive Tolvar"
[ $status -eq 0 ] && echo "outside the session: listed and switched to, no icons, and it outlives Tolvar"
exit $status
