// The kernel's own interface to the rest of the stand-in: start-up, the Windows directory, how
// profile names with a drive or directory find their host files, and test switches.
#pragma once

#include <string>

#include <win/types.h>

namespace tolvar::kernel {

// Everything the kernel needs before WINMAIN: the Windows directory (as a DOS path and the
// host directory behind it), the kernel module with its data block, and the program's task.
void startup(const std::string& windows_dos_path, const std::string& windows_host_path);

// The Windows directory as a DOS path ("c:\windows") and the host directory behind it. Profile
// names without a drive or directory name files in the host directory.
void set_windows_directory(const std::string& dos_path, const std::string& host_path);
const std::string& windows_dos_path();
const std::string& windows_host_path();

// How a profile name with a drive or directory ("d:\app\app.ini") becomes a host path: the DOS
// services register this. Without it such names fail: reads give their defaults, writes 0.
// The resolver gives false for a name that names no host path.
using dos_path_resolver = bool (*)(const char* dos_path, std::string& host_path);
void set_dos_path_resolver(dos_path_resolver resolve);
dos_path_resolver current_dos_path_resolver();

// For tests of the Windows 3.0 path: GetVersion reports 3.00 and the live file-change slot is
// the one at offset 389 of the kernel's data block instead of 254.
void use_windows30_layout(bool on);
bool windows30_layout();

// Tasks besides the program's own, for tests of a slot owner that has ended: a new task with
// its task database, and its end (the handle then fails as a task).
HTASK start_task();
void end_task(HTASK task);

} // namespace tolvar::kernel
