#!/usr/bin/env bash
# The installed session on a real X server (Xvfb, 1280 by 960: Tolvar's desktop is 640 by 480 at
# scale 2) with openbox and xclock: tolvar-session starts the window manager and Tolvar; Tolvar's
# window is the desktop window, below the others; a program started by a launcher key (Ctrl+N,
# here xclock) gets a frame and is moved and sized through it; Exit Windows ends the session and
# leaves no process of it.
# Usage: session.sh BUILD_DIR X_SHOT. Exit 77 (skipped) without Xvfb, openbox, xclock or xdotool.
set -u
build=$1
x_shot=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run openbox xclock xdotool xprop xwininfo; do
    command -v $tool >/dev/null || { echo "no $tool here"; exit 77; }
done
scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT; echo "scratch $scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }

grep -qx 'Exec=tolvar-session' "$prefix/share/xsessions/tolvar.desktop" || fail "the session entry does not run tolvar-session"
[ -x "$prefix/bin/tolvar-session" ] || fail "tolvar-session is not installed"
[ -f "$prefix/share/themes/Tolvar/openbox-3/themerc" ] || fail "the theme is not installed"
[ -f "$prefix/share/tolvar/openbox/rc.xml" ] || fail "the window manager's configuration is not installed"

mkdir -p "$scratch/c/windows" "$scratch/out"
# Ctrl+N starts "notepad.exe": here the X clock, at a known place.
cat > "$scratch/host.ini" <<INI
[drives]
c=$scratch/c
[paths]
windows=c:\\windows
[programs]
notepad.exe=xclock -geometry 160x160+700+300
INI

# The facts of the X screen, read while the session runs: `facts NAME` writes $scratch/out/NAME.
cat > "$scratch/facts" <<'FACTS'
#!/usr/bin/env bash
out=$1/out/$2
{
    xprop -root _NET_CLIENT_LIST _NET_ACTIVE_WINDOW
    for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        echo "client $w"
        xprop -id "$w" WM_NAME _NET_WM_WINDOW_TYPE _NET_FRAME_EXTENTS _NET_WM_STATE
        xwininfo -id "$w" | grep -E 'Absolute|Width|Height'
    done
    echo "stacking $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tr '\n' ' ')"
} > "$out" 2>&1
FACTS
chmod +x "$scratch/facts"

# Mouse work on the clock's frame through the X server, as a user's hand would do it.
cat > "$scratch/frame" <<'FRAME'
#!/usr/bin/env bash
w=$(xdotool search --name '^xclock$' | head -1)
# The client's place on the screen and its size, as "X Y W H".
place() { xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                     /Width:/ { wd = $2 } /Height:/ { ht = $2 } END { print x, y, wd, ht }'; }
read -r X Y W H < <(place)
# The title bar lies just above the client: drag it 100 right and 50 down.
# Each step is let through before the next, as a hand's are.
drag() { xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.2 mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) \
             sleep 0.2 mousemove "$3" "$4" sleep 0.2 mouseup 1; }
# Until the place differs from "$1" (at most 5 seconds).
changed() { for i in $(seq 50); do [ "$(place)" != "$1" ] && return; sleep 0.1; done; }
before=$(place)
read -r X Y W H <<< "$before"
drag $((X + 80)) $((Y - 10)) $((X + 180)) $((Y + 40))
changed "$before"
before=$(place)
read -r X Y W H <<< "$before"
# The bottom-right corner of the border: drag it 60 right and 40 down.
bx=$((X + W + 2)); by=$((Y + H + 2))
drag $bx $by $((bx + 60)) $((by + 40))
changed "$before"
place > "$1/out/moved"
FRAME
chmod +x "$scratch/frame"

cat > "$scratch/run.script" <<SCRIPT
sleep 1500
host $scratch/facts $scratch started
key ctrl+n
sleep 2500
host $scratch/facts $scratch clock
host $scratch/frame $scratch
host sh -c "ps -o pid=,comm= --ppid \$(cat $scratch/session.pid) > $scratch/out/children"
close Tolvar
wait 200
key enter
sleep 10000
SCRIPT

cat > "$scratch/session.sh" <<SESSION
"$prefix/bin/tolvar-session" --config "$scratch/host.ini" --script "$scratch/run.script" \
    --trace "$scratch/trace" > "$scratch/session.out" 2>&1 &
echo \$! > "$scratch/session.pid"
wait \$!
echo "exit code \$?" > "$scratch/out/ended"
SESSION
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" XDG_CONFIG_HOME="$scratch/config" \
    timeout 120 xvfb-run -a -s "-screen 0 1280x960x24" bash "$scratch/session.sh"

show() { echo "--- $1"; cat "$scratch/$1" 2>/dev/null; }

# The session started both: Tolvar's window is the desktop window, without a frame.
grep -q '^WM_NAME(STRING) = "Tolvar"' "$scratch/out/started" || { fail "no Tolvar window in the client list"; show out/started; }
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DESKTOP' "$scratch/out/started" \
    || { fail "Tolvar's window is not of the desktop type"; show out/started; }

# The clock has a frame, and stays above Tolvar's window.
clock=$(awk '/^client/ { w = $2 } /WM_NAME.*"xclock"/ { print w }' "$scratch/out/clock")
tolvar=$(awk '/^client/ { w = $2 } /WM_NAME.*"Tolvar"/ { print w }' "$scratch/out/clock")
if [ -z "$clock" ]; then
    fail "Ctrl+N started no framed program"; show out/clock; show trace
else
    extents=$(awk -v w="$clock" '/^client/ { c = $2 } c == w && /_NET_FRAME_EXTENTS/ { print $3 $4 $5 $6 }' "$scratch/out/clock")
    [ -n "$extents" ] && [ "$extents" != "0,0,0,0" ] || { fail "the clock has no frame ($extents)"; show out/clock; }
    order=$(grep '^stacking' "$scratch/out/clock")
    # _NET_CLIENT_LIST_STACKING is bottom to top.
    [[ "$order" == "stacking $tolvar"* ]] || fail "Tolvar's window is not at the bottom: $order"
    # Moved by its title bar and sized by its corner.
    # It was at 704, 326 (the frame at 700, 300), 160 by 160.
    read -r X Y W H < "$scratch/out/moved"
    [ "${X:-0}" -ge 800 ] && [ "${X:-0}" -le 808 ] && [ "${Y:-0}" -ge 372 ] && [ "${Y:-0}" -le 380 ] \
        || { fail "the frame did not move the clock to about 804, 376"; show out/moved; }
    [ "${W:-0}" -ge 215 ] && [ "${W:-0}" -le 225 ] && [ "${H:-0}" -ge 195 ] && [ "${H:-0}" -le 205 ] \
        || { fail "the frame did not size the clock to about 220 by 200"; show out/moved; }
fi

# Exit Windows ended the session, and nothing of it runs.
grep -q 'exit code 0' "$scratch/out/ended" || { fail "the session did not end with 0"; show out/ended; show session.out; }
grep -q '^box	Exit Windows	Are you sure you want to exit Windows?	' "$scratch/trace" || { fail "Exit Windows was not asked"; show trace; }
grep -q 'openbox' "$scratch/out/children" || { fail "the session ran no openbox"; show out/children; }
while read -r pid command; do
    kill -0 "$pid" 2>/dev/null && fail "$command ($pid) of the session still runs"
done < "$scratch/out/children"

[ $status -eq 0 ] && echo "the session: desktop window, a framed program moved and sized, the end with nothing left"
exit $status
