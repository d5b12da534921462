// The 8.3 names handed out during the run. Once a directory's listing has been read, each of
// its names stays with its host name for the rest of the run, across re-reads and the name
// cache's evictions: a newcomer that would take one (a case variant, an alias that hashes the
// same, a host name equal to an alias) gets another alias instead.
//
// Only the names that could move are kept: an alias, or a plain name that is not all lower
// case. A plain name in lower case never loses its name to a newcomer (the lower-case one
// wins among case variants, a plain name wins over an alias), so keeping it would only cost
// memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "dos/name_cache.h"
#include "dos/short_names.h"

namespace tolvar::dos {

// Names to names, looked up as a map is (find, end, at, count); the names themselves stay in
// the storage they were taken from. Keys compare byte for byte, or without regard to case when
// the map is made `folded`. An erased pair stays in place, empty.
class name_map {
public:
    explicit name_map(bool folded = false) : folded_(folded) {}

    struct pair {
        stored_name first, second;
    };

    const pair* find(std::string_view key) const;
    const pair* end() const { return nullptr; }
    size_t count(std::string_view key) const { return find(key) ? 1 : 0; }
    stored_name at(std::string_view key) const;  // throws std::out_of_range when missing
    bool empty() const { return index_.size() == 0; }

    bool emplace(stored_name key, stored_name value);  // false when the key is there already
    void erase(std::string_view key);
    void reserve(size_t count);

private:
    uint64_t hash(std::string_view key) const { return folded_ ? folded_name_hash(key) : name_hash(key); }
    bool same(std::string_view a, std::string_view b) const { return folded_ ? equal_folded(a, b) : a == b; }

    bool folded_;
    std::vector<pair> pairs_;
    slot_index index_;
};

struct given_names {
    dev_t device = 0;
    ino_t inode = 0;
    name_map by_host;             // host name -> 8.3 name as shown
    name_map by_short { true };   // 8.3 name, without regard to case -> host name
    std::shared_ptr<const name_store> names;  // the names' storage: that of the listing's table
};

// The names given out in a directory so far, or null. `dir_stat` is the directory's status:
// a directory that is another one now (another device or inode) starts afresh.
const given_names* names_given_in(const std::string& host_dir, const struct stat& dir_stat);
// The same without checking the directory (lookups that have just found it).
const given_names* names_given_in(const std::string& host_dir);

// Records the names of a complete listing; names no longer in it are given up.
void record_given_names(const std::string& host_dir, const struct stat& dir_stat, const dir_table& table);

// The services added an entry to a table read before (note_added): its name is recorded
// beside the others. False when the record keeps the storage of another reading.
bool record_given_name(const std::string& host_dir, const struct stat& dir_stat, const dir_table& table,
                       const dir_entry& entry);

// The services removed or renamed an entry themselves: its name is free again.
void forget_given_name(const std::string& host_dir, const std::string& host_name);

// Forgets every name given out (a new drive table, tests).
void clear_given_names();

// Counts the changes to the names handed out: a lookup that depends on them may be kept while
// this stays the same.
uint64_t given_names_generation();

} // namespace tolvar::dos
