// The desktop's life: starting it at a size, clearing it (for tests), and ending the
// session as ExitWindows does.
#pragma once

#include <functional>

namespace tolvar::user {

// Makes the desktop (again, after stop_desktop) at a size in pixels.
void start_desktop(int width, int height);
// Destroys every window and forgets queue, timers, input state and the program's classes.
void stop_desktop();

// Ends the session: WM_QUERYENDSESSION to every top-level window (one answering 0 stops it:
// the windows asked before it get WM_ENDSESSION with FALSE, and the result is false), then
// WM_ENDSESSION with TRUE to each, every open dialog destroyed, the trace line
// `exit <code>`, and the session-end handler. The default handler closes the trace and ends
// the process with 0.
bool end_session(unsigned code);
using session_end_fn = std::function<void(unsigned code)>;
session_end_fn set_session_end_handler(session_end_fn handler);

} // namespace tolvar::user
