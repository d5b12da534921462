// The host configuration (host.ini, profile format): which host directories stand behind the
// DOS drives, where the Windows directory is, and which host command stands behind a DOS
// program name. Read once at start; the other modules ask current_config().
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tolvar::start {

enum class drive_kind { fixed, removable, cdrom, remote };

// One entry of [drives], as written: c=/path[,kind[,remote name]].
struct drive_entry {
    char letter = 'c';              // 'a' to 'z'
    std::string host_path;          // absolute
    drive_kind kind = drive_kind::fixed;
    std::string kind_word = "fixed";   // lower case: fixed, removable, cdrom or remote
    std::string remote_name;        // empty when not given
};

struct host_config {
    std::string file_path;                    // where it was read from
    bool drives_present = false;              // a [drives] section is in force
    std::vector<drive_entry> drives;          // its entries, in file order
    std::string default_c_path;               // $XDG_DATA_HOME/tolvar/drive_c
    std::string home_path;                    // $HOME, the default d:
    std::string windows_dos_path = "c:\\windows";   // [paths] windows, lower case
    std::string windows_host_path;            // the host directory it names
    // [programs]: DOS program name or ".ext" (lower case) and host command, in file order.
    std::vector<std::pair<std::string, std::string>> programs;
    // [screen] colors: "16", "256" or "true"; empty when not given (16).
    std::string colors;
};

// $XDG_CONFIG_HOME/tolvar/host.ini (with the XDG default when the variable is unset).
std::string default_config_path();

// Reads the host configuration from `path` (empty: default_config_path()). A missing file is
// written with the defaults first. Makes the Windows directory when missing (with the default
// c: directory behind it), and win.ini and system.ini in it when missing. Gives false, with a
// message naming the file and line, for a malformed configuration; `out` is then untouched.
bool load_config(const std::string& path, host_config& out, std::string& message);

// The configuration in force: what main() set, or the defaults (with no files made).
const host_config& current_config();
void set_current_config(const host_config& config);

const char* kind_word(drive_kind kind);

} // namespace tolvar::start
