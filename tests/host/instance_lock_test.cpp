// One copy per Windows directory: a second holder of the lock is refused, a released lock can
// be taken again, and another directory has a lock of its own.
#include <gtest/gtest.h>

#include <cstdlib>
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
