#!/usr/bin/env bash
# The installed session on a real X server (Xvfb, 1280 by 960: Tolvar's desktop is 640 by 480 at
# scale 2) with openbox and real X clients (xclock, and xcalc, which takes the keyboard):
#   - tolvar-session starts the window manager and Tolvar; Tolvar's window is the desktop
#     window, at the bottom of the stacking order;
#   - a program started by a launcher key (Ctrl+N: xclock) gets a frame, is moved by its title
#     bar and sized by its corner, minimised by its button: its icon appears on Tolvar's desktop
#     (compared with a reference), and a double click on the icon restores it;
#   - Ctrl+Esc pressed while xcalc has the focus opens Tolvar's Task List, and the keys typed
#     next reach it: Switch To raises xclock, End Task closes xcalc, Tile places the windows;
#   - a message box Tolvar opens while the maximised xclock covers it is seen (the clock is
#     minimised) and answered by a key through the X server;
#   - Exit Windows asks xclock to close and ends the session, leaving no process of it;
#   - the themed frame beside Tolvar's window, as reference pictures: xcalc active and Tolvar's
#     window inactive, then the other way round after a click on Tolvar's window.
#   - a program that starts minimised, with an icon and a UTF-8 title of its own, stands on the
#     desktop with that icon in the display's colours and its title in code page 1252;
# Usage: session.sh BUILD_DIR X_SHOT X_ICON_WINDOW. Exit 77 (skipped) without Xvfb, openbox, x11-apps or xdotool.
# TOLVAR_UPDATE_REFERENCES=1 writes the reference pictures anew. The X server's number is looked
# for from one of this test's own, not from 99, where other tests of the machine look at the same
# moment and may take the same one.
set -u
build=$1
x_shot=$2
x_icon_window=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run openbox xclock xcalc xdotool xprop xwininfo; do
    command -v $tool >/dev/null || { echo "no $tool here"; exit 77; }
done
scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "scratch $scratch" || trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }

status=0
fail() { echo "FAIL: $*"; status=1; }
show() { echo "--- $1"; cat "$scratch/$1" 2>/dev/null; }

grep -qx 'Exec=tolvar-session' "$prefix/share/xsessions/tolvar.desktop" || fail "the session entry does not run tolvar-session"

mkdir -p "$scratch/c/windows" "$scratch/out" "$scratch/config/tolvar"
# The host configuration where a user's is (the window manager's Ctrl+Esc runs a plain
# `tolvar --task-list`). Ctrl+N starts "notepad.exe", here the X clock; Ctrl+C "calc.exe", xcalc.
cat > "$scratch/config/tolvar/host.ini" <<INI
[drives]
c=$scratch/c
[paths]
windows=c:\\windows
[programs]
notepad.exe=xclock -geometry 160x160+700+300
calc.exe=xcalc -geometry +960+160
INI

# Without a Tolvar running, --task-list says so and fails.
XDG_CONFIG_HOME="$scratch/config" XDG_STATE_HOME="$scratch/state" "$prefix/bin/tolvar" --task-list \
    > "$scratch/alone.out" 2>&1
code=$?
[ $code -eq 1 ] && grep -q '^tolvar: no Tolvar runs for the Windows directory ' "$scratch/alone.out" \
    || { fail "tolvar --task-list alone ended with $code"; show alone.out; }

# Helpers the script runs as host programs, while the session goes on.
cat > "$scratch/facts" <<'FACTS'
#!/usr/bin/env bash
# facts NAME: the client list, each client's name, type, frame, state and place, the stacking
# order (bottom first) and the active window, into out/NAME.
{
    for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        echo "client $w"
        xprop -id "$w" WM_NAME _NET_WM_WINDOW_TYPE _NET_FRAME_EXTENTS _NET_WM_STATE
        xwininfo -id "$w" | grep -E 'Absolute|Width|Height'
    done
    echo "stacking $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tr '\n' ' ')"
    echo "active $(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*')"
} > "$OUT/$1" 2>&1
FACTS
cat > "$scratch/hand" <<'HAND'
#!/usr/bin/env bash
# hand ACTION...: what a user's hand does through the X server.
# The window of a name, its client's place and size ("X Y W H"), and its frame's extents.
win() { xdotool search --name "^$1\$" | head -1; }
place() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                   /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'; }
extents() { xprop -id "$1" _NET_FRAME_EXTENTS | grep -o '[0-9][0-9]*' | tr '\n' ' '; }
# Until the place of window $1 differs from $2, at most 5 seconds.
changed() { for i in $(seq 50); do [ "$(place "$1")" != "$2" ] && return; sleep 0.1; done; }
# Each step is let through before the next, as a hand's are.
drag() { xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.2 mousemove $(( ($1 + $3) / 2 )) $(( ($2 + $4) / 2 )) \
             sleep 0.2 mousemove "$3" "$4" sleep 0.2 mouseup 1; }
click() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }
# The centre of a title-bar button, counted from the right (1: maximise, 2: minimise).
button() {
    local w=$1 n=$2 X Y W H l r t b
    read -r X Y W H < <(place "$w")
    read -r l r t b < <(extents "$w")
    # The buttons are square: the title's height (the top extent less the border and the line
    # under the title, each as wide as the scale) less the padding above and below (the scale
    # too) and one more line each way.
    local size=$((t - 4 * SCALE - 2))
    echo $((X + W + r - 2 - (n - 1) * size - size / 2)) $((Y - t + 1 + (t - 2) / 2))
}
case $1 in
move-and-size)
    w=$(win xclock)
    before=$(place "$w"); read -r X Y W H <<< "$before"
    drag $((X + 80)) $((Y - 10)) $((X + 180)) $((Y + 40)); changed "$w" "$before"
    before=$(place "$w"); read -r X Y W H <<< "$before"
    drag $((X + W + 2)) $((Y + H + 2)) $((X + W + 62)) $((Y + H + 42)); changed "$w" "$before"
    place "$w" > "$OUT/moved" ;;
minimise) w=$(win xclock); click $(button "$w" 2); sleep 1 ;;
maximise) w=$(win xclock); before=$(place "$w"); click $(button "$w" 1); changed "$w" "$before" ;;
focus-calc) xdotool windowactivate --sync "$(win Calculator)"; sleep 0.5 ;;
# A click on the drive window's caption (desktop 200, 85): Tolvar takes the focus.
click-tolvar) click 400 170; sleep 1 ;;
# The pixels of the first icon of the row (desktop 21, 414): inside, and its top-left corner.
own-icon) "$X_SHOT" --pixels $(( 2 * (21 + 20) )) $(( 2 * (414 + 20) )) $(( 2 * (21 + 1) )) $(( 2 * (414 + 1) )) ;;
keys) shift; xdotool key --delay 300 "$@"; sleep 1 ;;
shot) shift; "$X_SHOT" "$@" ;;
esac
HAND
chmod +x "$scratch/facts" "$scratch/hand"

# The desktop: the drive window at 75, 75 (X 150, 150), 375 by 300; the first icon of the row
# at 21, 414.
cat > "$scratch/run.script" <<SCRIPT
sleep 1500
host $scratch/facts started
key ctrl+n
sleep 2500
host $scratch/facts clock
host $scratch/hand move-and-size
host $scratch/hand minimise
sleep 1000
host $scratch/facts minimised
shot $scratch/out/minimised.png
dblclick 37 430
sleep 1500
host $scratch/facts restored
key ctrl+c
sleep 2500
host $scratch/hand focus-calc
sleep 500
host $scratch/hand shot $scratch/out/frame-active.png 140 140 1100 160
host $scratch/hand click-tolvar
sleep 500
host $scratch/hand shot $scratch/out/frame-inactive.png 140 140 1100 160
host $scratch/facts clicked
host $scratch/hand focus-calc
host $scratch/facts calc
host $scratch/hand keys ctrl+Escape
sleep 500
host $scratch/hand keys Home Down Return
sleep 1000
host $scratch/facts switched
host $scratch/hand keys ctrl+Escape
sleep 500
host $scratch/hand keys End alt+e
sleep 2000
host $scratch/facts ended-task
host $scratch/hand keys ctrl+Escape
sleep 500
host $scratch/hand keys alt+t
sleep 1500
host $scratch/facts tiled
host sh -c "$x_icon_window 'Café → Bar' > /dev/null 2>&1 &"
sleep 2000
host sh -c "$scratch/hand own-icon > $scratch/out/own-icon"
host $scratch/hand maximise
sleep 1000
close Tolvar
sleep 1500
host $scratch/facts box
host $scratch/hand keys n
sleep 1000
host sh -c "ps -o pid=,comm= --ppid \$(cat $scratch/session.pid) > $scratch/out/children"
close Tolvar
sleep 1000
host $scratch/hand keys Return
sleep 10000
SCRIPT

cat > "$scratch/session.sh" <<SESSION
"$prefix/bin/tolvar-session" --script "$scratch/run.script" --trace "$scratch/trace" > "$scratch/session.out" 2>&1 &
echo \$! > "$scratch/session.pid"
wait \$!
echo "exit code \$?" > "$scratch/out/ended"
# The X server still runs: the clock's window must be gone with the session.
xdotool search --name '^xclock\$' > "$scratch/out/left" 2>&1
SESSION
run_session() {
    ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" XDG_CONFIG_HOME="$scratch/config" \
        OUT="$scratch/out" X_SHOT="$x_shot" SCALE=2 timeout 150 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1280x960x24" bash "$scratch/session.sh"
}
run_session
# FIXME: on a loaded machine the session now and then never reaches its script (Tolvar's window is
# not shown within the test's time); such a run is said and tried once more, so that every check
# below is made on a session that started. A second start that fails still fails the test.
if [ ! -e "$scratch/out/started" ]; then
    echo "NOTE: the session never reached its script; its output:"
    cat "$scratch/session.out" 2>/dev/null
    echo "NOTE: starting the session once more"
    rm -rf "$scratch/out" "$scratch/state" "$scratch/trace"
    mkdir -p "$scratch/out"
    run_session
fi

# client NAME FACTS: the window id of the client of that name in a facts file.
client() { awk -v n="\"$1\"" '/^client/ { w = $2 } /^WM_NAME/ && $3 == n { print w }' "$scratch/out/$2" | head -1; }
# state ID FACTS: that client's _NET_WM_STATE line.
state() { awk -v w="$1" '/^client/ { c = $2 } c == w && /_NET_WM_STATE/' "$scratch/out/$2"; }

# The session started both: Tolvar's window is the desktop window.
grep -q '^WM_NAME(STRING) = "Tolvar"' "$scratch/out/started" || { fail "no Tolvar window in the client list"; show out/started; }
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DESKTOP' "$scratch/out/started" \
    || { fail "Tolvar's window is not of the desktop type"; show out/started; }

clock=$(client xclock clock)
tolvar=$(client Tolvar clock)
if [ -z "$clock" ]; then
    fail "Ctrl+N started no framed program"; show out/clock; show trace
else
    extents=$(awk -v w="$clock" '/^client/ { c = $2 } c == w && /_NET_FRAME_EXTENTS/ { print $3 $4 $5 $6 }' "$scratch/out/clock")
    [ -n "$extents" ] && [ "$extents" != "0,0,0,0" ] || { fail "the clock has no frame ($extents)"; show out/clock; }
    [[ "$(grep '^stacking' "$scratch/out/clock")" == "stacking $tolvar"* ]] || fail "Tolvar's window is not at the bottom"
    # It was 160 by 160: moved 100 right and 50 down, sized 60 wider and 40 higher.
    read -r x0 y0 < <(awk -v w="$clock" '/^client/ { c = $2 } c == w && /Absolute upper-left X/ { x = $4 }
                                       c == w && /Absolute upper-left Y/ { print x, $4 }' "$scratch/out/clock")
    read -r X Y W H < "$scratch/out/moved"
    near() { [ "${1:-0}" -ge $(($2 - 4)) ] && [ "${1:-0}" -le $(($2 + 4)) ]; }
    near "$X" $((x0 + 100)) && near "$Y" $((y0 + 50)) \
        || { fail "the title bar did not move the clock from $x0, $y0 by 100, 50"; show out/moved; }
    near "$W" 220 && near "$H" 200 || { fail "the corner did not size the clock to about 220 by 200"; show out/moved; }

    # Minimised by its button: hidden, and its icon with its title on Tolvar's desktop.
    state "$clock" minimised | grep -q _NET_WM_STATE_HIDDEN || { fail "the minimise button did not minimise"; show out/minimised; }
    grep -q '^window	Host Program	xclock	21	414	32	32	' "$scratch/trace" \
        || { fail "no icon of the clock in the row of icons"; show trace; }
    reference=$here/references/minimised.png
    if [ -n "${TOLVAR_UPDATE_REFERENCES:-}" ]; then
        mkdir -p "$here/references" && cp "$scratch/out/minimised.png" "$reference"
    elif ! cmp -s "$scratch/out/minimised.png" "$reference"; then
        fail "the desktop with the clock's icon differs from $reference (kept as /tmp/session-minimised.png)"
        cp "$scratch/out/minimised.png" /tmp/session-minimised.png
    fi
    # Restored by a double click on the icon; the icon is gone.
    state "$clock" restored | grep -q _NET_WM_STATE_HIDDEN && { fail "the double click did not restore the clock"; show out/restored; }
    grep -q '^gone	Host Program	xclock' "$scratch/trace" || fail "the clock's icon stayed"

    # A click on Tolvar's window gives Tolvar the focus.
    grep -q "^active $tolvar" "$scratch/out/clicked" || { fail "a click on the drive window did not give Tolvar the focus"; show out/clicked; }
    # Ctrl+Esc while xcalc had the focus: the Task List, and the keys reached it.
    calc=$(client Calculator calc)
    grep -q "^active $calc" "$scratch/out/calc" || { fail "xcalc did not have the focus"; show out/calc; }
    [ "$(grep -c '^dialog	Task List' "$scratch/trace")" -ge 3 ] || { fail "Ctrl+Esc did not open the Task List each time"; show trace; }
    # Home, Down: the second line (Tolvar's drive window first, then xclock); Switch To raised it.
    [[ "$(grep '^stacking' "$scratch/out/switched")" == *"$clock " ]] \
        || { fail "Switch To did not raise the clock"; show out/switched; }
    # End, End Task: xcalc was asked to close, and closed.
    grep -q "client $calc" "$scratch/out/ended-task" && { fail "End Task did not end xcalc"; show out/ended-task; }
    # Tile: the drive window and the clock side by side, each half of the desktop's width.
    grep -q '^window	Tolvar	Tolvar	0	0	320	480	' "$scratch/trace" \
        || grep -q '^window	Tolvar	Tolvar	320	0	320	480	' "$scratch/trace" || { fail "Tile did not place the drive window"; show trace; }
    read -r cx cy < <(awk -v w="$clock" '/^client/ { c = $2 } c == w && /Absolute upper-left X/ { x = $4 }
                                       c == w && /Absolute upper-left Y/ { print x, $4 }' "$scratch/out/tiled")
    [ "${cx:-0}" -ge 644 ] && [ "${cx:-0}" -le 652 ] || { fail "Tile did not place the clock in a half of the screen"; show out/tiled; }

    # The program's own icon, red on the 16-colour display, its clear corner the desktop's; its
    # title with the arrow, which code page 1252 lacks, as "?".
    icon_line=$(LC_ALL=C grep -a "^window	Host Program	Caf"$'\xe9'" ? Bar	" "$scratch/trace" | tail -1)
    [ -n "$icon_line" ] || { fail "no icon titled 'Café ? Bar'"; LC_ALL=C grep -a 'Host Program' "$scratch/trace"; }
    [[ "$icon_line" == *"	21	414	32	32	"* ]] || fail "the program's icon is not the first of the row: $icon_line"
    [ "$(cat "$scratch/out/own-icon")" = "ff0000 c0c0c0" ] \
        || fail "the program's icon shows as '$(cat "$scratch/out/own-icon")', not red with a clear corner"
    # The message box over the maximised clock: the clock was minimised, and "n" answered No.
    state "$clock" box | grep -q _NET_WM_STATE_HIDDEN || { fail "the box was left under the maximised clock"; show out/box; }
    grep -q '^box	Exit Windows	Are you sure you want to exit Windows?	36	IDNO' "$scratch/trace" \
        || { fail "the key typed did not answer the box"; show trace; }
fi

# Exit Windows ended the session: the clock was closed, and nothing of the session runs.
grep -q 'exit code 0' "$scratch/out/ended" || { fail "the session did not end with 0"; show out/ended; show session.out; }
grep -q '^box	Exit Windows	Are you sure you want to exit Windows?	36	IDYES' "$scratch/trace" || { fail "Exit Windows was not answered Yes"; show trace; }
[ -s "$scratch/out/left" ] && { fail "the clock's window outlived the session"; show out/left; }
grep -q 'openbox' "$scratch/out/children" || { fail "the session ran no openbox"; show out/children; }
while read -r pid command; do
    kill -0 "$pid" 2>/dev/null && fail "$command ($pid) of the session still runs"
done < "$scratch/out/children"

# The themed frames beside Tolvar's window, as reference pictures (looked at when made).
for picture in frame-active frame-inactive; do
    reference=$here/references/$picture.png
    if [ -n "${TOLVAR_UPDATE_REFERENCES:-}" ]; then
        cp "$scratch/out/$picture.png" "$reference"
    elif ! cmp -s "$scratch/out/$picture.png" "$reference"; then
        fail "$picture differs from $reference (kept as /tmp/session-$picture.png)"
        cp "$scratch/out/$picture.png" "/tmp/session-$picture.png"
    fi
done

[ $status -eq 0 ] && echo "the whole desktop session: frames, icons, the Task List, the box over a program, the end"
exit $status
