// The drive table from the host configuration.
#include "dos/drive_config.h"

#include <cstdlib>

#include "dos/drive_table.h"
#include "dos/name_cache.h"
#include "start/config.h"

namespace tolvar::dos {

namespace {

drive_kind kind_of(host::drive_kind kind)
{
    switch (kind) {
    case host::drive_kind::removable: return drive_kind::removable;
    case host::drive_kind::cdrom: return drive_kind::cdrom;
    case host::drive_kind::remote: return drive_kind::remote;
    case host::drive_kind::fixed: break;
    }
    return drive_kind::fixed;
}

} // namespace

std::string default_state_directory()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tolvar";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/tolvar";
}

bool configure_drives(const host::host_config& config, const std::string& state_dir)
{
    clear_drives();
    clear_name_cache();
    bool all_added = true;
    if (config.drives_present) {
        for (const host::drive_entry& entry : config.drives)
            all_added = add_drive(entry.letter, entry.host_path, kind_of(entry.kind), entry.remote_name) &&
                        all_added;
    } else {
        add_default_drives(config.default_c_path, config.home_path, state_dir);
    }
    const std::string& windows = config.windows_dos_path;
    int drive = windows.size() >= 2 && windows[1] == ':' ? (windows[0] | 0x20) - 'a' : 2;
    start_directories(drive);
    return all_added;
}

} // namespace tolvar::dos
