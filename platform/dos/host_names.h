// What copies carry from their sources, and the temporary files of the safe copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/resolve.h"

namespace tolvar::dos {

// A host rename that never replaces anything (DOS never renames onto an existing name); on a
// file system without RENAME_NOREPLACE, a check and then the rename. 0, or -1 with errno.
int rename_no_replace(const std::string& from, const std::string& to);

// Temporary files of the LZ copy: listings never show them and the watcher never reports them.
constexpr std::string_view copy_temporary_prefix = ".tolvar-copy-";
bool is_copy_temporary(std::string_view host_name);

// The LZ copy holds an exclusive flock on its temporary file for as long as it writes it, so a
// named temporary that nobody holds is a leftover of a copy that was killed. Removes those of
// `names` (entries of the directory open as `dir_fd`) that nobody holds; a file system without
// locks keeps them. Gives how many went.
int remove_dead_copy_temporaries(int dir_fd, const std::vector<std::string>& names);

// Renames `from` (a host item in dest.host_dir) to `host_name` in the same directory without
// replacing anything, and keeps it there only when DOS then sees it under exactly dest.name.
// False, with `from` where it was, when it could not be done.
bool place_under_host_name(const std::string& from, const resolved_path& dest, const std::string& host_name);

} // namespace tolvar::dos
