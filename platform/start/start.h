// The whole start of a program on the stand-in, as the real binary does it: the stand-in's own
// options, the host configuration, the kernel, the drives, the single-copy lock, the trace, the
// program's resources, the desktop and its backend; then the program's entry point.
#pragma once

#include <windows.h>

namespace tolvar::start {

using program_entry = int (PASCAL*)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                                    int nCmdShow);

// The instance handle the program is started with; its resources are found by it.
constexpr HINSTANCE program_instance = 1;

// Gives the process's exit code: the entry point's, or 2 after a message on stderr when the
// command line, the configuration or the host set-up is refused. `resource_set` names the
// compiled resources bound to the program's instance (null: none).
int run_program(int argc, char** argv, program_entry entry, const char* resource_set);

} // namespace tolvar::start
