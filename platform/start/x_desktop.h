// Tolvar's own connection to the X server beside SDL's: it follows the window manager's list of
// the other programs' windows for USER (host_programs.h) and acts on them, reading the X
// properties only when the server says they changed.
#pragma once

namespace tolvar::start {

// For the whole desktop session: waits, at most `seconds`, until a window manager has taken
// the screen (it publishes _NET_SUPPORTING_WM_CHECK), so that the desktop window is made under
// it. Gives false when none came or there is no X display.
bool wait_for_window_manager(int seconds);

// Where the desktop lies in Tolvar's X window: its id, the integer scale, and the X pixel of
// the desktop's top-left corner on the screen.
struct x_placement {
    unsigned long window = 0;
    int scale = 1;
    int left = 0, top = 0;
};

// Opens the connection, follows the client list and installs USER's host-program actions.
// With `desktop` (Tolvar's window is the screen's desktop window) minimised programs become
// icons on it and it makes room for itself; with `session`, the end of the session asks every
// host program to close first. False when the display cannot be opened (nothing is installed).
bool start_x_desktop(const x_placement& placement, bool desktop, bool session);

// In the session, at a scale above 1: the window manager's configuration that the session
// command named (TOLVAR_OPENBOX_CONFIG) gets the theme and the title fonts of that scale, and
// openbox is asked to read it again, so that host frames match Tolvar's windows in size.
void fit_window_manager_to_scale(int scale);

} // namespace tolvar::start
