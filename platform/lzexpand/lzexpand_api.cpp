// LZStart, LZOpenFile, CopyLZFile, LZClose and LZDone over the DOS file services.
//
// A destination opened for creating is never touched before the copy is whole: the copy goes
// into a temporary file in the destination's host directory, and only a copy whose every
// write and close succeeded is renamed into place, in one rename. Anything that fails removes
// the temporary file, so an existing destination stays as it was.
#include <lzexpand.h>
#include <dos_runtime.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/limits.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/attributes.h"
#include "dos/change_report.h"
#include "dos/dos_error.h"
#include "dos/file_handles.h"
#include "dos/host_names.h"
#include "dos/name_cache.h"
#include "dos/resolve.h"
#include "dos/short_names.h"
#include "lzexpand/lz_copy.h"

namespace tolvar::lzexpand {

namespace {

// A link (to a directory, a file or nothing) opened for reading: the copy makes the same link
// at the destination instead of reading through it. Such sources get handles of their own, far above the DOS
// file handles.
constexpr HFILE first_link_handle = 0x40000000;

// A source that is not read but made again at the destination: a link (its target), or a
// FIFO, socket or device node (its type and device number); with the host and DOS paths it was
// opened by, for the host name a new item carries.
struct node_source {
    std::string target;
    mode_t mode = 0;        // 0 for a link
    dev_t device = 0;
    std::string host;
    std::string dos;
};

std::map<HFILE, node_source>& link_sources()
{
    static std::map<HFILE, node_source> table;
    return table;
}

// A destination opened for creating: the temporary file the copy goes into, and where it is
// to end up. The temporary file has no name at all where the file system allows it
// (O_TMPFILE), else a name that listings never show. Such handles lie above the links'.
constexpr HFILE first_pending_handle = 0x50000000;

struct pending_destination {
    int fd = -1;
    bool unnamed = false;           // an O_TMPFILE inode, linked in only when whole
    std::string temporary;          // host path of a named temporary file
    dos::resolved_path dest;        // the destination as it was resolved when opened
    std::shared_ptr<const dos::directory_handle> dir;  // its directory held open, when it is
    bool carry = false;             // OF_CARRYNAME: a new item takes the source's host name
    bool committed = false;
};

std::map<HFILE, pending_destination>& pending_destinations()
{
    static std::map<HFILE, pending_destination> table;
    return table;
}

// A fresh name for a temporary item in `host_dir`; `make` makes the item under it and gives
// false with errno set when it cannot (EEXIST: another name is tried).
template <typename Make>
bool with_temporary_name(const std::string& host_dir, std::string& path, Make make)
{
    static unsigned long serial;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        unsigned long seed = (static_cast<unsigned long>(::getpid()) << 20) ^ (++serial * 2654435761UL) ^
                             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&path) >> 4);
        std::string name(dos::copy_temporary_prefix);
        for (int i = 0; i < 6; ++i, seed /= 36)
            name += letters[seed % 36];
        path = dos::host_join(host_dir, name);
        if (make(path))
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

// Gives the unnamed file behind `fd` the name `path`; false with errno when it cannot.
// Straight from the descriptor where the kernel lets this process do so (it spares a walk
// through /proc), else through /proc; a kernel that refuses the first way is asked only once.
// `path` is relative to the directory open as `dir_fd` (AT_FDCWD: an absolute path).
bool link_unnamed(int fd, int dir_fd, const std::string& path)
{
    static bool by_descriptor = true;
    if (by_descriptor) {
        if (::linkat(fd, "", dir_fd, path.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        // Refused for want of a capability (ENOENT, as a missing directory also says) or not
        // known to the kernel: the other way decides.
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return false;
    }
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, dir_fd, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    by_descriptor = false;
    return true;
}

// Opens a destination for creating: checked as DOS checks it, then a temporary file beside it.
HFILE open_pending(LPSTR lpFileName, OFSTRUCT* info, bool carry)
{
    pending_destination pending;
    pending.carry = carry;
    dos::resolved_path& dest = pending.dest;
    auto refuse = [&](dos::failure f) {
        dos::fail(f);
        info->nErrCode = static_cast<UINT>(f.code);
        return LZERROR_BADINHANDLE;
    };
    std::memset(info, 0, sizeof *info);
    info->cBytes = sizeof *info;
    if (dos::failure f = dos::resolve_path(lpFileName, dos::path_use::create, dest))
        return refuse(f);
    std::snprintf(info->szPathName, sizeof info->szPathName, "%s", dest.dos.c_str());
    if (dest.is_root)
        return refuse(dos::dos_failure(dos::dos_access_denied));
    if (dest.exists) {
        struct stat st;
        if (::lstat(dest.host.c_str(), &st) != 0)
            return refuse(dos::from_host_errno(errno));
        struct stat target;
        if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(dest.host.c_str(), &target) == 0 && S_ISDIR(target.st_mode)))
            return refuse(dos::dos_failure(dos::dos_access_denied));
        if (!S_ISLNK(st.st_mode) && (dos::facts_of(dest.host, dest.host_name, st).attrib & FA_RDONLY))
            return refuse(dos::dos_failure(dos::dos_access_denied));
        // A link is replaced as one item, but a read-only file behind it still says no, as it
        // does to every other opening for writing.
        if (S_ISLNK(st.st_mode) && ::stat(dest.host.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
            !(target.st_mode & S_IWUSR))
            return refuse(dos::dos_failure(dos::dos_access_denied));
    }
    // A directory the services have just made is held open: no walk of its path again.
    if (dest.has_dir_status)
        pending.dir = dos::directory_handle_of(dest.host_dir, dest.dir_status);
    pending.fd = pending.dir ? ::openat(pending.dir->fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                             : ::open(dest.host_dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    pending.unnamed = pending.fd >= 0;
    if (!pending.unnamed) {
        with_temporary_name(dest.host_dir, pending.temporary, [&](const std::string& path) {
            pending.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            return pending.fd >= 0;
        });
        if (pending.fd < 0) {
            pending.temporary.clear();
            return refuse(dos::from_host_errno(errno));
        }
    }
    // Held while it is written: a named temporary nobody holds is a killed copy's leftover,
    // which the next reading of its directory removes (a file system without locks keeps it).
    ::flock(pending.fd, LOCK_EX);
    auto& table = pending_destinations();
    HFILE handle = first_pending_handle;
    while (table.count(handle))
        ++handle;
    table.emplace(handle, std::move(pending));
    return handle;
}

void discard(pending_destination& pending)
{
    if (pending.fd >= 0)
        ::close(pending.fd);
    pending.fd = -1;
    if (!pending.committed && !pending.temporary.empty())
        ::unlink(pending.temporary.c_str());
    pending.temporary.clear();
}

long write_failure(int error)
{
    return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? LZERROR_WRITE : LZERROR_BADOUTHANDLE;
}

// The host name a new destination takes from its source: the source's own host name when DOS
// sees the source under the destination's 8.3 name. Empty when there is none to take.
// The source's host path is the one it was opened by, and its 8.3 name the one of the DOS path
// it was opened by; else the descriptor's own path, and the name its directory shows now.
std::string carried_name(int source_fd, const std::string* source_host, const std::string* source_dos,
                         const dos::resolved_path& dest)
{
    std::string host, shown;
    if (source_host && !source_host->empty() && (*source_host)[0] == '/') {
        host = *source_host;
        if (source_dos && source_dos->find('\\') != std::string::npos)
            shown = source_dos->substr(source_dos->find_last_of('\\') + 1);
    } else {
        char proc[64], buffer[PATH_MAX];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", source_fd);
        const ssize_t length = ::readlink(proc, buffer, sizeof buffer);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer || buffer[0] != '/')
            return std::string();
        host.assign(buffer, static_cast<size_t>(length));
    }
    const size_t slash = host.find_last_of('/');
    const std::string dir = slash == 0 ? std::string("/") : host.substr(0, slash);
    const std::string name = host.substr(slash + 1);
    if (name.empty() || dos::is_copy_temporary(name))
        return std::string();
    if (shown.empty())
        shown = dos::short_name_in(dir, name, false);
    if (!dos::equal_folded(shown, dest.name))
        return std::string();
    return name;
}

// Puts the finished temporary file where the destination is to be: over the destination's own
// host item when it exists, else under the carried host name or the name DOS makes.
long commit(pending_destination& pending, int source_fd, const struct stat* source_status,
            const std::string* source_host = nullptr, const std::string* source_dos = nullptr)
{
    dos::resolved_path& dest = pending.dest;
    std::string carried;
    bool carrying = pending.carry && !dest.exists && (source_fd >= 0 || source_host);
    if (carrying) {
        carried = carried_name(source_fd, source_host, source_dos, dest);
        carrying = !carried.empty();
        if (carried == dest.host_name)
            carried.clear();
    }
    // A file carries what it has: its mode (execute bits, read-only), owner where the user may
    // set it, DOS attributes and last-write time, also when it replaces another.
    if (source_fd >= 0 && source_status) {
        // A new file already has this process's owner and the mode its creation gave it; only
        // what differs is set.
        static const mode_t created = [] {
            mode_t mask = ::umask(022);
            ::umask(mask);
            return static_cast<mode_t>(0666 & ~mask);
        }();
        static const uid_t user = ::geteuid();
        static const gid_t group = ::getegid();
        if (source_status->st_uid != user || source_status->st_gid != group)
            ::fchown(pending.fd, source_status->st_uid, source_status->st_gid);
        if ((source_status->st_mode & 07777) != created)
            ::fchmod(pending.fd, source_status->st_mode & 07777);
        char attributes[64];
        const ssize_t length = ::fgetxattr(source_fd, "user.DOSATTRIB", attributes, sizeof attributes);
        if (length > 0)
            ::fsetxattr(pending.fd, "user.DOSATTRIB", attributes, static_cast<size_t>(length), 0);
        struct timespec times[2] = { source_status->st_atim, source_status->st_mtim };
        ::futimens(pending.fd, times);
    }
    if (dest.exists && ::fsync(pending.fd) != 0) {
        int error = errno;
        discard(pending);
        return write_failure(error);
    }
    if (pending.unnamed) {
        // A name first (the fd must be open for that), then the close.
        std::string placed;
        bool replacing = dest.exists;
        dos::before_own_change(dest.host_dir);
        if (replacing) {
            if (!with_temporary_name(dest.host_dir, placed,
                                     [&](const std::string& path) { return link_unnamed(pending.fd, AT_FDCWD, path); })) {
                discard(pending);
                return LZERROR_BADOUTHANDLE;
            }
            pending.temporary = placed;
        } else if (!carried.empty() && (pending.dir ? link_unnamed(pending.fd, pending.dir->fd, carried)
                                                    : link_unnamed(pending.fd, AT_FDCWD, dos::host_join(dest.host_dir, carried)))) {
            placed = dos::host_join(dest.host_dir, carried);
            if (!dos::equal_folded(dos::short_name_after_adding(dest.host_dir, carried), dest.name)) {
                // Another long name of this directory holds that alias: made as DOS makes it,
                // by a rename (a file that has had a name cannot be linked in again).
                dos::before_own_change(dest.host_dir);
                dos::note_removed(dest.host_dir, carried);
                if (::renameat2(AT_FDCWD, placed.c_str(), AT_FDCWD, dest.host.c_str(), RENAME_NOREPLACE) != 0) {
                    ::unlink(placed.c_str());
                    discard(pending);
                    return LZERROR_BADOUTHANDLE;
                }
                placed = dest.host;
                dos::note_added(dest.host_dir, dest.host_name);
            }
        }
        if (!replacing && placed.empty()) {
            if (!(pending.dir ? link_unnamed(pending.fd, pending.dir->fd, dest.host_name)
                              : link_unnamed(pending.fd, AT_FDCWD, dest.host))) {
                discard(pending);
                return LZERROR_BADOUTHANDLE;
            }
            placed = dest.host;
            dos::note_added(dest.host_dir, dest.host_name);
        }
        int fd = pending.fd;
        pending.fd = -1;
        if (::close(fd) != 0) {
            int error = errno;
            if (!replacing)
                ::unlink(placed.c_str());
            dos::forget_directory(dest.host_dir);
            discard(pending);
            return write_failure(error);
        }
        if (replacing) {
            if (::rename(placed.c_str(), dest.host.c_str()) != 0) {
                discard(pending);
                return LZERROR_BADOUTHANDLE;
            }
            dos::forget_directory(dest.host_dir);
        }
        pending.committed = true;
        pending.temporary.clear();
        dos::report_change(0x3C00, dest.dos);
        return 0;
    }
    int fd = pending.fd;
    pending.fd = -1;
    if (::close(fd) != 0) {
        int error = errno;
        discard(pending);
        return write_failure(error);
    }
    dos::before_own_change(dest.host_dir);
    if (dest.exists) {
        if (::rename(pending.temporary.c_str(), dest.host.c_str()) != 0) {
            discard(pending);
            return LZERROR_BADOUTHANDLE;
        }
        dos::forget_directory(dest.host_dir);
    } else if (!carried.empty() && dos::place_under_host_name(pending.temporary, dest, carried)) {
        // Seen under the name that was asked for.
    } else {
        dos::before_own_change(dest.host_dir);
        if (::renameat2(AT_FDCWD, pending.temporary.c_str(), AT_FDCWD, dest.host.c_str(), RENAME_NOREPLACE) != 0) {
            discard(pending);
            return LZERROR_BADOUTHANDLE;
        }
        dos::note_added(dest.host_dir, dest.host_name);
    }
    pending.committed = true;
    pending.temporary.clear();
    dos::report_change(0x3C00, dest.dos);
    return 0;
}

bool node_source_of(const char* dos_path, node_source& node)
{
    // The lookup's own status tells a link or a special file (a lookup of the entry a search
    // has just listed costs nothing); such a source is never opened, so a FIFO cannot block.
    dos::resolved_path source;
    if (dos::resolve_path(dos_path, dos::path_use::existing, source) || !source.exists || source.is_root)
        return false;
    const mode_t mode = source.status.st_mode;
    node.host = source.host;
    node.dos = source.dos;
    if (S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode)) {
        node.mode = mode;
        node.device = source.status.st_rdev;
        return true;
    }
    if (!S_ISLNK(mode))
        return false;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(source.host.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return false;
    node.target.assign(buffer, static_cast<size_t>(length));
    return true;
}

// The host path behind an open descriptor.
bool descriptor_path(int fd, std::string& path)
{
    char link[64], buffer[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer || buffer[0] != '/')
        return false;
    path.assign(buffer, static_cast<size_t>(length));
    return true;
}

// Puts a link with `target` where the destination file is, in one rename, so the destination
// is never missing.
long make_link_at(HFILE destination, const std::string& target)
{
    const int fd = dos::host_descriptor(destination);
    std::string path;
    if (fd < 0 || !descriptor_path(fd, path))
        return LZERROR_BADOUTHANDLE;
    // The link is made under a name nobody uses; a file that has one of these names is not
    // ours to remove.
    std::string temporary;
    for (unsigned attempt = 0;; ++attempt) {
        temporary = path + ".lzlink~" + (attempt ? std::to_string(attempt) : std::string());
        if (::symlink(target.c_str(), temporary.c_str()) == 0)
            break;
        if (errno != EEXIST || attempt >= 100)
            return (errno == ENOSPC || errno == EDQUOT) ? LZERROR_WRITE : LZERROR_BADOUTHANDLE;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return LZERROR_BADOUTHANDLE;
    }
    return 0;
}

// The same link, FIFO, socket or device node in place of a pending destination's temporary
// file; a new one takes the source's host name as a copied file does.
long make_node_pending(pending_destination& pending, const node_source& node)
{
    ::close(pending.fd);
    pending.fd = -1;
    if (!pending.temporary.empty())
        ::unlink(pending.temporary.c_str());
    pending.temporary.clear();
    pending.unnamed = false;
    if (!with_temporary_name(pending.dest.host_dir, pending.temporary, [&](const std::string& path) {
            if (node.mode == 0)
                return ::symlink(node.target.c_str(), path.c_str()) == 0;
            return ::mknod(path.c_str(), (node.mode & S_IFMT) | (node.mode & 07777), node.device) == 0;
        })) {
        int error = errno;
        pending.temporary.clear();
        if (node.mode != 0 && (error == EPERM || error == EACCES || error == EOPNOTSUPP || error == EINVAL))
            return LZERROR_SPECIAL;
        return write_failure(error);
    }
    pending.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return commit(pending, -1, nullptr, &node.host, &node.dos);
}

} // namespace

} // namespace tolvar::lzexpand

using namespace tolvar::lzexpand;

/* LZStart: prepares for CopyLZFile. Nothing needs preparing here; returns 1. */
int WINAPI LZStart(void) { return 1; }

/* LZDone: ends what LZStart began; nothing to undo. */
void WINAPI LZDone(void) {}

/* LZOpenFile: opens a file as OpenFile does (OF_READ, OF_EXIST and the rest, with the same
 * change reports), for CopyLZFile. OF_CREATE checks the destination as DOS would (a read-only
 * file or a directory is refused with access denied) and leaves it alone: the copy goes into a
 * temporary file that CopyLZFile puts in its place once it is whole. Returns the file handle (for OF_EXIST, OpenFile's
 * non-negative result when the path can be opened), or LZERROR_BADINHANDLE when it cannot be
 * opened. A link opened for reading gives a handle that copies the link itself. */
HFILE WINAPI LZOpenFile(LPSTR lpFileName, OFSTRUCT FAR* lpReOpenBuf, UINT wStyle)
{
    if (!lpFileName)
        return LZERROR_BADINHANDLE;
    OFSTRUCT local;
    if (!lpReOpenBuf)
        lpReOpenBuf = &local;
    const UINT actions = OF_CREATE | OF_EXIST | OF_DELETE | OF_PARSE;
    node_source node;
    if (!(wStyle & actions) && (wStyle & 3) == OF_READ && node_source_of(lpFileName, node)) {
        auto& links = link_sources();
        HFILE handle = first_link_handle;
        while (links.count(handle))
            ++handle;
        links.emplace(handle, std::move(node));
        std::memset(lpReOpenBuf, 0, sizeof *lpReOpenBuf);
        lpReOpenBuf->cBytes = sizeof *lpReOpenBuf;
        std::snprintf(lpReOpenBuf->szPathName, sizeof lpReOpenBuf->szPathName, "%s", lpFileName);
        return handle;
    }
    if ((wStyle & OF_CREATE) && !(wStyle & (OF_EXIST | OF_DELETE | OF_PARSE)))
        return open_pending(lpFileName, lpReOpenBuf, (wStyle & OF_CARRYNAME) != 0);
    HFILE file = OpenFile(lpFileName, lpReOpenBuf, wStyle);
    return file == HFILE_ERROR ? LZERROR_BADINHANDLE : file;
}

/* CopyLZFile: copies the whole source to the destination, expanding a source in the COMPRESS
 * form. Returns the bytes written (at most 2^31 - 1), or LZERROR_BADINHANDLE /
 * LZERROR_BADOUTHANDLE for a handle that is not open, LZERROR_READ for a source that cannot be
 * read, is damaged or cut short, or is not a regular file or a link, LZERROR_WRITE when the
 * disk (or quota, or file-size limit) is full, LZERROR_GLOBALLOC when memory runs out. */
LONG WINAPI CopyLZFile(HFILE hfSource, HFILE hfDest)
{
    auto pending = pending_destinations().find(hfDest);
    if (pending != pending_destinations().end()) {
        pending_destination& p = pending->second;
        if (p.fd < 0 || p.committed)
            return LZERROR_BADOUTHANDLE;
        auto link = link_sources().find(hfSource);
        if (link != link_sources().end()) {
            long result = make_node_pending(p, link->second);
            if (result < 0)
                discard(p);
            return static_cast<LONG>(result);
        }
        const int source = tolvar::dos::host_descriptor(hfSource);
        if (source < 0) {
            discard(p);
            return LZERROR_BADINHANDLE;
        }
        struct stat source_status, dest_status;
        if (const struct stat* opened = tolvar::dos::fresh_status_of(hfSource)) {
            source_status = *opened;
        } else if (::fstat(source, &source_status) != 0) {
            discard(p);
            return LZERROR_READ;
        }
        // Never a copy onto the source's own host file.
        if (p.dest.exists && ::lstat(p.dest.host.c_str(), &dest_status) == 0 &&
            dest_status.st_dev == source_status.st_dev && dest_status.st_ino == source_status.st_ino) {
            discard(p);
            return LZERROR_BADOUTHANDLE;
        }
        long copied = copy_descriptors(source, p.fd, &source_status);
        if (copied < 0) {
            discard(p);
            return static_cast<LONG>(copied);
        }
        long committed = commit(p, source, &source_status, tolvar::dos::host_path_of(hfSource),
                                tolvar::dos::dos_path_of(hfSource));
        return static_cast<LONG>(committed < 0 ? committed : copied);
    }
    auto link = link_sources().find(hfSource);
    if (link != link_sources().end()) {
        if (link->second.mode != 0)
            return LZERROR_SPECIAL;
        return static_cast<LONG>(make_link_at(hfDest, link->second.target));
    }
    const int source = tolvar::dos::host_descriptor(hfSource);
    if (source < 0)
        return LZERROR_BADINHANDLE;
    const int dest = tolvar::dos::host_descriptor(hfDest);
    if (dest < 0)
        return LZERROR_BADOUTHANDLE;
    return static_cast<LONG>(copy_descriptors(source, dest));
}

/* LZSetYieldProc: the procedure a long copy calls between blocks. */
void WINAPI LZSetYieldProc(LZYIELDPROC lpProc)
{
    set_yield_hook(reinterpret_cast<yield_hook>(lpProc));
}

/* LZClose: closes a handle LZOpenFile gave. */
void WINAPI LZClose(HFILE hf)
{
    if (link_sources().erase(hf))
        return;
    auto pending = pending_destinations().find(hf);
    if (pending != pending_destinations().end()) {
        discard(pending->second);
        pending_destinations().erase(pending);
        return;
    }
    if (hf >= 0)
        _lclose(hf);
}
