// ExtractIcon's work on a host path, for the public call (which resolves the DOS path first),
// tests and benchmarks.
#pragma once

#include <cstdint>
#include <sys/stat.h>

#include <windows.h>

namespace tolvar::shell {

// The index that asks for the number of icons: -1, as a 16-bit or a 32-bit number.
inline bool is_count_index(UINT index) { return index == 0xFFFF || index == 0xFFFFFFFFu; }

// What ExtractIcon gives for the host file: an icon (> 1), 1 for a file that is not a program,
// library or icon file (also a missing one, and anything that is not a regular file or a
// directory, which is never opened), 0 for a program, library or icon file without that icon
// and for a directory; with the count index, the number of icons (1 for a file of no icons
// kind, 0 for a directory).
HICON extract_icon_host(HINSTANCE instance, const char* host_path, UINT index);
// The same for an entry whose own status (lstat's: a link as itself) the caller already has,
// as the DOS lookup leaves it; the entry is opened only when that status shows a regular file
// (or a link to one). `may_remember`: false for files whose status may be stale until they
// are opened (network file systems), which are read every time. `dos_name`: when given, a
// regular file whose name does not carry one of the icon extensions is answered with 1 unopened.
HICON extract_icon_entry(HINSTANCE instance, const char* host_path, const struct stat& entry, UINT index,
                         bool may_remember = true, const char* dos_name = nullptr);

// Whether a name ends in an extension that Windows programs, libraries and icon files carry
// (.exe .dll .ico .icl .cpl .drv .scr .ocx .fon .mod .386, in any case): the only files
// ExtractIcon opens.
bool carries_icon_extension(const char* name);

// Files found to be no program, library or icon file are remembered by their status (device,
// inode, size, modification and change times) and answered with 1 without being opened while
// that status is unchanged. Only a file whose last change lies at least the trust age (2.1 s)
// back when it is read is remembered, so that a change within one tick of a file system's
// clock cannot hide behind an unchanged status. The table keeps at most 262,144 files; past
// that, a new file replaces an older one.
void forget_plain_files();
// For tests: whether the file at the host path is remembered with its present status.
bool is_remembered_plain_file(const char* host_path);
// For tests: 0 remembers every file.
void set_plain_file_trust_age(int64_t age_ns);

// "c:", "c:\" and "c:/": a drive, which holds no icon.
bool names_a_drive(const char* path);

} // namespace tolvar::shell
