// Profile files on the host: the parsed text of each file kept in memory and read again only
// when the file on disk changes (size, times or identity), the lookups, the edits, and the
// atomic replacement that writes them.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/profile_parser.h"

namespace tolvar::kernel::profile {

// The parsed text of one file, with an index of the first occurrence of each section and of
// each key in it (folded names), as reads see them.
class profile_text {
public:
    explicit profile_text(std::string text);

    struct section_index {
        size_t header = 0;              // line of the "[name]"
        size_t end = 0;                 // one past its last line
        size_t last_entry = 0;          // its last entry line, or its header
        std::unordered_map<std::string, size_t> keys;   // folded key -> first entry line
        std::vector<size_t> key_order;                   // first entry line of each key, in order
    };

    const std::string& text() const { return text_; }
    const std::vector<line>& lines() const { return lines_; }
    const section_index* find_section(std::string_view name) const;
    // The entry of the key in the first section of that name, or NULL.
    const line* find_entry(std::string_view section, std::string_view key) const;

private:
    std::string text_;
    std::vector<line> lines_;
    std::unordered_map<std::string, section_index> sections_;
};

enum class file_state { missing, regular, not_a_file, unreadable };

// A file's state on disk is taken as known for a millisecond after it was last looked at, and
// until the next change reported to the kernel: a stat costs more than a whole lookup, and
// reading a folder asks for one key per item. Changes the program makes itself are reported,
// so it always sees them at once; another program's change is seen a millisecond later at most.
struct freshness {
    int64_t checked_ns = 0;
    uint64_t epoch = 0;
};
bool still_fresh(const freshness& f);
freshness fresh_now();
// Called for every change reported to the kernel: every state known so far is looked at again.
void note_file_change();
// While a folder is read, a state looked at since the read began is trusted until the read
// ends (or a change is reported), however long it takes: one check per read instead of one a
// millisecond. Held from the listing's start; released when the listing ends and whenever the
// program waits for input. Holding again starts a new read.
void hold_states();
void release_states();
// How many times a file's state on disk has been looked at so far (for tests).
uint64_t states_checked();

// What reads see of the file at `path` (an empty profile unless it is a readable regular
// file). `state` says which. Uses the parsed text in memory while the file is unchanged, unless
// `fresh` asks for the file itself (before a write, so that no change is lost).
std::shared_ptr<const profile_text> read_profile(const std::string& path, file_state& state,
                                                 bool fresh = false);

// The text after an edit, or nothing when the edit changes nothing.
std::optional<std::string> with_entry(const profile_text& p, std::string_view section,
                                      std::string_view key, std::string_view value);
std::optional<std::string> without_entry(const profile_text& p, std::string_view section,
                                         std::string_view key);
std::optional<std::string> without_section(const profile_text& p, std::string_view section);

// Replaces the file's content atomically: a new file written beside it, flushed to disk, then
// renamed over it (over the target of a symbolic link, which stays). Keeps the mode, owner and
// extended attributes of the old file. A read-only file (no owner write bit) is not replaced.
// On any failure the old file is untouched and the result is false.
bool replace_file(const std::string& path, std::string_view content);

// Drops every parsed file kept in memory.
void forget_profiles();

} // namespace tolvar::kernel::profile
