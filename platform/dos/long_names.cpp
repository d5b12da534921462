// The long-name calls: paths typed by the user whose components may be host names (blanks,
// more than 8 plus 3 characters, mixed letter case) rather than 8.3 names. A component that is
// a plain DOS name is read as DOS reads it; any other is a host name in code page 1252. Only
// "\" separates components here: "/" is a character of a name, which Linux refuses.
//
// What they make is seen by the program under the 8.3 name the listings then give it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/change_report.h"
#include "dos/code_page.h"
#include "dos/drive_table.h"
#include "dos/name_cache.h"
#include "dos/resolve.h"
#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

// Longest host name most Linux file systems take, in bytes.
constexpr size_t max_host_name = 255;

bool has_mixed_case(std::string_view name)
{
    bool upper = false, lower = false;
    for (char c : name) {
        upper = upper || lower_1252(c) != c;
        lower = lower || upper_1252(c) != c;
    }
    return upper && lower;
}

// A component DOS reads as it is: a valid 8.3 name (a trailing dot aside) in one case.
bool is_plain_component(const std::string& component)
{
    if (component == "." || component == "..")
        return true;
    std::string cut;
    if (dos_component(component, false, cut) != name_status::ok || has_mixed_case(component))
        return false;
    std::string written = component;
    if (!written.empty() && written.back() == '.')
        written.pop_back();
    return equal_folded(cut, written);
}

// The host name a long component stands for, UTF-8; false when no host can hold it.
bool host_name_of(const std::string& component, std::string& host_name)
{
    if (component.find('/') != std::string::npos)
        return false;
    for (unsigned char c : component)
        if (c < 0x20)
            return false;
    return from_1252(component, host_name) && !host_name.empty() && host_name.size() <= max_host_name &&
           host_name != "." && host_name != "..";
}

// The host name in `host_dir` that `wanted` names: itself, or the one entry equal to it but
// for case (by the code page's rule). Empty when there is none.
std::string find_host_entry(const std::string& host_dir, const std::string& wanted)
{
    struct stat st;
    if (lstat(host_join(host_dir, wanted).c_str(), &st) == 0)
        return wanted;
    std::string wanted_1252;
    if (!host_to_1252(wanted, wanted_1252))
        return "";
    DIR* dir = opendir(host_dir.c_str());
    if (!dir)
        return "";
    std::string found;
    while (dirent* entry = readdir(dir)) {
        std::string name_1252;
        if (host_to_1252(entry->d_name, name_1252) && equal_folded(name_1252, wanted_1252)) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// A directory reached by a long path: its DOS (8.3) and host paths.
struct place {
    std::string dos, host;
};

// The components of a long path after its drive, and where the walk starts.
failure start_of(const char* path, place& start, std::vector<std::string>& parts)
{
    if (!path || !*path)
        return dos_failure(dos_file_not_found);
    if (std::strlen(path) > max_dos_path)
        return dos_failure(dos_path_not_found);
    int drive = current_drive();
    const char* rest = path;
    if (path[0] && path[1] == ':') {
        char letter = path[0];
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
            return dos_failure(dos_path_not_found);
        drive = (letter | 0x20) - 'a';
        rest = path + 2;
    }
    const drive_info* info = find_drive(drive);
    if (!info)
        return dos_failure(dos_invalid_drive);
    std::string from = std::string(1, static_cast<char>('a' + drive)) + ":" + (*rest == '\\' ? std::string("\\") : info->directory);
    resolved_path r;
    if (failure f = resolve_path(from.c_str(), path_use::existing, r))
        return f;
    start = place { r.dos, r.host };
    std::string text(rest);
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\\') {
            if (i > begin)
                parts.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    return no_failure();
}

// One step of the walk into an existing entry (a directory unless it is the last).
failure step_into(place& at, const std::string& component, bool must_be_directory)
{
    if (component == ".")
        return no_failure();
    if (component == "..") {
        size_t cut = at.dos.find_last_of('\\');
        if (at.dos.size() > 3 && cut != std::string::npos) {
            std::string up = at.dos.substr(0, cut < 3 ? 3 : cut);
            resolved_path r;
            if (failure f = resolve_path(up.c_str(), path_use::existing, r))
                return f;
            at = place { r.dos, r.host };
        }
        return no_failure();
    }
    struct stat st;
    if (is_plain_component(component)) {
        resolved_path r;
        std::string dos = dos_join(at.dos, component);
        if (failure f = resolve_path(dos.c_str(), path_use::existing, r))
            return f;
        if (must_be_directory && (stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
            return dos_failure(dos_path_not_found);
        at = place { r.dos, r.host };
        return no_failure();
    }
    std::string wanted, host_name;
    if (!host_name_of(component, wanted) || (host_name = find_host_entry(at.host, wanted)).empty())
        return dos_failure(must_be_directory ? dos_path_not_found : dos_file_not_found);
    std::string host = host_join(at.host, host_name);
    if (must_be_directory && (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return dos_failure(dos_path_not_found);
    std::string dos = dos_join(at.dos, fold(short_name_in(at.host, host_name, false)));
    if (dos.size() > max_dos_path)
        return dos_failure(dos_path_not_found);
    at = place { dos, host };
    return no_failure();
}

// Walks a long path to the directory of its last component; `last` is that component.
failure walk_to_last(const char* path, place& dir, std::string& last)
{
    std::vector<std::string> parts;
    if (failure f = start_of(path, dir, parts))
        return f;
    if (parts.empty() || parts.back() == "." || parts.back() == "..")
        return dos_failure(dos_file_not_found);
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (failure f = step_into(dir, parts[i], true))
            return f;
    last = parts.back();
    return no_failure();
}

// A long name to make in `dir`: its host name, unless something there already has it, its
// name but for case, or an 8.3 name equal to it.
failure name_to_make(const place& dir, const std::string& component, std::string& host_name,
                     const std::string* renamed_item = nullptr)
{
    if (!host_name_of(component, host_name))
        return dos_failure(dos_access_denied);
    std::string existing = find_host_entry(dir.host, host_name);
    // The item being renamed may take another case of its own name.
    if (!existing.empty() && !(renamed_item && host_join(dir.host, existing) == *renamed_item && existing != host_name))
        return dos_failure(dos_access_denied);
    std::string cut;
    if (dos_component(component, false, cut) == name_status::ok && equal_folded(cut, component)) {
        resolved_path r;
        std::string dos = dos_join(dir.dos, component);
        if (!resolve_path(dos.c_str(), path_use::existing, r) && !(renamed_item && r.host == *renamed_item))
            return dos_failure(dos_access_denied);
    }
    return no_failure();
}

} // namespace

} // namespace tolvar::dos

using namespace tolvar::dos;

/* dos_long_name: 1 when a name (one component) is no plain DOS name, so that the long-name calls
 * make it as a host name; 0 for a name DOS reads as it is; -1 for one no host can hold ("/", a
 * control character, a byte code page 1252 leaves undefined, too long). */
int dos_long_name(const char* name)
{
    std::string host_name;
    if (!name)
        return -1;
    if (is_plain_component(name))
        return 0;
    return host_name_of(name, host_name) ? 1 : -1;
}

/* dos_short_path: the DOS path, 8.3 names in lower case, of an existing item named by a long
 * path. Gives 0, or -1 with ENOENT (no such item) or ERANGE (the buffer is too small). */
int dos_short_path(const char* long_path, char* short_path, int size)
{
    place at;
    std::vector<std::string> parts;
    if (failure f = start_of(long_path, at, parts))
        return fail(f.code == dos_path_not_found ? dos_failure(dos_file_not_found) : f);
    for (size_t i = 0; i < parts.size(); ++i)
        if (failure f = step_into(at, parts[i], i + 1 < parts.size()))
            return fail(dos_failure(dos_file_not_found));
    if (size <= 0 || at.dos.size() + 1 > static_cast<size_t>(size)) {
        errno = ERANGE;
        return -1;
    }
    std::memcpy(short_path, at.dos.c_str(), at.dos.size() + 1);
    return 0;
}

/* dos_mkdir_long: mkdir of a long path; a last component that is no plain DOS name becomes the
 * host name of the new directory. Gives 0, or -1 as mkdir fails (EACCES also for a name the
 * host's file system refuses). Reported as 0x3900 of the 8.3 path made. */
int dos_mkdir_long(const char* path)
{
    place dir;
    std::string last;
    if (failure f = walk_to_last(path, dir, last))
        return fail(f);
    if (is_plain_component(last)) {
        std::string dos = dos_join(dir.dos, last);
        return dos_mkdir(dos.c_str());
    }
    std::string host_name;
    if (failure f = name_to_make(dir, last, host_name))
        return fail(f);
    const std::string host = host_join(dir.host, host_name);
    before_own_change(dir.host);
    if (mkdir(host.c_str(), 0777) != 0)
        return fail(from_host_errno(errno, true));
    std::string shown = short_name_after_adding(dir.host, host_name);
    note_made_directory(host);
    report_change(0x3900, dos_join(dir.dos, fold(shown)));
    return 0;
}

/* dos_rename_long: rename of an item (an 8.3 DOS path) to a long path on the same drive; a
 * last component that is no plain DOS name becomes the item's host name. The item may take
 * another letter case of its own name. Gives 0, or -1 as rename fails. Reported as 0x5600 of
 * the old path, then 0x3C00 (0x3900 for a directory) of the new 8.3 path. */
int dos_rename_long(const char* oldname, const char* newname)
{
    resolved_path from;
    if (failure f = resolve_rename_source(oldname, newname, from))
        return fail(f);
    place dir;
    std::string last;
    if (failure f = walk_to_last(newname, dir, last))
        return fail(f.code == dos_file_not_found ? dos_failure(dos_path_not_found) : f);
    if (dir.dos[0] - 'a' != from.drive)
        return fail(dos_failure(dos_not_same_device));
    if (is_plain_component(last)) {
        std::string dos = dos_join(dir.dos, last);
        return dos_rename(oldname, dos.c_str());
    }
    std::string host_name;
    if (failure f = name_to_make(dir, last, host_name, &from.host))
        return fail(f);
    struct stat st;
    if (lstat(from.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno));
    const std::string host = host_join(dir.host, host_name);
    before_own_change(from.host_dir);
    before_own_change(dir.host);
    bool own_case = host_join(dir.host, find_host_entry(dir.host, host_name)) == from.host;
    int renamed = own_case ? std::rename(from.host.c_str(), host.c_str())
                           : renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && !own_case && (errno == EINVAL || errno == ENOSYS)) {
        struct stat there;
        renamed = lstat(host.c_str(), &there) == 0 ? (errno = EEXIST, -1) : std::rename(from.host.c_str(), host.c_str());
    }
    if (renamed != 0)
        return fail(from_host_errno(errno, true));
    note_removed(from.host_dir, from.host_name);
    std::string shown = short_name_after_adding(dir.host, host_name);
    if (S_ISDIR(st.st_mode))
        forget_directory(from.host);
    report_change(0x5600, from.dos);
    bool directory = S_ISDIR(st.st_mode);
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        directory = stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    report_change(directory ? 0x3900 : 0x3C00, dos_join(dir.dos, fold(shown)));
    return 0;
}
