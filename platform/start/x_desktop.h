// Tolvar's own connection to the X server beside SDL's: it follows the window manager's list of
// the other programs' windows for USER (host_programs.h) and acts on them, reading the X
// properties only when the server says they changed.
#pragma once

namespace tolvar::start {

// For the whole desktop session: waits, at most `seconds`, until a window manager has taken
// the screen (it publishes _NET_SUPPORTING_WM_CHECK), so that the desktop window is made under
// it. Gives false when none came or there is no X display.
bool wait_for_window_manager(int seconds);

} // namespace tolvar::start
