#!/usr/bin/env bash
# Typing through the SDL backend on a real X server (Xvfb) with a French keyboard layout, in a
# UTF-8 locale so that dead keys compose: each key gives the character the layout says, once,
# as WM_CHAR in code page 1252 (é from the key of "2", @ and € with AltGr, ê and ë from dead
# keys); Alt with a letter is a mnemonic (WM_SYSCHAR and no WM_CHAR); Ctrl with a letter,
# Enter, Escape, Backspace and Tab give their control characters as before.
# Usage: sdl_text.sh PROBE_BINARY X_KEYS_BINARY. Exit 77 (skipped) when Xvfb or setxkbmap is
# not installed.
set -u
probe=$1
x_keys=$2
command -v xvfb-run >/dev/null || { echo "no Xvfb here"; exit 77; }
command -v setxkbmap >/dev/null || { echo "no setxkbmap here"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'sleep 4000\nclose Probe\nwait 10\n' > "$scratch/run.script"

# -noreset: the X server keeps the layout once setxkbmap, its only client then, has gone.
cat > "$scratch/session.sh" <<SESSION
setxkbmap fr
setxkbmap -query | grep -q '^layout: *fr' || { echo "layout not set" > "$scratch/result.txt"; exit 0; }
"$probe" --script "$scratch/run.script" --screen 640x480 --scale 1 > "$scratch/out" &
pid=\$!
"$x_keys" Tolvar 10 eacute ISO_Level3_Shift+agrave dead_circumflex e Shift_L+dead_diaeresis e \
    ISO_Level3_Shift+e a Alt_L+a Control_L+a Return Escape BackSpace Tab
echo "x_keys \$?" > "$scratch/result.txt"
wait \$pid
echo "exit code \$?" >> "$scratch/result.txt"
SESSION
LANG=C.UTF-8 LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 XDG_STATE_HOME="$scratch/state" \
    xvfb-run -a -s "-screen 0 800x600x24 -noreset" bash "$scratch/session.sh"

status=0
grep -q 'x_keys 0' "$scratch/result.txt" || { echo "the keys were not sent:"; cat "$scratch/result.txt"; status=1; }
grep -q 'exit code 0' "$scratch/result.txt" || { echo "the probe did not end with 0"; status=1; }
expected=$'char 233\nchar 64\nchar 234\nchar 235\nchar 128\nchar 97\nsyschar 97\nchar 1\nchar 13\nchar 27\nchar 8\nchar 9'
[ "$(grep 'char' "$scratch/out")" = "$expected" ] \
    || { echo "the probe saw:"; cat "$scratch/out"; status=1; }
[ $status -eq 0 ] && echo "the layout's characters arrived through the SDL backend, once each"
exit $status
