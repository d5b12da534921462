// The drive table from the settings the start of a run hands down: the configured drives when
// there are any, else the default mapping; then the state at start (the Windows directory's
// drive current, every drive at its root).
#pragma once

#include <string>
#include <vector>

#include "dos/drive_table.h"

namespace tolvar::dos {

// One configured drive.
struct drive_setting {
    char letter = 'c';              // 'a' to 'z'
    std::string host_path;          // absolute
    drive_kind kind = drive_kind::fixed;
    std::string remote_name;        // empty when not given
};

struct drive_settings {
    bool configured = false;                  // `drives` is in force (else the defaults)
    std::vector<drive_setting> drives;
    std::string default_c_path;               // the default c:
    std::string home_path;                    // the default d:
    std::string windows_dos_path = "c:\\windows";   // its drive is current at start
};

// $XDG_STATE_HOME/tolvar (or ~/.local/state/tolvar), where drives.ini keeps mount letters.
std::string default_state_directory();

// Fills the drive table from `settings`. False when a configured drive could not be added.
bool configure_drives(const drive_settings& settings, const std::string& state_dir);

} // namespace tolvar::dos
