// KERNEL file handles (OpenFile, _lopen, _lcreat, ...): a table of host descriptors.
#pragma once

#include <windows.h>

namespace tolvar::dos {

// The host descriptor behind an open HFILE (for the LZ copy's copy_file_range), or -1.
int host_descriptor(HFILE file);

} // namespace tolvar::dos
