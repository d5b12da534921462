// One copy per Windows directory: a second holder of the lock is refused, a released lock can
// be taken again, and another directory has a lock of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "host/instance_lock.h"

using namespace tolvar::host;

namespace {

// The lock belongs to a process: ask a child process to take it.
instance_lock_result try_in_child(const std::string& dir)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(static_cast<int>(acquire_instance_lock(dir)));
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<instance_lock_result>(WEXITSTATUS(status));
}

std::string make_temp_dir()
{
    char pattern[] = "/tmp/tolvar-lock-XXXXXX";
    return mkdtemp(pattern);
}

} // namespace

TEST(InstanceLock, SecondCopyOfTheSameWindowsDirectoryIsRefused)
{
    std::string windows = make_temp_dir();
    std::string other = make_temp_dir();

    ASSERT_EQ(acquire_instance_lock(windows), instance_lock_result::acquired);
    EXPECT_EQ(try_in_child(windows), instance_lock_result::held_by_another);
    EXPECT_EQ(try_in_child(other), instance_lock_result::acquired);

    release_instance_lock();
    EXPECT_EQ(try_in_child(windows), instance_lock_result::acquired);
    EXPECT_EQ(acquire_instance_lock(windows + "/missing"), instance_lock_result::failed);

    std::filesystem::remove_all(windows);
    std::filesystem::remove_all(other);
}

// The holder takes requests from later copies of the same user, in order; another user's are
// passed over, and with no holder a request goes nowhere.
TEST(InstanceLock, TheHolderTakesRequestsOfLaterCopies)
{
    std::string windows = make_temp_dir();
    EXPECT_FALSE(send_instance_request(windows, "raise")) << "no holder yet";
    ASSERT_EQ(acquire_instance_lock(windows), instance_lock_result::acquired);
    ASSERT_GE(instance_request_descriptor(), 0);
    EXPECT_TRUE(take_instance_requests().empty());

    auto send_in_child = [&](uid_t uid, const char* request) {
        pid_t pid = fork();
        if (pid == 0) {
            if (uid != getuid() && setuid(uid) != 0)
                _exit(2);
            _exit(send_instance_request(windows, request) ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(send_in_child(getuid(), "raise"), 0);
    EXPECT_EQ(send_in_child(getuid(), std::string(100, 'x').c_str()), 0);
    if (getuid() == 0)
        EXPECT_EQ(send_in_child(65534, "raise"), 0);   // sent, but not taken
    std::vector<std::string> taken = take_instance_requests();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], "raise");
    EXPECT_EQ(taken[1], std::string(64, 'x')) << "cut to 64 bytes";
    EXPECT_TRUE(take_instance_requests().empty());

    release_instance_lock();
    EXPECT_EQ(instance_request_descriptor(), -1);
    EXPECT_FALSE(send_instance_request(windows, "raise"));
    std::filesystem::remove_all(windows);
}
