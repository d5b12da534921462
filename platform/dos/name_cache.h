// The short names of host directories: one table per directory, built from its listing,
// kept while the directory is unchanged and brought up to date by the services' own changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace tolvar::dos {

struct given_names;

struct dir_entry {
    std::string host;     // the host name; empty for an entry removed since the listing
    std::string shown;    // the 8.3 name DOS sees: the host name's code page 1252 form or an alias
    bool aliased = false;
};

struct dir_table {
    std::vector<dir_entry> entries;  // in directory order
    // Case-folded short name -> index into entries.
    std::unordered_map<std::string, uint32_t> by_short;

    const dir_entry* find_short(std::string_view name) const;  // without regard to case
    const dir_entry* find_host(std::string_view host_name) const;

    bool displaced = false;  // some name lost its plain name or first alias to another

private:
    mutable std::unordered_map<std::string_view, uint32_t> by_host_;
    mutable bool by_host_built_ = false;
    friend void note_added(const std::string&, const std::string&);
    friend void note_removed(const std::string&, const std::string&);
};

// Gives every entry its short name. A name in `given` (handed out earlier) keeps it. Among the
// others, of names that differ only in case the all-lower-case one (or else the byte-wise
// smallest) keeps its plain 8.3 name and the others are aliased; a plain name always wins over
// an alias; of two names with the same alias the byte-wise smaller keeps it and the other takes
// the next free candidate.
void assign_short_names(dir_table& table, const given_names* given = nullptr);

// The table of a host directory as it is now (read again when the directory changed), or
// null with errno set when the directory cannot be read.
// `known`: the directory's stat, when the caller took it a moment ago (a path walk that has
// just reached it); the table is then stamped with it instead of a stat of its own.
std::shared_ptr<const dir_table> directory_table(const std::string& host_dir, const struct stat* known = nullptr);
// The table last read, unchecked (for names that have just gone), or null.
std::shared_ptr<const dir_table> cached_directory_table(const std::string& host_dir);

// The services' own changes, applied to a cached table so that a directory being filled is
// not read again for every file. A name removed gives up the 8.3 name handed out for it.
void note_added(const std::string& host_dir, const std::string& host_name);
void note_removed(const std::string& host_dir, const std::string& host_name);
// Called right before a service changes a directory: a cached table that no longer matches
// the directory (another program changed it since) is dropped, so that note_added and
// note_removed never bring a stale table up to date and make it look current.
void before_own_change(const std::string& host_dir);
// Something else changed the directory: read it again next time.
void forget_directory(const std::string& host_dir);
// Drops every table, and forgets the names handed out.
void clear_name_cache();

// The short name of one host name in a directory, as listings show it (the alias computed
// from the name alone when the directory cannot be read or no longer holds the name).
std::string short_name_in(const std::string& host_dir, const std::string& host_name, bool gone);

} // namespace tolvar::dos
