#include "start/options.h"
#include "start/settings.h"

#include <tolvar_host.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tolvar::start {
namespace {

options the_options;

const char usage_text[] =
    "Usage: tolvar [OPTION]...\n"
    "Tolvar, a Windows 3.1 desktop shell, on a desktop of its own.\n"
    "\n"
    "  --config FILE       the host configuration (default $XDG_CONFIG_HOME/tolvar/host.ini)\n"
    "  --headless          no display: the desktop lives in memory (give it a --script)\n"
    "  --screen WxH        the desktop's size in pixels (default 640x480); auto: the\n"
    "                      largest the display takes at an integer scale\n"
    "  --scale N           the window's integer scale (default, and at most: the largest\n"
    "                      that fits the display)\n"
    "  --script FILE       drive the desktop from an input script; the program ends with it\n"
    "                      (without a display, the run is then headless)\n"
    "  --trace FILE        write one line per observable event\n"
    "  --no-exec           record program starts in the trace instead of starting them\n"
    "  --date YYYY-MM-DD   the date the DOS services report\n"
    "  --colors N          the display's colours: 16 (VGA, the default), 256 or true\n"
    "  --shell             run as the system shell (as if system.ini named tolvar.exe)\n"
    "  --fullscreen        cover the whole display (the screen size is auto unless given)\n"
    "  --session           Tolvar is the whole desktop session (tolvar-session starts it so):\n"
    "                      Exit Windows first asks the other programs' windows to close\n"
    "  --task-list         ask the Tolvar running for this Windows directory to open its\n"
    "                      Task List, and exit\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n";

bool parse_int(std::string_view text, int low, int high, int& out)
{
    if (text.empty() || text.size() > 9)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

bool parse_screen(std::string_view text, options& out)
{
    if (text == "auto") {
        out.screen_auto = true;
        return true;
    }
    size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    out.screen_auto = false;
    return parse_int(text.substr(0, x), 320, 8192, out.screen_width)
        && parse_int(text.substr(x + 1), 200, 8192, out.screen_height);
}

bool parse_date(std::string_view text, calendar_date& out)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    calendar_date date;
    if (!parse_int(text.substr(0, 4), 1980, 2107, date.year)
        || !parse_int(text.substr(5, 2), 1, 12, date.month)
        || !parse_int(text.substr(8, 2), 1, 31, date.day))
        return false;
    static const int month_days[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    int days = month_days[date.month - 1] - (date.month == 2 && !leap ? 1 : 0);
    if (date.day > days)
        return false;
    out = date;
    return true;
}

} // namespace

parse_outcome parse_options(int argc, char** argv, options& out, std::string& message)
{
    bool screen_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool has_value = false;
        size_t eq = arg.find('=');
        if (arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_value = true;
        }
        auto take_value = [&](std::string_view& into) {
            if (has_value) {
                into = value;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        auto missing = [&] {
            message = "tolvar: option '" + std::string(arg) + "' needs a value\n"
                      "Try 'tolvar --help' for more information.\n";
            return parse_outcome::exit_usage;
        };
        auto invalid = [&](std::string_view what, std::string_view given) {
            message = "tolvar: invalid " + std::string(what) + " '" + std::string(given) + "' for "
                      + std::string(arg) + "\nTry 'tolvar --help' for more information.\n";
            return parse_outcome::exit_usage;
        };
        bool takes_value = arg == "--config" || arg == "--screen" || arg == "--scale"
                           || arg == "--script" || arg == "--trace" || arg == "--date"
                           || arg == "--colors";
        if (!takes_value && has_value) {
            message = "tolvar: option '" + std::string(arg) + "' takes no value\n"
                      "Try 'tolvar --help' for more information.\n";
            return parse_outcome::exit_usage;
        }

        if (arg == "--help") {
            message = usage_text;
            return parse_outcome::exit_success;
        } else if (arg == "--version") {
            message = "tolvar " TOLVAR_VERSION "\n";
            return parse_outcome::exit_success;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--no-exec") {
            out.no_exec = true;
        } else if (arg == "--shell") {
            out.shell = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--session") {
            out.session = true;
        } else if (arg == "--task-list") {
            out.task_list = true;
        } else if (takes_value) {
            std::string_view given;
            if (!take_value(given))
                return missing();
            if (arg == "--config") {
                if (given.empty())
                    return invalid("file name", given);
                out.config_path = given;
            } else if (arg == "--script") {
                if (given.empty())
                    return invalid("file name", given);
                out.script_path = given;
            } else if (arg == "--trace") {
                if (given.empty())
                    return invalid("file name", given);
                out.trace_path = given;
            } else if (arg == "--screen") {
                if (!parse_screen(given, out))
                    return invalid("screen size", given);
                screen_given = true;
            } else if (arg == "--scale") {
                if (!parse_int(given, 1, 16, out.scale))
                    return invalid("scale", given);
            } else if (arg == "--colors") {
                if (given != "16" && given != "256" && given != "true")
                    return invalid("number of colours", given);
                out.colors = given;
            } else {
                calendar_date date;
                if (!parse_date(given, date))
                    return invalid("date", given);
                out.date = date;
            }
        } else {
            message = "tolvar: unrecognized option '" + std::string(argv[i]) + "'\n"
                      "Try 'tolvar --help' for more information.\n";
            return parse_outcome::exit_usage;
        }
    }
    if (out.fullscreen && !screen_given)
        out.screen_auto = true;
    return parse_outcome::run;
}

int largest_fitting_scale(int width, int height, int usable_width, int usable_height)
{
    constexpr int title_bar = 32;
    if (width <= 0 || height <= 0)
        return 1;
    int across = usable_width / width;
    int down = (usable_height - title_bar) / height;
    return std::max(1, std::min(across, down));
}

screen_fit fit_screen(int display_width, int display_height, int scale)
{
    if (scale <= 0) {
        scale = std::min(display_width / 640, display_height / 480);
        if (scale < 1)
            scale = 1;
    }
    auto within = [](int v, int low, int high) { return v < low ? low : (v > high ? high : v); };
    return screen_fit{ within(display_width / scale, 320, 8192), within(display_height / scale, 200, 8192), scale };
}

const options& current_options() { return the_options; }
void set_current_options(const options& given)
{
    the_options = given;
    hand_down_options(given);
}

} // namespace tolvar::start

/* tolvar_shell_requested: non-zero when the stand-in was started with --shell. */
int tolvar_shell_requested(void)
{
    return tolvar::start::current_options().shell ? 1 : 0;
}
