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

#include <string>
#include <unordered_map>

#include <sys/stat.h>

namespace tolvar::dos {

struct dir_table;

struct given_names {
    dev_t device = 0;
    ino_t inode = 0;
    std::unordered_map<std::string, std::string> by_host;   // host name -> 8.3 name as shown
    std::unordered_map<std::string, std::string> by_short;  // folded 8.3 name -> host name
};

// The names given out in a directory so far, or null. `dir_stat` is the directory's status:
// a directory that is another one now (another device or inode) starts afresh.
const given_names* names_given_in(const std::string& host_dir, const struct stat& dir_stat);
// The same without checking the directory (lookups that have just found it).
const given_names* names_given_in(const std::string& host_dir);

// Records the names of a complete listing; names no longer in it are given up.
void record_given_names(const std::string& host_dir, const struct stat& dir_stat, const dir_table& table);

// The services removed or renamed an entry themselves: its name is free again.
void forget_given_name(const std::string& host_dir, const std::string& host_name);

// Forgets every name given out (a new drive table, tests).
void clear_given_names();

} // namespace tolvar::dos
