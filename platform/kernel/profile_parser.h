// The one parser of profile text (profile files and the host configuration): each line is a
// section header, a key=value entry, a comment, a blank line or something else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvar::kernel::profile {

enum class line_kind {
    blank,      // nothing but blanks
    comment,    // first non-blank character ';'
    section,    // "[name]", anything after the "]" ignored
    entry,      // "key=value" with a key that is not empty
    other,      // none of these: readers pass over it
};

struct line {
    line_kind kind = line_kind::other;
    std::string_view raw;      // the whole line with its own line end, if it has one
    std::string_view name;     // section name or key, blanks trimmed
    std::string_view value;    // an entry's value, blanks trimmed
    unsigned number = 0;       // counted from 1
};

// Views into `text`, which must outlive them. Lines end at LF; a CR before the LF belongs to the
// line end. Blanks are spaces and tabs.
std::vector<line> parse(std::string_view text);

// The line end to use for new lines: the first line end of the text, CRLF for a text without one.
std::string_view line_end_of(std::string_view text);

// A line's content without its line end.
std::string_view content_of(const line& l);

// Without the blanks (spaces and tabs) at either end.
std::string_view trimmed(std::string_view text);

// ASCII lower case (bytes from 0x80 stay as they are), as names are compared.
void fold_into(std::string_view text, std::string& out);

} // namespace tolvar::kernel::profile
