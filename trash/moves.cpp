/* Moving items into the trash: icons dragged from a folder window and files dropped from other
 * programs. Every item is copied into the trash directory under its own name and deleted from
 * its place only once that copy is complete; what cannot be moved stays where it was. */
#include <ctype.h>
#include <string.h>

#include <shellapi.h>
#include <dos.h>
#include <dir.h>

#include "fileops/fileops.h"
#include "startup/tolvar.h"
#include "trash/trash.h"

/* One item taken from the selection when the move starts. */
typedef struct tagTrashItem {
    char  Source[128];
    char  Name[13];
    short Kind;
    BOOL  Drive;
    BOOL  TooLong;
    HGLOBAL hNext;
} TrashItem, FAR *LPTrashItem;

/* TRUE when Path is the trash or a directory that holds it, by its spelling or by the host
 * item it names (".." in a path, two drives over one host tree, a link). */
static BOOL HoldsTrash(LPCSTR lpPath, LPCSTR lpTrash)
{
    size_t Length = strlen(lpPath);

    if (Length > 0 && Length <= strlen(lpTrash) && strncasecmp(lpPath, lpTrash, Length) == 0
        && (lpTrash[Length] == '\0' || lpTrash[Length] == '\\' || lpPath[Length - 1] == '\\'))
        return TRUE;
    return dos_same_item(lpPath, lpTrash) == 1 || dos_item_within(lpPath, lpTrash) == 1;
}

/* The attribute byte of an item as a directory search reports it, links marked; -1 when it
 * is not found. */
static int ItemAttributes(LPCSTR lpPath)
{
    struct ffblk Found;

    if (findfirst(lpPath, &Found, 0x37) != 0)
        return -1;
    return (unsigned char)Found.ff_attrib;
}

/* Moves one item into the trash: renamed where one rename reaches, else copied and removed
 * where it was as far as it is still what was copied. With Ask, a protected item is asked
 * about (the delete questions) before anything is touched: No leaves nothing in the trash.
 * A link is moved as a link. Gives 0 when moved, -1 when not. */
static int MoveOne(LPCSTR lpSource, LPCSTR lpName, BOOL Directory, BOOL Ask, LPCSTR lpTrash)
{
    char S[128], D[128];
    int Attributes = ItemAttributes(lpSource);

    if (Attributes < 0 || strlen(lpTrash) + 1 + strlen(lpName) > 127)
        return -1;
    strcpy(S, lpSource);
    strcpy(D, lpTrash);
    strcat(D, "\\");
    strcat(D, lpName);
    /* An item of the trash dropped on the trash is already where it would go. */
    if (dos_same_item(S, D) == 1)
        return -1;
    if (Attributes & FA_LINK)
        Directory = FALSE;
    if (Ask && !AskDelete(S, (unsigned)Attributes))
        return -1;
    return MoveItem(S, D, Directory) == MOVE_DONE ? 0 : -1;
}

/* MoveSelToTrash: moves the selected icons of a folder window (a copy of its record) into the
 * trash. The items are taken from the selection before the first is moved. Gives 0, or -1
 * when any item stayed, after "One or more items could not be moved to the trashcan!". */
int MoveSelToTrash(LPWindowMem lpSource)
{
    char Trash[128];
    HGLOBAL hSel, hFirst = 0, hLast = 0, hItem;
    int NotMoved = 0;

    if (TrashPath(Trash) != 0 || BeginBusy(BUSY_OPERATION) < 0)
        return -1;
    ReplaceFile = 3;
    for (hSel = lpSource->hFirstSel; hSel;) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNextSel, hIcon;
        LPIconRecord lpIcon;
        LPTrashItem lpItem;

        if (!lpSel)
            break;
        hNextSel = lpSel->hNextSel;
        hIcon = GetIconHandle(lpSource, lpSel->IconIndex);
        GlobalUnlock(hSel);
        hSel = hNextSel;
        lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
        hItem = lpIcon ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TrashItem)) : 0;
        lpItem = hItem ? (LPTrashItem)GlobalLock(hItem) : NULL;
        if (!lpItem) {
            if (lpIcon)
                GlobalUnlock(hIcon);
            if (hItem)
                GlobalFree(hItem);
            NotMoved++;
            continue;
        }
        memcpy(lpItem->Name, lpIcon->Name, sizeof(lpItem->Name) - 1);
        if (strcmp(lpIcon->Path, lpIcon->Name) != 0 && strlen(lpIcon->Path) + strlen(lpIcon->Name) > 127) {
            lpItem->TooLong = TRUE;     /* never its directory's path in its place */
        } else {
            memcpy(lpItem->Source, lpIcon->Path, sizeof(lpItem->Source) - 1);
            if (strcmp(lpIcon->Path, lpIcon->Name) != 0)
                strcat(lpItem->Source, lpIcon->Name);
        }
        lpItem->Kind = lpIcon->Kind;
        lpItem->Drive = lpIcon->Path[0] && lpIcon->Path[strlen(lpIcon->Path) - 1] == ':';
        GlobalUnlock(hIcon);
        GlobalUnlock(hItem);
        if (hLast) {
            LPTrashItem lpLast = (LPTrashItem)GlobalLock(hLast);
            lpLast->hNext = hItem;
            GlobalUnlock(hLast);
        } else {
            hFirst = hItem;
        }
        hLast = hItem;
    }

    for (hItem = hFirst; hItem;) {
        LPTrashItem lpItem = (LPTrashItem)GlobalLock(hItem);
        HGLOBAL hNext = lpItem->hNext;

        if (lpItem->TooLong) {
            PathTooLong();
            NotMoved++;
        } else if (strcmp(lpItem->Name, "..") == 0 || lpItem->Drive || HoldsTrash(lpItem->Source, Trash))
            NotMoved++;
        else if (MoveOne(lpItem->Source, lpItem->Name, lpItem->Kind == KIND_CONTAINER, FALSE, Trash) != 0)
            NotMoved++;
        GlobalUnlock(hItem);
        GlobalFree(hItem);
        hItem = hNext;
    }
    EndBusy(BUSY_OPERATION);
    SetCursor(hArrow);
    if (NotMoved) {
        ShowMessage("One or more items could not be moved to the trashcan!", "Move to Trash", MB_OK);
        return -1;
    }
    return 0;
}

/* TRUE for a drive root as a drop names it: c:, c:\ */
static BOOL DriveRoot(LPCSTR lpPath)
{
    return isalpha((unsigned char)lpPath[0]) && lpPath[1] == ':'
           && (lpPath[2] == '\0' || (lpPath[2] == '\\' && lpPath[3] == '\0'));
}

/* MoveDropToTrash: moves files dropped from another program into the trash, and finishes the
 * drop. The name in the trash is the text after the last backslash of the whole path; a path
 * longer than 127 characters is left out whole, never cut. Gives 0, or -1 when any file
 * stayed, after "One or more items could not be moved!". */
int MoveDropToTrash(HDROP hDrop)
{
    char Trash[128], Path[128];
    UINT Count, i;
    int NotMoved = 0;

    if (TrashPath(Trash) != 0 || BeginBusy(BUSY_OPERATION) < 0) {
        DragFinish(hDrop);
        return -1;
    }
    ReplaceFile = 3;
    Count = DragQueryFile(hDrop, (UINT)-1, NULL, 0);
    TrashCount = (WORD)(Count > 0xFFFF ? 0xFFFF : Count);
    for (i = 0; i < Count; i++) {
        LPCSTR lpName;

        if (DragQueryFile(hDrop, i, NULL, 0) > 127) {
            NotMoved++;
            continue;
        }
        DragQueryFile(hDrop, i, Path, sizeof(Path));
        lpName = strrchr(Path, '\\');
        lpName = lpName ? lpName + 1 : Path;
        if (DriveRoot(Path) || lpName[0] == '\0' || strlen(lpName) > 12 || HoldsTrash(Path, Trash)) {
            NotMoved++;
            continue;
        }
        if (MoveOne(Path, lpName, ValidDir(Path) == 1, TRUE, Trash) != 0)
            NotMoved++;
    }
    EndBusy(BUSY_OPERATION);
    SetCursor(hArrow);
    if (NotMoved)
        ShowMessage("One or more items could not be moved!", "Move to Trash", MB_OK | MB_ICONEXCLAMATION);
    DragFinish(hDrop);
    return NotMoved ? -1 : 0;
}
