// A hook the window manager sets so that the desktop keeps being painted while a program reads
// a large directory on the program's one thread.
#pragma once

namespace tolvar::dos {

// Every this many entries a search gives, it calls the hook before giving the next one.
constexpr unsigned long_read_step = 1024;

using long_read_hook = void (*)();
void set_long_read_hook(long_read_hook hook);   // null: none

} // namespace tolvar::dos
