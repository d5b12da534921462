#include "host/desktop_host.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gdi/palette.h"
#include "host/backend.h"
#include "host/config.h"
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
    if (!given.headless && display_available()) {
        std::string error;
        the_backend = make_sdl_backend(given.screen_width, given.screen_height, given.scale, error);
    }
    if (!the_backend)
        the_backend = make_headless_backend();
    // The display's colours: the option, else host.ini's [screen] colors, else 16.
    const std::string& colors = given.colors.empty() ? current_config().colors : given.colors;
    gdi::set_display_depth(colors == "true"  ? gdi::colour_depth::true_colour
                           : colors == "256" ? gdi::colour_depth::palette256
                                             : gdi::colour_depth::vga16);
    user::start_desktop(given.screen_width, given.screen_height);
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
