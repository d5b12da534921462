#include "start/start.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/drive_config.h"
#include "start/config.h"
#include "start/desktop_host.h"
#include "host/backend.h"
#include "host/instance_lock.h"
#include "start/options.h"
#include "start/settings.h"
#include "host/process.h"
#include "host/trace.h"
#include "resources/registry.h"
#include "shell/drops.h"
#include "shell/launch.h"
#include "shell/restart.h"
#include "user/event_loop.h"
#include "user/task_list.h"

namespace tolvar::start {

namespace {

// Requests of later copies for the same Windows directory: "raise" brings the window that
// shows the desktop to the front (the trace notes it); "task-list" opens the Task List (the
// session's Ctrl+Esc); others are passed over.
void serve_instance_requests()
{
    for (const std::string& request : host::take_instance_requests()) {
        if (request == "task-list")
            user::ask_for_task_list();
        if (request != "raise")
            continue;
        host::trace("raise", {});
        if (host::backend* shown = user::current_backend())
            shown->raise();
    }
}

void watch_instance_requests()
{
    if (host::instance_request_descriptor() >= 0)
        user::watch_descriptor(host::instance_request_descriptor(), serve_instance_requests);
}

} // namespace

int run_program(int argc, char** argv, program_entry entry, const char* resource_set)
{
    options given;
    std::string message;
    switch (parse_options(argc, argv, given, message)) {
    case parse_outcome::exit_success:
        std::fputs(message.c_str(), stdout);
        return 0;
    case parse_outcome::exit_usage:
        std::fputs(message.c_str(), stderr);
        return 2;
    case parse_outcome::run:
        break;
    }
    set_current_options(given);
    host::set_program_signal_dispositions();

    // The host configuration first: a malformed one stops the start before anything is made.
    host_config config;
    if (!load_config(given.config_path, config, message)) {
        std::fprintf(stderr, "tolvar: %s\n", message.c_str());
        return 2;
    }
    set_current_config(config);
    if (!start_kernel_and_drives(config, dos::default_state_directory())) {
        std::fprintf(stderr, "tolvar: the drives of %s cannot be set up\n", config.file_path.c_str());
        return 2;
    }

    HINSTANCE previous_instance = 0;
    host::instance_lock_result lock = host::acquire_instance_lock(config.windows_host_path);
    if (given.task_list) {
        // Only a request to the copy that runs: nothing of a desktop is made here.
        if (lock == host::instance_lock_result::held_by_another
            && host::send_instance_request(config.windows_host_path, "task-list"))
            return 0;
        std::fprintf(stderr, "tolvar: no Tolvar runs for the Windows directory %s\n", config.windows_host_path.c_str());
        return 1;
    }
    switch (lock) {
    case host::instance_lock_result::acquired:
        break;
    case host::instance_lock_result::held_by_another:
        previous_instance = 1;   // any non-zero handle: the running copy's
        // The running copy is asked to come to the front; the program then ends at once.
        if (host::send_instance_request(config.windows_host_path, "raise"))
            std::fprintf(stderr, "tolvar: Tolvar is already running for %s: its window is brought to the front\n",
                         config.windows_host_path.c_str());
        else
            std::fprintf(stderr, "tolvar: Tolvar is already running for %s\n", config.windows_host_path.c_str());
        break;
    case host::instance_lock_result::failed:
        std::fprintf(stderr, "tolvar: cannot open the Windows directory %s\n",
                     config.windows_host_path.c_str());
        return 2;
    }

    // A session that restarted itself goes on with the trace it had.
    bool restarted = std::getenv(shell::restart_marker) != nullptr;
    unsetenv(shell::restart_marker);
    if (!given.trace_path.empty() && !host::open_trace(given.trace_path, restarted)) {
        std::fprintf(stderr, "tolvar: cannot write the trace file '%s'\n", given.trace_path.c_str());
        return 2;
    }

    std::string error;
    if (resource_set && !resources::bind_instance(program_instance, resource_set, &error)) {
        std::fprintf(stderr, "tolvar: the program's resources cannot be read: %s\n", error.c_str());
        return 2;
    }

    // A second copy shows nothing: the program ends before it makes a window.
    int exit_code = 0;
    if (!previous_instance && !start_desktop_host(given, message, exit_code)) {
        std::fprintf(stderr, "tolvar: %s\n", message.c_str());
        host::close_trace();
        return exit_code;
    }

    shell::install_drop_handler();
    shell::watch_started_programs();
    watch_instance_requests();

    char command_line[] = "";
    int code = entry(program_instance, previous_instance, command_line, 1 /* SW_SHOWNORMAL */);
    host::close_trace();
    return code;
}

} // namespace tolvar::start
