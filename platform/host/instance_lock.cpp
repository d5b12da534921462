#include "host/instance_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tolvar::host {
namespace {
int lock_fd = -1;
}

instance_lock_result acquire_instance_lock(const std::string& windows_host_dir)
{
    release_instance_lock();
    // The directory, not a file in it: profile files are replaced by renaming, which would
    // leave a lock on a file behind, and a lock file of our own would show in folder windows.
    int fd = open(windows_host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return instance_lock_result::failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? instance_lock_result::held_by_another
                                    : instance_lock_result::failed;
    }
    lock_fd = fd;
    return instance_lock_result::acquired;
}

void release_instance_lock()
{
    if (lock_fd >= 0) {
        close(lock_fd);
        lock_fd = -1;
    }
}

} // namespace tolvar::host
