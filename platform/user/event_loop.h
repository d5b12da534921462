// What the message loop waits on: the backend, descriptors with a callback each (the DOS
// services' inotify descriptor, ended child processes), the next timer, and for scripts
// and tests an idle handler that runs whenever the loop would otherwise wait.
#pragma once

#include <functional>

namespace tolvar::host { class backend; }

namespace tolvar::user {

// Calls `on_readable` on the program's thread inside the loop whenever `fd` is readable.
// Gives a token for unwatch_descriptor.
int watch_descriptor(int fd, std::function<void()> on_readable);
void unwatch_descriptor(int token);

// Runs when the loop has nothing to do; gives true when it did something (injected input,
// advanced the clock), false to let the loop wait. Returns the previous handler.
using idle_handler = std::function<bool()>;
idle_handler set_idle_handler(idle_handler handler);

// Runs when a busy program looks for messages without waiting (PeekMessage finding none, as
// in a long file operation): scripts go on meanwhile, without blocking the program. Gives true
// when it did something. Returns the previous handler.
using busy_handler = std::function<bool()>;
busy_handler set_busy_handler(busy_handler handler);

// What PeekMessage does when it finds nothing: the screen is brought up to date and the
// backend's input taken in without waiting (the descriptors wait for the next real wait), then
// the busy handler runs.
void poll_without_waiting();

void set_backend(host::backend* backend);
host::backend* current_backend();

// One round of waiting as GetMessage does it (also for modal loops of other modules).
void wait_for_events();
// Waits for the backend and the descriptors only (no idle handler, no timers), at most
// timeout_ms (-1: no limit), running the callbacks of descriptors that became readable.
void wait_outside(int timeout_ms);

} // namespace tolvar::user
