// The drive table from the settings of the run.
#include "dos/drive_config.h"

#include <cstdlib>

#include "dos/name_cache.h"

namespace tolvar::dos {

std::string default_state_directory()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tolvar";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/tolvar";
}

bool configure_drives(const drive_settings& settings, const std::string& state_dir)
{
    clear_drives();
    clear_name_cache();
    bool all_added = true;
    if (settings.configured) {
        for (const drive_setting& entry : settings.drives)
            all_added = add_drive(entry.letter, entry.host_path, entry.kind, entry.remote_name) &&
                        all_added;
    } else {
        add_default_drives(settings.default_c_path, settings.home_path, state_dir);
    }
    const std::string& windows = settings.windows_dos_path;
    int drive = windows.size() >= 2 && windows[1] == ':' ? (windows[0] | 0x20) - 'a' : 2;
    start_directories(drive);
    return all_added;
}

} // namespace tolvar::dos
