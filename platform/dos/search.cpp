// findfirst and findnext over host directories.
//
// A wildcard search takes the directory's table of short names once, at findfirst, and
// walks it; each entry is looked at (lstat, extended attribute) only when the walk reaches
// it. A subdirectory yields "." and ".." first. A search for one exact path finds that entry
// and keeps no state.
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dos_runtime.h>

#include "common/handle_table.h"
#include "dos/attributes.h"
#include "dos/listed_entry.h"
#include "dos/long_read.h"
#include "dos/name_cache.h"
#include "dos/polling.h"
#include "kernel/profile_temporaries.h"
#include "dos/resolve.h"
#include "dos/short_names.h"
#include "dos/watcher.h"
#include "kernel/profile_file.h"

namespace tolvar::dos {

namespace {

constexpr uint32_t search_magic = 0x534C5654;  // marks an ffblk that holds a search
constexpr size_t max_searches = 256;

struct search_state {
    std::shared_ptr<const dir_table> table;
    std::string host_dir;
    std::string parent_dir;  // empty for a root
    std::string dos_dir;
    int drive = 0;
    std::string pattern;
    int mask = 0;
    int dir_fd = -1;
    int dots_left = 0;       // "." and ".." still to give
    size_t next = 0;
    size_t given = 0;        // entries given so far
    bool gave_entry = false;
    uint64_t started = 0;
};

long_read_hook& read_hook()
{
    static long_read_hook hook = nullptr;
    return hook;
}

// A handle is (generation << 16) | (index + 1), with a 15-bit generation.
common::handle_table<search_state>& searches()
{
    static common::handle_table<search_state> table(common::handle_encoding{ 16, 15 });
    return table;
}
uint64_t search_serial = 0;

// Ends a search: its directory descriptor is closed with it.
void release(uint32_t handle)
{
    std::unique_ptr<search_state> gone = searches().take(handle);
    if (gone && gone->dir_fd >= 0)
        close(gone->dir_fd);
}

// A new search; when `max_searches` are going, the one started longest ago is abandoned (a
// program that stops reading a search never tells DOS).
uint32_t new_search(std::unique_ptr<search_state> state)
{
    auto& table = searches();
    state->started = ++search_serial;
    if (table.size() >= max_searches) {
        uint32_t oldest = 0;
        uint64_t started = UINT64_MAX;
        table.for_each([&](uint32_t handle, const search_state& going) {
            if (going.started < started) {
                started = going.started;
                oldest = handle;
            }
        });
        release(oldest);
    }
    return table.add(std::move(*state));
}

void store_handle(struct ffblk* block, uint32_t handle)
{
    std::memcpy(block->ff_reserved, &search_magic, 4);
    std::memcpy(block->ff_reserved + 4, &handle, 4);
}

search_state* find_search(const struct ffblk* block, uint32_t& handle)
{
    uint32_t magic;
    std::memcpy(&magic, block->ff_reserved, 4);
    std::memcpy(&handle, block->ff_reserved + 4, 4);
    if (magic != search_magic || handle == 0)
        return nullptr;
    return searches().find(handle);
}

bool admitted(unsigned attrib, int mask)
{
    unsigned special = attrib & (FA_HIDDEN | FA_SYSTEM | FA_DIREC);
    return (special & ~static_cast<unsigned>(mask)) == 0;
}

void fill(struct ffblk* block, const entry_facts& facts, const std::string& name)
{
    block->ff_attrib = static_cast<char>(facts.attrib);
    block->ff_ftime = facts.time;
    block->ff_fdate = facts.date;
    block->ff_fsize = facts.size;
    size_t length = name.size() < 12 ? name.size() : 12;
    std::memcpy(block->ff_name, name.data(), length);
    block->ff_name[length] = 0;
}

// The next entry of a wildcard search, or false when there is none.
bool step(search_state& s, struct ffblk* block)
{
    while (s.dots_left > 0) {
        bool dot = s.dots_left == 2;
        --s.dots_left;
        struct stat st;
        if (stat(dot ? s.host_dir.c_str() : s.parent_dir.c_str(), &st) != 0)
            continue;
        entry_facts facts;
        facts.attrib = FA_DIREC;
        dos_date_time(st.st_mtim.tv_sec, facts.date, facts.time);
        fill(block, facts, dot ? "." : "..");
        return true;
    }
    std::string path;
    const auto& entries = s.table->entries;
    while (s.next < entries.size()) {
        const dir_entry& entry = entries[s.next++];
        if (entry.host.empty() || !matches_83(s.pattern, entry.shown) || kernel::is_profile_temporary(entry.host))
            continue;   // a profile being replaced is shown as the profile alone
        struct stat st;
        if (fstatat(s.dir_fd, entry.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;   // gone since the listing
        path = host_join(s.host_dir, entry.host);
        entry_facts facts = facts_in(s.dir_fd, path, entry.host, st);
        if (!admitted(facts.attrib, s.mask))
            continue;
        remember_listed_entry(s.drive, s.dos_dir, s.host_dir, entry.host, entry.shown, st, facts.attrib);
        fill(block, facts, entry.shown);
        if (!s.gave_entry) {
            s.gave_entry = true;
            note_first_listed_entry(s.host_dir, entry.shown);
        }
        return true;
    }
    return false;
}

} // namespace

void set_long_read_hook(long_read_hook hook) { read_hook() = hook; }

} // namespace tolvar::dos

using namespace tolvar::dos;

// findfirst: the first entry matching the path's last component (8.3 wildcards) whose
// hidden, system and directory bits are all in `attrib`; volume labels never. Gives 0, or
// -1 with _doserrno 18 (nothing matches), 2 (no such file) or 3 (no such path) and errno.
int findfirst(const char* pathname, struct ffblk* block, int attrib)
{
    if (!block)
        return fail(dos_failure(dos_file_not_found));
    std::memset(block->ff_reserved, 0, sizeof block->ff_reserved);
    forget_listed_entry();
    resolved_path resolved;
    if (failure f = resolve_path(pathname, path_use::search, resolved))
        return fail(f);

    if (!has_wildcards(resolved.name)) {
        entry_facts facts;
        if (failure f = read_facts(resolved.host, resolved.host_name, facts))
            return fail(f);
        if (!admitted(facts.attrib, attrib))
            return fail(dos_failure(dos_file_not_found));
        fill(block, facts, resolved.name);
        return 0;
    }

    auto state = std::make_unique<search_state>();
    state->table = directory_table(resolved.host_dir);
    if (!state->table)
        return fail(from_host_errno(errno, true));
    state->dir_fd = open(resolved.host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (state->dir_fd < 0)
        return fail(from_host_errno(errno, true));
    state->host_dir = resolved.host_dir;
    state->dos_dir = resolved.dos_dir;
    state->drive = resolved.drive;
    state->pattern = resolved.name;
    state->mask = attrib;
    bool root = resolved.dos_dir.size() == 3;
    if (!root && (attrib & FA_DIREC) && matches_83(state->pattern, "")) {
        state->dots_left = 2;
        size_t slash = resolved.host_dir.rfind('/');
        state->parent_dir = slash == 0 ? "/" : resolved.host_dir.substr(0, slash);
    }
    watch_listed_directory(resolved.host_dir, resolved.dos_dir);
    note_listed_directory(resolved.host_dir, resolved.drive);

    bool found = step(*state, block);
    if (!found) {
        close(state->dir_fd);
        return fail(dos_failure(dos_no_more_files));
    }
    store_handle(block, new_search(std::move(state)));
    // A folder being read asks the profile about every entry: its file is checked once a read.
    tolvar::kernel::profile::hold_states();
    return 0;
}

// findnext: the next entry of the search `block` holds. Gives 0, or -1 with _doserrno 18
// (no more files), after which the search is over.
int findnext(struct ffblk* block)
{
    uint32_t handle = 0;
    forget_listed_entry();
    search_state* s = block ? find_search(block, handle) : nullptr;
    if (!s)
        return fail(dos_failure(dos_no_more_files));
    // A long read lets the desktop paint now and then; the hook may run other searches.
    if (++s->given % long_read_step == 0 && read_hook()) {
        read_hook()();
        s = find_search(block, handle);
        if (!s)
            return fail(dos_failure(dos_no_more_files));
    }
    if (step(*s, block))
        return 0;
    release(handle);
    std::memset(block->ff_reserved, 0, sizeof block->ff_reserved);
    tolvar::kernel::profile::release_states();
    return fail(dos_failure(dos_no_more_files));
}
