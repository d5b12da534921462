#include "shell/desktop_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "host/process.h"

namespace tolvar::shell {
namespace {

// A file read whole, when it is a regular file of reasonable size.
std::optional<std::string> read_small_file(const std::string& path)
{
    constexpr off_t largest = 1 << 20;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    std::optional<std::string> text;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largest) {
        std::string read_text(static_cast<size_t>(info.st_size), '\0');
        ssize_t got = read(fd, read_text.data(), read_text.size());
        if (got >= 0) {
            read_text.resize(static_cast<size_t>(got));
            text = std::move(read_text);
        }
    }
    close(fd);
    return text;
}

// A value of the entry's group with the format's string escapes undone.
std::string unescaped(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        char next = value[++i];
        switch (next) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: out += '\\'; out += next; break;   // kept for the Exec line's own quoting
        }
    }
    return out;
}

struct entry_values {
    std::string exec, name, icon;
    bool terminal = false;
};

// The unlocalised keys of the "[Desktop Entry]" group that a start needs.
entry_values values_of(const std::string& text)
{
    entry_values values;
    bool in_group = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            in_group = line == "[Desktop Entry]";
            continue;
        }
        size_t equals = line.find('=');
        if (!in_group || equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (key == "Exec")
            values.exec = unescaped(value);
        else if (key == "Name")
            values.name = unescaped(value);
        else if (key == "Icon")
            values.icon = unescaped(value);
        else if (key == "Terminal")
            values.terminal = value == "true";
    }
    return values;
}

} // namespace

std::vector<std::string> data_directories()
{
    std::vector<std::string> dirs;
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    if (home && *home == '/')
        dirs.push_back(home);
    else if (user && *user == '/')
        dirs.push_back(std::string(user) + "/.local/share");
    const char* system = std::getenv("XDG_DATA_DIRS");
    std::string_view list = system && *system ? system : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view dir = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        if (!dir.empty() && dir.front() == '/')
            dirs.emplace_back(dir);
    }
    return dirs;
}

std::optional<std::vector<std::string>> exec_arguments(std::string_view exec, const std::string& file,
                                                       std::string_view name, std::string_view icon,
                                                       std::string_view location)
{
    // Words first, with their quoting undone; a word that was quoted takes no field codes.
    struct word {
        std::string text;
        bool quoted = false;
    };
    std::vector<word> words;
    for (size_t i = 0; i < exec.size();) {
        if (exec[i] == ' ' || exec[i] == '\t') {
            ++i;
            continue;
        }
        word w;
        while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') {
            if (exec[i] != '"') {
                w.text += exec[i++];
                continue;
            }
            w.quoted = true;
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                if (exec[i] == '"') {
                    ++i;
                    break;
                }
                if (exec[i] == '\\' && i + 1 < exec.size())
                    ++i;
                w.text += exec[i];
            }
        }
        words.push_back(std::move(w));
    }
    std::vector<std::string> argv;
    bool file_given = false;
    for (const word& w : words) {
        if (w.quoted) {
            argv.push_back(w.text);
            continue;
        }
        const std::string& t = w.text;
        if (t == "%f" || t == "%F" || t == "%u" || t == "%U") {
            argv.push_back(file);
            file_given = true;
            continue;
        }
        if (t == "%i") {
            if (!icon.empty()) {
                argv.emplace_back("--icon");
                argv.emplace_back(icon);
            }
            continue;
        }
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '%' || i + 1 == t.size()) {
                out += t[i];
                continue;
            }
            char code = t[++i];
            if (code == '%')
                out += '%';
            else if (code == 'c')
                out += name;
            else if (code == 'k')
                out += location;
            else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
                out += file;
                file_given = true;
            }
            // the deprecated and unknown codes stand for nothing
        }
        if (!out.empty())
            argv.push_back(std::move(out));
    }
    if (argv.empty())
        return std::nullopt;
    if (!file_given)
        argv.push_back(file);
    return argv;
}

std::optional<entry_command> desktop_entry_command(std::string_view id, const std::string& file)
{
    if (id.empty() || id.find('/') != std::string_view::npos || id.find("..") != std::string_view::npos)
        return std::nullopt;
    std::string plain(id), nested(id);
    if (size_t dash = nested.find('-'); dash != std::string::npos)
        nested[dash] = '/';
    for (const std::string& dir : data_directories()) {
        for (const std::string& name : { plain, nested }) {
            std::string location = dir + "/applications/" + name;
            std::optional<std::string> text = read_small_file(location);
            if (!text)
                continue;
            entry_values values = values_of(*text);
            std::optional<std::vector<std::string>> argv = exec_arguments(values.exec, file, values.name,
                                                                          values.icon, location);
            if (!argv)
                return std::nullopt;
            if (values.terminal)
                argv->insert(argv->begin(), { "x-terminal-emulator", "-e" });
            std::string program = host::find_program(argv->front());
            if (program.empty())
                return std::nullopt;
            return entry_command{ program, std::move(*argv) };
        }
    }
    return std::nullopt;
}

} // namespace tolvar::shell
