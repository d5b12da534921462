#include "host/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>

extern char** environ;

namespace tolvar::host {
namespace {

struct child {
    pid_t pid;
    int pidfd;   // -1 when the host gave none
};

std::vector<child> children;

// One epoll descriptor holds the pidfd of every started process, so the message loop waits
// on a single descriptor however many programs run. -2: not made yet; -1: not available.
int epoll_descriptor = -2;

int open_epoll()
{
    if (epoll_descriptor == -2)
        epoll_descriptor = epoll_create1(EPOLL_CLOEXEC);
    return epoll_descriptor;
}

int open_pidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

void track(pid_t pid)
{
    child entry{ pid, -1 };
    int epoll = open_epoll();
    if (epoll >= 0) {
        entry.pidfd = open_pidfd(pid);
        if (entry.pidfd >= 0) {
            fcntl(entry.pidfd, F_SETFD, FD_CLOEXEC);
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.fd = entry.pidfd;
            if (epoll_ctl(epoll, EPOLL_CTL_ADD, entry.pidfd, &event) != 0) {
                close(entry.pidfd);
                entry.pidfd = -1;
            }
        }
    }
    children.push_back(entry);
}

// A restart replaces the process image but keeps its children: the image before it names
// them in this variable, and the new one takes them over, so they are still collected.
constexpr const char* handed_over = "TOLVAR_STARTED_PROGRAMS";
bool adopted = false;

void adopt_handed_over()
{
    if (adopted)
        return;
    adopted = true;
    const char* list = std::getenv(handed_over);
    if (!list)
        return;
    std::string pids = list;
    unsetenv(handed_over);
    for (size_t at = 0; at < pids.size();) {
        size_t end = pids.find(',', at);
        if (end == std::string::npos)
            end = pids.size();
        long pid = std::strtol(pids.substr(at, end - at).c_str(), nullptr, 10);
        int status;
        // Only our own children: anything else is no business of ours.
        if (pid > 0 && waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == 0)
            track(static_cast<pid_t>(pid));
        at = end + 1;
    }
}

void forget(size_t index)
{
    if (children[index].pidfd >= 0)
        close(children[index].pidfd);   // closing also takes it out of the epoll set
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
}

bool executable_file(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

long long now_ms()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What every child gets: no blocked signals, the dispositions a fresh program expects (we may
// ignore SIGPIPE or SIGXFSZ ourselves), standard input from /dev/null, none of our descriptors.
class spawn_setup {
public:
    explicit spawn_setup(bool own_session)
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : { SIGPIPE, SIGXFSZ, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM,
                            SIGUSR1, SIGUSR2 })
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (own_session)
            flags |= POSIX_SPAWN_SETSID;
        posix_spawnattr_setflags(&attributes_, flags);
    }
    ~spawn_setup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    spawn_setup(const spawn_setup&) = delete;
    spawn_setup& operator=(const spawn_setup&) = delete;

    posix_spawn_file_actions_t* actions() { return &actions_; }

    // Call after the other file actions: closes every descriptor from 3 up in the child.
    void close_the_rest()
    {
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
#endif
    }

    // `settings` ("NAME=value") are added to our environment, replacing a variable of the
    // same name.
    int spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& argv,
              const std::vector<std::string>& settings = {})
    {
        std::vector<char*> words;
        words.reserve(argv.size() + 1);
        for (const std::string& word : argv)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        if (settings.empty())
            return posix_spawn(&pid, program.c_str(), &actions_, &attributes_, words.data(), environ);
        std::vector<char*> environment;
        for (char** entry = environ; *entry; ++entry) {
            std::string_view text(*entry);
            bool replaced = false;
            for (const std::string& setting : settings) {
                size_t equals = setting.find('=');
                replaced = replaced || (text.size() > equals && text.compare(0, equals + 1, setting, 0, equals + 1) == 0);
            }
            if (!replaced)
                environment.push_back(*entry);
        }
        for (const std::string& setting : settings)
            environment.push_back(const_cast<char*>(setting.c_str()));
        environment.push_back(nullptr);
        return posix_spawn(&pid, program.c_str(), &actions_, &attributes_, words.data(), environment.data());
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

} // namespace

std::string find_program(std::string_view name)
{
    if (name.empty())
        return {};
    std::string given(name);
    if (given.find('/') != std::string::npos)
        return executable_file(given) ? given : std::string();
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        // An empty entry would mean our own working directory, which has nothing to do with
        // what the user asked to start.
        if (dir.empty() || dir.front() != '/')
            continue;
        std::string candidate(dir);
        candidate += '/';
        candidate += given;
        if (executable_file(candidate))
            return candidate;
    }
    return {};
}

start_result start_process(const std::string& program, const std::vector<std::string>& argv,
                           const std::string& directory, const std::vector<std::string>& environment)
{
    reap_children();
    start_result result;
    if (argv.empty()) {
        result.error = EINVAL;
        return result;
    }
    spawn_setup setup(true);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(setup.actions(), directory.c_str());
    posix_spawn_file_actions_addopen(setup.actions(), 0, "/dev/null", O_RDONLY, 0);
    setup.close_the_rest();
    pid_t pid = -1;
    result.error = setup.spawn(pid, program, argv, environment);
    if (result.error == 0) {
        result.pid = pid;
        track(pid);
    }
    return result;
}

bool run_for_output(const std::string& program, const std::vector<std::string>& argv,
                    std::string& output, int timeout_ms, size_t limit)
{
    output.clear();
    if (argv.empty())
        return false;
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return false;
    pid_t pid = -1;
    int error;
    {
        spawn_setup setup(false);
        posix_spawn_file_actions_addopen(setup.actions(), 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(setup.actions(), pipe_ends[1], 1);
        posix_spawn_file_actions_addopen(setup.actions(), 2, "/dev/null", O_WRONLY, 0);
        setup.close_the_rest();
        error = setup.spawn(pid, program, argv);
    }
    close(pipe_ends[1]);
    if (error != 0) {
        close(pipe_ends[0]);
        return false;
    }

    long long deadline = now_ms() + timeout_ms;
    bool timed_out = false;
    char buffer[1024];
    for (;;) {
        long long left = deadline - now_ms();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        pollfd waiting{ pipe_ends[0], POLLIN, 0 };
        int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timed_out = ready == 0;
            break;
        }
        ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size_t room = limit > output.size() ? limit - output.size() : 0;
        output.append(buffer, std::min(room, static_cast<size_t>(got)));
    }
    close(pipe_ends[0]);
    if (timed_out)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int child_descriptor()
{
    adopt_handed_over();
    int epoll = open_epoll();
    return epoll >= 0 ? epoll : -1;
}

namespace {
child_exit_observer exit_observer = nullptr;
}

void set_child_exit_observer(child_exit_observer observer)
{
    exit_observer = observer;
}

void reap_children()
{
    adopt_handed_over();
    for (size_t i = 0; i < children.size();) {
        int status = 0;
        pid_t pid = children[i].pid;
        pid_t got = waitpid(pid, &status, WNOHANG);
        // ECHILD: someone else collected it already; it is gone either way.
        if (got == pid || (got < 0 && errno == ECHILD)) {
            forget(i);
            if (got == pid && exit_observer)
                exit_observer(pid, status);
        } else {
            ++i;
        }
    }
}

size_t unreaped_children()
{
    adopt_handed_over();
    return children.size();
}

void hand_over_children()
{
    std::string pids;
    for (const child& entry : children) {
        if (!pids.empty())
            pids += ',';
        pids += std::to_string(entry.pid);
    }
    if (pids.empty())
        unsetenv(handed_over);
    else
        setenv(handed_over, pids.c_str(), 1);
}

bool wait_for_child(pid_t pid, int timeout_ms, int* status)
{
    size_t index = 0;
    while (index < children.size() && children[index].pid != pid)
        ++index;
    if (index == children.size())
        return false;
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        int local_status = 0;
        pid_t got = waitpid(pid, &local_status, WNOHANG);
        if (got == pid) {
            if (status)
                *status = local_status;
            forget(index);
            if (exit_observer)
                exit_observer(pid, local_status);
            return true;
        }
        if (got < 0 && errno != EINTR) {
            forget(index);
            return false;
        }
        long long left = timeout_ms < 0 ? 1000 : deadline - now_ms();
        if (left <= 0)
            return false;
        if (children[index].pidfd >= 0) {
            pollfd waiting{ children[index].pidfd, POLLIN, 0 };
            poll(&waiting, 1, static_cast<int>(left));
        } else {
            usleep(static_cast<useconds_t>(std::min(left, 10LL) * 1000));
        }
    }
}

void set_program_signal_dispositions()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace tolvar::host
