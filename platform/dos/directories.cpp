// Directories and drives: mkdir, rmdir, chdir, getcwd, getcurdir, getdisk, setdisk.
//
// Each drive has its own current directory, kept in the drive table as 8.3 names; the host
// process's own working directory is never used.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "dos/change_report.h"
#include "dos/drive_table.h"
#include "dos/name_cache.h"
#include "dos/resolve.h"

using namespace tolvar::dos;

namespace {

// "\dir\sub" of a canonical DOS path "c:\dir\sub".
std::string directory_part(const std::string& dos) { return dos.substr(2); }

bool is_current_directory(const resolved_path& resolved)
{
    const drive_info* info = find_drive(resolved.drive);
    return info && info->directory == directory_part(resolved.dos);
}

} // namespace

// mkdir: makes a directory, its name made as DOS makes it (8.3, lower case). Gives 0, or -1
// with EACCES (the name exists, or holds characters DOS does not allow) or ENOENT (no such
// path, or an empty name). Reported as 0x3900.
int dos_mkdir(const char* path)
{
    resolved_path resolved;
    if (failure f = resolve_path(path, path_use::create, resolved))
        return fail(f);
    if (resolved.exists)
        return fail(dos_failure(dos_access_denied));
    before_own_change(resolved.host_dir);
    if (mkdir(resolved.host.c_str(), 0777) != 0)
        return fail(from_host_errno(errno, true));
    note_added(resolved.host_dir, resolved.host_name);
    note_made_directory(resolved.host);
    report_change(0x3900, resolved.dos);
    return 0;
}

// rmdir: removes an empty directory; a symbolic link is removed itself, never what it points
// to. Gives 0, or -1 with ENOENT (no such directory) or EACCES (not empty, a root, or the
// current directory of its drive). Reported as 0x3A00.
int dos_rmdir(const char* path)
{
    resolved_path resolved;
    if (failure f = resolve_path(path, path_use::existing, resolved))
        return fail(f.code == dos_file_not_found ? dos_failure(dos_path_not_found) : f);
    if (resolved.is_root)
        return fail(dos_failure(dos_access_denied));
    struct stat st;
    if (lstat(resolved.host.c_str(), &st) != 0)
        return fail(from_host_errno(errno, true));
    before_own_change(resolved.host_dir);
    if (S_ISLNK(st.st_mode)) {
        if (unlink(resolved.host.c_str()) != 0)
            return fail(from_host_errno(errno, true));
    } else {
        if (!S_ISDIR(st.st_mode))
            return fail(dos_failure(dos_path_not_found));
        if (is_current_directory(resolved))
            return fail(dos_failure(dos_current_directory));
        if (rmdir(resolved.host.c_str()) != 0)
            return fail(from_host_errno(errno, true));
        forget_directory(resolved.host);
    }
    note_removed(resolved.host_dir, resolved.host_name);
    report_change(0x3A00, resolved.dos);
    return 0;
}

// chdir: makes a directory the current directory of its drive; the current drive stays
// as it is, also when the path names another drive. Gives 0, or -1 with ENOENT.
int dos_chdir(const char* path)
{
    resolved_path resolved;
    if (!path || !*path || resolve_path(path, path_use::existing, resolved))
        return fail(dos_failure(dos_path_not_found));
    // The lookup's own status serves unless the entry is a link (or a root, which has none).
    struct stat st = resolved.status;
    if ((resolved.is_root || S_ISLNK(st.st_mode)) && stat(resolved.host.c_str(), &st) != 0)
        return fail(dos_failure(dos_path_not_found));
    if (!S_ISDIR(st.st_mode))
        return fail(dos_failure(dos_path_not_found));
    find_drive_for_update(resolved.drive)->directory = directory_part(resolved.dos);
    return 0;
}

// getcwd: the current drive and its current directory ("c:\dir"). With a null buffer, one
// of `buflen` bytes is allocated with malloc. Gives the buffer, or null with ERANGE when it
// is too small.
char* dos_getcwd(char* buf, int buflen)
{
    const drive_info* info = find_drive(current_drive());
    std::string text = std::string(1, static_cast<char>('a' + current_drive())) + ":" +
                       (info ? info->directory : std::string("\\"));
    if (buflen <= 0 || text.size() + 1 > static_cast<size_t>(buflen)) {
        errno = ERANGE;
        return nullptr;
    }
    if (!buf) {
        buf = static_cast<char*>(std::malloc(static_cast<size_t>(buflen)));
        if (!buf) {
            errno = ENOMEM;
            return nullptr;
        }
    }
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return buf;
}

// getcurdir: the current directory of a drive (0 the current drive, 1 A:) without drive and
// leading backslash, into at least MAXDIR bytes. Gives 0, or -1 for an unmapped drive.
int getcurdir(int drive, char* directory)
{
    int index = drive == 0 ? current_drive() : drive - 1;
    const drive_info* info = find_drive(index);
    if (!info)
        return fail(dos_failure(dos_invalid_drive));
    std::string text = info->directory.substr(1);
    size_t length = text.size() < MAXDIR - 1 ? text.size() : MAXDIR - 1;
    std::memcpy(directory, text.data(), length);
    directory[length] = 0;
    return 0;
}

// getdisk: the current drive, 0 for A:.
int getdisk(void) { return current_drive(); }

// setdisk: makes a drive current (0 for A:); an unmapped drive leaves the current one. Gives
// the number of drive letters.
int setdisk(int drive)
{
    set_current_drive(drive);
    return drive_count;
}
