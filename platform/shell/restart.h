// The end of the session: after every top-level window has agreed, the process ends or
// starts itself again.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tolvar::shell {

// The arguments this process was started with (argv[0] included), from /proc/self/cmdline.
std::vector<std::string> own_arguments();

// Replaces this process with a fresh start of its own executable and arguments. Returns only
// when that failed (with errno set).
// The new start finds this variable set in its environment (main() takes it away again).
void restart_self();
extern const char restart_marker[];

// What the run hands to its next start (the script's place, say): called by restart_self just
// before the process replaces itself. None unless set.
void set_restart_preparation(std::function<void()> prepare);

} // namespace tolvar::shell
