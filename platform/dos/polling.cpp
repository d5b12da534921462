// Polling the shown directories whose changes no watch reports: those on remote drives (other
// machines change them behind the host's back) and those that could not get a watch. Each is
// checked every few seconds of program time by its change time, modification time and entry
// count; any difference, or a watch lost, asks the program to read it again.
#include "dos/polling.h"

#include <string.h>

#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <dos_watch.h>

#include "dos/drive_table.h"
#include "dos/resolve.h"
#include "kernel/program_time.h"

namespace tolvar::dos {

namespace {

// The record getdents64 gives (declared here: glibc has no header for it).
struct linux_dirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

struct shown_directory {
    directory_state last;
    uint32_t due_ms = 0;
    bool polled = false;
};

std::unordered_map<std::string, shown_directory>& shown()
{
    static std::unordered_map<std::string, shown_directory> directories;
    return directories;
}

// States of polled directories as they were listed, for their first poll.
std::unordered_map<std::string, directory_state>& listed_states()
{
    static std::unordered_map<std::string, directory_state> states;
    return states;
}

int64_t nanoseconds(const struct timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool remote_drive(int drive)
{
    const drive_info* info = find_drive(drive);
    return info && info->kind == drive_kind::remote;
}

} // namespace

directory_state poll_directory(const std::string& host_dir)
{
    directory_state state;
    struct stat st;
    if (stat(host_dir.c_str(), &st) != 0)
        return state;
    int fd = open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return state;
    // Counted straight from the kernel's records, a quarter of a megabyte at a time: a folder
    // of 10,000 entries is one call.
    static std::vector<char> buffer(256 * 1024);
    for (;;) {
        long size = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (size <= 0)
            break;
        for (long offset = 0; offset < size;) {
            const auto* entry = reinterpret_cast<const linux_dirent64*>(buffer.data() + offset);
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                ++state.entries;
            offset += entry->d_reclen;
        }
    }
    close(fd);
    state.valid = true;
    state.ctime_ns = nanoseconds(st.st_ctim);
    state.mtime_ns = nanoseconds(st.st_mtim);
    return state;
}

void note_listed_directory(const std::string& host_dir, int drive)
{
    auto& states = listed_states();
    if (states.count(host_dir) || shown().count(host_dir) || (!remote_drive(drive) && has_watch(host_dir)))
        return;
    // A tree walk over a remote drive lists many: the oldest are forgotten together.
    if (states.size() >= 4096)
        states.clear();
    states.emplace(host_dir, poll_directory(host_dir));
}

void forget_shown_directories()
{
    for (const auto& [host_dir, directory] : shown())
        mark_watch_shown(host_dir, false);
    shown().clear();
    listed_states().clear();
}

} // namespace tolvar::dos

using namespace tolvar::dos;

// _dos_showndirs: see dos_watch.h. A directory that cannot be resolved is left out (it is
// neither watched nor polled) and is not asked to be read again.
int _dos_showndirs(const char* const* dirs, int count, unsigned char* again)
{
    auto& directories = shown();
    std::unordered_map<std::string, shown_directory> now_shown;
    std::unordered_map<std::string, int> first_of;   // host directory -> first index naming it
    uint32_t now = tolvar::kernel::program_time_ms();
    int flagged = 0;

    for (int i = 0; i < count; ++i) {
        again[i] = 0;
        if (!dirs[i])
            continue;
        std::string path = dirs[i];
        if (path.size() == 2 && path[1] == ':')
            path += '\\';   // "c:" alone would be the drive's current directory
        resolved_path resolved;
        if (resolve_path(path.c_str(), path_use::existing, resolved) || !resolved.exists)
            continue;
        if (!resolved.is_root && !S_ISDIR(resolved.status.st_mode))
            continue;
        const std::string& host_dir = resolved.is_root ? resolved.host_dir : resolved.host;
        if (auto known = first_of.find(host_dir); known != first_of.end()) {
            // Two windows on one directory: both are read again, or neither.
            again[i] = again[known->second];
            flagged += again[i];
            continue;
        }
        first_of[host_dir] = i;
        shown_directory entry;
        if (auto known = directories.find(host_dir); known != directories.end())
            entry = known->second;
        bool remote = remote_drive(resolved.drive);
        bool watched = (!remote || remote_watches()) && keep_shown_watch(host_dir, resolved.dos);
        if (watched)
            mark_watch_shown(host_dir, true);
        bool lost = take_lost_watch(host_dir);
        bool polled = remote || !watched;
        // Shown for the first time: the state it was listed in is the baseline.
        bool baseline = false;
        if (auto listed = listed_states().find(host_dir); listed != listed_states().end()) {
            if (polled && !entry.polled) {
                entry.last = listed->second;
                baseline = true;
            }
            listed_states().erase(listed);
        }
        if (polled && (!entry.polled || lost || static_cast<int32_t>(now - entry.due_ms) >= 0)) {
            directory_state state = poll_directory(host_dir);
            if ((entry.polled || baseline) && entry.last.valid && !(state == entry.last))
                lost = true;
            entry.last = state;
            entry.due_ms = now + poll_interval_ms;
        }
        entry.polled = polled;
        if (lost) {
            again[i] = 1;
            ++flagged;
        }
        now_shown[host_dir] = entry;
    }
    // Directories shown no more give up their precedence.
    for (const auto& [host_dir, directory] : directories)
        if (!now_shown.count(host_dir))
            mark_watch_shown(host_dir, false);
    directories = std::move(now_shown);
    return flagged;
}
