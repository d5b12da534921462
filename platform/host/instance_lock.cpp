#include "host/instance_lock.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvar::host {
namespace {
int lock_fd = -1;
int request_fd = -1;
constexpr size_t request_size = 64;

// The socket's name in the abstract namespace (nothing on disk to leave behind): the
// directory's identity, so that every spelling of the path meets the same copy.
bool request_address(const std::string& dir, sockaddr_un& address, socklen_t& length)
{
    struct stat info;
    if (stat(dir.c_str(), &info) != 0)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    int written = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "tolvar-instance-%llx-%llx",
                                static_cast<unsigned long long>(info.st_dev),
                                static_cast<unsigned long long>(info.st_ino));
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + written);
    return true;
}

// The socket of requests for the lock just taken; -1 when it cannot be had (the lock still
// works, later copies are then only refused).
int open_request_socket(const std::string& dir)
{
    sockaddr_un address;
    socklen_t length;
    if (!request_address(dir, address, length))
        return -1;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int on = 1;
    // Each datagram then carries its sender's credentials, which the kernel vouches for.
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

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
    request_fd = open_request_socket(windows_host_dir);
    return instance_lock_result::acquired;
}

void release_instance_lock()
{
    if (request_fd >= 0) {
        close(request_fd);
        request_fd = -1;
    }
    if (lock_fd >= 0) {
        close(lock_fd);
        lock_fd = -1;
    }
}

int instance_request_descriptor()
{
    return request_fd;
}

std::vector<std::string> take_instance_requests()
{
    std::vector<std::string> requests;
    while (request_fd >= 0) {
        char text[request_size];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        iovec part{ text, sizeof text };
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t got = recvmsg(request_fd, &message, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        bool ours = false;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
                ucred sender;
                std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
                ours = sender.uid == getuid();
            }
        }
        if (ours)
            requests.emplace_back(text, strnlen(text, static_cast<size_t>(got)));
    }
    return requests;
}

bool send_instance_request(const std::string& windows_host_dir, const std::string& request)
{
    sockaddr_un address;
    socklen_t length;
    if (!request_address(windows_host_dir, address, length))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    std::string text = request.substr(0, request_size);
    bool sent = sendto(fd, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                       reinterpret_cast<sockaddr*>(&address), length) == static_cast<ssize_t>(text.size());
    close(fd);
    return sent;
}

} // namespace tolvar::host
