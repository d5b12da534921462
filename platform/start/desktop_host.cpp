#include "start/desktop_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gdi/palette.h"
#include "start/backends.h"
#include "start/config.h"
#include "start/options.h"
#include "start/script.h"
#include "start/settings.h"
#include "start/x_desktop.h"
#include "user/event_loop.h"
#include "user/desktop_life.h"

namespace tolvar::start {

namespace {
std::unique_ptr<host::backend> the_backend;

// A display to try: one that the environment names, or a video driver chosen for SDL.
bool display_available()
{
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x && *x) || (wl && *wl) || (driver && *driver);
}

// The whole script file, or false with the reason: a directory, a FIFO or a device is no
// script, and a read that fails halfway is not taken for the end of the script.
bool read_script(const std::string& path, std::string& text, std::string& reason)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        reason = std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
        close(fd);
        return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}
} // namespace

bool start_desktop_host(const options& given, std::string& message, int& exit_code)
{
    std::vector<script_command> commands;
    if (!given.script_path.empty()) {
        std::string text, error;
        if (!read_script(given.script_path, text, error)) {
            message = "cannot read the script '" + given.script_path + "': " + error;
            exit_code = 2;
            return false;
        }
        if (!parse_script(text, commands, error)) {
            message = given.script_path + ": " + error;
            exit_code = 2;
            return false;
        }
    }
    int width = given.screen_width, height = given.screen_height;
    if (!given.headless) {
        // Without a display only a script can drive the desktop; an interactive start that
        // cannot show it says why instead of ending at once without a word.
        std::string error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        std::string warning;
        // The session's desktop window is made once the window manager has the screen: a
        // window mapped while it takes over may never be shown.
        if (given.session && display_available() && !start::wait_for_window_manager(10))
            std::fprintf(stderr, "tolvar: no window manager took the screen: the session goes on without one\n");
        if (display_available())
            the_backend = make_sdl_backend(width, height, given.scale, given.fullscreen, given.screen_auto,
                                           error, warning, given.shell && given.fullscreen);
        if (!warning.empty())
            std::fprintf(stderr, "tolvar: %s\n", warning.c_str());
        if (!the_backend && given.script_path.empty()) {
            message = "cannot open a display: " + error + "\n"
                      "(tolvar --headless --script FILE runs without one)";
            exit_code = 2;
            return false;
        }
    }
    if (!the_backend)
        the_backend = make_headless_backend();
    bool on_x = false;
    x_placement placement;
    if (sdl_x11_placement(placement))
        on_x = true;
    // The display's colours: the option, else host.ini's [screen] colors, else 16.
    const std::string& colors = given.colors.empty() ? current_config().colors : given.colors;
    gdi::set_display_depth(colors == "true"  ? gdi::colour_depth::true_colour
                           : colors == "256" ? gdi::colour_depth::palette256
                                             : gdi::colour_depth::vga16);
    user::start_desktop(width, height);
    connect_modules();
    user::set_backend(the_backend.get());
    // The other programs' windows, for the desktop's icons and the Task List.
    if (on_x && !start_x_desktop(placement, given.shell && given.fullscreen, given.session))
        std::fprintf(stderr, "tolvar: cannot follow the other programs' windows: the X display cannot be opened\n");
    else if (on_x && given.session)
        fit_window_manager_to_scale(placement.scale);
    if (!given.script_path.empty()) {
        size_t first = 0;
        if (const char* resume = std::getenv(script_resume_variable))
            first = std::strtoul(resume, nullptr, 10);
        unsetenv(script_resume_variable);
        start_script(std::move(commands), first);
    }
    return true;
}

} // namespace tolvar::start
