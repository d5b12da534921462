/* Delete: DeleteFile over a window's selection, DirDelete for a tree, VerFileDelete before a
 * protected file goes.
 *
 * DeleteFile takes its own list of the items (paths, names, kinds) and the window's handle
 * after its first question and works only on that list: a refresh, a click or a closed window
 * under a later question changes nothing it does. A tree is walked in full, and never through a
 * link or a mount point: a link is removed as itself, a mount point is refused. */
#include <string.h>

#include <windows.h>
#include <dir.h>
#include <dos.h>

#include "fileops/fileops.h"
#include "fileops/items.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

#define NO_ATTRIB 0xFFFF

void CopyText(LPSTR lpTo, LPCSTR lpFrom, size_t Size)
{
    strncpy(lpTo, lpFrom, Size - 1);
    lpTo[Size - 1] = '\0';
}

HGLOBAL TakeItems(LPWindowMem lpWin, DWORD FAR *lpCount)
{
    LONG Count = SelIconCount(lpWin);
    HGLOBAL hItems, hSel;
    LPOpItem lpItems;
    DWORD n = 0;

    *lpCount = 0;
    if (Count <= 0)
        return 0;
    hItems = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (DWORD)Count * sizeof(OpItem));
    if (!hItems)
        return 0;
    lpItems = (LPOpItem)GlobalLock(hItems);
    if (!lpItems) {
        GlobalFree(hItems);
        return 0;
    }
    for (hSel = lpWin->hFirstSel; hSel && n < (DWORD)Count;) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext, hIcon;
        if (!lpSel)
            break;
        hNext = lpSel->hNextSel;
        hIcon = GetIconHandle(lpWin, lpSel->IconIndex);
        GlobalUnlock(hSel);
        if (hIcon) {
            LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
            if (lpIcon) {
                LPOpItem lpItem = &lpItems[n++];
                size_t Len = strlen(lpIcon->Path);
                lpItem->Drive = Len > 0 && lpIcon->Path[Len - 1] == ':';
                if (lpItem->Drive) {
                    CopyText(lpItem->Path, lpIcon->Path, sizeof(lpItem->Path));
                } else if (Len + strlen(lpIcon->Name) > 127) {
                    lpItem->TooLong = TRUE;     /* never its directory's path in its place */
                } else {
                    strcpy(lpItem->Path, lpIcon->Path);
                    strcat(lpItem->Path, lpIcon->Name);
                }
                CopyText(lpItem->Name, lpIcon->Name, sizeof(lpItem->Name));
                lpItem->Kind = lpIcon->Kind;
                GlobalUnlock(hIcon);
            }
        }
        hSel = hNext;
    }
    GlobalUnlock(hItems);
    *lpCount = n;
    return hItems;
}

LONG FindIconByName(LPWindowMem lpWin, LPCSTR lpName)
{
    HGLOBAL hIcon = lpWin->hFirstIcon;
    LONG n = 0;

    while (hIcon) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        HGLOBAL hNext;
        BOOL Match;
        if (!lpIcon)
            return -1;
        Match = strcmp(lpIcon->Name, lpName) == 0;
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hIcon);
        if (Match)
            return n;
        hIcon = hNext;
        n++;
    }
    return -1;
}

int VerFileDeleteAttr(LPCSTR lpFile, WORD FAR *lpCleared)
{
    unsigned Attrib = 0;
    int Answer = 0;

    *lpCleared = NO_ATTRIB;
    if (_dos_getfileattr(lpFile, &Attrib) != 0)
        Attrib = 0;
    if (Attrib & FA_RDONLY)
        Answer = ShowMessage("File is Read-Only.  Delete anyway?", lpFile, MB_YESNO);
    if ((Attrib & FA_HIDDEN) && Answer != IDNO)
        Answer = ShowMessage("File is Hidden.  Delete anyway?", lpFile, MB_YESNO);
    if ((Attrib & FA_SYSTEM) && Answer != IDNO)
        Answer = ShowMessage("File is a system file.  Delete anyway?", lpFile, MB_YESNO);
    if (!(Attrib & (FA_RDONLY | FA_HIDDEN | FA_SYSTEM)))
        return 1;
    if (Answer != IDYES)
        return 0;
    if (_dos_setfileattr(lpFile, 0) == 0)
        *lpCleared = (WORD)(Attrib & (FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH));
    return 1;
}

void RestoreAttributes(LPCSTR lpFile, WORD Cleared)
{
    unsigned Now;

    if (Cleared != NO_ATTRIB && _dos_getfileattr(lpFile, &Now) == 0)
        _dos_setfileattr(lpFile, Cleared);
}

/* VerFileDelete: 1 when the file may be deleted, 0 when the user said No. A protected file is
 * asked about (read-only, hidden, system, in that order; the first No ends it) and, on Yes,
 * loses its attributes so that the deletion can succeed. */
int VerFileDelete(LPCSTR lpFile)
{
    WORD Cleared;
    return VerFileDeleteAttr(lpFile, &Cleared);
}

int AskDelete(LPCSTR lpItem, unsigned Attrib)
{
    int Answer = 0;

    if (!(Attrib & (FA_RDONLY | FA_HIDDEN | FA_SYSTEM)))
        return 1;
    if (Attrib & FA_RDONLY)
        Answer = ShowMessage("File is Read-Only.  Delete anyway?", lpItem, MB_YESNO);
    if ((Attrib & FA_HIDDEN) && Answer != IDNO)
        Answer = ShowMessage("File is Hidden.  Delete anyway?", lpItem, MB_YESNO);
    if ((Attrib & FA_SYSTEM) && Answer != IDNO)
        Answer = ShowMessage("File is a system file.  Delete anyway?", lpItem, MB_YESNO);
    return Answer == IDYES;
}

/* One level of the walk: the open directory, its path, and the block grows as the walk goes
 * deeper. */
typedef struct tagDelLevel {
    int  hDir;
    char Path[128];
} DelLevel, FAR *LPDelLevel;

static void CloseLevels(LPDelLevel lpLevels, DWORD Depth)
{
    while (Depth > 0)
        dos_dir_close(lpLevels[--Depth].hDir, 0);
}

int RemoveTree(int hDir, LPCSTR lpDir)
{
    HGLOBAL hStack;
    LPDelLevel lpLevels;
    DWORD Depth = 1, Room = 4;
    int Result = 0;

    hStack = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Room * sizeof(DelLevel));
    lpLevels = hStack ? (LPDelLevel)GlobalLock(hStack) : NULL;
    if (!lpLevels) {
        if (hStack)
            GlobalFree(hStack);
        dos_dir_close(hDir, 0);
        ShowMessage("Error allocating memory!", "Error!", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    lpLevels[0].hDir = hDir;
    CopyText(lpLevels[0].Path, lpDir, sizeof(lpLevels[0].Path));

    while (Depth > 0) {
        LPDelLevel lpX = &lpLevels[Depth - 1];
        struct ffblk Found;
        char Last[13], Item[160];
        unsigned LastAttrib = 0;
        int Done;

        Last[0] = '\0';
        dos_dir_rewind(lpX->hDir);
        for (Done = dos_dir_read(lpX->hDir, &Found); Done == 0; Done = dos_dir_read(lpX->hDir, &Found)) {
            unsigned Attrib = (unsigned char)Found.ff_attrib;
            if (strlen(lpX->Path) + 1 + strlen(Found.ff_name) > 127) {
                PathTooLong();
                Result = -1;
                break;
            }
            strcpy(Item, lpX->Path);
            strcat(Item, "\\");
            strcat(Item, Found.ff_name);
            if ((Attrib & FA_DIREC) && !(Attrib & FA_LINK)) {
                strcpy(Last, Found.ff_name);
                LastAttrib = Attrib;
                continue;
            }
            if (!ProgressStep(Item) || !AskDelete(Item, Attrib) || dos_dir_remove(lpX->hDir, Found.ff_name) != 0) {
                Result = -1;
                break;
            }
        }
        if (Result == 0 && Done != 0 && _doserrno != 18)
            Result = -1;
        if (Result != 0)
            break;
        if (Last[0]) {
            /* Down into the last subdirectory found, after its question if it is protected;
             * entered only when it is still the directory that was listed. */
            int hSub;
            strcpy(Item, lpX->Path);
            strcat(Item, "\\");
            strcat(Item, Last);
            if (!AskDelete(Item, LastAttrib)) {
                Result = -1;
                break;
            }
            if (Depth == Room) {
                HGLOBAL hBigger;
                GlobalUnlock(hStack);
                hBigger = GlobalReAlloc(hStack, (Room * 2) * sizeof(DelLevel), GMEM_MOVEABLE | GMEM_ZEROINIT);
                if (hBigger) {
                    hStack = hBigger;
                    Room *= 2;
                }
                lpLevels = (LPDelLevel)GlobalLock(hStack);
                if (!hBigger || !lpLevels) {
                    Result = -1;
                    break;
                }
                lpX = &lpLevels[Depth - 1];
            }
            hSub = dos_dir_enter(lpX->hDir, Last);
            if (hSub < 0) {
                Result = -1;
                break;
            }
            lpLevels[Depth].hDir = hSub;
            strcpy(lpLevels[Depth].Path, Item);
            Depth++;
            continue;
        }
        /* Empty now: removed from the directory that holds it, and back up. */
        Depth--;
        if (dos_dir_close(lpLevels[Depth].hDir, 1) != 0) {
            Result = -1;
            break;
        }
    }
    if (lpLevels)
        CloseLevels(lpLevels, Depth);
    GlobalUnlock(hStack);
    GlobalFree(hStack);
    return Result;
}

/* DirDelete: deletes a directory with everything below it. 0, or -1 when something cannot be
 * deleted or memory runs out; what was deleted before stays deleted. The walk goes through
 * open directories: an entry that another program swaps for a link under a question is
 * removed as that link, and one that is no longer what was listed stays. */
int DirDelete(LPCSTR lpDir)
{
    char Saved[128], Root[4];
    unsigned TopAttrib = 0;
    int hDir, Result;

    if (strlen(lpDir) > 127) {
        PathTooLong();
        return -1;
    }
    /* A link is removed as itself, a mount point never. */
    if (_dos_getfileattr(lpDir, &TopAttrib) == 0 && (TopAttrib & FA_LINK))
        return rmdir(lpDir) == 0 ? 0 : -1;

    if (!getcwd(Saved, sizeof(Saved)))
        Saved[0] = '\0';
    CopyText(Root, lpDir, sizeof(Root));
    chdir(Root);

    hDir = dos_dir_open(lpDir);
    if (hDir < 0)
        return -1;
    Result = RemoveTree(hDir, lpDir);
    if (Result == 0 && Saved[0] && ValidDir(Saved))
        chdir(Saved);
    return Result;
}

/* The open folder window that shows the same host directory as lpPath, or 0. */
static HWND OpenWindowOf(LPCSTR lpPath)
{
    HGLOBAL hWinMem = hFirstWin;

    while (hWinMem) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        HWND hWnd = 0;
        if (!lpWin)
            return 0;
        if (lpWin->Type == WIN_FOLDER) {
            /* A root's window path is the drive alone ("c:"), which DOS reads as the drive's
             * current directory. */
            char Shown[132];
            CopyText(Shown, lpWin->Path, 128);
            if (Shown[0] && Shown[1] == ':' && !Shown[2])
                strcat(Shown, "\\");
            if (dos_same_item(Shown, lpPath) == 1)
                hWnd = lpWin->hWnd;
        }
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);
        if (hWnd)
            return hWnd;
        hWinMem = hNext;
    }
    return 0;
}

/* Drops an item from the selection of a window that may have been re-read since: by name. */
static void Deselect(HWND hWnd, LPCSTR lpName)
{
    LPWindowMem lpWin;
    LONG n;

    if (!IsWindow(hWnd) || !(lpWin = LockWindow(hWnd)))
        return;
    n = FindIconByName(lpWin, lpName);
    if (n >= 0)
        RemoveSelIcon(lpWin, n);
    UnlockWindow(hWnd);
}

static int Fail(int Result)
{
    SetCursor(hArrow);
    return Result;
}

/* DeleteFile: deletes the selected items of a window (the window's own record) after asking.
 * 0 when it went through the whole selection or the user kept a directory shown in an open
 * window; -1 when the user declined at the start or a deletion failed. */
int DeleteFile(LPWindowMem lpWin)
{
    HWND hWnd = lpWin->hWnd;
    HGLOBAL hItems;
    LPOpItem lpItems;
    DWORD Count, i;
    LONG Selected;
    int Answer, Result = 0;

    if (BeginBusy(BUSY_OPERATION) != 0)
        return -1;
    Selected = SelIconCount(lpWin);
    if (Selected > 1)
        Answer = ShowMessage("OK to delete selected files/directories?", "Warning",
                             MB_YESNO | MB_ICONEXCLAMATION);
    else
        Answer = ShowMessage("OK to delete selected file/directory?", "Warning!",
                             MB_YESNO | MB_ICONEXCLAMATION);
    /* The window may have gone, or been re-read, under the question. */
    if (Answer != IDYES || !IsWindow(hWnd) || !(lpWin = LockWindow(hWnd))) {
        EndBusy(BUSY_OPERATION);
        return -1;
    }
    hItems = TakeItems(lpWin, &Count);
    UnlockWindow(hWnd);
    lpWin = NULL;
    if (!hItems) {
        EndBusy(BUSY_OPERATION);
        return Count ? -1 : 0;
    }
    SetCursor(LoadCursor(0, IDC_WAIT));
    ProgressBegin();
    for (i = 0; i < Count && Result == 0; i++) {
        OpItem Item;

        lpItems = (LPOpItem)GlobalLock(hItems);
        Item = lpItems[i];
        GlobalUnlock(hItems);
        if (!IsWindow(hWnd))
            break;                      /* its window is gone: stop quietly */
        if (!ProgressStep(Item.Path))
            break;
        if (Item.Drive)
            continue;
        if (Item.TooLong) {
            PathTooLong();
            Result = -1;
            break;
        }
        if (Item.Kind == KIND_CONTAINER) {
            unsigned Attrib = 0;
            HWND hOpen;
            if (strcmp(Item.Name, "..") == 0) {
                ShowMessage("This directory cannot be deleted.", "Delete Directory",
                            MB_OK | MB_ICONINFORMATION);
                continue;
            }
            hOpen = OpenWindowOf(Item.Path);
            if (hOpen) {
                Answer = ShowMessage("The specified directory is linked to an open window.  "
                                     "Do you still want to delete it?", "Delete Directory",
                                     MB_YESNO | MB_ICONQUESTION);
                if (Answer != IDYES) {
                    ProgressEnd();
                    GlobalFree(hItems);
                    EndBusy(BUSY_OPERATION);
                    return Fail(0);
                }
                /* The close itself: the system command's default processing would destroy
                 * the window while its procedure still holds the record. */
                if (IsWindow(hOpen))
                    PostMessage(hOpen, WM_CLOSE, 0, 0);
            }
            if (_dos_getfileattr(Item.Path, &Attrib) == 0 && (Attrib & FA_LINK) ? rmdir(Item.Path) != 0
                                                                                 : DirDelete(Item.Path) != 0) {
                if (!ProgressCancelled())
                    ShowMessage("Error removing directory!", "Error!", MB_OK | MB_ICONEXCLAMATION);
                Result = -1;
                break;
            }
            WritePrivateProfileString(Item.Path, NULL, NULL, PROFILE);
        } else {
            WORD Cleared;
            if (!VerFileDeleteAttr(Item.Path, &Cleared)) {
                Result = -1;
                break;
            }
            if (remove(Item.Path) != 0) {
                int Error = errno;
                RestoreAttributes(Item.Path, Cleared);
                if (Error == ENOENT)
                    ShowMessage("Cannot find file!", "Error!", MB_OK | MB_ICONEXCLAMATION);
                else
                    ShowMessage("Unable to delete file!", "Error!", MB_OK | MB_ICONEXCLAMATION);
                Result = -1;
                break;
            }
        }
        Deselect(hWnd, Item.Name);
    }
    ProgressEnd();
    GlobalFree(hItems);
    if (Result == 0 && IsWindow(hWnd) && (lpWin = LockWindow(hWnd))) {
        SortFiles(lpWin, lpWin->Sort);
        RemAllSelIcons(lpWin);
        UnlockWindow(hWnd);
        SetCursor(hArrow);
    } else if (Result == 0) {
        SetCursor(hArrow);
    }
    EndBusy(BUSY_OPERATION);
    return Result;
}
