// Code page 1252, the Windows ANSI set the program's names are in, against the UTF-8 of host
// names; and the one rule by which its letters change case.
#pragma once

#include <string>
#include <string_view>

namespace tolvar::dos {

// Upper to lower case and back: A to Z, the accented letters 0xC0 to 0xDE (not 0xD7, the
// multiplication sign), and the pairs 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E and 0x9F/0xFF. Letters
// without a partner in the code page (0xDF, 0xB5, 0x83) stay as they are.
char lower_1252(char c);
char upper_1252(char c);

// The code page 1252 form of a UTF-8 host name: false when the name is no valid UTF-8 or holds
// a character the code page lacks (C1 controls included). `out` is valid only on true.
bool host_to_1252(std::string_view utf8, std::string& out);

// The UTF-8 form of a code page 1252 name: false when it holds one of the five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
bool from_1252(std::string_view text, std::string& out);

// True when every byte is below 0x80 (the two forms are the same).
bool is_ascii(std::string_view text);

} // namespace tolvar::dos
