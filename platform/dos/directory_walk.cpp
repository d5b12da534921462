// Directory handles for removing trees (dos_dir_open, dos_dir_enter, dos_dir_read,
// dos_dir_rewind, dos_dir_remove, dos_dir_close).
//
// Each handle holds its directory open and, except for a drive's root, the directory that
// holds it. A subdirectory is opened relative to its parent's descriptor without following a
// link, and every entry is checked and removed relative to the descriptor of its directory,
// against the device and inode its reading saw. The names are those of the directory's table
// of short names, read by path only when the path still names the open directory.
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/attributes.h"
#include "dos/change_report.h"
#include "dos/host_names.h"
#include "dos/name_cache.h"
#include "kernel/profile_temporaries.h"
#include "dos/resolve.h"
#include "dos/short_names.h"

using namespace tolvar::dos;

namespace {

constexpr size_t max_open_dirs = 512;

struct walk_entry {
    std::string host;
    std::string shown;
    struct stat status {};
};

struct open_dir {
    int fd = -1;
    int holder = -1;          // the directory that holds it; -1 for a drive's root
    std::string name;         // its host name in the holder
    struct stat self {};
    std::string host_dir;
    std::string dos_dir;
    std::vector<walk_entry> listing;
    size_t next = 0;
    bool read = false;
};

std::map<int, open_dir>& dirs()
{
    static std::map<int, open_dir> table;
    return table;
}
int last_handle = 0;

open_dir* find_dir(int handle)
{
    auto it = dirs().find(handle);
    return it == dirs().end() ? nullptr : &it->second;
}

bool same_identity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A directory that is the root of a mount, told by the kernel or, where it cannot say, by
// its device against the device of the directory that holds it.
bool mount_root(int fd, const struct stat& self, const struct stat& holder)
{
    struct statx extended;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &extended) == 0 &&
        (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return self.st_dev != holder.st_dev;
}

int add_dir(open_dir dir)
{
    if (dirs().size() >= max_open_dirs) {
        close(dir.fd);
        if (dir.holder >= 0)
            close(dir.holder);
        errno = EMFILE;
        return fail(dos_failure(dos_access_denied));
    }
    do {
        last_handle = last_handle == 0x7FFFFFFF ? 1 : last_handle + 1;
    } while (dirs().count(last_handle));
    dirs().emplace(last_handle, std::move(dir));
    return last_handle;
}

std::string parent_of(const std::string& host)
{
    size_t slash = host.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : host.substr(0, slash);
}

// Temporaries of copies that no process holds any more (a copy killed before it finished):
// removed before the directory itself, so that they never keep it from going.
void remove_dead_temporaries(int fd)
{
    int listing = dup(fd);
    DIR* d = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0)
            close(listing);
        return;
    }
    rewinddir(d);
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d))
        if (is_copy_temporary(e->d_name))
            names.push_back(e->d_name);
    closedir(d);
    remove_dead_copy_temporaries(fd, names);
}

} // namespace

int dos_dir_open(const char* path)
{
    resolved_path r;
    if (failure f = resolve_path(path, path_use::existing, r))
        return fail(f.code == dos_file_not_found ? dos_failure(dos_path_not_found) : f);
    open_dir dir;
    dir.host_dir = r.host;
    dir.dos_dir = r.dos;
    if (r.is_root) {
        dir.fd = open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir.fd < 0)
            return fail(from_host_errno(errno, true));
        fstat(dir.fd, &dir.self);
        return add_dir(std::move(dir));
    }
    dir.holder = open(r.host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.holder < 0)
        return fail(from_host_errno(errno, true));
    dir.name = r.host_name;
    dir.fd = openat(dir.holder, r.host_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat holder;
    if (dir.fd < 0 || fstat(dir.fd, &dir.self) != 0 || fstat(dir.holder, &holder) != 0 ||
        mount_root(dir.fd, dir.self, holder)) {
        int error = errno;
        if (dir.fd >= 0)
            close(dir.fd);
        close(dir.holder);
        // A link or a file in the directory's place, or another file system, is never walked.
        return fail(error == ENOENT ? dos_failure(dos_path_not_found) : dos_failure(dos_access_denied));
    }
    return add_dir(std::move(dir));
}

int dos_dir_enter(int handle, const char* name)
{
    open_dir* parent = find_dir(handle);
    if (!parent || !name)
        return fail(dos_failure(dos_invalid_handle));
    const walk_entry* found = nullptr;
    for (const auto& e : parent->listing)
        if (equal_folded(e.shown, name))
            found = &e;
    if (!found)
        return fail(dos_failure(dos_path_not_found));
    open_dir dir;
    dir.holder = dup(parent->fd);
    if (dir.holder < 0)
        return fail(from_host_errno(errno, true));
    dir.name = found->host;
    dir.host_dir = host_join(parent->host_dir, found->host);
    dir.dos_dir = dos_join(parent->dos_dir, found->shown);
    dir.fd = openat(parent->fd, found->host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir.fd < 0 || fstat(dir.fd, &dir.self) != 0 || !same_identity(dir.self, found->status) ||
        mount_root(dir.fd, dir.self, parent->self)) {
        if (dir.fd >= 0)
            close(dir.fd);
        close(dir.holder);
        return fail(dos_failure(dos_access_denied));
    }
    return add_dir(std::move(dir));
}

int dos_dir_read(int handle, struct ffblk* found)
{
    open_dir* dir = find_dir(handle);
    if (!dir || !found)
        return fail(dos_failure(dos_invalid_handle));
    if (!dir->read) {
        dir->read = true;
        dir->next = 0;
        dir->listing.clear();
        // The names come from the table of the path only while that path is this directory.
        struct stat by_path;
        if (stat(dir->host_dir.c_str(), &by_path) != 0 || !same_identity(by_path, dir->self))
            return fail(dos_failure(dos_access_denied));
        auto table = directory_table(dir->host_dir);
        if (!table)
            return fail(from_host_errno(errno, true));
        for (const auto& e : table->entries) {
            if (e.host.empty() || tolvar::kernel::is_profile_temporary(e.host))
                continue;
            walk_entry w;
            w.host = std::string(e.host);
            w.shown = std::string(e.shown);
            if (fstatat(dir->fd, w.host.c_str(), &w.status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            dir->listing.push_back(std::move(w));
        }
    }
    while (dir->next < dir->listing.size()) {
        const walk_entry& e = dir->listing[dir->next++];
        entry_facts facts = facts_in(dir->fd, host_join(dir->host_dir, e.host), e.host, e.status);
        std::memset(found, 0, sizeof *found);
        found->ff_attrib = static_cast<char>(facts.attrib);
        found->ff_ftime = facts.time;
        found->ff_fdate = facts.date;
        found->ff_fsize = facts.size;
        size_t length = e.shown.size() < 12 ? e.shown.size() : 12;
        std::memcpy(found->ff_name, e.shown.data(), length);
        found->ff_name[length] = 0;
        return 0;
    }
    return fail(dos_failure(dos_no_more_files));
}

void dos_dir_rewind(int handle)
{
    if (open_dir* dir = find_dir(handle))
        dir->read = false;
}

int dos_dir_remove(int handle, const char* name)
{
    open_dir* dir = find_dir(handle);
    if (!dir || !name)
        return fail(dos_failure(dos_invalid_handle));
    const walk_entry* found = nullptr;
    for (const auto& e : dir->listing)
        if (equal_folded(e.shown, name))
            found = &e;
    if (!found)
        return fail(dos_failure(dos_file_not_found));
    struct stat now;
    if (fstatat(dir->fd, found->host.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(from_host_errno(errno));
    if (S_ISDIR(now.st_mode) || !same_identity(now, found->status))
        return fail(dos_failure(dos_access_denied));
    before_own_change(dir->host_dir);
    if (unlinkat(dir->fd, found->host.c_str(), 0) != 0)
        return fail(from_host_errno(errno));
    note_removed(dir->host_dir, found->host);
    report_change(0x4100, dos_join(dir->dos_dir, found->shown));
    return 0;
}

int dos_dir_close(int handle, int remove_it)
{
    auto it = dirs().find(handle);
    if (it == dirs().end())
        return fail(dos_failure(dos_invalid_handle));
    open_dir dir = std::move(it->second);
    dirs().erase(it);
    int result = 0;
    if (remove_it) {
        remove_dead_temporaries(dir.fd);
        struct stat now;
        if (dir.holder < 0) {
            result = fail(dos_failure(dos_access_denied));
        } else if (fstatat(dir.holder, dir.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
            result = fail(from_host_errno(errno, true));
        } else if (!S_ISDIR(now.st_mode) || !same_identity(now, dir.self)) {
            result = fail(dos_failure(dos_access_denied));
        } else {
            const std::string holder_dir = parent_of(dir.host_dir);
            before_own_change(holder_dir);
            if (unlinkat(dir.holder, dir.name.c_str(), AT_REMOVEDIR) != 0) {
                result = fail(from_host_errno(errno, true));
            } else {
                forget_directory(dir.host_dir);
                note_removed(holder_dir, dir.name);
                report_change(0x3A00, dir.dos_dir);
            }
        }
    }
    close(dir.fd);
    if (dir.holder >= 0)
        close(dir.holder);
    return result;
}
