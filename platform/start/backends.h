// The two display backends a run can start with: `sdl` shows the desktop in a host window and
// feeds its input into the input path; `headless` keeps the desktop in memory.
#pragma once

#include <memory>
#include <string>

#include "host/backend.h"
#include "start/x_desktop.h"

namespace tolvar::start {

std::unique_ptr<host::backend> make_headless_backend();
// Null, with the reason in `error`, when SDL cannot start or there is no display. With
// `fullscreen` the window covers the display; with `auto_size` the desktop's size (width and
// height, set on success) comes from the display (fit_screen). A scale (`scale` above 0) too
// large for the display is brought down to the largest that fits, and `warning` says so. A
// `desktop_window` (the shell on the full screen) is the display's desktop window, below all others.
std::unique_ptr<host::backend> make_sdl_backend(int& width, int& height, int scale, bool fullscreen, bool auto_size,
                                          std::string& error, std::string& warning, bool desktop_window = false);

// Where the running SDL backend's desktop lies in its X window; false when no SDL backend runs
// on X11.
bool sdl_x11_placement(x_placement& out);

} // namespace tolvar::start
