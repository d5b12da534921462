// The profile services: GetPrivateProfileString and its family, on win.ini and private files.
//
// A bare file name means the file in the Windows directory (an existing file of that name in any
// case, else the name in lower case); a name with a drive or directory goes through the DOS
// services' resolver. Each successful write is reported to the file-change slot: 0x3C00 when it
// made the file, 0x5701 when it replaced it.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include <windows.h>

#include "kernel/file_change.h"
#include "kernel/kernel.h"
#include "kernel/profile_file.h"

namespace tolvar::kernel {
namespace {

using namespace profile;

struct profile_name {
    std::string host_path;
};

bool is_bare(std::string_view name)
{
    return name.find_first_of(":\\/") == std::string_view::npos;
}

bool same_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The host file behind a bare name in the Windows directory: the name as given when it exists,
// else an entry that matches it without regard to case, else the name in lower case.
std::string file_in_windows_directory(const std::string& directory, std::string_view name)
{
    std::string exact = directory + "/" + std::string(name);
    struct stat st;
    if (::stat(exact.c_str(), &st) == 0)
        return exact;
    std::string lower;
    fold_into(name, lower);
    std::string result = directory + "/" + lower;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (same_ignoring_case(entry->d_name, name)) {
                result = directory + "/" + entry->d_name;
                break;
            }
        }
        ::closedir(listing);
    }
    return result;
}

struct known_bare_name {
    std::string host_path;
    freshness checked;
};

// Bare names resolved lately, by the path the name would have as given.
std::unordered_map<std::string, known_bare_name>& bare_names()
{
    static auto* names = new std::unordered_map<std::string, known_bare_name>;
    return *names;
}

bool resolve(LPCSTR file, profile_name& out)
{
    if (!file || !*file)
        return false;
    std::string_view name = file;
    if (is_bare(name)) {
        const std::string& directory = windows_host_path();
        if (directory.empty() || name == "." || name == "..")
            return false;
        static thread_local std::string as_given;
        as_given.assign(directory).append("/").append(name);
        auto& known = bare_names();
        auto found = known.find(as_given);
        if (found != known.end() && still_fresh(found->second.checked)) {
            out.host_path = found->second.host_path;
        } else {
            out.host_path = file_in_windows_directory(directory, name);
            if (known.size() >= 64)
                known.clear();
            known[as_given] = {out.host_path, fresh_now()};
        }
        return true;
    }
    dos_path_resolver resolver = current_dos_path_resolver();
    return resolver && resolver(file, out.host_path) && !out.host_path.empty();
}

// What a change of the file is reported as: the Windows directory's DOS path and the bare name,
// or a name with a drive or directory as it was given.
std::string reported_path(LPCSTR file)
{
    if (!is_bare(file))
        return file;
    std::string path = windows_dos_path();
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path + file;
}

// What a write can put into a file and read back the same: no line breaks anywhere, no "]" in a
// section name, a key that is not empty, holds no "=" and does not start a comment or a section.
bool writable(LPCSTR section, LPCSTR key, LPCSTR value)
{
    auto has_break = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    if (has_break(section) || std::string_view(section).find(']') != std::string_view::npos)
        return false;
    if (key) {
        std::string_view k = key;
        size_t first = k.find_first_not_of(" \t");
        if (first == std::string_view::npos || k[first] == ';' || k[first] == '[')
            return false;
        if (has_break(k) || k.find('=') != std::string_view::npos)
            return false;
    }
    return !value || !has_break(value);
}

// A value as reading gives it: one pair of quotes, single or double, around the whole value is
// dropped, so that a value can keep blanks at its ends ("" around a quoted text keeps its quotes).
std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A value as it is written: one that reading would change (blanks at either end, or quotes
// around it) goes inside one more pair of double quotes, so that it reads back as written.
std::string stored_form(std::string_view value)
{
    if (trimmed(value) != value || unquoted(value) != value)
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// Copies text cut to size - 1 characters (and at its first NUL) and ends it with a NUL.
int copy_value(std::string_view text, LPSTR buffer, int size)
{
    size_t length = strnlen(text.data(), text.size());
    if (length > static_cast<size_t>(size - 1))
        length = static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

// The section's key names, each ended by a NUL, and a final NUL. A list cut at the buffer ends
// in two NULs and gives size - 2.
int copy_key_list(const profile_text& p, std::string_view section, LPSTR buffer, int size)
{
    const auto* s = p.find_section(section);
    size_t used = 0, room = static_cast<size_t>(size);
    if (s) {
        for (size_t index : s->key_order) {
            std::string_view key = p.lines()[index].name;
            size_t length = strnlen(key.data(), key.size());
            if (used + length + 2 > room) {
                if (room < 2) {
                    buffer[0] = '\0';
                    return 0;
                }
                if (used + 2 <= room)
                    std::memcpy(buffer + used, key.data(), room - 2 - used);
                buffer[room - 2] = '\0';
                buffer[room - 1] = '\0';
                return size - 2;
            }
            std::memcpy(buffer + used, key.data(), length);
            used += length;
            buffer[used++] = '\0';
        }
    }
    buffer[used] = '\0';
    return static_cast<int>(used);
}

BOOL write_profile(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    profile_name name;
    if (!section || !writable(section, key, value) || !resolve(file, name))
        return FALSE;
    file_state state;
    auto current = read_profile(name.host_path, state, true);
    if (state != file_state::regular && state != file_state::missing)
        return FALSE;
    std::optional<std::string> edited;
    if (!key)
        edited = without_section(*current, section);
    else if (!value)
        edited = without_entry(*current, section, key);
    else
        edited = with_entry(*current, section, key, stored_form(value));
    if (!edited)
        return TRUE;
    if (!replace_file(name.host_path, *edited))
        return FALSE;
    report_file_change(state == file_state::missing ? change_create_file : change_set_date_time,
                       reported_path(file).c_str());
    return TRUE;
}

} // namespace
} // namespace tolvar::kernel

using namespace tolvar::kernel;

/* GetPrivateProfileString: with a key, copies its value (or the default when the file, section
 * or key is missing) cut to cbReturnBuffer - 1 characters and ended by a NUL, and gives the
 * number of characters copied. Without a key, copies the names of the section's keys, each
 * ended by a NUL, and a final NUL (an empty list for a missing section); gives the length
 * without the final NUL, or cbReturnBuffer - 2 when the list was cut. Sections and keys are
 * found without regard to case; the first occurrence counts. A value enclosed in one pair of
 * quotes, single or double, is given without them. */
int WINAPI GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                                   LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFilename)
{
    if (!lpszReturnBuffer || cbReturnBuffer <= 0)
        return 0;
    profile::file_state state;
    std::shared_ptr<const profile::profile_text> p;
    profile_name name;
    if (lpszSection && resolve(lpszFilename, name))
        p = profile::read_profile(name.host_path, state);
    if (!lpszEntry)
        return p ? copy_key_list(*p, lpszSection, lpszReturnBuffer, cbReturnBuffer)
                 : copy_value("", lpszReturnBuffer, cbReturnBuffer);
    const profile::line* entry = p ? p->find_entry(lpszSection, lpszEntry) : nullptr;
    if (entry)
        return copy_value(unquoted(entry->value), lpszReturnBuffer, cbReturnBuffer);
    return copy_value(lpszDefault ? lpszDefault : "", lpszReturnBuffer, cbReturnBuffer);
}

/* GetPrivateProfileInt: the key's value read as an unsigned decimal number (digits up to the
 * first other character; none, or a negative number, give 0); nDefault when the file, section
 * or key is missing. */
UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename)
{
    profile_name name;
    if (!lpszSection || !lpszEntry || !resolve(lpszFilename, name))
        return static_cast<UINT>(nDefault);
    profile::file_state state;
    auto p = profile::read_profile(name.host_path, state);
    const profile::line* entry = p->find_entry(lpszSection, lpszEntry);
    if (!entry)
        return static_cast<UINT>(nDefault);
    UINT value = 0;
    for (char c : entry->value) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<UINT>(c - '0');
    }
    return value;
}

/* WritePrivateProfileString: sets the key to the value (making the key, the section or the file
 * when missing); with no value, deletes the key; with no key, deletes the section. Everything
 * else in the file stays as it was; a new key goes after the last key of its section, a new
 * section at the end; the file keeps its line ends. A value with blanks at its ends or quotes
 * around it is stored inside one more pair of double quotes, so that it reads back as given.
 * The file is replaced atomically. Gives 0 when the write could not be made (the file is then
 * untouched), non-zero otherwise. */
BOOL WINAPI WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                                      LPCSTR lpszFilename)
{
    return write_profile(lpszSection, lpszEntry, lpszString, lpszFilename);
}

/* GetProfileString: GetPrivateProfileString on win.ini. */
int WINAPI GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer)
{
    return GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault, lpszReturnBuffer,
                                   cbReturnBuffer, "win.ini");
}

/* GetProfileInt: GetPrivateProfileInt on win.ini. */
UINT WINAPI GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    return GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, "win.ini");
}

/* WriteProfileString: WritePrivateProfileString on win.ini. */
BOOL WINAPI WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString)
{
    return WritePrivateProfileString(lpszSection, lpszEntry, lpszString, "win.ini");
}
