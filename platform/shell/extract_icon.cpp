// ExtractIcon: icons from NE and PE programs and libraries and from .ico files.
#include <shellapi.h>

#include <cctype>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/resolve.h"
#include "resources/exe_icons.h"
#include "shell/extract_icon_host.h"

namespace tolvar::shell {

namespace {

constexpr HICON not_an_icon_file = 1;
constexpr HICON no_icon = 0;

} // namespace

HICON extract_icon_entry(HINSTANCE instance, const char* host_path, const struct stat& entry, UINT index)
{
    struct stat followed;
    const struct stat* info = &entry;
    if (S_ISLNK(entry.st_mode)) {
        if (::stat(host_path, &followed) != 0)
            return not_an_icon_file;
        info = &followed;
    }
    if (S_ISDIR(info->st_mode))
        return no_icon;
    // FIFOs, sockets and devices are never opened: opening a FIFO would wait for a writer.
    if (!S_ISREG(info->st_mode))
        return not_an_icon_file;
    // Too short to be any kind the reader knows: nothing to open.
    if (static_cast<uint64_t>(info->st_size) < resources::shortest_icon_file)
        return not_an_icon_file;
    // The entry was a regular file when it was looked up. Should it have become a FIFO since,
    // O_NONBLOCK keeps the open from waiting and its pread fails, so the answer is still 1;
    // a status taken again after the open would cost a call on every file for that race.
    const int fd = ::open(host_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return not_an_icon_file;
    resources::descriptor_source source(fd, static_cast<uint64_t>(info->st_size));
    resources::icon_file file(source);
    HICON result;
    if (file.kind() == resources::icon_file_kind::other) {
        result = not_an_icon_file;
    } else if (is_count_index(index)) {
        result = file.count();
    } else {
        resources::icon_image image;
        result = file.image(index, image)
            ? CreateIcon(instance, image.width, image.height, 1, 32, image.and_mask.data(), image.colour.data())
            : no_icon;
    }
    ::close(fd);
    return result;
}

bool names_a_drive(const char* path)
{
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '\0' || ((path[2] == '\\' || path[2] == '/') && path[3] == '\0'));
}

HICON extract_icon_host(HINSTANCE instance, const char* host_path, UINT index)
{
    struct stat entry;
    if (::lstat(host_path, &entry) != 0)
        return not_an_icon_file;
    return extract_icon_entry(instance, host_path, entry, index);
}

} // namespace tolvar::shell

/* ExtractIcon: the icon at nIconIndex (from 0) of a Windows program or library (NE or PE) or of
 * an .ico file, named by a DOS path: the group's 32 by 32 image with the most colours, as a new
 * icon the caller destroys. Returns the icon (a handle above 1); 1 when the file is not a
 * program, library or icon file (or does not exist); 0 when it is one but has no icon at that
 * index, and for a directory or a drive. An index of -1 gives the number of icons instead. */
HICON WINAPI ExtractIcon(HINSTANCE hInst, LPCSTR lpszExeFileName, UINT nIconIndex)
{
    if (!lpszExeFileName || !*lpszExeFileName)
        return 1;
    if (tolvar::shell::names_a_drive(lpszExeFileName))
        return 0;
    // The lookup of the last component already took the entry's status: it is not asked again.
    tolvar::dos::resolved_path resolved;
    if (tolvar::dos::resolve_path(lpszExeFileName, tolvar::dos::path_use::create, resolved) || !resolved.exists)
        return 1;
    if (resolved.is_root)
        return 0;
    return tolvar::shell::extract_icon_entry(hInst, resolved.host.c_str(), resolved.status, nIconIndex);
}
