// Deciding what a ShellExecute or WinExec call starts on the host, and starting it. The
// decision is made whole before anything runs, so that --no-exec gives the very result a real
// start would give.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace tolvar::shell {

// Results as Windows 3.1 gives them.
enum start_error : unsigned {
    out_of_memory = 0,
    file_not_found = 2,
    path_not_found = 3,
    access_denied = 5,
    insufficient_memory = 8,
    not_a_program = 11,
    no_association = 31,
};
// What a successful start gives: any value above 32 means success, and the program never
// holds the instance handle of a host process.
constexpr unsigned started_program = 33;

struct start_plan {
    unsigned result = file_not_found;   // started_program: start `program`; else the error
    std::string program;                // the host executable
    std::vector<std::string> argv;      // its argument vector, argv[0] included
    std::string directory;              // the host working directory ("" : ours)
    bool manual = false;                // our help viewer, given the manual
    std::vector<std::string> environment;   // "NAME=value" settings added to ours
    // What must be made on disk just before the start (a configuration, a prefix): gives 0
    // or the errno value that stops the start. Not run when starts are only recorded.
    std::function<int()> prepare;
    // Why a start that failed could not be made, when the result alone would not tell the
    // user (a program that runs the file is not installed); written on standard error.
    std::string message;
};

// A start refused with 2 (file not found, as for a program that is not installed) and the
// reason to write on standard error.
start_plan refused_start(std::string message);

// ShellExecute: `operation` empty or "open"; `file` a program, a document or a DOS program
// name; `parameters` for programs; `directory` the working directory (empty: the current one).
start_plan plan_shell_execute(std::string_view operation, std::string_view file,
                              std::string_view parameters, std::string_view directory);

// WinExec: the first word of the command line is the program, the rest its parameters.
start_plan plan_win_exec(std::string_view command_line);

// Has the message loop collect started programs as they end. The first start does it; start-up
// may do it sooner, for programs that a restart handed over.
void watch_started_programs();

// Starts what the plan says, unless the run records starts instead of making them; gives the
// plan's result, or the error of a start that failed.
unsigned carry_out(const start_plan& plan);

// Whether the run records starts instead of making them (--no-exec); off unless set.
void set_no_exec(bool on);

// After a successful start: `window` is posted `message` if that host program ends with a
// failure (wParam: its exit code, or 128 and the signal that ended it). A manual that could not
// be shown is also explained on stderr. False when the last start made no process.
bool watch_last_start(HWND window, UINT message);

} // namespace tolvar::shell
