// Changes made by other host programs: inotify watches on the directories that were listed
// with a wildcard search (a bounded set, the least recently listed dropped first), turned into
// the same (action, DOS path) reports as the services' own changes, on the program's thread.
#pragma once

#include <cstddef>
#include <string>

namespace tolvar::dos {

// The descriptor the message loop waits on (readable when changes are waiting); -1 when
// inotify is not available.
int change_watch_descriptor();

// Called by the message loop when that descriptor is readable (and harmless when it is not):
// reads every waiting event and reports it. Gives the number of reports made.
int deliver_outside_changes();

// A wildcard search listed this directory: watch it (again at the front of the set).
// `first_entry` is the first name the listing gave after "." and "..", or empty.
void watch_listed_directory(const std::string& host_dir, const std::string& dos_dir);
void note_first_listed_entry(const std::string& host_dir, const std::string& short_name);

// The bound of the set (4,096 unless a test lowers it) and its current size.
void set_watch_limit(size_t limit);
size_t watch_count();
// Drops every watch (tests, and a fresh drive table).
void drop_all_watches();

} // namespace tolvar::dos
