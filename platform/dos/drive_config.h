// The drive table from the host configuration: the [drives] section when it is in force,
// else the default mapping; then the state at start (the Windows directory's drive current,
// every drive at its root).
#pragma once

#include <string>

namespace tolvar::host {
struct host_config;
}

namespace tolvar::dos {

// $XDG_STATE_HOME/tolvar (or ~/.local/state/tolvar), where drives.ini keeps mount letters.
std::string default_state_directory();

// Fills the drive table from `config`. False when a configured drive could not be added.
bool configure_drives(const host::host_config& config, const std::string& state_dir);

} // namespace tolvar::dos
