// The host configuration: read with the profile parser, checked whole before anything is served,
// and written with its defaults on the first run.
#include "start/config.h"
#include "start/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "kernel/profile_file.h"
#include "kernel/profile_parser.h"

namespace tolvar::start {
namespace {

namespace profile = tolvar::kernel::profile;

constexpr size_t max_windows_path = 66;

std::string absolute_env(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string home_directory()
{
    std::string home = absolute_env("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return home.empty() ? "/" : home;
}

std::string xdg_directory(const char* variable, const char* fallback)
{
    std::string value = absolute_env(variable);
    return value.empty() ? home_directory() + fallback : value;
}

std::string lower(std::string_view text)
{
    std::string result;
    profile::fold_into(text, result);
    return result;
}

std::string trimmed(std::string_view text)
{
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return "";
    size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(start, end - start + 1));
}

bool is_directory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_directories(const std::string& path)
{
    if (path.empty() || is_directory(path))
        return true;
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_directories(path.substr(0, slash)))
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && is_directory(path));
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A character DOS allows in a file name.
bool dos_name_char(unsigned char c)
{
    if (c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool valid_8_3(std::string_view name)
{
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3)
        return false;
    if (dot != std::string_view::npos && extension.empty())
        return false;
    for (char c : base)
        if (!dos_name_char(static_cast<unsigned char>(c)))
            return false;
    for (char c : extension)
        if (!dos_name_char(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The components of an absolute DOS path ("c:\windows\system"), or false when it is not one.
bool split_dos_path(std::string_view path, std::vector<std::string>& components)
{
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\')
        return false;
    char letter = path[0];
    if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
        return false;
    std::string_view rest = path.substr(3);
    while (!rest.empty()) {
        size_t slash = rest.find('\\');
        std::string_view part = rest.substr(0, slash);
        if (!valid_8_3(part))
            return false;
        components.emplace_back(lower(part));
        rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
        if (slash != std::string_view::npos && rest.empty())
            return false;
    }
    return true;
}

// The host entry of `directory` that matches `name` without regard to case, else `name` as is.
std::string host_component(const std::string& directory, const std::string& name)
{
    std::string found = name;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (lower(entry->d_name) == name) {
                found = entry->d_name;
                if (found == name)
                    break;
            }
        }
        ::closedir(listing);
    }
    return found;
}

std::string join(const std::string& directory, const std::string& name)
{
    return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string default_text(const host_config& defaults)
{
    return "; Tolvar host configuration: [section] lines, key=value lines, \";\" starts a comment.\n"
           "\n"
           "; [drives] gives the host directory behind each DOS drive letter:\n"
           ";   letter=host path[,kind[,remote name]]\n"
           "; with kind fixed (the default), removable, cdrom or remote. While the section stays\n"
           "; commented out, the defaults below apply at every start, and the mounts under /media,\n"
           "; /run/media and /mnt take the next free letters. Once the section is in force, it\n"
           "; names every drive.\n"
           ";[drives]\n"
           ";c=" + defaults.default_c_path + "\n"
           ";d=" + defaults.home_path + "\n"
           ";z=/\n"
           "\n"
           "[paths]\n"
           "; The Windows directory, a DOS path on one of the drives.\n"
           "windows=c:\\windows\n"
           "\n"
           "[programs]\n"
           "; The host command behind a DOS program name (or \".ext\" for a kind of file) that has no\n"
           "; host file of its own; the program's parameters are added after it. An empty value\n"
           "; means no program at all. For example:\n"
           ";notepad.exe=mousepad\n"
           ";clock.exe=\n"
           "\n"
           "; [screen] colors: 16 (a VGA display, the default), 256 (an SVGA display with a\n"
           "; palette) or true (true colour).\n"
           ";[screen]\n"
           ";colors=16\n";
}

host_config defaults()
{
    host_config config;
    config.home_path = home_directory();
    config.default_c_path = xdg_directory("XDG_DATA_HOME", "/.local/share") + "/tolvar/drive_c";
    config.windows_host_path = config.default_c_path + "/windows";
    return config;
}

// The host directory of a drive in force, or empty when the drive is not configured.
std::string drive_root(const host_config& config, char letter)
{
    if (config.drives_present) {
        for (const drive_entry& entry : config.drives)
            if (entry.letter == letter)
                return entry.host_path;
        return "";
    }
    if (letter == 'c')
        return config.default_c_path;
    if (letter == 'd')
        return config.home_path;
    if (letter == 'z')
        return "/";
    return "";
}

struct config_reader {
    const std::string& file;
    host_config& config;
    std::string& message;

    bool fail(const profile::line& l, const std::string& what)
    {
        message = file + ":" + std::to_string(l.number) + ": " + what;
        return false;
    }

    bool drive(const profile::line& l)
    {
        std::string key = lower(l.name);
        if (key.size() != 1 || key[0] < 'a' || key[0] > 'z')
            return fail(l, "'" + std::string(l.name) + "' is not a drive letter (a to z)");
        for (const drive_entry& known : config.drives)
            if (known.letter == key[0])
                return fail(l, "drive " + key + ": is given twice");
        drive_entry entry;
        entry.letter = key[0];
        std::string_view value = l.value;
        size_t comma = value.find(',');
        entry.host_path = trimmed(value.substr(0, comma));
        if (entry.host_path.empty() || entry.host_path[0] != '/')
            return fail(l, "the host path of drive " + key + ": must be absolute");
        while (entry.host_path.size() > 1 && entry.host_path.back() == '/')
            entry.host_path.pop_back();
        if (comma != std::string_view::npos) {
            std::string_view rest = value.substr(comma + 1);
            size_t second = rest.find(',');
            std::string word = lower(trimmed(rest.substr(0, second)));
            if (second != std::string_view::npos)
                entry.remote_name = trimmed(rest.substr(second + 1));
            if (word == "fixed" || word.empty())
                entry.kind = drive_kind::fixed;
            else if (word == "removable")
                entry.kind = drive_kind::removable;
            else if (word == "cdrom")
                entry.kind = drive_kind::cdrom;
            else if (word == "remote")
                entry.kind = drive_kind::remote;
            else
                return fail(l, "'" + word + "' is not a drive kind (fixed, removable, cdrom or remote)");
        }
        entry.kind_word = kind_word(entry.kind);
        config.drives.push_back(entry);
        return true;
    }

    bool read(std::string_view raw)
    {
        // CR LF, LF and a lone CR (as older editors write) all end a line; the profile parser
        // splits at LF, so a lone CR becomes one.
        std::string text(raw);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
                text[i] = '\n';
        std::vector<profile::line> lines = profile::parse(text);
        std::string section;
        std::vector<std::string> seen;
        const profile::line* windows_line = nullptr;
        for (const profile::line& l : lines) {
            switch (l.kind) {
            case profile::line_kind::blank:
            case profile::line_kind::comment:
                break;
            case profile::line_kind::other:
                return fail(l, "neither a [section], a comment nor key=value");
            case profile::line_kind::section:
                section = lower(l.name);
                if (section != "drives" && section != "paths" && section != "programs" && section != "screen")
                    return fail(l, "unknown section [" + std::string(l.name) + "]");
                for (const std::string& earlier : seen)
                    if (earlier == section)
                        return fail(l, "section [" + section + "] is given twice");
                seen.push_back(section);
                if (section == "drives")
                    config.drives_present = true;
                break;
            case profile::line_kind::entry:
                if (section.empty())
                    return fail(l, "key=value before any [section]");
                if (section == "drives" && !drive(l))
                    return false;
                if (section == "paths") {
                    if (lower(l.name) != "windows")
                        return fail(l, "unknown key '" + std::string(l.name) + "' in [paths]");
                    if (!windows_line) {
                        config.windows_dos_path = lower(l.value);
                        windows_line = &l;
                    }
                }
                if (section == "screen") {
                    if (lower(l.name) != "colors")
                        return fail(l, "unknown key '" + std::string(l.name) + "' in [screen]");
                    std::string value = lower(trimmed(l.value));
                    if (value != "16" && value != "256" && value != "true")
                        return fail(l, "'" + std::string(l.value) + "' is not a number of colours (16, 256 or true)");
                    config.colors = value;
                }
                if (section == "programs") {
                    // An empty command is a choice too: no program, not even a default.
                    std::string name = lower(l.name);
                    bool known = false;
                    for (const auto& program : config.programs)
                        known = known || program.first == name;
                    if (!known)
                        config.programs.emplace_back(name, std::string(l.value));
                }
                break;
            }
        }
        return windows_directory(windows_line);
    }

    bool windows_directory(const profile::line* where)
    {
        std::vector<std::string> components;
        const std::string& path = config.windows_dos_path;
        auto failure = [&](const std::string& what) {
            if (where)
                return fail(*where, what);
            message = file + ": " + what;
            return false;
        };
        if (path.size() > max_windows_path || !split_dos_path(path, components))
            return failure("'" + path + "' is not a DOS path of a directory, like c:\\windows");
        std::string host = drive_root(config, path[0]);
        if (host.empty())
            return failure("the Windows directory " + path + " is not on a configured drive");
        for (const std::string& component : components)
            host = join(host, host_component(host, component));
        config.windows_host_path = host;
        return true;
    }
};

// Makes the Windows directory and its win.ini and system.ini when missing.
bool prepare_windows_directory(const host_config& config, std::string& message)
{
    char letter = config.windows_dos_path[0];
    std::string root = drive_root(config, letter);
    bool default_root = !config.drives_present && letter == 'c';
    if (!default_root && !is_directory(root)) {
        message = config.file_path + ": the host directory " + root + " of drive "
                  + config.windows_dos_path.substr(0, 2) + " does not exist";
        return false;
    }
    if (!make_directories(config.windows_host_path)) {
        message = "cannot make the Windows directory " + config.windows_host_path + ": " + std::strerror(errno);
        return false;
    }
    struct starter { const char* name; const char* text; };
    const starter starters[] = {
        {"win.ini", "[windows]\r\nload=\r\nrun=\r\n"},
        {"system.ini", "[boot]\r\nshell=progman.exe\r\n"},
    };
    for (const starter& file : starters) {
        std::string path = join(config.windows_host_path, host_component(config.windows_host_path, file.name));
        if (!exists(path) && !profile::replace_file(path, file.text)) {
            message = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

std::unique_ptr<host_config>& current()
{
    static auto* config = new std::unique_ptr<host_config>;
    return *config;
}

} // namespace

const char* kind_word(drive_kind kind)
{
    switch (kind) {
    case drive_kind::fixed: return "fixed";
    case drive_kind::removable: return "removable";
    case drive_kind::cdrom: return "cdrom";
    case drive_kind::remote: return "remote";
    }
    return "fixed";
}

std::string default_config_path()
{
    return xdg_directory("XDG_CONFIG_HOME", "/.config") + "/tolvar/host.ini";
}

bool load_config(const std::string& path, host_config& out, std::string& message)
{
    host_config config = defaults();
    config.file_path = path.empty() ? default_config_path() : path;
    const std::string& file = config.file_path;

    profile::file_state state;
    auto text = profile::read_profile(file, state, true);
    if (state == profile::file_state::missing) {
        size_t slash = file.rfind('/');
        std::string written = default_text(config);
        if ((slash != std::string::npos && slash > 0 && !make_directories(file.substr(0, slash)))
            || !profile::replace_file(file, written)) {
            message = "cannot write the host configuration " + file + ": " + std::strerror(errno);
            return false;
        }
        text = std::make_shared<const profile::profile_text>(written);
    } else if (state != profile::file_state::regular) {
        message = "cannot read the host configuration " + file;
        return false;
    }

    config_reader reader{file, config, message};
    if (!reader.read(text->text()) || !prepare_windows_directory(config, message))
        return false;
    out = std::move(config);
    return true;
}

const host_config& current_config()
{
    auto& config = current();
    if (!config)
        config = std::make_unique<host_config>(defaults());
    return *config;
}

void set_current_config(const host_config& config)
{
    current() = std::make_unique<host_config>(config);
    hand_down_programs(config);
}

} // namespace tolvar::start
