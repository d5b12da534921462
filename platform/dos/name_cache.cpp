// Directory tables of short names, and the cache that keeps them.
//
// A table stays valid while its directory's device, inode and modification time are those it
// was read with. File systems stamp directories with a coarse clock, so a table read within
// a few milliseconds of the last change is not trusted for the next call; the services' own
// changes keep a table up to date without reading the directory again.
#include "dos/host_names.h"
#include "dos/name_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <list>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "dos/code_page.h"
#include "dos/given_names.h"
#include "dos/listed_entry.h"
#include "dos/short_names.h"

namespace tolvar::dos {

namespace {

constexpr size_t max_cached_tables = 64;
constexpr int64_t coarse_clock_margin_ns = 50'000'000;

struct cached {
    std::string host_dir;
    std::shared_ptr<dir_table> table;
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime {};
    bool trusted = false;
    std::shared_ptr<directory_handle> handle;   // the directory held open, when the services made it
};

// The directory's status now: through the open directory when there is one (the same inode
// the stamp is of), else by its path.
bool status_now(const cached& c, struct stat& st)
{
    if (c.handle)
        return fstat(c.handle->fd, &st) == 0;
    return stat(c.host_dir.c_str(), &st) == 0;
}

std::list<cached>& cache()
{
    static std::list<cached> tables;  // most recently used first
    return tables;
}

std::list<cached>::iterator find_cached(const std::string& host_dir)
{
    auto& tables = cache();
    return std::find_if(tables.begin(), tables.end(),
                        [&](const cached& c) { return c.host_dir == host_dir; });
}

int64_t ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool same_stamp(const cached& c, const struct stat& st)
{
    return c.device == st.st_dev && c.inode == st.st_ino && c.mtime.tv_sec == st.st_mtim.tv_sec &&
           c.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

void stamp(cached& c, const struct stat& st, bool trust_now)
{
    c.device = st.st_dev;
    c.inode = st.st_ino;
    c.mtime = st.st_mtim;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    c.trusted = trust_now || ns(now) - ns(st.st_mtim) > coarse_clock_margin_ns;
}

std::shared_ptr<dir_table> read_table(const std::string& host_dir, const struct stat& dir_stat)
{
    DIR* dir = opendir(host_dir.c_str());
    if (!dir)
        return nullptr;
    auto table = std::make_shared<dir_table>();
    std::vector<std::string> temporaries;
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (is_copy_temporary(name)) {
            temporaries.push_back(name);
            continue;
        }
        table->entries.push_back(dir_entry { table->names->add(name), {}, false });
    }
    int error = errno;
    // Leftovers of a copy that was killed go at the next reading of their directory.
    if (!temporaries.empty())
        remove_dead_copy_temporaries(dirfd(dir), temporaries);
    closedir(dir);
    if (error != 0) {
        errno = error;
        return nullptr;
    }
    table->entries.shrink_to_fit();
    assign_short_names(*table, names_given_in(host_dir, dir_stat));
    record_given_names(host_dir, dir_stat, *table);
    return table;
}

} // namespace

uint64_t finish_hash(uint64_t hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    return hash ^ (hash >> 33);
}

uint64_t name_hash(std::string_view name)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return finish_hash(hash);
}

uint64_t folded_name_hash(std::string_view name)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(lower_1252(c));
        hash *= 0x100000001b3ull;
    }
    return finish_hash(hash);
}

stored_name name_store::add(std::string_view text)
{
    if (text.empty())
        return {};
    size_t need = text.size() + 1;
    if (room_ - used_ < need) {
        size_t size = std::max(need, std::min<size_t>(64 * 1024, room_ == 0 ? 256 : room_ * 2));
        blocks_.emplace_back(new char[size]);
        room_ = size;
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
    used_ += need;
    return stored_name(at);
}

stored_name dir_table::keep_shown(const dir_entry& e, std::string_view shown)
{
    return e.host.view() == shown ? e.host : names->add(shown);
}

const dir_entry* dir_table::find_short(std::string_view name) const
{
    uint32_t i = by_short_.find(folded_name_hash(name),
                                [&](uint32_t j) { return equal_folded(entries[j].shown.view(), name); });
    return i == slot_index::none ? nullptr : &entries[i];
}

const dir_entry* dir_table::find_host(std::string_view host_name) const
{
    auto hash_of = [this](uint32_t j) { return name_hash(entries[j].host.view()); };
    if (!by_host_built_) {
        by_host_.clear();
        by_host_.reserve(entries.size(), hash_of);
        for (uint32_t i = 0; i < entries.size(); ++i)
            if (!entries[i].host.empty())
                by_host_.insert(hash_of(i), i, hash_of);
        by_host_built_ = true;
    }
    uint32_t i = by_host_.find(name_hash(host_name),
                               [&](uint32_t j) { return entries[j].host.view() == host_name; });
    return i == slot_index::none ? nullptr : &entries[i];
}

void assign_short_names(dir_table& table, const given_names* given)
{
    auto& entries = table.entries;
    auto hash_of = [&](uint32_t i) { return folded_name_hash(entries[i].shown.view()); };
    auto holder_of = [&](std::string_view name) {
        return table.by_short_.find(folded_name_hash(name),
                                    [&](uint32_t j) { return equal_folded(entries[j].shown.view(), name); });
    };
    auto claim = [&](uint32_t i) { table.by_short_.insert(hash_of(i), i, hash_of); };
    table.by_short_.clear();
    table.by_short_.reserve(entries.size(), hash_of);
    table.displaced = false;

    // Names handed out before keep them, whoever else has come since.
    std::vector<bool> kept(entries.size(), false);
    if (given) {
        for (uint32_t i = 0; i < entries.size(); ++i) {
            dir_entry& e = entries[i];
            auto it = e.host.empty() ? given->by_host.end() : given->by_host.find(e.host);
            if (it == given->by_host.end())
                continue;
            std::string plain;
            e.shown = table.keep_shown(e, it->second);
            e.aliased = !plain_dos_name(e.host, plain) || plain != e.shown.view();
            if (holder_of(e.shown) == slot_index::none)
                claim(i);
            kept[i] = true;
        }
    }

    // Plain names next: the all-lower-case name, else the byte-wise smallest, of each group
    // of names that differ only in case.
    std::vector<uint32_t> aliased;
    std::string shown;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        dir_entry& e = entries[i];
        if (e.host.empty() || kept[i])
            continue;
        if (!plain_dos_name(e.host, shown)) {
            aliased.push_back(i);
            continue;
        }
        uint32_t held = holder_of(shown);
        if (held == slot_index::none) {
            e.shown = table.keep_shown(e, shown);
            e.aliased = false;
            claim(i);
            continue;
        }
        dir_entry& holder = entries[held];
        bool lower = is_lower_case(shown), holder_lower = is_lower_case(holder.shown);
        bool challenger_wins = !kept[held] && ((lower && !holder_lower) ||
                                               (lower == holder_lower && e.host.view() < holder.host.view()));
        uint32_t loser = i;
        if (challenger_wins) {
            loser = held;
            e.shown = table.keep_shown(e, shown);
            e.aliased = false;
            table.by_short_.replace(hash_of(i), held, i);
        }
        aliased.push_back(loser);
        table.displaced = true;
    }

    // Then aliases, the byte-wise smaller name first, so that it keeps a contested alias.
    std::sort(aliased.begin(), aliased.end(),
              [&](uint32_t a, uint32_t b) { return entries[a].host.view() < entries[b].host.view(); });
    std::vector<uint32_t> losers;
    for (uint32_t i : aliased) {
        dir_entry& e = entries[i];
        e.aliased = true;
        std::string alias = alias_for(e.host, 0);
        if (holder_of(alias) != slot_index::none) {
            losers.push_back(i);
            continue;
        }
        e.shown = table.names->add(alias);
        claim(i);
    }
    for (uint32_t i : losers) {
        dir_entry& e = entries[i];
        table.displaced = true;
        for (unsigned counter = 1;; ++counter) {
            std::string alias = alias_for(e.host, counter);
            if (holder_of(alias) == slot_index::none) {
                e.shown = table.names->add(alias);
                claim(i);
                break;
            }
        }
    }
}

std::shared_ptr<const dir_table> directory_table(const std::string& host_dir, const struct stat* known)
{
    // A stat taken before is as good as one taken now: an older stamp can only make the
    // table count as changed sooner, never let a change pass.
    struct stat st;
    if (known)
        st = *known;
    else if (stat(host_dir.c_str(), &st) != 0)
        return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    auto& tables = cache();
    auto it = find_cached(host_dir);
    if (it != tables.end()) {
        if (it->trusted && same_stamp(*it, st)) {
            tables.splice(tables.begin(), tables, it);
            return it->table;
        }
        tables.erase(it);
    }
    auto table = read_table(host_dir, st);
    if (!table)
        return nullptr;
    cached entry;
    entry.host_dir = host_dir;
    entry.table = table;
    stamp(entry, st, false);
    tables.push_front(std::move(entry));
    if (tables.size() > max_cached_tables)
        tables.pop_back();
    return table;
}

std::shared_ptr<const dir_table> current_cached_table(const std::string& host_dir, const struct stat& dir_stat)
{
    auto it = find_cached(host_dir);
    if (it == cache().end() || !it->trusted || !same_stamp(*it, dir_stat))
        return nullptr;
    return it->table;
}

std::shared_ptr<const dir_table> cached_directory_table(const std::string& host_dir)
{
    auto it = find_cached(host_dir);
    return it == cache().end() ? nullptr : it->table;
}

std::string note_added(const std::string& host_dir, const std::string& host_name)
{
    forget_listed_entry();
    auto it = find_cached(host_dir);
    if (it == cache().end())
        return std::string();
    auto drop = [&] {
        cache().erase(it);
        return std::string();
    };
    // A table shared with a running search is replaced, never changed under it.
    if (it->table.use_count() > 1 || host_name.empty() || is_copy_temporary(host_name))
        return drop();
    dir_table& table = *it->table;
    std::string shown;
    bool aliased = !plain_dos_name(host_name, shown);
    if (aliased)
        shown = alias_for(host_name, 0);
    // A name another entry holds, or one handed out to another host name, is settled by
    // reading the whole directory again.
    if (table.find_short(shown) || table.find_host(host_name))
        return drop();
    const given_names* given = names_given_in(host_dir);
    if (given && (given->by_short.find(fold(shown)) || given->by_host.find(host_name)))
        return drop();
    struct stat st;
    if (!status_now(*it, st))
        return drop();
    auto index = static_cast<uint32_t>(table.entries.size());
    table.entries.push_back(dir_entry { table.names->add(host_name), {}, aliased });
    dir_entry& entry = table.entries[index];
    entry.shown = aliased ? table.names->add(shown) : table.keep_shown(entry, shown);
    // Names that could move to another entry later stay with this one for the run.
    if ((aliased || !is_lower_case(shown)) && !record_given_name(host_dir, st, table, entry)) {
        table.entries.pop_back();
        return drop();
    }
    table.by_short_.insert(folded_name_hash(shown), index,
                           [&](uint32_t i) { return folded_name_hash(table.entries[i].shown.view()); });
    if (table.by_host_built_)
        table.by_host_.insert(name_hash(host_name), index,
                              [&](uint32_t i) { return name_hash(table.entries[i].host.view()); });
    stamp(*it, st, true);
    return shown;
}

std::string short_name_after_adding(const std::string& host_dir, const std::string& host_name)
{
    std::string shown = note_added(host_dir, host_name);
    if (!shown.empty())
        return shown;
    forget_directory(host_dir);
    return short_name_in(host_dir, host_name, false);
}

void note_made_directory(const std::string& host_path)
{
    forget_listed_entry();
    if (auto it = find_cached(host_path); it != cache().end())
        cache().erase(it);
    auto handle = std::make_shared<directory_handle>();
    handle->fd = open(host_path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (handle->fd < 0 || fstat(handle->fd, &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    auto table = std::make_shared<dir_table>();
    // A new directory is another one: what was handed out under its path is given up.
    record_given_names(host_path, st, *table);
    cached entry;
    entry.host_dir = host_path;
    entry.table = table;
    entry.handle = std::move(handle);
    stamp(entry, st, true);
    cache().push_front(std::move(entry));
    if (cache().size() > max_cached_tables)
        cache().pop_back();
}

void note_removed(const std::string& host_dir, const std::string& host_name)
{
    forget_listed_entry();
    forget_given_name(host_dir, host_name);
    auto it = find_cached(host_dir);
    if (it == cache().end())
        return;
    struct stat st;
    dir_table& table = *it->table;
    const dir_entry* entry = table.find_host(host_name);
    if (it->table.use_count() > 1 || table.displaced || !entry || entry->aliased || !status_now(*it, st)) {
        cache().erase(it);
        return;
    }
    auto index = static_cast<size_t>(entry - table.entries.data());
    table.by_short_.erase(folded_name_hash(entry->shown), static_cast<uint32_t>(index),
                          [&](uint32_t i) { return folded_name_hash(table.entries[i].shown.view()); });
    if (table.by_host_built_)
        table.by_host_.erase(name_hash(host_name), static_cast<uint32_t>(index),
                             [&](uint32_t i) { return name_hash(table.entries[i].host.view()); });
    table.entries[index].host = {};
    table.entries[index].shown = {};
    stamp(*it, st, true);
}

void before_own_change(const std::string& host_dir)
{
    forget_listed_entry();
    auto it = find_cached(host_dir);
    if (it == cache().end())
        return;
    struct stat st;
    if (!it->trusted || !status_now(*it, st) || !same_stamp(*it, st))
        cache().erase(it);
}

directory_handle::~directory_handle()
{
    if (fd >= 0)
        close(fd);
}

std::shared_ptr<const directory_handle> directory_handle_of(const std::string& host_dir, const struct stat& dir_stat)
{
    auto it = find_cached(host_dir);
    if (it == cache().end() || !it->handle || it->device != dir_stat.st_dev || it->inode != dir_stat.st_ino)
        return nullptr;
    return it->handle;
}

void release_directory_handles()
{
    for (cached& c : cache())
        c.handle.reset();
}

void forget_directory(const std::string& host_dir)
{
    forget_listed_entry();
    auto it = find_cached(host_dir);
    if (it != cache().end())
        cache().erase(it);
}

void clear_name_cache()
{
    forget_listed_entry();
    cache().clear();
    clear_given_names();
}

std::string short_name_in(const std::string& host_dir, const std::string& host_name, bool gone)
{
    std::shared_ptr<const dir_table> table =
        gone ? cached_directory_table(host_dir) : directory_table(host_dir);
    if (table)
        if (const dir_entry* entry = table->find_host(host_name))
            return entry->shown;
    if (const given_names* given = names_given_in(host_dir)) {
        auto it = given->by_host.find(host_name);
        if (it != given->by_host.end())
            return it->second;
    }
    return default_short_name(host_name);
}

} // namespace tolvar::dos
