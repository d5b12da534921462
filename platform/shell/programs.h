// The host commands that stand behind DOS program names ("notepad.exe") and program kinds
// (".exe", ".com", ".bat", ".pif"): the host configuration's [programs] entries first, then
// our Debian defaults for the names the desktop starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvar::shell {

struct host_command {
    std::string program;             // the executable, as host::find_program found it
    std::vector<std::string> argv;   // argv[0] and the command's fixed arguments
    bool shows_manual = false;       // our help viewer: it takes the manual, not the help file
    // The value "dosbox": DOSBox on Tolvar's own drives (a DOS prompt, or the program file),
    // whether or not it is installed; the start says so when it is not.
    bool runs_in_dosbox = false;
};

// The command for a [programs] key (matched without regard to case). A configured value is a
// host program and its fixed arguments, split at blanks; an empty value means "none". Without
// an entry, the first default for the key whose program is installed. Nothing when the
// command's program is not installed or there is none.
std::optional<host_command> program_for(std::string_view key);

// Whether the host configuration has an entry for the key (an empty one included).
bool program_configured(std::string_view key);

// The configured commands ([programs]): DOS program name or ".ext" and host command, in the
// order written. None unless set.
using program_table = std::vector<std::pair<std::string, std::string>>;
void set_program_table(program_table table);

// The manual that our help viewer shows for tolvar.hlp: docs/index.html of this source tree,
// or of an installed copy beside the executable. Empty when there is none.
std::string manual_path();

} // namespace tolvar::shell
