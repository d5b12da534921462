# Shared by the install tests: failures are counted, and a run of an installed program checks
# that Help opens the manual beside it.
status=0
fail() { echo "FAIL: $*"; status=1; }

# png_size FILE: the width and height from a PNG's header, as "W H".
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

# help_opens_manual PROGRAM MANUAL SCRATCH: runs PROGRAM headless on a script that chooses
# Help... in the drive window's pop-up menu; the help viewer (xdg-open, here a stand-in that
# records its argument) must be given MANUAL.
help_opens_manual() {
    local program=$1 manual=$2 scratch=$3
    mkdir -p "$scratch/c/windows" "$scratch/bin"
    printf '#!/bin/sh\necho "$@" > "%s/opened"\n' "$scratch" > "$scratch/bin/xdg-open"
    chmod +x "$scratch/bin/xdg-open"
    printf '[drives]\nc=%s/c\n[paths]\nwindows=c:\\windows\n' "$scratch" > "$scratch/host.ini"
    # The drive window's client area starts at 79, 98; its menu ends with Help... and About...
    printf 'wait 100\nclick right 300 300\nwait 100\nkey up\nkey up\nkey enter\nsleep 500\nquit\n' \
        > "$scratch/help.script"
    ASAN_OPTIONS=detect_leaks=0 PATH="$scratch/bin:$PATH" XDG_STATE_HOME="$scratch/state" \
        "$program" --headless --config "$scratch/host.ini" --script "$scratch/help.script" \
        --trace "$scratch/trace" > "$scratch/out" 2>&1
    local code=$?
    [ $code -eq 0 ] || fail "$program ended with $code: $(cat "$scratch/out")"
    grep -q "^exec	winhelp.exe	tolvar.hlp	" "$scratch/trace" || fail "Help was not chosen: $(cat "$scratch/trace")"
    [ "$(cat "$scratch/opened" 2>/dev/null)" = "$manual" ] \
        || fail "Help opened '$(cat "$scratch/opened" 2>/dev/null)', not $manual"
}
