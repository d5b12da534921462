// remove and rename.
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/attributes.h"
#include "dos/change_report.h"
#include "dos/host_names.h"
#include "dos/name_cache.h"
#include "dos/resolve.h"

using namespace tolvar::dos;


// remove: deletes a file; a symbolic link is removed itself. Gives 0, or -1 with ENOENT (no
// such file) or EACCES (read-only, or a directory). Reported as 0x4100.
int dos_remove(const char* path)
{
    resolved_path resolved;
    if (failure f = resolve_path(path, path_use::existing, resolved))
        return fail(f);
    if (resolved.is_root)
        return fail(dos_failure(dos_access_denied));
    // An entry a search has just listed is known with its attributes; anything else is
    // looked at now.
    struct stat st = resolved.status;
    if (!resolved.listed && lstat(resolved.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno));
    if (S_ISDIR(st.st_mode))
        return fail(dos_failure(dos_access_denied));
    if (!S_ISLNK(st.st_mode)) {
        unsigned attrib = resolved.listed ? resolved.listed_attrib : facts_of(resolved.host, resolved.host_name, st).attrib;
        if (attrib & FA_RDONLY)
            return fail(dos_failure(dos_access_denied));
    }
    before_own_change(resolved.host_dir);
    if (unlink(resolved.host.c_str()) != 0)
        return fail(from_host_errno(errno));
    note_removed(resolved.host_dir, resolved.host_name);
    report_change(0x4100, resolved.dos);
    return 0;
}

// rename: renames or moves a file or directory on one drive; the new name is made as DOS
// makes it. Gives 0, or -1 with ENOENT (no such file or path, an empty new name), EACCES
// (the new name exists or is not allowed) or EXDEV (another drive). Reported as 0x5600 of
// the old path, then 0x3C00 (0x3900 for a directory) of the new one.
int dos_rename(const char* oldname, const char* newname)
{
    resolved_path from;
    if (failure f = resolve_rename_source(oldname, newname, from))
        return fail(f);
    resolved_path to;
    if (failure f = resolve_path(newname, path_use::create, to))
        return fail(f);
    // A new name without a drive lies on the current drive, which may be another one.
    if (to.drive != from.drive)
        return fail(dos_failure(dos_not_same_device));
    if (to.exists)
        return fail(dos_failure(dos_access_denied));
    struct stat st;
    if (lstat(from.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno));
    before_own_change(from.host_dir);
    before_own_change(to.host_dir);
    if (rename_no_replace(from.host, to.host) != 0)
        return fail(from_host_errno(errno, true));
    note_removed(from.host_dir, from.host_name);
    note_added(to.host_dir, to.host_name);
    if (S_ISDIR(st.st_mode))
        forget_directory(from.host);
    report_change(0x5600, from.dos);
    bool directory = S_ISDIR(st.st_mode);
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        directory = stat(to.host.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    report_change(directory ? 0x3900 : 0x3C00, to.dos);
    return 0;
}
