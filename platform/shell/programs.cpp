#include "shell/programs.h"

#include <unistd.h>

#include <filesystem>

#include "host/process.h"
#include "shell/command_line.h"

namespace tolvar::shell {
namespace {

// What a Debian desktop offers for the programs the desktop starts by name, best first (each a
// Debian package's program). Names with no counterpart on Debian (setup.exe) have no entry and
// fail to start with 2; so does a name none of whose programs is installed.
struct default_program {
    const char* key;
    std::vector<const char*> commands;   // each a program and its fixed arguments
    bool shows_manual = false;
};

const std::vector<default_program>& defaults()
{
    static const std::vector<default_program> table = {
        // A terminal opens in the working directory it is given.
        { "dosprmpt.pif", { "x-terminal-emulator" } },
        { "command.com", { "x-terminal-emulator" } },
        { "notepad.exe", { "gnome-text-editor", "gedit", "kate", "mousepad", "pluma",
                           "featherpad", "x-terminal-emulator -e editor" } },
        { "calc.exe", { "gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk",
                        "xcalc" } },
        { "clock.exe", { "gnome-clocks", "xclock" } },
        { "control.exe", { "gnome-control-center", "systemsettings", "xfce4-settings-manager",
                           "mate-control-center", "lxqt-config" } },
        { "winfile.exe", { "nautilus", "dolphin", "thunar", "caja", "nemo", "pcmanfm",
                           "pcmanfm-qt" } },
        // The help is the HTML manual, shown by whatever the host opens HTML with.
        { "winhelp.exe", { "xdg-open" }, true },
    };
    return table;
}

std::optional<host_command> command_from(std::string_view value, bool shows_manual)
{
    std::vector<std::string> words = split_words(value);
    if (words.empty())
        return std::nullopt;
    if (words.size() == 1 && lower_case(words.front()) == "dosbox") {
        host_command dosbox{ host::find_program("dosbox"), words, false };
        dosbox.runs_in_dosbox = true;
        return dosbox;
    }
    std::string program = host::find_program(words.front());
    if (program.empty())
        return std::nullopt;
    return host_command{ program, words, shows_manual };
}

program_table& configured_programs()
{
    static program_table table;
    return table;
}

std::optional<std::string> configured(std::string_view key)
{
    for (const auto& [name, command] : configured_programs())
        if (lower_case(name) == key)
            return command;
    return std::nullopt;
}

bool readable_file(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && access(path.c_str(), R_OK) == 0;
}

} // namespace

void set_program_table(program_table table)
{
    configured_programs() = std::move(table);
}

bool program_configured(std::string_view key)
{
    return configured(lower_case(key)).has_value();
}

std::optional<host_command> program_for(std::string_view key)
{
    std::string name = lower_case(key);
    if (std::optional<std::string> value = configured(name))
        return command_from(*value, false);
    for (const default_program& entry : defaults()) {
        if (name != entry.key)
            continue;
        for (const char* command : entry.commands)
            if (std::optional<host_command> found = command_from(command, entry.shows_manual))
                return found;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string manual_path()
{
    std::vector<std::filesystem::path> places;
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        places.push_back(executable.parent_path() / "docs/index.html");
        places.push_back(executable.parent_path() / "../share/doc/tolvar/index.html");
    }
    // This source tree's manual, for a build that runs where it was made.
    places.push_back(std::filesystem::path(__FILE__).parent_path() / "../../docs/index.html");
    for (const std::filesystem::path& place : places)
        if (readable_file(place))
            return std::filesystem::weakly_canonical(place, error).string();
    return {};
}

} // namespace tolvar::shell
