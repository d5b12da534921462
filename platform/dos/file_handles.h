// KERNEL file handles (OpenFile, _lopen, _lcreat, ...): a table of host descriptors.
#pragma once

#include <string>

#include <sys/stat.h>

#include <win/types.h>

namespace tolvar::dos {

// The host descriptor behind an open HFILE (for the LZ copy's copy_file_range), or -1.
int host_descriptor(HFILE file);
// The host path an open HFILE was opened by, or null: what the LZ copy carries a source's
// host name from, without asking the host for the descriptor's path.
const std::string* host_path_of(HFILE file);
// The status of a file opened only for reading, taken when it was opened a moment ago (see
// recent_answer_ns); null when it is older, so that the caller asks the host again.
const struct stat* fresh_status_of(HFILE file);
// The canonical DOS path it was opened by ("c:\dir\name.txt"), or null.
const std::string* dos_path_of(HFILE file);

} // namespace tolvar::dos
