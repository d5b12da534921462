#!/bin/sh
# tools/check_layers.sh on small trees of its own: includes down and sideways pass; one up
# (inside the stand-in, or from the program half into the stand-in's folders) fails and is named.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree/platform/host" "$tree/platform/dos" "$tree/platform/user" "$tree/platform/gdi" \
         "$tree/platform/shell" "$tree/platform/start" "$tree/platform/include" "$tree/windows"
touch "$tree/platform/host/trace.h" "$tree/platform/dos/files.h" "$tree/platform/gdi/dc.h" \
      "$tree/platform/user/wm.h" "$tree/platform/shell/launch.h" "$tree/platform/start/options.h" \
      "$tree/platform/include/windows.h" "$tree/windows/folder.h"
printf '#include "host/trace.h"\n#include "dos/files.h"\n' > "$tree/platform/dos/files.cpp"
printf '#include "gdi/dc.h"\n#include "dos/files.h"\n#include "wm.h"\n' > "$tree/platform/user/wm.cpp"
printf '#include "user/wm.h"\n#include "host/trace.h"\n' > "$tree/platform/shell/launch.cpp"
printf '#include "shell/launch.h"\n' > "$tree/platform/start/start.cpp"
printf '#include <windows.h>\n#include "windows/folder.h"\n' > "$tree/windows/folder.cpp"

out=$("$check" "$tree") || fail "a tree with no upward include was refused: $out"
case $out in *"12 files checked, 0 upward includes"*) ;; *) fail "unexpected summary: $out" ;; esac

# A DOS file that reaches for the start of the run, and USER reaching up into the shell.
printf '#include "start/options.h"\n' >> "$tree/platform/dos/files.cpp"
printf '  #  include "shell/launch.h"\n' >> "$tree/platform/user/wm.cpp"
# The program half naming a stand-in's internal header.
printf '#include "user/wm.h"\n' >> "$tree/windows/folder.cpp"
if out=$("$check" "$tree"); then
    fail "upward includes passed: $out"
fi
for want in "upward include: platform/dos/files.cpp -> start/options.h" \
            "upward include: platform/user/wm.cpp -> shell/launch.h" \
            "upward include: windows/folder.cpp -> platform/user/wm.h" \
            "3 upward includes"; do
    case $out in *"$want"*) ;; *) fail "missing '$want' in: $out" ;; esac
done
echo "ok"
