// Bringing up the desktop for a run: the backend (SDL, or headless when asked, or when no
// display can be opened and a script drives the run), the desktop at the screen size, and the
// input script.
#pragma once

#include <string>

namespace tolvar::start {

struct options;

// Gives true when the desktop is up. False with a message for the user when the run cannot
// go on; `exit_code` is then the process's exit code (2 for a script that cannot be read
// or parsed, and for no display without a script).
bool start_desktop_host(const options& given, std::string& message, int& exit_code);

} // namespace tolvar::start
