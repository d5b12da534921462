#!/usr/bin/env bash
# A long copy on a real X server (Xvfb): while it runs, the X server shows the desktop painted
# and the progress window over it, and the progress window's Cancel, clicked, stops the copy.
# The script goes on between the copy's pieces, so the colours are read (x_input colour) while
# the copy is under way.
# Usage: sdl_progress.sh TOLVAR_BINARY X_INPUT_BINARY. Exit 77 (skipped) without Xvfb.
set -u
tolvar=$1
x_input=$2
command -v xvfb-run >/dev/null || { echo "no Xvfb here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/c/windows" "$scratch/c/dst" "$scratch/c/src"
printf '[boot]\nshell=progman.exe\n' > "$scratch/c/windows/system.ini"
printf '[options]\nStatusBar=no\n' > "$scratch/c/windows/tolvar.ini"
# 256 MiB of written data: the copy stops between its 16 MiB pieces.
head -c 268435456 /dev/zero | tr '\0' x > "$scratch/c/src/big.bin"
printf '[drives]\nc=%s/c\n[paths]\nwindows=c:\\windows\n' "$scratch" > "$scratch/host.ini"
# As in the headless test: c:\src's big.bin copied to c:\dst through its pop-up menu. The
# progress window stands at 170, 190 (300 by 100): its caption at 180, 200, its client area's
# white at 450, 280, its Cancel at 320, 262.
cat > "$scratch/run.script" <<SCRIPT
wait 100
dblclick 131 116
wait 600
dblclick 298 141
wait 600
click left 323 166
wait 600
click right 323 166
key down
key enter
wait 300
type c:\\dst
key enter
wait 600
host $x_input colour Tolvar $scratch/colours.txt 180 200 450 280
click left 320 262
wait 600
quit
SCRIPT

cat > "$scratch/session.sh" <<SESSION
"$tolvar" --config "$scratch/host.ini" --script "$scratch/run.script" --trace "$scratch/trace" \
    --screen 640x480 --scale 1
echo "exit code \$?" > "$scratch/result.txt"
SESSION
# LeakSanitizer would report the X libraries' own allocations.
ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" \
    xvfb-run -a -s "-screen 0 800x600x24" bash "$scratch/session.sh"

status=0
grep -q 'exit code 0' "$scratch/result.txt" || { echo "the program did not end with 0:"; cat "$scratch/result.txt"; status=1; }
grep -q "^window	TLProgress	Working...	170	190	300	100" "$scratch/trace" \
    || { echo "no progress window:"; grep -v "^dos\|^change" "$scratch/trace"; status=1; }
grep -qx '180 200 000080' "$scratch/colours.txt" \
    || { echo "the X server did not show the progress window's caption:"; cat "$scratch/colours.txt"; status=1; }
grep -qx '450 280 ffffff' "$scratch/colours.txt" \
    || { echo "the X server did not show the progress window's client area:"; cat "$scratch/colours.txt"; status=1; }
size=$(stat -c %s "$scratch/c/dst/big.bin" 2>/dev/null || echo 0)
[ "$size" -ne 268435456 ] || { echo "Cancel did not stop the copy"; status=1; }
[ $status -eq 0 ] && echo "the progress window was shown on the X server during the copy, and Cancel stopped it"
exit $status
