// The short names of host directories: one table per directory, built from its listing,
// kept while the directory is unchanged and brought up to date by the services' own changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace tolvar::dos {

struct given_names;

// A name kept in a table's own storage (name_store): NUL-terminated, never moved while the
// storage lives. Reads as a string_view; turning it into a std::string makes a copy.
class stored_name {
public:
    stored_name() = default;
    explicit stored_name(const char* text) : text_(text) {}
    bool empty() const { return *text_ == 0; }
    const char* c_str() const { return text_; }
    std::string_view view() const { return text_; }
    operator std::string_view() const { return text_; }
    operator std::string() const { return text_; }

private:
    const char* text_ = "";
};

// Storage for names that only grows: blocks of up to 64 KB, one copy of each name added, no
// heap node a name.
class name_store {
public:
    stored_name add(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0, room_ = 0;
};

// An open-addressing table (linear probing, at most half full) of 32-bit indexes into an array
// its owner keeps: four bytes a slot, the keys read from the elements themselves. `hash_of(i)`
// gives the hash of element i's key, `matches(i)` whether element i has the key looked for.
class slot_index {
public:
    static constexpr uint32_t none = UINT32_MAX;

    void clear()
    {
        slots_.clear();
        count_ = 0;
    }
    size_t size() const { return count_; }

    template <class HashOf> void reserve(size_t count, HashOf hash_of)
    {
        size_t want = 16;
        while (want < count * 2)
            want *= 2;
        if (want <= slots_.size())
            return;
        std::vector<uint32_t> old(want, 0);
        old.swap(slots_);
        for (uint32_t slot : old)
            if (slot != 0)
                place(hash_of(slot - 1), slot - 1);
    }

    template <class Matches> uint32_t find(uint64_t hash, Matches matches) const
    {
        if (slots_.empty())
            return none;
        size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            uint32_t slot = slots_[at];
            if (slot == 0)
                return none;
            if (matches(slot - 1))
                return slot - 1;
        }
    }

    // Adds an element whose key is not in the table yet.
    template <class HashOf> void insert(uint64_t hash, uint32_t index, HashOf hash_of)
    {
        reserve(count_ + 1, hash_of);
        place(hash, index);
        ++count_;
    }

    // Element `to` takes the place of element `from`, whose key it has.
    void replace(uint64_t hash, uint32_t from, uint32_t to)
    {
        if (uint32_t* slot = slot_of(hash, from))
            *slot = to + 1;
    }

    // Takes element `index` (whose key hashes to `hash`) out, moving back the elements after it.
    template <class HashOf> void erase(uint64_t hash, uint32_t index, HashOf hash_of)
    {
        uint32_t* slot = slot_of(hash, index);
        if (!slot)
            return;
        size_t mask = slots_.size() - 1;
        size_t hole = static_cast<size_t>(slot - slots_.data());
        for (size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
            size_t home = hash_of(slots_[next] - 1) & mask;
            bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
            if (!stays) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole] = 0;
        --count_;
    }

private:
    void place(uint64_t hash, uint32_t index)
    {
        size_t mask = slots_.size() - 1;
        size_t at = hash & mask;
        while (slots_[at] != 0)
            at = (at + 1) & mask;
        slots_[at] = index + 1;
    }

    uint32_t* slot_of(uint64_t hash, uint32_t index)
    {
        if (slots_.empty())
            return nullptr;
        size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask; slots_[at] != 0; at = (at + 1) & mask)
            if (slots_[at] == index + 1)
                return &slots_[at];
        return nullptr;
    }

    std::vector<uint32_t> slots_;  // element index + 1; 0 for an empty slot
    size_t count_ = 0;
};

// Hashes of names: as they are, and as DOS compares them (without regard to case).
uint64_t name_hash(std::string_view name);
uint64_t folded_name_hash(std::string_view name);

struct dir_entry {
    stored_name host;   // the host name; empty for an entry removed since the listing
    stored_name shown;  // the 8.3 name DOS sees: the host name's code page 1252 form or an alias
    bool aliased = false;
};

// A directory's names: the entries point into the table's own storage (shared with the record
// of the names handed out, which keeps it), and a short name that is the host name itself is
// stored once.
struct dir_table {
    std::vector<dir_entry> entries;  // in directory order
    std::shared_ptr<name_store> names = std::make_shared<name_store>();

    const dir_entry* find_short(std::string_view name) const;  // without regard to case
    const dir_entry* find_host(std::string_view host_name) const;

    bool displaced = false;  // some name lost its plain name or first alias to another

private:
    // `shown` kept for entry `e`: its host name's own storage when the two are the same.
    stored_name keep_shown(const dir_entry& e, std::string_view shown);

    slot_index by_short_;  // entries by their short name, case-folded
    mutable slot_index by_host_;
    mutable bool by_host_built_ = false;
    friend void assign_short_names(dir_table&, const given_names*);
    friend std::string note_added(const std::string&, const std::string&);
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
// The cached table when it is trusted and `dir_stat` (taken a moment ago) shows the directory
// unchanged since; null otherwise (nothing is read).
std::shared_ptr<const dir_table> current_cached_table(const std::string& host_dir, const struct stat& dir_stat);
// The table last read, unchecked (for names that have just gone), or null.
std::shared_ptr<const dir_table> cached_directory_table(const std::string& host_dir);

// The services' own changes, applied to a cached table so that a directory being filled is
// not read again for every file. note_added gives the 8.3 name the new entry has, or "" when
// the table was dropped instead (no table, or a name that only a new reading can settle). A
// name removed gives up the 8.3 name handed out for it.
std::string note_added(const std::string& host_dir, const std::string& host_name);
void note_removed(const std::string& host_dir, const std::string& host_name);
// note_added, falling back on reading the directory again: the 8.3 name of an entry just made.
std::string short_name_after_adding(const std::string& host_dir, const std::string& host_name);
// The services have just made this directory: it is empty, and its table is known unread.
// The table keeps the directory open (a directory_handle), so that filling it need not walk
// its path again for every file.
void note_made_directory(const std::string& host_path);

// A directory held open (O_PATH) by its table. Its status is checked against the table's stamp
// through the descriptor; every lookup by path still checks that the path names this same
// directory (device and inode) before trusting the table.
struct directory_handle {
    int fd = -1;
    directory_handle() = default;
    directory_handle(const directory_handle&) = delete;
    directory_handle& operator=(const directory_handle&) = delete;
    ~directory_handle();
};
// The open directory of a table whose directory is the one `dir_stat` shows (taken a moment
// ago by path), or null.
std::shared_ptr<const directory_handle> directory_handle_of(const std::string& host_dir, const struct stat& dir_stat);
// Closes the directories held open (the tables stay): called whenever the program waits for
// input, so that nothing the services made keeps its file system busy (a stick being ejected).
void release_directory_handles();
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
