// The underlined letter of a dialog item's or a menu item's text: the character after the
// first single '&' ("&&" stands for '&' itself), in upper case; 0 for none.
#pragma once

#include <cctype>
#include <string>

namespace tolvar::user {

inline int mnemonic_of(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return std::toupper(static_cast<unsigned char>(text[i + 1]));
        }
    return 0;
}

} // namespace tolvar::user
