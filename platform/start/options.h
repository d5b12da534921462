// The stand-in's own command-line options; the program itself reads no command line.
#pragma once

#include <optional>
#include <string>

#include "dos/clock.h"

namespace tolvar::start {

using calendar_date = dos::calendar_date;

struct options {
    std::string config_path;          // empty: $XDG_CONFIG_HOME/tolvar/host.ini
    bool headless = false;
    int screen_width = 640;
    int screen_height = 480;
    int scale = 0;                    // 0: the largest integer scale that fits the display
    std::string script_path;
    std::string trace_path;
    bool no_exec = false;
    std::optional<calendar_date> date;  // what getdate reports instead of today
    std::string colors;               // --colors: "16", "256" or "true"; empty: host.ini's, else 16
    bool shell = false;               // run as the system shell, whatever system.ini says
    bool fullscreen = false;          // the SDL window covers the display
    bool screen_auto = false;         // the desktop's size from the display (--screen auto)
    bool session = false;             // the whole desktop session: host windows close at the end
    bool task_list = false;           // only ask the running copy for its Task List
};

enum class parse_outcome { run, exit_success, exit_usage };

// Parses argv into `out`. exit_success: --help or --version printed their text into `message`;
// exit_usage: `message` says what is wrong with the command line.
parse_outcome parse_options(int argc, char** argv, options& out, std::string& message);

// The largest integer scale (at least 1) at which a `width` by `height` desktop fits a display
// area of `usable_width` by `usable_height`, with room left for the window's title bar.
int largest_fitting_scale(int width, int height, int usable_width, int usable_height);

// The desktop that fills a display of display_width by display_height pixels under
// `--screen auto`: the scale is the one given (scale > 0), else the largest that leaves at
// least 640 by 480 pixels (at least 1); the size is the display's divided by it, within the
// sizes --screen takes.
struct screen_fit {
    int width, height, scale;
};
screen_fit fit_screen(int display_width, int display_height, int scale);

// The options of this run, as main() set them (defaults in tests). Setting them hands the
// settings that lower modules follow (the date, --no-exec) down to those modules.
const options& current_options();
void set_current_options(const options& given);

} // namespace tolvar::start
