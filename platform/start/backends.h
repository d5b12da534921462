// The two display backends a run can start with: `sdl` shows the desktop in a host window and
// feeds its input into the input path; `headless` keeps the desktop in memory.
#pragma once

#include <memory>
#include <string>

#include "host/backend.h"

namespace tolvar::host {

std::unique_ptr<backend> make_headless_backend();
// Null, with the reason in `error`, when SDL cannot start or there is no display. A scale
// (`scale` above 0) too large for the display is brought down to the largest that fits, and
// `warning` says so.
std::unique_ptr<backend> make_sdl_backend(int width, int height, int scale, std::string& error,
                                          std::string& warning);

} // namespace tolvar::host
