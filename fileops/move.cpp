/* Moving one item: within one file system a rename (one per item, or entry by entry into a
 * directory that already exists at the destination), across file systems a copy followed by
 * removing exactly what was copied, as far as it is still what the copy read.
 *
 * A rename never loses what another program writes meanwhile and keeps everything a file has;
 * the replace question and Yes to All keep their meaning. A file in the compressed form moved
 * on its own is written out expanded, through the copy; inside a moved directory it is renamed
 * with the rest, as it is. */
#include <string.h>

#include <windows.h>
#include <dir.h>
#include <dos.h>

#include "fileops/fileops.h"
#include "fileops/items.h"
#include "startup/tolvar.h"

/* One name of a directory being merged. */
typedef struct tagMergeName {
    char Name[13];
    unsigned Attrib;
} MergeName, FAR *LPMergeName;

static int RenameInto(LPCSTR lpSource, LPCSTR lpDest, BOOL Directory, BOOL Inner);

/* Moves the entries of the directory S into the existing directory D by renames, then removes
 * S when nothing stayed in it. */
static int MergeInto(LPCSTR lpSource, LPCSTR lpDest)
{
    char Pattern[134];
    struct ffblk Found;
    HGLOBAL hNames = 0;
    DWORD Count = 0, Room = 0, i;
    BOOL Declined = FALSE, Kept = FALSE;
    int Status, Result = MOVE_DONE;

    if (strlen(lpSource) + 4 > 127) {
        PathTooLong();
        return MOVE_FAILED;
    }
    /* The names first: renames change the directory under a listing. */
    strcpy(Pattern, lpSource);
    strcat(Pattern, "\\*.*");
    for (Status = findfirst(Pattern, &Found, 0x37); Status == 0; Status = findnext(&Found)) {
        LPMergeName lpNames;
        if (strcmp(Found.ff_name, ".") == 0 || strcmp(Found.ff_name, "..") == 0)
            continue;
        if (Count == Room) {
            DWORD Bigger = Room ? Room * 2 : 16;
            HGLOBAL hBigger = hNames ? GlobalReAlloc(hNames, Bigger * sizeof(MergeName), GMEM_MOVEABLE)
                                     : GlobalAlloc(GMEM_MOVEABLE, Bigger * sizeof(MergeName));
            if (!hBigger) {
                if (hNames)
                    GlobalFree(hNames);
                ShowMessage("Error allocating memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
                return MOVE_FAILED;
            }
            hNames = hBigger;
            Room = Bigger;
        }
        lpNames = (LPMergeName)GlobalLock(hNames);
        strcpy(lpNames[Count].Name, Found.ff_name);
        lpNames[Count].Attrib = (unsigned char)Found.ff_attrib;
        GlobalUnlock(hNames);
        Count++;
    }
    if (Status != 0 && _doserrno != 18 && _doserrno != 2) {
        if (hNames)
            GlobalFree(hNames);
        ShowMessage("Error copying file!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return MOVE_FAILED;
    }
    /* Plain names first, then aliases, as a tree copy goes (names that differ only in case). */
    for (i = 0; i < 2 * Count && Result == MOVE_DONE; i++) {
        char s[128], d[128];
        MergeName Entry;
        LPMergeName lpNames = (LPMergeName)GlobalLock(hNames);
        int Moved;

        Entry = lpNames[i % Count];
        GlobalUnlock(hNames);
        if ((strchr(Entry.Name, '~') != NULL) != (i >= Count))
            continue;
        if (!AppendName(s, lpSource, Entry.Name) || !AppendName(d, lpDest, Entry.Name)) {
            PathTooLong();
            Result = MOVE_FAILED;
            break;
        }
        if (!ProgressStep(s)) {
            Result = MOVE_DECLINED;
            break;
        }
        Moved = RenameInto(s, d, (Entry.Attrib & FA_DIREC) && !(Entry.Attrib & FA_LINK), TRUE);
        if (Moved == MOVE_FAILED) {
            Result = MOVE_FAILED;
        } else if (Moved == MOVE_DECLINED) {
            Declined = TRUE;
            if (ReplaceFile == 4 || ProgressCancelled())
                Result = MOVE_DECLINED;   /* Cancel ends the whole move */
        } else if (Moved == MOVE_KEPT) {
            Kept = TRUE;
        }
    }
    if (hNames)
        GlobalFree(hNames);
    if (Result != MOVE_DONE)
        return Result;
    if (Declined)
        return MOVE_DECLINED;     /* the declined items stay, and their directories with them */
    if (Kept || rmdir(lpSource) != 0)
        return MOVE_KEPT;
    return MOVE_DONE;
}

/* One item on one file system: renamed, or merged into a directory that exists. Inner: an
 * entry of a directory being merged, whose failure the tree's own message tells. */
static int RenameInto(LPCSTR lpSource, LPCSTR lpDest, BOOL Directory, BOOL Inner)
{
    unsigned Attrib = 0;
    BOOL Exists = _dos_getfileattr(lpDest, &Attrib) == 0;

    if (Exists && dos_same_item(lpSource, lpDest) == 1)
        return MOVE_DECLINED;
    if (Exists && Directory) {
        if ((Attrib & FA_DIREC) && !(Attrib & FA_LINK))
            return MergeInto(lpSource, lpDest);
        ShowMessage("Error creating directory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return MOVE_FAILED;
    }
    if (Exists && (Attrib & FA_DIREC) && !(Attrib & FA_LINK)) {
        ShowMessage("Error copying file!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return MOVE_FAILED;
    }
    if (Exists && !AskReplace(lpDest))
        return MOVE_DECLINED;
    /* Cancel pressed while the question was open ends the move before this item. */
    if (Exists && !ProgressStep(lpSource))
        return MOVE_DECLINED;
    if (dos_move_item(lpSource, lpDest, Exists ? DOS_MOVE_REPLACE : 0) == 0)
        return MOVE_DONE;
    /* A mount point inside the tree, or another file system mounted in the destination: the
     * item stays where it is. */
    if (_doserrno == 17)
        return MOVE_KEPT;
    if (Directory)
        ShowMessage("Error creating directory!", "Error", MB_OK | MB_ICONEXCLAMATION);
    else if (Inner)
        ShowMessage("Error copying file!", "Error", MB_OK | MB_ICONEXCLAMATION);
    return MOVE_FAILED;
}

/* Across file systems: the copy, then the removal of what it copied. */
static int MoveAcross(LPCSTR lpSource, LPCSTR lpDest, BOOL Directory)
{
    if (Directory) {
        HGLOBAL hCopied = 0;
        DWORD Copied = 0;
        int Copy = DirCopyList(lpSource, lpDest, &hCopied, &Copied);
        int Result;
        if (Copy == -1)
            Result = MOVE_FAILED;
        else if (Copy == -2)
            Result = MOVE_DECLINED;
        else
            Result = DeleteCopied(hCopied, Copied) == 0 ? MOVE_DONE : MOVE_KEPT;
        if (hCopied)
            GlobalFree(hCopied);
        return Result;
    } else {
        char Dest[128];
        struct dos_item_state State;
        int Copy;

        CopyText(Dest, lpDest, sizeof(Dest));
        Copy = FileCopyState(lpSource, Dest, &State);
        if (Copy == -1)
            return MOVE_FAILED;
        if (Copy == -2)
            return MOVE_DECLINED;
        return dos_remove_if_same(lpSource, &State) == 0 ? MOVE_DONE : MOVE_KEPT;
    }
}

int MoveItem(LPCSTR lpSource, LPCSTR lpDest, BOOL Directory)
{
    unsigned Attrib = 0;

    /* A link is an item of its own, never the tree behind it. */
    if (Directory && _dos_getfileattr(lpSource, &Attrib) == 0 && (Attrib & FA_LINK))
        Directory = FALSE;
    if (dos_move_item(lpSource, lpDest, DOS_MOVE_TEST | (Directory ? 0 : DOS_MOVE_PLAIN)) == 0)
        return RenameInto(lpSource, lpDest, Directory, FALSE);
    return MoveAcross(lpSource, lpDest, Directory);
}
