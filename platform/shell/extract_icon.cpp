// ExtractIcon: icons from NE and PE programs and libraries and from .ico files.
//
// Reading a folder asks for the icon of every item, and every refresh asks again; most items
// are no program. Opening and reading a file costs far more than the status the DOS lookup
// takes anyway, so files found to be no program or icon file are remembered by their status
// and answered again without being opened while it stays the same.
#include <shellapi.h>

#include <cctype>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dos/drive_table.h"
#include "dos/resolve.h"
#include "gdi/palette.h"
#include "resources/exe_icons.h"
#include "shell/extract_icon_host.h"

namespace tolvar::shell {

namespace {

constexpr HICON not_an_icon_file = 1;
constexpr HICON no_icon = 0;

// Enough for the largest folders and their neighbours; 5 MB when full.
constexpr size_t max_plain_files = 65536;
// File systems stamp changes with a clock that may tick as slowly as 2 s (FAT). A file whose
// change time is older than this when it is read cannot be changed again under the same stamp.
constexpr int64_t default_trust_age_ns = 2'100'000'000;

int64_t ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// A file by its device and inode, and the rest of its status when it was read. Writing the
// file changes its change time, and so do setting its times and truncating it.
struct plain_file {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;   // 0: a free slot (no remembered file is that short)
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
};

// An open-addressed table: one probe into memory for most lookups, nothing allocated per file.
struct plain_files {
    std::vector<plain_file> slots;
    size_t used = 0;
    int64_t trust_age_ns = default_trust_age_ns;

    size_t home(uint64_t device, uint64_t inode) const
    {
        uint64_t h = (inode ^ (device << 40) ^ (device >> 24)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & (slots.size() - 1);
    }

    plain_file* find(const struct stat& info)
    {
        if (slots.empty())
            return nullptr;
        const uint64_t device = info.st_dev, inode = info.st_ino;
        for (size_t i = home(device, inode);; i = (i + 1) & (slots.size() - 1)) {
            plain_file& slot = slots[i];
            if (slot.size == 0 || (slot.device == device && slot.inode == inode))
                return &slot;
        }
    }

    bool known(const struct stat& info)
    {
        const plain_file* slot = find(info);
        return slot && slot->size != 0 && slot->size == info.st_size && slot->modified_ns == ns(info.st_mtim) &&
               slot->changed_ns == ns(info.st_ctim);
    }

    // `info` is the status taken before the file was read: should the file have changed since,
    // its status differs from this next time, and it is read again.
    void remember(const struct stat& info)
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        if (ns(now) - ns(info.st_ctim) < trust_age_ns)
            return;
        // At most half the slots in use, so that probes stay short; a full table starts afresh.
        if ((used + 1) * 2 > slots.size()) {
            if (used >= max_plain_files)
                clear();
            grow();
        }
        plain_file* slot = find(info);
        if (slot->size == 0)
            ++used;
        *slot = { info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim) };
    }

    void grow()
    {
        std::vector<plain_file> old = std::move(slots);
        slots.assign(old.empty() ? 1024 : old.size() * 2, plain_file{});
        for (const plain_file& f : old)
            if (f.size != 0) {
                size_t i = home(f.device, f.inode);
                while (slots[i].size != 0)
                    i = (i + 1) & (slots.size() - 1);
                slots[i] = f;
            }
    }

    void clear()
    {
        slots.clear();
        used = 0;
    }
};

plain_files& remembered()
{
    static plain_files files;
    return files;
}

} // namespace

void forget_plain_files() { remembered().clear(); }

void set_plain_file_trust_age(int64_t age_ns) { remembered().trust_age_ns = age_ns; }

HICON extract_icon_entry(HINSTANCE instance, const char* host_path, const struct stat& entry, UINT index,
                         bool may_remember)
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
    plain_files& plain = remembered();
    if (may_remember && plain.known(*info))
        return not_an_icon_file;
    // The entry was a regular file when it was looked up. Should it have become a FIFO since,
    // O_NONBLOCK keeps the open from waiting and its pread fails, so the answer is still 1.
    // A status taken again after the open would cost a call on every file and could not undo
    // the open of a device put there in that moment either.
    const int fd = ::open(host_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return not_an_icon_file;
    resources::descriptor_source source(fd, static_cast<uint64_t>(info->st_size));
    resources::icon_file file(source);
    HICON result;
    if (file.kind() == resources::icon_file_kind::other) {
        result = not_an_icon_file;
        if (may_remember)
            plain.remember(*info);
    } else if (is_count_index(index)) {
        result = file.count();
    } else {
        resources::icon_image image;
        // The entry with the most colours the display shows (the 16-colour one on VGA).
        result = file.image(index, image, gdi::display_colour_bits())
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
    // A network file system may give a status from its cache until the file is opened again,
    // so files on remote drives are always read.
    const tolvar::dos::drive_info* drive = tolvar::dos::find_drive(resolved.drive);
    const bool remote = drive && drive->kind == tolvar::dos::drive_kind::remote;
    return tolvar::shell::extract_icon_entry(hInst, resolved.host.c_str(), resolved.status, nIconIndex, !remote);
}
