// The copy behind CopyLZFile, on host descriptors: a source in the COMPRESS form (SZDD, or the
// QBasic variant) is written out expanded through libmspack, anything else is copied as it is
// (by the kernel with copy_file_range where it can). Results are byte counts or LZERROR_* codes.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

namespace tolvar::lzexpand {

// True when the first bytes are one of the two compressed forms' signatures.
bool is_compressed_signature(const uint8_t* bytes, size_t size);

// Copies the whole of `source` (from its start) to `dest` at dest's position. Returns the
// bytes written (at most 0x7FFFFFFF, as a LONG holds), or LZERROR_READ for a source that is
// not a regular file, cannot be read or is damaged or cut short, LZERROR_WRITE when the
// destination's disk or quota is full or its size limit is reached, LZERROR_BADOUTHANDLE for
// any other write failure, LZERROR_GLOBALLOC when memory runs out.
// `known`: the source's status when the caller has just taken it (no second fstat).
long copy_descriptors(int source, int dest, const struct stat* known = nullptr);

// Asked between blocks of a long plain copy (every 16 MiB); when it gives false the copy stops
// with LZERROR_STOPPED. Null: no asking.
using yield_hook = int (*)();
void set_yield_hook(yield_hook hook);

// The same for a source that the caller knows to be compressed (tests, fuzzing).
long expand_descriptors(int source, int dest);

} // namespace tolvar::lzexpand
