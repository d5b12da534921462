// Moves that rename, and removals that take only what a copy read: dos_item_state,
// dos_same_state, dos_move_item, dos_remove_if_same, dos_rmdir_if_same.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/attributes.h"
#include "dos/change_report.h"
#include "dos/host_names.h"
#include "dos/name_cache.h"
#include "dos/resolve.h"
#include "dos/short_names.h"

using namespace tolvar::dos;

namespace {

void fill_state(const struct stat& st, struct dos_item_state* state)
{
    state->device = static_cast<unsigned long long>(st.st_dev);
    state->inode = static_cast<unsigned long long>(st.st_ino);
    state->size = static_cast<unsigned long long>(st.st_size);
    state->modified_sec = st.st_mtim.tv_sec;
    state->modified_nsec = st.st_mtim.tv_nsec;
    state->changed_sec = st.st_ctim.tv_sec;
    state->changed_nsec = st.st_ctim.tv_nsec;
    state->mode = st.st_mode;
}

// The two signatures of the compressed form (SZDD, and the QBasic variant), which a move of a
// single file writes out expanded rather than renaming it.
bool compressed_file(const std::string& host)
{
    static const unsigned char szdd[8] = { 0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33 };
    static const unsigned char qbasic[8] = { 0x53, 0x5A, 0x20, 0x88, 0xF0, 0x27, 0x33, 0xD1 };
    int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[8];
    ssize_t got = pread(fd, head, sizeof head, 0);
    close(fd);
    return got == 8 && (std::memcmp(head, szdd, 8) == 0 || std::memcmp(head, qbasic, 8) == 0);
}

int rename_checked(const std::string& from, const std::string& to, bool replace)
{
    return replace ? std::rename(from.c_str(), to.c_str()) : rename_no_replace(from, to);
}

// Opens the directory that holds an entry, for a check and a removal relative to it.
int open_holder(const resolved_path& r)
{
    return open(r.host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

int dos_item_state(const char* path, struct dos_item_state* state)
{
    resolved_path r;
    if (failure f = resolve_path(path, path_use::existing, r))
        return fail(f);
    struct stat st;
    if (lstat(r.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno));
    fill_state(st, state);
    return 0;
}

int dos_same_state(const struct dos_item_state* a, const struct dos_item_state* b)
{
    return a->device == b->device && a->inode == b->inode && a->size == b->size &&
           a->modified_sec == b->modified_sec && a->modified_nsec == b->modified_nsec &&
           a->changed_sec == b->changed_sec && a->changed_nsec == b->changed_nsec && a->mode == b->mode;
}

int dos_move_item(const char* source, const char* dest, unsigned flags)
{
    resolved_path from;
    if (failure f = resolve_path(source, path_use::existing, from))
        return fail(f);
    if (from.is_root)
        return fail(dos_failure(dos_access_denied));
    resolved_path to;
    if (failure f = resolve_path(dest, path_use::create, to))
        return fail(f);
    if (to.is_root)
        return fail(dos_failure(dos_access_denied));
    struct stat item, holder;
    if (lstat(from.host.c_str(), &item) != 0)
        return fail(from_host_errno(errno));
    if (stat(to.host_dir.c_str(), &holder) != 0)
        return fail(from_host_errno(errno, true));
    // One rename reaches only the same file system; a mount point is never moved as a whole.
    if (item.st_dev != holder.st_dev || dos_is_mount_point(source) == 1)
        return fail(dos_failure(dos_not_same_device));
    if ((flags & DOS_MOVE_PLAIN) && S_ISREG(item.st_mode) && compressed_file(from.host))
        return fail(dos_failure(dos_not_same_device));
    if (flags & DOS_MOVE_TEST)
        return 0;

    std::string target = to.host;
    bool replace = false;
    if (to.exists) {
        struct stat there;
        if (!(flags & DOS_MOVE_REPLACE) || lstat(to.host.c_str(), &there) != 0 || S_ISDIR(there.st_mode) ||
            S_ISDIR(item.st_mode))
            return fail(dos_failure(dos_access_denied));
        if (there.st_dev == item.st_dev && there.st_ino == item.st_ino)
            return fail(dos_failure(dos_access_denied));   // the source itself
        if (!S_ISLNK(there.st_mode) && (facts_of(to.host, to.host_name, there).attrib & FA_RDONLY))
            return fail(dos_failure(dos_access_denied));
        replace = true;
    }
    before_own_change(from.host_dir);
    before_own_change(to.host_dir);
    bool placed = false;
    // A new name that DOS sees as the source's own keeps the source's host name.
    if (!replace && equal_folded(from.name, to.name) && from.host_name != to.host_name &&
        !is_copy_temporary(from.host_name)) {
        const std::string carried = host_join(to.host_dir, from.host_name);
        if (rename_checked(from.host, carried, false) == 0) {
            note_removed(from.host_dir, from.host_name);
            if (equal_folded(short_name_after_adding(to.host_dir, from.host_name), to.name)) {
                placed = true;
                target = carried;
            } else {
                // Another long name of that directory holds the alias: made as DOS makes it.
                before_own_change(to.host_dir);
                note_removed(to.host_dir, from.host_name);
                if (rename_checked(carried, to.host, false) != 0) {
                    // Back where it came from, or at least kept under its own name.
                    if (rename_checked(carried, from.host, false) == 0)
                        note_added(from.host_dir, from.host_name);
                    return fail(from_host_errno(errno, true));
                }
                note_added(to.host_dir, to.host_name);
                placed = true;
            }
        }
    }
    if (!placed) {
        if (rename_checked(from.host, target, replace) != 0)
            return fail(errno == EXDEV ? dos_failure(dos_not_same_device) : from_host_errno(errno, true));
        note_removed(from.host_dir, from.host_name);
        if (!replace)
            note_added(to.host_dir, to.host_name);
        else
            forget_directory(to.host_dir);
    }
    if (S_ISDIR(item.st_mode))
        forget_directory(from.host);
    report_change(0x5600, from.dos);
    bool directory = S_ISDIR(item.st_mode);
    if (S_ISLNK(item.st_mode)) {
        struct stat behind;
        directory = stat(target.c_str(), &behind) == 0 && S_ISDIR(behind.st_mode);
    }
    report_change(directory ? 0x3900 : 0x3C00, to.dos);
    return 0;
}

// Both removals look at the entry relative to the directory they remove it from, so the check
// and the removal are of the same entry: `remove` is called with that directory's descriptor
// and the entry's status, and gives 0 or -1 (through fail).
namespace {

template <typename Remove>
int remove_checked(const char* path, Remove remove)
{
    resolved_path r;
    if (failure f = resolve_path(path, path_use::existing, r))
        return fail(f);
    if (r.is_root)
        return fail(dos_failure(dos_access_denied));
    int holder = open_holder(r);
    if (holder < 0)
        return fail(from_host_errno(errno, true));
    struct stat st;
    int result = fstatat(holder, r.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0
                     ? fail(from_host_errno(errno, true))
                     : remove(r, holder, st);
    close(holder);
    return result;
}

} // namespace

int dos_remove_if_same(const char* path, const struct dos_item_state* state)
{
    return remove_checked(path, [&](const resolved_path& r, int holder, const struct stat& st) {
        struct dos_item_state now;
        fill_state(st, &now);
        if (S_ISDIR(st.st_mode) || !dos_same_state(&now, state))
            return fail(dos_failure(dos_access_denied));
        before_own_change(r.host_dir);
        if (unlinkat(holder, r.host_name.c_str(), 0) != 0)
            return fail(from_host_errno(errno));
        note_removed(r.host_dir, r.host_name);
        report_change(0x4100, r.dos);
        return 0;
    });
}

int dos_rmdir_if_same(const char* path, const struct dos_item_state* state)
{
    return remove_checked(path, [&](const resolved_path& r, int holder, const struct stat& st) {
        if (!S_ISDIR(st.st_mode) || static_cast<unsigned long long>(st.st_dev) != state->device ||
            static_cast<unsigned long long>(st.st_ino) != state->inode)
            return fail(dos_failure(dos_access_denied));
        before_own_change(r.host_dir);
        if (unlinkat(holder, r.host_name.c_str(), AT_REMOVEDIR) != 0)
            return fail(from_host_errno(errno, true));
        forget_directory(r.host);
        note_removed(r.host_dir, r.host_name);
        report_change(0x3A00, r.dos);
        return 0;
    });
}
