/*
 * Restarts the process in place: execv loads a new image under the same process ID, with the
 * argument list read back from /proc/self/cmdline. What the old run holds is given up or handed on
 * first, and the registered callback runs last before the exec. The environment carries the
 * restart marker across.
 */
#include "shell/restart.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/instance_lock.h"
#include "host/process.h"
#include "host/trace.h"

namespace tolvar::shell {

const char restart_marker[] = "TOLVAR_RESTARTED";

namespace {
std::function<void()> before_restart;
}

void set_restart_preparation(std::function<void()> prepare)
{
    before_restart = std::move(prepare);
}

std::vector<std::string> own_arguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        // An empty argument survives: "a\0\0b\0" gives "a", "" and "b".
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

void restart_self()
{
    std::vector<std::string> arguments = own_arguments();
    if (arguments.empty())
        arguments.push_back("tolvar");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The new start must find the Windows directory free, and the trace complete.
    host::close_trace();
    host::release_instance_lock();
    host::hand_over_children();
    // execv drops unwritten stdio buffers, so they go out first.
    std::fflush(nullptr);
    setenv(restart_marker, "1", 1);
    if (before_restart)
        before_restart();
    execv("/proc/self/exe", argv.data());
}

} // namespace tolvar::shell
