// Attributes of host entries as DOS sees them, and _dos_getfileattr/_dos_setfileattr.
#include "dos/attributes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/change_report.h"
#include "dos/listed_entry.h"
#include "dos/resolve.h"

namespace tolvar::dos {

namespace {

const char attribute_key[] = "user.DOSATTRIB";
constexpr unsigned stored_bits = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;
bool no_extended_attributes = false;

enum class stored { value, none, unsupported };

// getxattrat (Linux 6.13) reads an attribute of an entry relative to an open directory,
// which spares walking the entry's whole path again; its number is the same on every
// architecture that has it.
#if defined(SYS_getxattrat)
constexpr long getxattrat_call = SYS_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long getxattrat_call = 464;
#else
constexpr long getxattrat_call = -1;
#endif

struct xattr_request {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};

bool getxattrat_refused = getxattrat_call < 0;

// The stored value of the entry `name` in the directory open as `dir_fd` (-1: none open),
// whose host path is `host_path`.
ssize_t read_value(int dir_fd, const std::string& name, const std::string& host_path, char* buffer, size_t size)
{
    if (dir_fd >= 0 && !getxattrat_refused) {
        xattr_request request { reinterpret_cast<uintptr_t>(buffer), static_cast<uint32_t>(size), 0 };
        long n = ::syscall(getxattrat_call, dir_fd, name.c_str(), AT_SYMLINK_NOFOLLOW, attribute_key, &request,
                           sizeof request);
        // An older kernel does not know the call, and a sandbox's filter may refuse it as
        // not permitted: by path from now on.
        if (n >= 0 || (errno != ENOSYS && errno != EINVAL && errno != EPERM))
            return static_cast<ssize_t>(n);
        getxattrat_refused = true;
    }
    return lgetxattr(host_path.c_str(), attribute_key, buffer, size);
}

stored read_stored(int dir_fd, const std::string& name, const std::string& host_path, unsigned& bits)
{
    if (no_extended_attributes)
        return stored::unsupported;
    char buffer[64];
    ssize_t size = read_value(dir_fd, name, host_path, buffer, sizeof buffer - 1);
    if (size < 0)
        return errno == ENOTSUP ? stored::unsupported : stored::none;
    buffer[size] = 0;
    // The text form; a value of another form counts as none.
    if (size < 3 || buffer[0] != '0' || (buffer[1] | 0x20) != 'x')
        return stored::none;
    char* end = nullptr;
    unsigned long value = std::strtoul(buffer + 2, &end, 16);
    if (end == buffer + 2)
        return stored::none;
    bits = static_cast<unsigned>(value);
    return stored::value;
}

bool dot_name(const std::string& name) { return !name.empty() && name[0] == '.'; }

} // namespace

void simulate_no_extended_attributes(bool on) { no_extended_attributes = on; }

void dos_date_time(int64_t seconds, uint16_t& date, uint16_t& time)
{
    time_t host = static_cast<time_t>(seconds);
    struct tm local {};
    if (!localtime_r(&host, &local) || local.tm_year < 80) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (local.tm_year > 207) {
        date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (second / 2));
}

entry_facts facts_of(const std::string& host_path, const std::string& name, const struct stat& link_stat)
{
    return facts_in(-1, host_path, name, link_stat);
}

entry_facts facts_in(int dir_fd, const std::string& host_path, const std::string& name, const struct stat& link_stat)
{
    entry_facts facts;
    const struct stat* shown = &link_stat;
    struct stat target;
    bool link = S_ISLNK(link_stat.st_mode);
    if (link && stat(host_path.c_str(), &target) == 0)
        shown = &target;   // a link shows the size and date of what it points to

    unsigned bits = 0;
    stored kind = read_stored(dir_fd, name, host_path, bits);
    unsigned attrib = 0;
    if (kind == stored::value)
        attrib = bits & (FA_HIDDEN | FA_SYSTEM | FA_ARCH);
    else if (dot_name(name))
        attrib = FA_HIDDEN;   // as on every Linux desktop, unless the stored bits say otherwise

    if (link) {
        attrib |= FA_LINK;
        if (S_ISDIR(shown->st_mode) && shown != &link_stat) {
            attrib |= FA_DIREC;
            facts.directory = true;
        }
    } else if (S_ISDIR(link_stat.st_mode)) {
        attrib |= FA_DIREC;
        facts.directory = true;
        // A directory's read-only is DOS's attribute alone: the host's mode bits decide
        // nothing about it (DOS never stops a write into a read-only directory).
        if (kind == stored::value)
            attrib |= bits & FA_RDONLY;
    } else if (S_ISREG(link_stat.st_mode)) {
        if (kind != stored::value)
            attrib |= FA_ARCH;
        if (!(link_stat.st_mode & S_IWUSR))
            attrib |= FA_RDONLY;
    } else {
        attrib |= FA_SYSTEM;   // FIFOs, sockets and devices
    }

    facts.attrib = attrib;
    if (!facts.directory) {
        int64_t size = shown->st_size;
        facts.size = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size < 0 ? 0 : size);
    }
    dos_date_time(shown->st_mtim.tv_sec, facts.date, facts.time);
    return facts;
}

failure read_facts(const std::string& host_path, const std::string& name, entry_facts& out)
{
    struct stat st;
    if (lstat(host_path.c_str(), &st) != 0)
        return from_host_errno(errno);
    out = facts_of(host_path, name, st);
    return no_failure();
}

failure write_attributes(const std::string& host_path, const std::string& name, unsigned attrib)
{
    forget_listed_entry();
    attrib &= ~static_cast<unsigned>(FA_LINK);
    if (attrib & ~stored_bits)
        return dos_failure(dos_access_denied);
    struct stat st;
    if (lstat(host_path.c_str(), &st) != 0)
        return from_host_errno(errno);

    if (S_ISLNK(st.st_mode)) {
        // A link keeps its own attributes where the file system allows them; nothing behind
        // it changes either way.
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", attrib & (FA_HIDDEN | FA_SYSTEM));
        if (!no_extended_attributes)
            lsetxattr(host_path.c_str(), attribute_key, text, std::strlen(text), 0);
        return no_failure();
    }

    // Bits that only the extended attribute can keep: hidden and system (beyond what a dot
    // name says), and read-only of a directory.
    bool directory = S_ISDIR(st.st_mode);
    unsigned hidden_system = attrib & (FA_HIDDEN | FA_SYSTEM);
    unsigned by_name = dot_name(name) ? FA_HIDDEN : 0;
    bool needs_stored = hidden_system != by_name || (directory && (attrib & FA_RDONLY));
    if (no_extended_attributes) {
        if (needs_stored)
            return dos_failure(dos_access_denied);
    } else {
        char text[16];
        unsigned value = (attrib & stored_bits) | (S_ISDIR(st.st_mode) ? FA_DIREC : 0);
        std::snprintf(text, sizeof text, "0x%x", value);
        if (lsetxattr(host_path.c_str(), attribute_key, text, std::strlen(text), 0) != 0) {
            if (errno != ENOTSUP)
                return from_host_errno(errno);
            if (needs_stored)
                return dos_failure(dos_access_denied);
        }
    }

    if (directory)
        return no_failure();   // the host's write permission of a directory is left alone
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = (attrib & FA_RDONLY) ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (wanted != mode && chmod(host_path.c_str(), wanted) != 0)
        return from_host_errno(errno);
    return no_failure();
}

} // namespace tolvar::dos

using namespace tolvar::dos;

// _dos_getfileattr: the attribute byte of a file or directory (FA_DIREC for a directory,
// FA_LINK beside the others for a symbolic link). Gives 0, or the DOS error code (also in
// _doserrno) with *attribp untouched.
unsigned _dos_getfileattr(const char* path, unsigned* attribp)
{
    resolved_path resolved;
    failure f = resolve_path(path, path_use::existing, resolved);
    entry_facts facts;
    if (!f && resolved.listed)
        facts.attrib = resolved.listed_attrib;
    else if (!f)
        f = read_facts(resolved.host, resolved.host_name, facts);
    if (f) {
        fail(f);
        return static_cast<unsigned>(f.code);
    }
    if (resolved.is_root)
        facts.attrib = FA_DIREC;
    if (attribp)
        *attribp = facts.attrib;
    return 0;
}

// _dos_setfileattr: sets read-only, hidden, system and archive. FA_DIREC is not taken
// (access denied), FA_LINK is ignored; a link's attributes change nothing behind it. Gives
// 0, or the DOS error code (also in _doserrno). Reported as 0x4301.
unsigned _dos_setfileattr(const char* path, unsigned attrib)
{
    resolved_path resolved;
    failure f = resolve_path(path, path_use::existing, resolved);
    if (!f && resolved.is_root)
        f = dos_failure(dos_access_denied);
    if (!f)
        f = write_attributes(resolved.host, resolved.host_name, attrib);
    if (f) {
        fail(f);
        return static_cast<unsigned>(f.code);
    }
    report_change(0x4301, resolved.dos);
    return 0;
}
