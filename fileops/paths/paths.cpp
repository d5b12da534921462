/* Path and string helpers: chrpos, strsub, ValidDir, MakePath.
 *
 * None of them shows a message. ValidDir folds every failure into 0; MakePath keeps what it
 * made before it stopped. Each work buffer holds 127 characters and its NUL; a longer string
 * is refused rather than cut, so that nothing is ever answered for a shortened path. */
#include <ctype.h>
#include <errno.h>
#include <string.h>

#include <windows.h>
#include <dir.h>
#include <dos.h>

#include "fileops/paths/paths.h"

#define WORKLEN 128

/* Position of the first (mode 1) or last (mode 2) occurrence of the low byte of Chr in Str,
 * its NUL included; -1 when it does not occur or for another mode. */
short chrpos(short Chr, LPCSTR Str, short Mode)
{
    char  c = (char)(Chr & 0xFF);
    short Len = (short)strlen(Str);
    short i;

    if (Mode == CHR_FIRST) {
        for (i = 0; i <= Len; i++)
            if (Str[i] == c)
                return i;
    } else if (Mode == CHR_LAST) {
        for (i = Len; i >= 0; i--)
            if (Str[i] == c)
                return i;
    }
    return -1;
}

/* Count characters of Source from Start into Dest, NUL-terminated: 0. A negative start or
 * count, or a piece that runs past the end of Source, gives -1 and leaves Dest as it was. */
short strsub(LPSTR Dest, LPCSTR Source, short Start, short Count)
{
    char Work[WORKLEN];
    size_t Len = strlen(Source);

    if (Len > WORKLEN - 1 || Count < 0 || Start < 0 || (size_t)Start + (size_t)Count > Len)
        return -1;
    memcpy(Work, Source, Len + 1);
    memcpy(Dest, Work + Start, (size_t)Count);
    Dest[Count] = 0;
    return 0;
}

/* 1 when Path names an existing directory or is a drive designator (c: or c:\), else 0. One
 * trailing backslash is ignored. The current directory of the current drive is the same
 * afterwards; testing a directory on another drive leaves that drive's current directory
 * there, as DOS does. */
short ValidDir(LPCSTR Path)
{
    char   Work[WORKLEN];
    char   Saved[WORKLEN];
    size_t Len = strlen(Path);

    if (Len > WORKLEN - 1)
        return 0;
    memcpy(Work, Path, Len + 1);
    if (Len > 0 && Work[Len - 1] == '\\')
        Work[--Len] = 0;
    if (Len > 0 && Work[Len - 1] == ':')
        return 1;

    if (getcwd(Saved, WORKLEN) == NULL)
        return 0;
    if (chdir(Work) != 0)
        return 0;
    chdir(Saved);
    return 1;
}

/* Makes every missing directory along Path, from the root down, the last level included:
 * 0 when it got to the end, -1 when a level could not be made for want of access or of the
 * path. Other failures (a write-protected medium, say) are passed over. */
short MakePath(LPCSTR Path)
{
    char   Full[WORKLEN + 1];
    char   Prefix[WORKLEN + 1];
    size_t Len = strlen(Path);
    size_t i;

    if (Len > WORKLEN - 1)
        return -1;
    memcpy(Full, Path, Len + 1);
    if (Len == 0 || Full[Len - 1] != '\\') {
        Full[Len++] = '\\';
        Full[Len] = 0;
    }

    for (i = 0; i < Len; i++) {
        if (Full[i] == '\\' && i != 0 && Full[i - 1] != ':') {
            Prefix[i] = 0;
            if (ValidDir(Prefix) == 0 && mkdir(Prefix) != 0 && (errno == EACCES || errno == ENOENT))
                return -1;
        }
        Prefix[i] = Full[i];
    }
    return 0;
}

/* Makes a folder's drive and directory current: "c:" (a root) becomes "c:\". */
void MakeCurrent(LPCSTR Path)
{
    char   Directory[132];
    size_t Length;

    if (isalpha((unsigned char)Path[0]) && Path[1] == ':')
        setdisk(tolower((unsigned char)Path[0]) - 'a');
    strncpy(Directory, Path, sizeof(Directory) - 2);
    Directory[sizeof(Directory) - 2] = '\0';
    Length = strlen(Directory);
    if (Length > 0 && Directory[Length - 1] == ':')
        strcat(Directory, "\\");
    chdir(Directory);
}
