/* paths.h: the path and string helpers every subsystem may use: chrpos and strsub on strings,
 * ValidDir, MakePath and MakeCurrent on directories. They show no message and use nothing of
 * the program above them. Paths are DOS paths of at most 127 characters; positions are
 * 0-based; results are 16-bit, 0 for success and -1 for failure. */
#ifndef TOLVAR_FILEOPS_PATHS_H
#define TOLVAR_FILEOPS_PATHS_H

#include <windows.h>

/* chrpos modes */
#define CHR_FIRST 1
#define CHR_LAST  2

short chrpos(short Chr, LPCSTR Str, short Mode);
short strsub(LPSTR Dest, LPCSTR Source, short Start, short Count);
short ValidDir(LPCSTR Path);
short MakePath(LPCSTR Path);
void  MakeCurrent(LPCSTR Path);

#endif
