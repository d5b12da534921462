// Host processes: programs the desktop starts, always from an argument vector and never
// through a shell, so that no file name or parameter can change what is run. Every started
// process is reaped once it ends: the descriptor from child_descriptor() becomes readable
// then, and the message loop calls reap_children() when it does.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace tolvar::host {

// The program that argv[0] names as execvp would find it: a name with a slash stands for
// itself, any other is looked up in the directories of PATH. Empty when there is no such
// executable regular file.
std::string find_program(std::string_view name);

struct start_result {
    int error = 0;     // 0, or the errno value that stopped the start
    pid_t pid = -1;
};

// Starts `program` (a path, as find_program gives it) with `argv` as its argument vector
// (argv[0] included) in `directory` (empty: ours). The child gets /dev/null as its standard
// input, a session of its own, default signal dispositions and none of our descriptors other
// than standard output and error. `environment` holds "NAME=value" settings added to ours.
start_result start_process(const std::string& program, const std::vector<std::string>& argv,
                           const std::string& directory,
                           const std::vector<std::string>& environment = {});

// Runs a program to its end and gives what it wrote to standard output (at most `limit`
// bytes are kept). False when it could not start, did not end within `timeout_ms` (it is
// killed then) or did not exit with status 0.
bool run_for_output(const std::string& program, const std::vector<std::string>& argv,
                    std::string& output, int timeout_ms, size_t limit = 4096);

// A descriptor that becomes readable when a started process has ended, or -1 when the host
// cannot give one (then reap_children() still collects ended processes whenever it is called).
int child_descriptor();

// Collects every started process that has ended, so that none is left a zombie.
void reap_children();

// Told of each started process that reap_children() or wait_for_child() collects: its pid and
// its wait status. One observer; nullptr for none.
using child_exit_observer = void (*)(pid_t pid, int status);
void set_child_exit_observer(child_exit_observer observer);

// How many started processes have not been collected yet.
size_t unreaped_children();

// Before this process image is replaced by a fresh start of itself: the processes it started
// are named in the environment, and the new image collects them like its own.
void hand_over_children();

// Waits up to `timeout_ms` (-1: as long as it takes) for the started process `pid` to end and
// collects it; gives its wait status. For tests, the input script and the session's end.
bool wait_for_child(pid_t pid, int timeout_ms, int* status = nullptr);

// The program's own signal dispositions, set once at its start: SIGXFSZ is ignored, so that a
// write over the file-size limit fails with EFBIG (a write that could not be completed) instead
// of ending the program. Started processes get the default dispositions back.
void set_program_signal_dispositions();

} // namespace tolvar::host
