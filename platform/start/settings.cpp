#include "start/settings.h"

#include <cstdlib>
#include <string>

#include "dos/clock.h"
#include "dos/watcher.h"
#include "kernel/kernel.h"
#include "shell/launch.h"
#include "shell/programs.h"
#include "shell/restart.h"
#include "start/config.h"
#include "start/options.h"
#include "start/script.h"
#include "user/event_loop.h"

namespace tolvar::start {

namespace {

dos::drive_kind dos_kind(drive_kind kind)
{
    switch (kind) {
    case drive_kind::removable: return dos::drive_kind::removable;
    case drive_kind::cdrom: return dos::drive_kind::cdrom;
    case drive_kind::remote: return dos::drive_kind::remote;
    case drive_kind::fixed: break;
    }
    return dos::drive_kind::fixed;
}

} // namespace

void hand_down_options(const options& given)
{
    dos::set_reported_date(given.date);
    shell::set_no_exec(given.no_exec);
}

void hand_down_programs(const host_config& config)
{
    shell::set_program_table(config.programs);
}

dos::drive_settings drive_settings_of(const host_config& config)
{
    dos::drive_settings settings;
    settings.configured = config.drives_present;
    for (const drive_entry& entry : config.drives)
        settings.drives.push_back({ entry.letter, entry.host_path, dos_kind(entry.kind), entry.remote_name });
    settings.default_c_path = config.default_c_path;
    settings.home_path = config.home_path;
    settings.windows_dos_path = config.windows_dos_path;
    return settings;
}

bool start_kernel_and_drives(const host_config& config, const std::string& state_dir)
{
    kernel::startup(config.windows_dos_path, config.windows_host_path);
    return dos::configure_drives(drive_settings_of(config), state_dir);
}

void connect_modules()
{
    static bool watching = false;
    if (!watching) {
        int fd = dos::change_watch_descriptor();
        if (fd >= 0) {
            user::watch_descriptor(fd, [] { dos::deliver_outside_changes(); });
            watching = true;
        }
    }
    shell::set_restart_preparation([] {
        setenv(script_resume_variable, std::to_string(script_resume_point()).c_str(), 1);
    });
}

} // namespace tolvar::start
