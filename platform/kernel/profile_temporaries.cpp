// The profile writer's temporaries.
#include "kernel/profile_temporaries.h"

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvar::kernel {

namespace {

constexpr size_t kept_name_bytes = 32;
constexpr size_t random_bytes = 6;   // what mkostemp puts in place of "XXXXXX"

bool is_random_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

bool is_profile_temporary(std::string_view name)
{
    // ".~" name "." XXXXXX, the name 1 to 32 bytes long.
    if (name.size() < 2 + 1 + 1 + random_bytes || name.size() > 2 + kept_name_bytes + 1 + random_bytes)
        return false;
    if (name[0] != '.' || name[1] != '~' || name[name.size() - random_bytes - 1] != '.')
        return false;
    for (size_t i = name.size() - random_bytes; i < name.size(); ++i)
        if (!is_random_char(name[i]))
            return false;
    return true;
}

int make_profile_temporary(const std::string& directory, std::string_view file_name, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = directory + "/.~" + std::string(file_name.substr(0, kept_name_bytes)) + ".XXXXXX";
        int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX) != 0) {
            int error = errno;
            // A file system without locks: the write goes on, and the cleaner, which cannot
            // lock either, leaves such temporaries alone.
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
                return fd;
            ::close(fd);
            ::unlink(path.c_str());
            errno = error;
            return -1;
        }
        // A cleaner may have taken the new file for a stale one before the lock was on it;
        // then it is gone, and another is made.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

int remove_stale_profile_temporaries(const std::string& directory)
{
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return 0;
    int dir_fd = ::dirfd(listing);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!is_profile_temporary(entry->d_name))
            continue;
        int fd = ::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened, named;
        // Only a regular file that nobody holds, and still the one under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlinkat(dir_fd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

} // namespace tolvar::kernel
