/* Reading a directory into a folder window's icon records: one record per entry the search
 * returns except ".", each classified, with the item's icon choice from the profile, then
 * sorted by the window's order. */
#include <stdlib.h>
#include <string.h>

#include <dos.h>
#include <dir.h>

#include "startup/tolvar.h"
#include "windows/folders.h"

/* GetDirList: reads the window's directory under the wait cursor. Gives 0 when the window has
 * its list (also when memory ran out part way, after a message: the items read so far stay,
 * unsorted), -1 when the directory cannot be searched at all. */
int GetDirList(LPWindowMem lpWin)
{
    int Result;

    SetCursor(LoadCursor(0, IDC_WAIT));
    Result = InitIcons(lpWin);
    if (Result == -1)
        ShowMessage("Error initializing directory.  Most probable cause is insufficient memory.",
                    "Error", MB_OK | MB_ICONEXCLAMATION);
    SetCursor(LoadCursor(0, IDC_ARROW));
    return Result == -2 ? -1 : 0;
}

/* The item's own icon choice: an "IconName" other than "xxx" in the section of its full path.
 * The item keeps the kind of its own file. */
static void IconOverride(HINSTANCE hInstance, LPIconRecord lpIcon)
{
    char Section[160], IconName[128], IconNum[5];
    short Kind;

    strcpy(Section, lpIcon->Path);
    strcat(Section, lpIcon->Name);
    GetPrivateProfileString(Section, "IconName", "xxx", IconName, sizeof(IconName), PROFILE);
    if (strcmp(IconName, "xxx") == 0)
        return;
    Kind = lpIcon->Kind;
    GetPrivateProfileString(Section, "IconNum", "0", IconNum, sizeof(IconNum), PROFILE);
    if (lpIcon->hIcon && !SharedImage(lpIcon->hIcon))
        DestroyIcon(lpIcon->hIcon);
    lpIcon->hIcon = GetIconImage(hInstance, lpIcon, IconName, (short)atol(IconNum));
    lpIcon->Kind = Kind;
}

/* InitIcons: fills the window's list from its directory, in search order, then sorts it. Gives
 * 0, -1 when a record cannot be allocated (the records made so far stay, and are counted), -2
 * when the directory search fails. */
int InitIcons(LPWindowMem lpWin)
{
    HINSTANCE hInstance = (HINSTANCE)GetWindowWord(lpWin->hWnd, GWW_HINSTANCE);
    char Pattern[140], Directory[130], File[150];
    struct ffblk Found;
    BOOL Searched = FALSE;
    HGLOBAL hPrev = 0;
    int Done;

    strcpy(Pattern, lpWin->Path);
    strcat(Pattern, "\\*.*");
    strcpy(Directory, lpWin->Path);
    strcat(Directory, "\\");
    strlwr(Directory);
    lpWin->IconCount = 0;
    IconListChanged();

    Done = findfirst(Pattern, &Found, READFLAGS);
    if (Done && _doserrno == 18)
        Searched = TRUE;
    for (; !Done; Done = findnext(&Found)) {
        HGLOBAL hIcon;
        LPIconRecord lpIcon;

        Searched = TRUE;
        if (strcmp(Found.ff_name, ".") == 0)
            continue;
        hIcon = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
        if (!hIcon)
            return -1;
        lpIcon = (LPIconRecord)GlobalLock(hIcon);
        if (!lpIcon) {
            GlobalFree(hIcon);
            return -1;
        }
        lpWin->IconCount++;
        if (!lpWin->hFirstIcon)
            lpWin->hFirstIcon = hIcon;

        memcpy(lpIcon->Name, Found.ff_name, sizeof(lpIcon->Name) - 1);
        lpIcon->Name[sizeof(lpIcon->Name) - 1] = '\0';
        strlwr(lpIcon->Name);
        strcpy(lpIcon->Path, Directory);
        lpIcon->Date = Found.ff_fdate;
        lpIcon->Size = Found.ff_fsize;
        lpIcon->Kind = KIND_OWNICON;
        strcpy(File, Directory);
        strcat(File, lpIcon->Name);
        strcpy(lpIcon->IconFile, File);
        lpIcon->IconNum = 0;
        lpIcon->hIcon = GetIconImage(hInstance, lpIcon, lpIcon->IconFile, 0);
        IconOverride(hInstance, lpIcon);

        lpIcon->IconX = lpIcon->IconY = 0;
        lpIcon->hPrevIcon = hPrev;
        lpIcon->hNextIcon = 0;
        GlobalUnlock(hIcon);
        if (hPrev) {
            LPIconRecord lpPrev = (LPIconRecord)GlobalLock(hPrev);
            if (lpPrev) {
                lpPrev->hNextIcon = hIcon;
                GlobalUnlock(hPrev);
            }
        }
        hPrev = hIcon;
    }
    if (!Searched)
        return -2;
    SortFiles(lpWin, lpWin->Sort);
    return 0;
}
