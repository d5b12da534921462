// The directories shown in the program's windows, as the watcher and the poller see them:
// shown directories keep their watches before any other; those without one, or on remote
// drives, are polled by change time and entry count.
#pragma once

#include <cstdint>
#include <string>

namespace tolvar::dos {

// The watcher's side, for the poller.
// Marks a directory shown (or not): a shown watch is dropped only when no other is left.
void mark_watch_shown(const std::string& host_dir, bool shown);
// Watches a shown directory if it has no watch yet (making room among the others); false
// when it has none (the host's watches ran out, or its drive's watches are switched off).
bool keep_shown_watch(const std::string& host_dir, const std::string& dos_dir);
// True once for a shown directory whose watch the host dropped or that had to give it up.
bool take_lost_watch(const std::string& host_dir);
// Whether a watch follows the directory now.
bool has_watch(const std::string& host_dir);

// For tests: whether remote drives get watches at all (on by default). Off, a remote drive's
// changes reach the program only through polling, as changes made from other machines do.
void set_remote_watches(bool on);
bool remote_watches();

// A wildcard search is about to list a directory that a watch does not follow, or one on a
// remote drive: its state now is the baseline its first poll compares with, so that a change
// made between the listing and that poll is still seen. The earliest such state is kept until
// a poll takes it.
void note_listed_directory(const std::string& host_dir, int drive);

// The poller's state: every directory once more unknown (tests, and a fresh drive table).
void forget_shown_directories();
// How often a polled directory is checked, in milliseconds of program time.
constexpr uint32_t poll_interval_ms = 5000;

// One poll of a directory: its change and modification times and the number of its entries.
struct directory_state {
    bool valid = false;
    int64_t ctime_ns = 0;
    int64_t mtime_ns = 0;
    uint64_t entries = 0;
    bool operator==(const directory_state&) const = default;
};
directory_state poll_directory(const std::string& host_dir);

} // namespace tolvar::dos
