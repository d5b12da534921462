// Desktop entries (the freedesktop.org format of the host's *.desktop files): the program and
// argument vector that an entry's Exec line gives for one file, started as the host's opener
// would start it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar::shell {

// The data directories of the host, most important first: $XDG_DATA_HOME (or
// ~/.local/share), then those of $XDG_DATA_DIRS (or /usr/local/share and /usr/share).
std::vector<std::string> data_directories();

struct entry_command {
    std::string program;             // the host executable
    std::vector<std::string> argv;   // its argument vector, argv[0] included
};

// The argument vector of an Exec value for one file: words split at blanks, double quotes
// with their backslash escapes, %f %F %u %U as the file, %i as --icon and the icon, %c as the
// name, %k as the entry's location, %% as %; the deprecated codes are dropped. Without any
// file code the file is added at the end. Nothing for an unterminated quote or no words.
std::optional<std::vector<std::string>> exec_arguments(std::string_view exec, const std::string& file,
                                                       std::string_view name = {}, std::string_view icon = {},
                                                       std::string_view location = {});

// The entry `id` ("vim.desktop"; "vendor-app.desktop" may also be vendor/app.desktop) from the
// "applications" folder of the first data directory that has it, given `file`; one with
// Terminal=true runs in x-terminal-emulator. Nothing when there is no such entry, it has no
// Exec line, or its program is not installed.
std::optional<entry_command> desktop_entry_command(std::string_view id, const std::string& file);

} // namespace tolvar::shell
