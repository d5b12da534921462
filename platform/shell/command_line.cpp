#include "shell/command_line.h"

namespace tolvar::shell {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Where the last component of a DOS path begins.
size_t last_component(std::string_view dos_path)
{
    size_t at = dos_path.find_last_of("\\/:");
    return at == std::string_view::npos ? 0 : at + 1;
}

} // namespace

command_line split_command_line(std::string_view line)
{
    size_t start = 0;
    while (start < line.size() && blank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !blank(line[end]))
        ++end;
    size_t rest = end;
    while (rest < line.size() && blank(line[rest]))
        ++rest;
    return { std::string(line.substr(start, end - start)), std::string(line.substr(rest)) };
}

std::vector<std::string> split_words(std::string_view text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && blank(text[at]))
            ++at;
        size_t end = at;
        while (end < text.size() && !blank(text[end]))
            ++end;
        if (end > at)
            words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string extension_command(std::string_view value, std::string_view document)
{
    std::string_view stem = document;
    size_t name = last_component(document);
    size_t dot = document.rfind('.');
    if (dot != std::string_view::npos && dot >= name)
        stem = document.substr(0, dot);

    std::string line;
    bool caret = false;
    for (char c : value) {
        if (c == '^') {
            line += stem;
            caret = true;
        } else {
            line += c;
        }
    }
    if (!caret) {
        line += ' ';
        line += document;
    }
    return line;
}

std::string lower_case(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string upper_case(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool begins_with_drive(std::string_view word)
{
    return word.size() >= 2 && word[1] == ':' &&
           ((word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z'));
}

std::string dos_extension(std::string_view dos_path)
{
    size_t name = last_component(dos_path);
    size_t dot = dos_path.rfind('.');
    if (dot == std::string_view::npos || dot < name)
        return {};
    return lower_case(dos_path.substr(dot));
}

bool is_bare_name(std::string_view dos_path)
{
    return !dos_path.empty() && dos_path.find_first_of("\\/:") == std::string_view::npos;
}

} // namespace tolvar::shell
