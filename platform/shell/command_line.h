// The words of command lines and parameter strings, as Windows 3.1 splits them: names hold no
// blanks, so a blank (or tab) always ends a word and no quoting exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvar::shell {

struct command_line {
    std::string program;      // the first word
    std::string parameters;   // everything after the blanks that follow it
};

// Splits a WinExec command line: the first word is the program.
command_line split_command_line(std::string_view line);

// The words of a parameter string; runs of blanks separate words and make no empty ones.
std::vector<std::string> split_words(std::string_view text);

// An [extensions] value of win.ini ("notepad.exe ^.txt") made into the command line that
// opens `document`: each '^' stands for the document's path without its extension. A value
// without '^' gets the document's path appended.
std::string extension_command(std::string_view value, std::string_view document);

// Lower-case ASCII, as DOS compares names; upper-case ASCII, as DOS shows them.
std::string lower_case(std::string_view text);
std::string upper_case(std::string_view text);

// True when a word begins with a drive letter and a colon ("c:\x", "D:").
bool begins_with_drive(std::string_view word);

// The extension of the last component of a DOS path, with its dot, in lower case ("" when it
// has none).
std::string dos_extension(std::string_view dos_path);

// True when a DOS path names neither a drive nor a directory: "notepad.exe", not "c:x.exe"
// or "bin\x.exe".
bool is_bare_name(std::string_view dos_path);

} // namespace tolvar::shell
