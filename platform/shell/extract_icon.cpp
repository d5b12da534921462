// ExtractIcon: icons from NE and PE programs and libraries and from .ico files.
//
// Reading a folder asks for the icon of every item, and every refresh asks again; most items
// are no program. Opening and reading a file costs far more than the status the DOS lookup
// takes anyway, so a file named by a DOS path is opened only when its extension is one that
// programs, libraries and icon files carry, and files found to be no program or icon file are
// remembered by their status and answered again without being opened while it stays the same.
#include <shellapi.h>

#include <cctype>
#include <cstring>
#include <strings.h>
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

// Buckets of 8 slots; the table doubles while more than three quarters are in use, up to this
// many slots (10 MB), and from then on a new file takes a slot of its bucket in turn.
constexpr size_t bucket_slots = 8;
constexpr size_t first_slots = 1024;
constexpr size_t max_slots = 262144;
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

// A set-associative table: a file stands in one of its two buckets (the emptier when it came),
// so a lookup reads two buckets, nothing is allocated per file, and a full table replaces one
// file instead of forgetting all of them.
struct plain_files {
    std::vector<plain_file> slots;
    size_t used = 0;
    size_t turn = 0;   // the slot a full bucket gives up next
    int64_t trust_age_ns = default_trust_age_ns;

    static uint64_t mix(uint64_t device, uint64_t inode)
    {
        // Every bit of both numbers reaches the bits the buckets are chosen by: file systems
        // that stack others put a layer's number in the inode's high bits.
        uint64_t h = inode ^ (device * 0x9E3779B97F4A7C15ull);
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        return h ^ (h >> 31);
    }
    size_t bucket_of(uint64_t h, int choice, size_t buckets) const
    {
        return static_cast<size_t>(choice == 0 ? h : h >> 32) & (buckets - 1);
    }
    plain_file* bucket(uint64_t h, int choice)
    {
        return &slots[bucket_of(h, choice, slots.size() / bucket_slots) * bucket_slots];
    }

    // The file's slot, or null.
    plain_file* find(const struct stat& info)
    {
        if (slots.empty())
            return nullptr;
        const uint64_t h = mix(info.st_dev, info.st_ino);
        for (int choice = 0; choice < 2; ++choice) {
            plain_file* b = bucket(h, choice);
            for (size_t i = 0; i < bucket_slots; ++i)
                if (b[i].size != 0 && b[i].device == info.st_dev && b[i].inode == info.st_ino)
                    return &b[i];
        }
        return nullptr;
    }

    bool known(const struct stat& info)
    {
        const plain_file* slot = find(info);
        return slot && slot->size == info.st_size && slot->modified_ns == ns(info.st_mtim) &&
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
        if (slots.empty() || ((used + 1) * 4 > slots.size() * 3 && slots.size() < max_slots))
            grow();
        plain_file* slot = find(info);
        const uint64_t h = mix(info.st_dev, info.st_ino);
        while (!slot) {
            plain_file* first = bucket(h, 0);
            plain_file* second = bucket(h, 1);
            slot = free_slot(count(first) <= count(second) ? first : second);
            if (slot)
                break;
            // Both buckets full: a larger table splits them; at the largest, a file gives way.
            if (slots.size() >= max_slots) {
                ++turn;
                slot = &((turn & 1) ? first : second)[(turn >> 1) % bucket_slots];
            } else {
                grow();
            }
        }
        *slot = { info.st_dev, info.st_ino, info.st_size, ns(info.st_mtim), ns(info.st_ctim) };
    }

    static size_t count(const plain_file* b)
    {
        size_t n = 0;
        for (size_t i = 0; i < bucket_slots; ++i)
            n += b[i].size != 0;
        return n;
    }

    plain_file* free_slot(plain_file* b)
    {
        for (size_t i = 0; i < bucket_slots; ++i)
            if (b[i].size == 0) {
                ++used;
                return &b[i];
            }
        return nullptr;
    }

    // Doubling splits every bucket in two: a file keeps the choice of bucket it had, so each
    // finds room in its new bucket.
    void grow()
    {
        std::vector<plain_file> old = std::move(slots);
        const size_t old_buckets = old.size() / bucket_slots;
        slots.assign(old.empty() ? first_slots : old.size() * 2, plain_file{});
        used = 0;
        for (size_t i = 0; i < old.size(); ++i) {
            const plain_file& f = old[i];
            if (f.size == 0)
                continue;
            const uint64_t h = mix(f.device, f.inode);
            const int choice = bucket_of(h, 0, old_buckets) == i / bucket_slots ? 0 : 1;
            *free_slot(bucket(h, choice)) = f;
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

bool is_remembered_plain_file(const char* host_path)
{
    struct stat info;
    return ::stat(host_path, &info) == 0 && remembered().known(info);
}

bool carries_icon_extension(const char* name)
{
    static const char* const extensions[] = { "exe", "dll", "ico", "icl", "cpl", "drv",
                                              "scr", "ocx", "fon", "mod", "386" };
    const char* dot = std::strrchr(name, '.');
    if (!dot || std::strpbrk(dot, "\\/"))
        return false;
    for (const char* extension : extensions)
        if (strcasecmp(dot + 1, extension) == 0)
            return true;
    return false;
}

HICON extract_icon_entry(HINSTANCE instance, const char* host_path, const struct stat& entry, UINT index,
                         bool may_remember, const char* dos_name)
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
    // Only the kinds that hold icons are opened when the DOS name is known.
    if (dos_name && !carries_icon_extension(dos_name))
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
    return tolvar::shell::extract_icon_entry(hInst, resolved.host.c_str(), resolved.status, nIconIndex, !remote,
                                             resolved.name.c_str());
}
