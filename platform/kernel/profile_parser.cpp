#include "kernel/profile_parser.h"

namespace tolvar::kernel::profile {
namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

void classify(line& l)
{
    std::string_view text = trimmed(content_of(l));
    if (text.empty()) {
        l.kind = line_kind::blank;
    } else if (text[0] == ';') {
        l.kind = line_kind::comment;
    } else if (text[0] == '[') {
        size_t close = text.find(']');
        if (close != std::string_view::npos) {
            l.kind = line_kind::section;
            l.name = trimmed(text.substr(1, close - 1));
        }
    } else {
        size_t equals = text.find('=');
        if (equals != std::string_view::npos) {
            std::string_view key = trimmed(text.substr(0, equals));
            if (!key.empty()) {
                l.kind = line_kind::entry;
                l.name = key;
                l.value = trimmed(text.substr(equals + 1));
            }
        }
    }
}

} // namespace

std::string_view trimmed(std::string_view text)
{
    size_t start = 0, end = text.size();
    while (start < end && is_blank(text[start]))
        ++start;
    while (end > start && is_blank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

std::string_view content_of(const line& l)
{
    std::string_view text = l.raw;
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

std::vector<line> parse(std::string_view text)
{
    std::vector<line> lines;
    size_t start = 0;
    unsigned number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        line l;
        l.raw = text.substr(start, end - start);
        l.number = ++number;
        classify(l);
        lines.push_back(l);
        start = end;
    }
    return lines;
}

std::string_view line_end_of(std::string_view text)
{
    size_t newline = text.find('\n');
    if (newline == std::string_view::npos)
        return "\r\n";
    return newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

void fold_into(std::string_view text, std::string& out)
{
    out.assign(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

} // namespace tolvar::kernel::profile
