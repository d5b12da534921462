// The end of the session: after every top-level window has agreed, the process ends or
// starts itself again.
#pragma once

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

} // namespace tolvar::shell
