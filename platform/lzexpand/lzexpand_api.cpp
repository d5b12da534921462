// LZStart, LZOpenFile, CopyLZFile, LZClose and LZDone over the DOS file services.
#include <lzexpand.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/file_handles.h"
#include "dos/resolve.h"
#include "lzexpand/lz_copy.h"

namespace tolvar::lzexpand {

namespace {

// A link to a directory opened for reading: the copy makes the same link at the destination
// instead of reading through it. Such sources get handles of their own, far above the DOS
// file handles.
constexpr HFILE first_link_handle = 0x40000000;

std::map<HFILE, std::string>& link_sources()
{
    static std::map<HFILE, std::string> table;
    return table;
}

bool link_to_directory(const char* dos_path, std::string& target)
{
    std::string host;
    struct stat link_info, target_info;
    if (!dos::dos_to_host(dos_path, host) || ::lstat(host.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode) ||
        ::stat(host.c_str(), &target_info) != 0 || !S_ISDIR(target_info.st_mode))
        return false;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(host.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return false;
    target.assign(buffer, static_cast<size_t>(length));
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

} // namespace

} // namespace tolvar::lzexpand

using namespace tolvar::lzexpand;

/* LZStart: prepares for CopyLZFile. Nothing needs preparing here; returns 1. */
int WINAPI LZStart(void) { return 1; }

/* LZDone: ends what LZStart began; nothing to undo. */
void WINAPI LZDone(void) {}

/* LZOpenFile: opens a file as OpenFile does (OF_READ, OF_CREATE, OF_EXIST and the rest, with
 * the same change reports), for CopyLZFile. Returns the file handle (for OF_EXIST, OpenFile's
 * non-negative result when the path can be opened), or LZERROR_BADINHANDLE when it cannot be
 * opened. A link to a directory opened for reading gives a handle that copies the link. */
HFILE WINAPI LZOpenFile(LPSTR lpFileName, OFSTRUCT FAR* lpReOpenBuf, UINT wStyle)
{
    if (!lpFileName)
        return LZERROR_BADINHANDLE;
    OFSTRUCT local;
    if (!lpReOpenBuf)
        lpReOpenBuf = &local;
    const UINT actions = OF_CREATE | OF_EXIST | OF_DELETE | OF_PARSE;
    std::string target;
    if (!(wStyle & actions) && (wStyle & 3) == OF_READ && link_to_directory(lpFileName, target)) {
        auto& links = link_sources();
        HFILE handle = first_link_handle;
        while (links.count(handle))
            ++handle;
        links.emplace(handle, std::move(target));
        std::memset(lpReOpenBuf, 0, sizeof *lpReOpenBuf);
        lpReOpenBuf->cBytes = sizeof *lpReOpenBuf;
        std::snprintf(lpReOpenBuf->szPathName, sizeof lpReOpenBuf->szPathName, "%s", lpFileName);
        return handle;
    }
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
    auto link = link_sources().find(hfSource);
    if (link != link_sources().end())
        return static_cast<LONG>(make_link_at(hfDest, link->second));
    const int source = tolvar::dos::host_descriptor(hfSource);
    if (source < 0)
        return LZERROR_BADINHANDLE;
    const int dest = tolvar::dos::host_descriptor(hfDest);
    if (dest < 0)
        return LZERROR_BADOUTHANDLE;
    return static_cast<LONG>(copy_descriptors(source, dest));
}

/* LZClose: closes a handle LZOpenFile gave. */
void WINAPI LZClose(HFILE hf)
{
    if (link_sources().erase(hf))
        return;
    if (hf >= 0)
        _lclose(hf);
}
