// The inotify side of change reporting.
//
// Each directory listed with a wildcard search is watched; the set is bounded, the least
// recently listed directory giving up its watch first, except that directories shown in the
// program's windows give theirs up only when no other is left. A watched directory that is
// renamed has its watch (and those of the directories below it) moved to the new name when
// the rename is seen in a watched parent, and dropped otherwise, so that its changes are never
// reported under the old path. Events are read only when the message loop calls
// deliver_outside_changes, so reports reach the program on its own thread.
#include "dos/watcher.h"

#include <algorithm>
#include <cerrno>
#include <list>
#include <memory>
#include <unordered_set>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "dos/change_report.h"
#include "dos/drive_table.h"
#include "dos/given_names.h"
#include "dos/host_names.h"
#include "dos/name_cache.h"
#include "dos/polling.h"
#include "kernel/profile_temporaries.h"
#include "dos/resolve.h"
#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

constexpr uint32_t watch_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                  IN_CLOSE_WRITE | IN_MOVE_SELF | IN_ONLYDIR;
constexpr size_t max_names_per_watch = 4;

struct watch {
    std::string host_dir;
    std::vector<std::string> dos_dirs;  // the DOS paths it was listed under, newest first
    std::string first_entry;            // first entry of the last listing (for roots)
    std::list<int>::iterator place;     // in the recency list
    bool shown = false;                 // shown in a window: kept before the others
};

struct watcher_state {
    int fd = -1;
    bool tried = false;
    size_t limit = 4096;
    std::unordered_map<int, watch> by_descriptor;
    std::unordered_map<std::string, int> by_directory;
    std::list<int> recency;  // most recently listed first
    std::unordered_set<std::string> lost;   // shown directories that lost their watch
    bool remote_watches = true;
};

watcher_state& state()
{
    static watcher_state s;
    return s;
}

int descriptor()
{
    auto& s = state();
    if (!s.tried) {
        s.tried = true;
        s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    return s.fd;
}

void forget_watch(int wd, bool remove_from_kernel)
{
    auto& s = state();
    auto it = s.by_descriptor.find(wd);
    if (it == s.by_descriptor.end())
        return;
    if (remove_from_kernel)
        inotify_rm_watch(s.fd, wd);
    for (auto named = s.by_directory.begin(); named != s.by_directory.end();)
        named = named->second == wd ? s.by_directory.erase(named) : std::next(named);
    s.recency.erase(it->second.place);
    s.by_descriptor.erase(it);
}

// Makes room: the least recently listed watch that no window shows goes. False when every
// watch is of a shown directory: those are never given up for another.
bool drop_least_recent()
{
    auto& s = state();
    for (auto it = s.recency.rbegin(); it != s.recency.rend(); ++it)
        if (!s.by_descriptor[*it].shown) {
            forget_watch(*it, true);
            return true;
        }
    return false;
}

bool below(const std::string& path, const std::string& dir, char separator)
{
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           (path[dir.size()] == separator || dir.back() == separator);
}

// Drops the watch of a host directory and those of every directory below it.
void forget_tree(const std::string& host_dir)
{
    auto& s = state();
    std::vector<int> gone;
    for (const auto& [wd, w] : s.by_descriptor)
        if (w.host_dir == host_dir || below(w.host_dir, host_dir, '/'))
            gone.push_back(wd);
    for (int wd : gone)
        forget_watch(wd, true);
}

// A watched directory renamed from old_host to new_host (DOS paths old_dos to new_dos): its
// watch and those below it follow. Names of it that are not below old_dos are dropped; a
// watch left without a name goes. Gives the descriptors moved.
std::vector<int> move_tree(const std::string& old_host, const std::string& new_host,
                           const std::vector<std::string>& old_dos, const std::string& new_dos)
{
    auto& s = state();
    std::vector<int> moved, gone;
    for (auto& [wd, w] : s.by_descriptor) {
        if (w.host_dir != old_host && !below(w.host_dir, old_host, '/'))
            continue;
        std::vector<std::string> names;
        for (const std::string& name : w.dos_dirs)
            for (const std::string& from : old_dos)
                if (name == from || below(name, from, '\\')) {
                    names.push_back(new_dos + name.substr(from.size()));
                    break;
                }
        std::string host = new_host + w.host_dir.substr(old_host.size());
        if (names.empty() || s.by_directory.count(host)) {
            gone.push_back(wd);
            continue;
        }
        s.by_directory.erase(w.host_dir);
        s.by_directory[host] = wd;
        w.host_dir = host;
        w.dos_dirs = names;
        moved.push_back(wd);
    }
    for (int wd : gone)
        forget_watch(wd, true);
    return moved;
}

bool watched_drive(const std::string& dos_dir)
{
    if (state().remote_watches || dos_dir.size() < 2 || dos_dir[1] != ':')
        return true;
    char letter = static_cast<char>(dos_dir[0] | 0x20);
    const drive_info* info = find_drive(letter - 'a');
    return !info || info->kind != drive_kind::remote;
}

// One converted event.
struct report {
    uint16_t action;
    std::string dos_path;
};

// A batch's view of directory tables: the names that have gone are looked up in the table
// as it was before the batch, the others in one table read afresh for the whole batch.
struct batch_tables {
    std::unordered_map<std::string, std::shared_ptr<const dir_table>> before, after;
    std::vector<std::string> touched;  // directories whose cached tables may be stale

    std::string short_name(const std::string& dir, const std::string& name, bool gone)
    {
        // A plain name in lower case is shown as it is unless it was handed out to another
        // entry: no need to read a directory that may hold a hundred thousand names.
        std::string plain;
        if (plain_dos_name(name, plain) && is_lower_case(plain)) {
            const given_names* given = names_given_in(dir);
            if (!given || !given->by_short.count(plain))
                return plain;
        }
        std::shared_ptr<const dir_table>* table;
        if (gone) {
            auto [it, fresh] = before.try_emplace(dir);
            if (fresh)
                it->second = cached_directory_table(dir);
            table = &it->second;
        } else {
            auto [it, fresh] = after.try_emplace(dir);
            if (fresh) {
                forget_directory(dir);
                it->second = directory_table(dir);
            }
            table = &it->second;
        }
        if (*table)
            if (const dir_entry* entry = (*table)->find_host(name))
                return entry->shown;
        if (const given_names* given = names_given_in(dir)) {
            auto it = given->by_host.find(name);
            if (it != given->by_host.end())
                return it->second;
        }
        return default_short_name(name);
    }
};

void convert(const inotify_event& event, watch& w, batch_tables& tables, std::vector<report>& out)
{
    if (is_copy_temporary(event.name))
        return;
    bool directory = event.mask & IN_ISDIR;
    uint16_t action = 0;
    bool gone = false;
    if (event.mask & IN_CREATE || event.mask & IN_MOVED_TO) {
        action = directory ? 0x3900 : 0x3C00;
    } else if (event.mask & IN_DELETE) {
        action = directory ? 0x3A00 : 0x4100;
        gone = true;
    } else if (event.mask & IN_MOVED_FROM) {
        action = 0x5600;
        gone = true;
    } else if (event.mask & IN_ATTRIB) {
        action = 0x4301;
    } else if (event.mask & IN_CLOSE_WRITE) {
        action = 0x5701;
    } else {
        return;
    }
    std::string name = tables.short_name(w.host_dir, event.name, gone);
    tables.touched.push_back(w.host_dir);
    // A name that went and came back in one batch is looked up afresh from then on.
    if (!gone)
        tables.before.erase(w.host_dir);
    for (const std::string& dos_dir : w.dos_dirs)
        out.push_back(report { action, dos_join(dos_dir, fold(name)) });
}

// Events were lost: every watched directory is read again by whoever shows it. A directory
// shown in a window is flagged to be read again (even an empty root); any other is named by a
// rename report of an entry it holds (".." of a subdirectory, the first entry of a root).
void report_lost_events(std::vector<report>& out)
{
    auto& s = state();
    for (const int wd : s.recency) {
        watch& w = s.by_descriptor[wd];
        forget_directory(w.host_dir);
        if (w.shown) {
            s.lost.insert(w.host_dir);
            continue;
        }
        for (const std::string& dos_dir : w.dos_dirs) {
            if (dos_dir.size() > 3) {
                out.push_back(report { 0x5600, dos_join(dos_dir, "..") });
                continue;
            }
            std::string first = w.first_entry;
            if (first.empty())
                if (auto table = directory_table(w.host_dir))
                    for (const dir_entry& entry : table->entries)
                        if (!entry.host.empty()) {
                            first = entry.shown;
                            break;
                        }
            if (!first.empty())
                out.push_back(report { 0x5600, dos_join(dos_dir, fold(first)) });
        }
    }
}

} // namespace

int change_watch_descriptor() { return descriptor(); }

void watch_listed_directory(const std::string& host_dir, const std::string& dos_dir)
{
    auto& s = state();
    if (descriptor() < 0 || !watched_drive(dos_dir))
        return;
    auto known = s.by_directory.find(host_dir);
    int wd = -1;
    if (known != s.by_directory.end()) {
        wd = known->second;
    } else {
        while (s.by_descriptor.size() >= s.limit)
            if (!drop_least_recent())
                return;   // the shown directories hold every watch
        for (;;) {
            wd = inotify_add_watch(s.fd, host_dir.c_str(), watch_events);
            if (wd >= 0 || errno != ENOSPC)
                break;
            // The host allows fewer watches than the bound: the oldest make room.
            if (!drop_least_recent())
                break;
        }
        if (wd < 0)
            return;
        s.by_directory[host_dir] = wd;
    }
    auto [it, fresh] = s.by_descriptor.try_emplace(wd);
    watch& w = it->second;
    if (fresh) {
        w.host_dir = host_dir;
        s.recency.push_front(wd);
        w.place = s.recency.begin();
    } else {
        s.recency.splice(s.recency.begin(), s.recency, w.place);
    }
    auto named = std::find(w.dos_dirs.begin(), w.dos_dirs.end(), dos_dir);
    if (named != w.dos_dirs.end())
        w.dos_dirs.erase(named);
    w.dos_dirs.insert(w.dos_dirs.begin(), dos_dir);
    if (w.dos_dirs.size() > max_names_per_watch)
        w.dos_dirs.pop_back();
}

void note_first_listed_entry(const std::string& host_dir, const std::string& short_name)
{
    auto& s = state();
    auto known = s.by_directory.find(host_dir);
    if (known != s.by_directory.end())
        s.by_descriptor[known->second].first_entry = short_name;
}

int deliver_outside_changes()
{
    auto& s = state();
    if (s.fd < 0)
        return 0;
    std::vector<report> reports;
    batch_tables tables;
    bool lost = false;
    // Directories renamed in this batch: the old name by the event's cookie until the new
    // name arrives; directories that reported their own move; watches moved already.
    struct moving {
        std::string host;
        std::vector<std::string> dos;
    };
    std::unordered_map<uint32_t, moving> moves;
    std::vector<int> moved_self;
    std::unordered_set<int> moved;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        ssize_t size = read(s.fd, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            break;
        for (ssize_t offset = 0; offset < size;) {
            const auto& event = *reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                lost = true;
                continue;
            }
            auto it = s.by_descriptor.find(event.wd);
            if (it == s.by_descriptor.end())
                continue;
            if (event.mask & IN_IGNORED) {
                // The host dropped it (the directory went, or its file system).
                if (it->second.shown)
                    s.lost.insert(it->second.host_dir);
                forget_watch(event.wd, false);
                continue;
            }
            if (event.mask & IN_MOVE_SELF) {
                // Its DOS paths no longer name it: the parent's watch, if any, gives the new.
                moved_self.push_back(event.wd);
                continue;
            }
            if (event.len == 0 || event.name[0] == 0 || kernel::is_profile_temporary(event.name))
                continue;
            watch& w = it->second;
            if ((event.mask & IN_ISDIR) && (event.mask & IN_MOVED_FROM)) {
                std::string name = fold(tables.short_name(w.host_dir, event.name, true));
                moving from { host_join(w.host_dir, event.name), {} };
                for (const std::string& dos_dir : w.dos_dirs)
                    from.dos.push_back(dos_join(dos_dir, name));
                moves[event.cookie] = std::move(from);
            } else if ((event.mask & IN_ISDIR) && (event.mask & IN_MOVED_TO) && !w.dos_dirs.empty()) {
                auto from = moves.find(event.cookie);
                if (from != moves.end()) {
                    convert(event, w, tables, reports);
                    std::string name = fold(tables.short_name(w.host_dir, event.name, false));
                    for (int wd : move_tree(from->second.host, host_join(w.host_dir, event.name),
                                            from->second.dos, dos_join(w.dos_dirs.front(), name)))
                        moved.insert(wd);
                    moves.erase(from);
                    continue;
                }
            }
            convert(event, w, tables, reports);
        }
    }
    // Renamed out of sight: what was watched there is watched no more.
    for (const auto& [cookie, from] : moves)
        forget_tree(from.host);
    for (int wd : moved_self) {
        auto it = s.by_descriptor.find(wd);
        if (it != s.by_descriptor.end() && !moved.count(wd))
            forget_tree(it->second.host_dir);
    }
    if (lost)
        report_lost_events(reports);
    // A table read during this batch is newer than every event in it; any other may be stale
    // even where the directory's time stamp did not move.
    for (const std::string& dir : tables.touched)
        if (!tables.after.count(dir))
            forget_directory(dir);

    int delivered = 0;
    const report* previous = nullptr;
    for (const report& r : reports) {
        // One host call often gives several events of one kind (attributes and mode, say).
        if (previous && previous->action == r.action && previous->dos_path == r.dos_path)
            continue;
        previous = &r;
        if (report_outside_change(r.action, r.dos_path))
            ++delivered;
    }
    return delivered;
}

void set_watch_limit(size_t limit)
{
    auto& s = state();
    s.limit = limit == 0 ? 1 : limit;
    while (s.by_descriptor.size() > s.limit) {
        if (drop_least_recent())
            continue;
        // Shown directories only: the least recent is polled from now on, and read once.
        int wd = s.recency.back();
        s.lost.insert(s.by_descriptor[wd].host_dir);
        forget_watch(wd, true);
    }
}

size_t watch_count() { return state().by_descriptor.size(); }

void drop_all_watches()
{
    auto& s = state();
    while (!s.recency.empty())
        forget_watch(s.recency.back(), true);
    s.lost.clear();
}

void mark_watch_shown(const std::string& host_dir, bool shown)
{
    auto& s = state();
    auto known = s.by_directory.find(host_dir);
    if (known != s.by_directory.end())
        s.by_descriptor[known->second].shown = shown;
    if (!shown)
        s.lost.erase(host_dir);
}

bool keep_shown_watch(const std::string& host_dir, const std::string& dos_dir)
{
    auto& s = state();
    if (s.by_directory.count(host_dir))
        return true;
    if (descriptor() < 0 || !watched_drive(dos_dir))
        return false;
    watch_listed_directory(host_dir, dos_dir);
    return s.by_directory.count(host_dir) != 0;
}

bool has_watch(const std::string& host_dir)
{
    return state().by_directory.count(host_dir) != 0;
}

bool take_lost_watch(const std::string& host_dir)
{
    return state().lost.erase(host_dir) != 0;
}

void set_remote_watches(bool on) { state().remote_watches = on; }
bool remote_watches() { return state().remote_watches; }

} // namespace tolvar::dos
