#include "host/desktop_host.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/backend.h"
#include "host/options.h"
#include "host/script.h"
#include "user/event_loop.h"
#include "user/session.h"

namespace tolvar::host {

namespace {
std::unique_ptr<backend> the_backend;

bool display_available()
{
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}
} // namespace

bool start_desktop_host(const options& given, std::string& message, int& exit_code)
{
    std::vector<script_command> commands;
    if (!given.script_path.empty()) {
        std::ifstream in(given.script_path, std::ios::binary);
        if (!in) {
            message = "cannot read the script '" + given.script_path + "'";
            exit_code = 2;
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        if (!parse_script(text.str(), commands, error)) {
            message = given.script_path + ": " + error;
            exit_code = 2;
            return false;
        }
    }
    int width = given.screen_width, height = given.screen_height;
    if (!given.headless && display_available()) {
        std::string error;
        the_backend = make_sdl_backend(width, height, given.scale, given.fullscreen, given.screen_auto, error);
    }
    if (!the_backend)
        the_backend = make_headless_backend();
    user::start_desktop(width, height);
    user::set_backend(the_backend.get());
    if (!given.script_path.empty()) {
        size_t first = 0;
        if (const char* resume = std::getenv(script_resume_variable))
            first = std::strtoul(resume, nullptr, 10);
        unsetenv(script_resume_variable);
        start_script(std::move(commands), first);
    }
    return true;
}

} // namespace tolvar::host
