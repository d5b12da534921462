/* fileops_gate.cpp: small stand-ins for the file operations that the Trashcan calls, each to
 * be replaced by the real routine of the file operations; they keep the results the callers
 * rely on (0, -1, -2 declined) and nothing more. */
#include <string.h>
#include <sys/stat.h>

#include <string>

#include <lzexpand.h>
#include <dos.h>
#include <dir.h>

#include "fileops/fileops.h"
#include "startup/startup.h"
#include "trash/fileops_gate.h"
#include "trash/trash.h"

namespace tolvar::dos {
bool dos_to_host(const char* dos_path, std::string& host_path);
}

/* The DeskFiles' own definition takes the place of this one. */
WORD DFMoveFlag = 0;

/* The file operations' replace answer takes the place of this one. */
WORD ReplaceFile = 3;

static int BusyOperations = 0;

/* The program-wide busy count takes the place of this. */
int BeginBusy(int kind)
{
    if (kind == BUSY_OPERATION && BusyOperations > 0)
        return -1;
    if (kind == BUSY_OPERATION)
        BusyOperations++;
    return 0;
}

/* The program-wide busy count takes the place of this. */
void EndBusy(int kind)
{
    if (kind == BUSY_OPERATION && BusyOperations > 0)
        BusyOperations--;
}

static BOOL HostStat(LPCSTR lpPath, struct stat *lpStat, BOOL Follow)
{
    std::string Host;

    if (!tolvar::dos::dos_to_host(lpPath, Host))
        return FALSE;
    return (Follow ? stat(Host.c_str(), lpStat) : lstat(Host.c_str(), lpStat)) == 0;
}

/* The stand-in's host identity takes the place of this. */
BOOL dos_same_item(LPCSTR lpA, LPCSTR lpB)
{
    struct stat A, B;

    return HostStat(lpA, &A, FALSE) && HostStat(lpB, &B, FALSE) && A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

/* The stand-in's host identity takes the place of this. */
BOOL dos_item_within(LPCSTR lpOuter, LPCSTR lpInner)
{
    struct stat Outer, Step;
    std::string Host;
    char *lpReal;

    if (!HostStat(lpOuter, &Outer, TRUE) || !tolvar::dos::dos_to_host(lpInner, Host))
        return FALSE;
    lpReal = realpath(Host.c_str(), NULL);
    if (!lpReal)
        return FALSE;
    std::string Walk = lpReal;
    free(lpReal);
    for (;;) {
        if (stat(Walk.c_str(), &Step) == 0 && Step.st_dev == Outer.st_dev && Step.st_ino == Outer.st_ino)
            return TRUE;
        size_t Slash = Walk.find_last_of('/');
        if (Walk == "/" || Slash == std::string::npos)
            return FALSE;
        Walk = Slash == 0 ? "/" : Walk.substr(0, Slash);
    }
}

/* The stand-in's host identity takes the place of this. */
BOOL dos_same_device(LPCSTR lpA, LPCSTR lpB)
{
    struct stat A, B;

    return HostStat(lpA, &A, FALSE) && HostStat(lpB, &B, FALSE) && A.st_dev == B.st_dev;
}

/* The file operations' FileCopy takes the place of this: a same-item test, the replace
 * question as a plain box, then the expanding copy. */
short FileCopy(LPSTR lpSource, LPSTR lpDest)
{
    OFSTRUCT Of;
    struct ffblk Found;
    HFILE hSource, hDest;
    LONG Copied;

    if (dos_same_item(lpSource, lpDest))
        return -2;
    if (findfirst(lpDest, &Found, 0x37) == 0 && ReplaceFile != 2) {
        char Question[180];

        strcpy(Question, lpDest);
        strcat(Question, " already exists.  Do you want to replace it?");
        if (ShowMessage(Question, "Replace File", MB_YESNO) != IDYES) {
            ReplaceFile = 3;
            return -2;
        }
        ReplaceFile = 1;
    }
    hSource = LZOpenFile(lpSource, &Of, OF_READ);
    if (hSource < 0)
        return -1;
    hDest = LZOpenFile(lpDest, &Of, OF_CREATE);
    if (hDest < 0) {
        LZClose(hSource);
        return -1;
    }
    Copied = CopyLZFile(hSource, hDest);
    LZClose(hSource);
    LZClose(hDest);
    return Copied < 0 ? -1 : 0;
}

/* The file operations' DirCopy takes the place of this. */
short DirCopy(LPCSTR lpSource, LPCSTR lpDest)
{
    char Pattern[140], S[140], D[140];
    struct ffblk Found;
    short Result = 0, Step;
    int Done;

    if (!ValidDir(lpDest) && mkdir(lpDest) != 0)
        return -1;
    strcpy(Pattern, lpSource);
    strcat(Pattern, "\\*.*");
    for (Done = findfirst(Pattern, &Found, 0x17); !Done; Done = findnext(&Found)) {
        if (strcmp(Found.ff_name, ".") == 0 || strcmp(Found.ff_name, "..") == 0)
            continue;
        strcpy(S, lpSource); strcat(S, "\\"); strcat(S, Found.ff_name);
        strcpy(D, lpDest); strcat(D, "\\"); strcat(D, Found.ff_name);
        Step = Found.ff_attrib == FA_DIREC ? DirCopy(S, D) : FileCopy(S, D);
        if (Step == -1)
            return -1;
        if (Step == -2)
            Result = -2;
    }
    return Result;
}

/* The file operations' DirDelete takes the place of this. */
short DirDelete(LPCSTR lpTop)
{
    char Pattern[140], Item[140];
    struct ffblk Found;
    int Done;

    strcpy(Pattern, lpTop);
    strcat(Pattern, "\\*.*");
    for (Done = findfirst(Pattern, &Found, 0x17); !Done; Done = findnext(&Found)) {
        if (strcmp(Found.ff_name, ".") == 0 || strcmp(Found.ff_name, "..") == 0)
            continue;
        strcpy(Item, lpTop); strcat(Item, "\\"); strcat(Item, Found.ff_name);
        if (Found.ff_attrib == FA_DIREC) {
            if (!dos_same_device(lpTop, Item) || DirDelete(Item) != 0)
                return -1;
        } else if (!VerFileDelete(Item) || remove(Item) != 0) {
            return -1;
        }
    }
    return rmdir(lpTop) == 0 ? 0 : -1;
}

/* The file operations' VerFileDelete takes the place of this. */
short VerFileDelete(LPCSTR lpPath)
{
    unsigned Attributes = 0;
    int Answer = IDYES;

    if (_dos_getfileattr(lpPath, &Attributes) != 0)
        Attributes = 0;
    if (Attributes & FA_RDONLY)
        Answer = ShowMessage("File is Read-Only.  Delete anyway?", lpPath, MB_YESNO);
    if (Attributes & FA_HIDDEN)
        Answer = ShowMessage("File is Hidden.  Delete anyway?", lpPath, MB_YESNO);
    if (Attributes & FA_SYSTEM)
        Answer = ShowMessage("File is a system file.  Delete anyway?", lpPath, MB_YESNO);
    if (!(Attributes & (FA_RDONLY | FA_HIDDEN | FA_SYSTEM)))
        return 1;
    if (Answer != IDYES)
        return 0;
    _dos_setfileattr(lpPath, 0);
    return 1;
}
