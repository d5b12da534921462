// The drive table and the default drive mapping.
#include "dos/drive_table.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "dos/resolver_registration.h"

namespace tolvar::dos {

namespace {

struct table {
    std::array<std::optional<drive_info>, drive_count> drives;
    int current = 0;
};

table& drives()
{
    static table t;
    return t;
}

int letter_index(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

// mountinfo escapes blanks, tabs, newlines and backslashes as \ooo.
std::string unescape(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (int k = 1; k <= 3; ++k) {
                char c = field[i + k];
                if (c < '0' || c > '7')
                    octal = false;
                value = value * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool under(const std::string& path, std::string_view top)
{
    return path.size() > top.size() + 1 && path.compare(0, top.size(), top) == 0 &&
           path[top.size()] == '/';
}

drive_kind kind_of(const mount_point& mount)
{
    const std::string& type = mount.fs_type;
    if (type == "iso9660" || type == "udf")
        return drive_kind::cdrom;
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs" ||
        type == "fuse.sshfs" || type == "sshfs")
        return drive_kind::remote;
    if (under(mount.path, "/media") || under(mount.path, "/run/media"))
        return drive_kind::removable;
    return drive_kind::fixed;
}

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// drives.ini: "[mounts]" then one "letter=mount point" line per mount ever seen.
std::map<std::string, char> remembered_letters(const std::string& file)
{
    std::map<std::string, char> letters;
    std::istringstream in(read_text(file));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line[1] == '=' && letter_index(line[0]) >= 0)
            letters[line.substr(2)] = static_cast<char>('a' + letter_index(line[0]));
    }
    return letters;
}

void make_directories(const std::string& path)
{
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
}

// Written beside and renamed, so that a crash never leaves half a file.
void remember_letters(const std::string& state_dir, const std::map<std::string, char>& letters)
{
    make_directories(state_dir);
    std::string file = state_dir + "/drives.ini";
    std::string temporary = file + ".new";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out)
        return;
    std::fputs("[mounts]\n", out);
    for (const auto& [path, letter] : letters)
        std::fprintf(out, "%c=%s\n", letter, path.c_str());
    bool written = std::fflush(out) == 0 && fsync(fileno(out)) == 0;
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0)
        unlink(temporary.c_str());
}

} // namespace

void clear_drives()
{
    drives() = table {};
    register_dos_path_resolver();
}

bool add_drive(char letter, const std::string& host_root, drive_kind kind,
               const std::string& remote_name)
{
    int index = letter_index(letter);
    if (index < 0 || host_root.empty() || host_root[0] != '/')
        return false;
    drive_info info;
    info.host_root = host_root;
    while (info.host_root.size() > 1 && info.host_root.back() == '/')
        info.host_root.pop_back();
    info.kind = kind;
    if (kind == drive_kind::remote)
        info.remote_name = remote_name.empty() ? info.host_root : remote_name;
    info.directory = "\\";
    drives().drives[index] = std::move(info);
    register_dos_path_resolver();
    return true;
}

std::vector<mount_point> parse_mountinfo(std::string_view text)
{
    std::vector<mount_point> mounts;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::vector<std::string_view> fields;
        for (size_t start = 0; start < line.size();) {
            size_t blank = line.find(' ', start);
            if (blank == std::string_view::npos)
                blank = line.size();
            fields.push_back(line.substr(start, blank - start));
            start = blank + 1;
        }
        // id parent major:minor root mount-point options [optional...] - type source super
        size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        if (fields.size() < 5 || separator + 2 >= fields.size())
            continue;
        mount_point mount { unescape(fields[4]), unescape(fields[separator + 1]),
                            unescape(fields[separator + 2]) };
        // No path holds a NUL: "\000" makes a line no kernel writes.
        if (mount.path.find('\0') != std::string::npos)
            continue;
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

void add_default_drives(const std::string& c_host_dir, const std::string& home_dir,
                        const std::string& state_dir, std::string_view mountinfo)
{
    add_drive('c', c_host_dir, drive_kind::fixed);
    if (!home_dir.empty())
        add_drive('d', home_dir, drive_kind::fixed);
    add_drive('z', "/", drive_kind::fixed);

    std::string text = mountinfo.empty() ? read_text("/proc/self/mountinfo") : std::string(mountinfo);
    std::string state_file = state_dir + "/drives.ini";
    std::map<std::string, char> letters = remembered_letters(state_file);
    auto taken_by_other = [&](char letter, const std::string& path) {
        for (const auto& [other, other_letter] : letters)
            if (other_letter == letter && other != path)
                return true;
        return false;
    };
    bool changed = false;
    // A point mounted over again is one drive, the mount on top (listed last) as it is seen.
    std::vector<mount_point> mounts = parse_mountinfo(text);
    auto point_of = [](std::string path) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();   // as add_drive keeps a root
        return path;
    };
    std::map<std::string, size_t> top_mount;
    for (size_t i = 0; i < mounts.size(); ++i)
        top_mount[point_of(mounts[i].path)] = i;
    for (size_t i = 0; i < mounts.size(); ++i) {
        const mount_point& mount = mounts[i];
        if (top_mount[point_of(mount.path)] != i)
            continue;
        if (!under(mount.path, "/media") && !under(mount.path, "/run/media") && !under(mount.path, "/mnt"))
            continue;
        char letter = 0;
        auto known = letters.find(mount.path);
        if (known != letters.end() && !find_drive(known->second - 'a'))
            letter = known->second;
        // A new mount takes the next letter that is neither mapped nor remembered for another
        // mount; when none is left, the next one that is merely not mapped.
        for (int pass = 0; pass < 2 && !letter; ++pass)
            for (char c = 'e'; c < 'z' && !letter; ++c)
                if (!find_drive(c - 'a') && (pass == 1 || !taken_by_other(c, mount.path)))
                    letter = c;
        if (!letter)
            break;
        drive_kind kind = kind_of(mount);
        add_drive(letter, mount.path, kind, kind == drive_kind::remote ? mount.source : std::string());
        // drives.ini holds one mount a line: a point whose path holds a line break cannot be
        // remembered (it would be read back as other lines), so it is not written at all.
        if (mount.path.find_first_of("\r\n") != std::string::npos)
            continue;
        if (known == letters.end() || known->second != letter) {
            letters[mount.path] = letter;
            changed = true;
        }
    }
    if (changed && !state_dir.empty())
        remember_letters(state_dir, letters);
}

const drive_info* find_drive(int drive)
{
    if (drive < 0 || drive >= drive_count || !drives().drives[drive])
        return nullptr;
    return &*drives().drives[drive];
}

drive_info* find_drive_for_update(int drive)
{
    return const_cast<drive_info*>(find_drive(drive));
}

int current_drive() { return drives().current; }

void set_current_drive(int drive)
{
    if (find_drive(drive))
        drives().current = drive;
}

void start_directories(int drive)
{
    for (auto& info : drives().drives)
        if (info)
            info->directory = "\\";
    set_current_drive(drive);
}

} // namespace tolvar::dos
