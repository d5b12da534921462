/* fileops.h: file operations.
 *
 * The path and string helpers that several subsystems share: chrpos and strsub on strings,
 * ValidDir and MakePath on directories. Paths are DOS paths of at most 127 characters;
 * positions are 0-based; results are 16-bit, 0 for success and -1 for failure. */
#ifndef TOLVAR_FILEOPS_H
#define TOLVAR_FILEOPS_H

#include <windows.h>

/* chrpos modes */
#define CHR_FIRST 1
#define CHR_LAST  2

short chrpos(short Chr, LPCSTR Str, short Mode);
short strsub(LPSTR Dest, LPCSTR Source, short Start, short Count);
short ValidDir(LPCSTR Path);
short MakePath(LPCSTR Path);

#endif
