// Host identities of DOS paths, host names and dates carried by copies, mount points.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/change_report.h"
#include "dos/host_names.h"
#include "dos/name_cache.h"
#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

bool same_identity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string parent_of(const std::string& host)
{
    size_t slash = host.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return host.substr(0, slash);
}

// The name a source's host item may pass on to a destination made under `dest`: its host
// name when DOS sees the source under the destination's own 8.3 name.
bool carried_name_for(const resolved_path& source, const resolved_path& dest, std::string& name)
{
    if (source.is_root || source.host_name.empty() || !equal_folded(source.name, dest.name))
        return false;
    if (source.host_name == dest.host_name)
        return false;
    name = source.host_name;
    return true;
}

} // namespace

int rename_no_replace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

bool is_copy_temporary(std::string_view host_name)
{
    return host_name.substr(0, copy_temporary_prefix.size()) == copy_temporary_prefix;
}

int remove_dead_copy_temporaries(int dir_fd, const std::vector<std::string>& names)
{
    int removed = 0;
    for (const std::string& name : names) {
        if (!is_copy_temporary(name))
            continue;
        int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        // Only a regular file that nobody holds, and still the one under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino && ::unlinkat(dir_fd, name.c_str(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

bool place_under_host_name(const std::string& from, const resolved_path& dest, const std::string& host_name)
{
    if (host_name.empty() || host_name.find('/') != std::string::npos || is_copy_temporary(host_name))
        return false;
    const std::string target = host_join(dest.host_dir, host_name);
    before_own_change(dest.host_dir);
    if (rename_no_replace(from, target) != 0)
        return false;
    if (equal_folded(short_name_after_adding(dest.host_dir, host_name), dest.name))
        return true;
    // Another long name of this directory holds that alias: the item goes back.
    before_own_change(dest.host_dir);
    if (rename_no_replace(target, from) != 0)
        return true;
    note_removed(dest.host_dir, host_name);
    return false;
}

} // namespace tolvar::dos

using namespace tolvar::dos;

/* dos_same_item: 1 when both DOS paths name the same host item (device and inode of the item,
 * a link being itself), 0 when they name different items, -1 when either cannot be found. */
int dos_same_item(const char* a, const char* b)
{
    resolved_path ra, rb;
    if (resolve_path(a, path_use::existing, ra) || resolve_path(b, path_use::existing, rb))
        return -1;
    struct stat sa, sb;
    if (lstat(ra.host.c_str(), &sa) != 0 || lstat(rb.host.c_str(), &sb) != 0)
        return -1;
    return same_identity(sa, sb) ? 1 : 0;
}

/* dos_item_within: 1 when `inner`, or the deepest existing directory on its way when it does not
 * exist yet, is the host item `outer` names or lies below it (through any directory above it,
 * up to the host root); 0 otherwise, also when `outer` does not exist. */
int dos_item_within(const char* outer, const char* inner)
{
    resolved_path ro;
    if (resolve_path(outer, path_use::existing, ro))
        return 0;
    struct stat so;
    if (lstat(ro.host.c_str(), &so) != 0)
        return 0;
    resolved_path ri;
    std::string host;
    struct stat st;
    if (!resolve_path(inner, path_use::existing, ri)) {
        host = ri.host;
        if (lstat(host.c_str(), &st) == 0 && same_identity(st, so))
            return 1;
    } else {
        // The deepest existing directory on the way: cut the DOS path back one level at a time.
        std::string path = inner ? inner : "";
        for (;;) {
            size_t cut = path.find_last_of("\\/");
            if (cut == std::string::npos)
                return 0;
            path.resize(cut);
            std::string probe = path;
            if (probe.size() == 2 && probe[1] == ':')
                probe += '\\';
            if (probe.empty())
                return 0;
            if (!resolve_path(probe.c_str(), path_use::existing, ri))
                break;
        }
        host = ri.host;
        if (stat(host.c_str(), &st) == 0 && same_identity(st, so))
            return 1;
    }
    for (std::string up = parent_of(host);; up = parent_of(up)) {
        if (stat(up.c_str(), &st) == 0 && same_identity(st, so))
            return 1;
        if (up == "/")
            return 0;
    }
}

/* dos_is_mount_point: 1 when the DOS path names a directory that is the root of a mount (on
 * another device than the directory that holds it, or a bind mount); a drive's root never
 * counts. Else 0. */
int dos_is_mount_point(const char* path)
{
    resolved_path r;
    if (resolve_path(path, path_use::existing, r) || r.is_root)
        return 0;
    // The kernel says whether a directory is the root of a mount, bind mounts included; only
    // a kernel that cannot say is answered by comparing devices.
    struct statx extended;
    if (statx(AT_FDCWD, r.host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &extended) == 0 &&
        (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return S_ISDIR(extended.stx_mode) && (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) ? 1 : 0;
    struct stat item, parent;
    if (lstat(r.host.c_str(), &item) != 0 || !S_ISDIR(item.st_mode) || stat(r.host_dir.c_str(), &parent) != 0)
        return 0;
    return item.st_dev != parent.st_dev ? 1 : 0;
}

/* dos_mkdir_like: mkdir of `dest`, the new host directory taking `source`'s host name when DOS
 * sees both under the same 8.3 name and the name can be had; otherwise as mkdir makes it. Gives
 * 0, or -1 as mkdir fails. Reported as 0x3900 of the DOS path made. */
int dos_mkdir_like(const char* dest, const char* source)
{
    resolved_path rd, rs;
    if (failure f = resolve_path(dest, path_use::create, rd))
        return fail(f);
    if (rd.exists)
        return fail(dos_failure(dos_access_denied));
    std::string name;
    if (source && !resolve_path(source, path_use::existing, rs) && carried_name_for(rs, rd, name) &&
        !is_copy_temporary(name)) {
        const std::string target = host_join(rd.host_dir, name);
        before_own_change(rd.host_dir);
        if (mkdir(target.c_str(), 0777) == 0) {
            if (equal_folded(short_name_after_adding(rd.host_dir, name), rd.name)) {
                note_made_directory(target);
                report_change(0x3900, rd.dos);
                return 0;
            }
            before_own_change(rd.host_dir);
            ::rmdir(target.c_str());
            note_removed(rd.host_dir, name);
        }
    }
    before_own_change(rd.host_dir);
    if (mkdir(rd.host.c_str(), 0777) != 0)
        return fail(from_host_errno(errno, true));
    note_added(rd.host_dir, rd.host_name);
    note_made_directory(rd.host);
    report_change(0x3900, rd.dos);
    return 0;
}

/* dos_copy_time: gives `dest` the last-write time of `source` (a link: its own time, nothing
 * behind it is touched). Gives 0, or -1 with the error class of the failure. Reported as
 * 0x5701. */
int dos_copy_time(const char* dest, const char* source)
{
    resolved_path rd, rs;
    if (failure f = resolve_path(dest, path_use::existing, rd))
        return fail(f);
    if (failure f = resolve_path(source, path_use::existing, rs))
        return fail(f);
    struct stat st;
    if (lstat(rs.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno));
    struct timespec times[2] = { st.st_atim, st.st_mtim };
    if (utimensat(AT_FDCWD, rd.host.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(from_host_errno(errno));
    report_change(0x5701, rd.dos);
    return 0;
}

/* dos_item_key: the host identity of the item a DOS path names (a link being itself): its
 * device and inode. 0, or -1 with ENOENT when it does not exist. */
int dos_item_key(const char* path, unsigned long long* device, unsigned long long* inode)
{
    resolved_path r;
    if (failure f = resolve_path(path, path_use::existing, r))
        return fail(f);
    struct stat st;
    if (lstat(r.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno));
    *device = static_cast<unsigned long long>(st.st_dev);
    *inode = static_cast<unsigned long long>(st.st_ino);
    return 0;
}

/* dos_file_size: the whole size of the file a DOS path names, which a search cuts to 2 GiB - 1;
 * a link gives the size of what it points to, as a search does, and a directory 0. 0, or -1
 * with ENOENT when it does not exist. */
int dos_file_size(const char* path, unsigned long long* size)
{
    resolved_path r;
    if (failure f = resolve_path(path, path_use::existing, r))
        return fail(f);
    struct stat st;
    if (stat(r.host.c_str(), &st) != 0 && lstat(r.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno));
    *size = S_ISDIR(st.st_mode) || st.st_size < 0 ? 0 : static_cast<unsigned long long>(st.st_size);
    return 0;
}
