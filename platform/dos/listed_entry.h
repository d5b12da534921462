// The entry a directory search gave last, so that the questions a program asks about it next
// (its icon, whether it is a directory) need not look the path up again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "dos/resolve.h"

namespace tolvar::dos {

// How long a status the services have just taken from the host stands for a fresh one (the
// entry just listed, a file just opened), on the clock monotonic_ns reads.
constexpr int64_t recent_answer_ns = 50'000'000;
int64_t monotonic_ns();

// Called by the search for every entry it gives (not "." and ".."): `dos_dir` and `host_dir`
// are the canonical DOS directory and its host directory, `status` the entry's lstat and
// `attrib` the DOS attributes the search gave.
void remember_listed_entry(int drive, const std::string& dos_dir, const std::string& host_dir,
                           std::string_view host_name, std::string_view shown, const struct stat& status,
                           unsigned attrib);
// Any change the services make, and every new search call: the entry is no longer trusted.
void forget_listed_entry();

// When `parts` (the path's components, "." and ".." applied) on `drive` name the entry just
// listed, fills `out` as resolve_path would and gives true. Only lower-case components match,
// as canonical paths are written, so that an exact host name in capitals is never passed over.
bool resolve_listed_entry(int drive, const std::vector<std::string>& parts, resolved_path& out);
// The same before any parsing, for a path written exactly as the entry's canonical DOS path
// (c:\dir\name.txt), as a program that joins a listed name to its folder writes it.
bool resolve_listed_text(std::string_view path, resolved_path& out);

} // namespace tolvar::dos
