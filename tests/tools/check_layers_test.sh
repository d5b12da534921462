#!/bin/sh
# tools/check_layers.sh on a small tree of its own, built with CMake and Ninja like the real one:
# dependencies down, sideways and through the interface pass (also into a subfolder that is a
# layer of its own); then every way a dependency can
# point the wrong way is planted (an include spelled from the repository root, an include in
# angle brackets, a declaration written by hand and called, an upward call through the
# interface, a circle inside a layer, the program calling an internal, a file in no layer, a
# definition in another layer's namespace), and each is named.
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
src=$tree/src
put() { mkdir -p "$(dirname "$src/$1")"; printf '%s\n' "$2" >"$src/$1"; }

put tools/layers '# bottom first
stand-in host: platform/host
stand-in kernel-dos: platform/kernel platform/dos
stand-in user-gdi: platform/gdi platform/user
interface: platform/include
namespace tolvar::host: platform/host
namespace tolvar::kernel: platform/kernel
namespace tolvar::dos: platform/dos
namespace tolvar::gdi: platform/gdi
namespace tolvar::user: platform/user
program records: windows/records
program program: fileops windows
circles allowed: program
outside: build'
put CMakeLists.txt 'cmake_minimum_required(VERSION 3.25)
project(LayersFixture CXX)
function(layer name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform/include
                             PRIVATE ${PROJECT_SOURCE_DIR}/platform)
endfunction()
layer(host platform/host/trace.cpp)
layer(kernel_dos platform/kernel/memory.cpp platform/dos/files.cpp platform/dos/clock.cpp)
target_link_libraries(kernel_dos PUBLIC host)
file(GLOB extra platform/extra/*.cpp)
layer(user_gdi platform/gdi/dc.cpp platform/user/wm.cpp ${extra})
target_link_libraries(user_gdi PUBLIC kernel_dos)
add_library(core STATIC fileops/copy.cpp windows/folder.cpp windows/records/item.cpp)
target_include_directories(core PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(core PUBLIC user_gdi)'
put platform/include/windows.h '#pragma once
unsigned GetTickCount();
void PaintWindow();'
put platform/host/trace.h 'namespace tolvar::host { void trace(); }'
put platform/host/trace.cpp '#include "host/trace.h"
namespace tolvar::host { void trace() {} }'
put platform/kernel/memory.h 'namespace tolvar::kernel { int block_size(); }'
put platform/kernel/memory.cpp '#include <windows.h>
#include "host/trace.h"
#include "kernel/memory.h"
namespace tolvar::kernel { int block_size() { host::trace(); return 16; } }
unsigned GetTickCount() { return 0; }'
put platform/dos/name_cache.h 'namespace tolvar::dos { inline int cached_names() { return 0; } }'
put platform/dos/files.cpp '#include "kernel/memory.h"
#include "dos/name_cache.h"
namespace tolvar::dos { int file_size() { return kernel::block_size() + cached_names(); } }'
put platform/dos/clock.cpp '#include <windows.h>
namespace tolvar::dos { unsigned ticks() { return GetTickCount(); } }'
put platform/gdi/dc.h 'namespace tolvar::gdi { void draw(); }'
put platform/gdi/dc.cpp '#include "gdi/dc.h"
namespace tolvar::gdi { void draw() {} }'
put platform/user/wm.h 'namespace tolvar::user { void paint_during_read(); }'
put platform/user/wm.cpp '#include <windows.h>
#include "gdi/dc.h"
#include "user/wm.h"
#include "dos/name_cache.h"
namespace tolvar::user { void paint_during_read() { gdi::draw(); } }
void PaintWindow() { tolvar::user::paint_during_read(); }'
put fileops/copy.h 'void CopyItems();'
put fileops/copy.cpp '#include <windows.h>
#include "fileops/copy.h"
#include "windows/folder.h"
#include "windows/records/item.h"
void CopyItems() { PaintWindow(); RepaintFolders(); ItemSize(ITEM { 1 }); }'
put windows/records/item.h 'struct ITEM { int Size; }; int ItemSize(const ITEM& item);'
put windows/records/item.cpp '#include "windows/records/item.h"
int ItemSize(const ITEM& item) { return item.Size; }'
put windows/folder.h 'void RepaintFolders();'
put windows/folder.cpp '#include <windows.h>
#include "windows/folder.h"
#include "fileops/copy.h"
void RepaintFolders() { PaintWindow(); }
void DropOnFolder() { CopyItems(); }'

cmake -S "$src" -B "$src/build" -G Ninja >"$tree/configure.log" 2>&1 || { cat "$tree/configure.log"; fail "the fixture does not configure"; }

# Down, sideways (dos -> kernel), through the interface, and a circle the rules allow.
out=$("$check" "$src/build") || fail "a tree with every dependency pointing down was refused: $out"
case $out in *"9 objects and the "*" 0 faults (2 arrows in allowed circles)"*) ;; *) fail "unexpected summary: $out" ;; esac
# The allowed circle is still seen, and refused when asked.
if out=$("$check" --circles-refused "$src/build"); then fail "the program's circle passed when refused: $out"; fi
for want in "circle in layer program: fileops -> windows (fileops/copy.cpp -> windows/folder.h)" \
            "circle in layer program: windows -> fileops (windows/folder.cpp -> fileops/copy.h)" \
            "2 faults"; do
    case $out in *"$want"*) ;; *) fail "missing '$want' in: $out" ;; esac
done

# The program names a header of the stand-in from the repository root.
put fileops/copy.cpp '#include <windows.h>
#include "platform/dos/name_cache.h"
#include "fileops/copy.h"
#include "windows/folder.h"
void CopyItems() { PaintWindow(); RepaintFolders(); tolvar::dos::cached_names(); }'
# DOS includes USER in angle brackets, and defines a routine in USER's namespace.
put platform/dos/clock.cpp '#include <windows.h>
#include <user/wm.h>
namespace tolvar::dos { unsigned ticks() { return GetTickCount(); } }
namespace tolvar::user { int stray_helper() { return 1; } }'
# DOS declares a USER routine by hand and calls it: no include to see.
put platform/dos/files.cpp '#include "kernel/memory.h"
#include "dos/name_cache.h"
namespace tolvar::user { void paint_during_read(); }
namespace tolvar::dos { int file_size() { tolvar::user::paint_during_read(); return kernel::block_size() + cached_names(); } }'
# The kernel calls USER through the interface, and includes DOS, which includes the kernel.
put platform/kernel/memory.cpp '#include <windows.h>
#include "host/trace.h"
#include "kernel/memory.h"
#include "dos/name_cache.h"
namespace tolvar::kernel { int block_size() { host::trace(); PaintWindow(); return 16 + dos::cached_names(); } }
unsigned GetTickCount() { return 0; }'
# The program calls an internal of the stand-in through its own declaration.
put windows/folder.cpp '#include <windows.h>
#include "windows/folder.h"
#include "fileops/copy.h"
namespace tolvar::host { void trace(); }
void RepaintFolders() { PaintWindow(); tolvar::host::trace(); }
void DropOnFolder() { CopyItems(); }'
# The records, a subfolder in a layer of its own, reach up into the folder above them.
put windows/records/item.cpp '#include "windows/records/item.h"
#include "fileops/copy.h"
int ItemSize(const ITEM& item) { CopyItems(); return item.Size; }'
# A source in a folder no layer names.
put platform/extra/stray.cpp 'int stray() { return 1; }'
cmake "$src/build" >"$tree/configure.log" 2>&1 || { cat "$tree/configure.log"; fail "the fixture does not configure again"; }

if out=$("$check" "$src/build"); then fail "the planted faults passed: $out"; fi
for want in "internal include: fileops/copy.cpp -> platform/dos/name_cache.h" \
            "upward include: platform/dos/clock.cpp -> platform/user/wm.h" \
            "upward call: platform/dos/files.cpp -> tolvar::user::paint_during_read() (defined in platform/user)" \
            "upward call: platform/kernel/memory.cpp -> PaintWindow() (defined in platform/user)" \
            "circle in layer kernel-dos: platform/kernel -> platform/dos (platform/kernel/memory.cpp -> platform/dos/name_cache.h)" \
            "circle in layer kernel-dos: platform/dos -> platform/kernel (platform/dos/files.cpp -> platform/kernel/memory.h)" \
            "internal call: windows/folder.cpp -> tolvar::host::trace() (defined in platform/host)" \
            "in no layer: platform/extra/stray.cpp" \
            "wrong namespace: platform/dos/clock.cpp defines tolvar::user::stray_helper() (tolvar::dos is its own)" \
            "upward include: windows/records/item.cpp -> fileops/copy.h" \
            "upward call: windows/records/item.cpp -> CopyItems() (defined in fileops)" \
            "11 faults"; do
    case $out in *"$want"*) ;; *) fail "missing '$want' in: $out" ;; esac
done

# A rule file it cannot read is refused with the line, not taken for a tree without faults.
printf 'stand-in stray platform/extra\n' >>"$src/tools/layers"
out=$("$check" "$src/build" 2>&1)
status=$?
[ $status -eq 2 ] || fail "a broken rule file gave status $status: $out"
case $out in *"tools/layers:15: a rule needs a colon: stand-in stray platform/extra"*) ;; *) fail "unexpected message: $out" ;; esac
echo "ok"
