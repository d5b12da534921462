/* Copy and move: MoveFile over a window's selection, FileCopy for one file with its questions,
 * DirCopy for a tree. A move is a copy followed by deleting the source, and only what was
 * copied in full is deleted.
 *
 * Every copy goes through LZEXPAND, which writes a temporary file beside the destination and
 * puts it in place only when it is whole, so a failed or declined copy leaves an existing
 * destination as it was. Paths are compared by the host items they name, not by their text. */
#include <string.h>

#include <windows.h>
#include <lzexpand.h>
#include <dir.h>
#include <dos.h>

#include "fileops/fileops.h"
#include "fileops/items.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

WORD ReplaceFile = 3;
WORD CopyMode = 2;

/* The files this operation has written, by host identity: a later item of the same operation
 * never replaces one of them. */
typedef struct tagWrittenKey {
    unsigned long long Device;
    unsigned long long Inode;
} WrittenKey, FAR *LPWrittenKey;

static HGLOBAL hWritten;
static DWORD   WrittenCount;
static DWORD   WrittenRoom;
static BOOL    TrackWritten;

static void StartWritten(void)
{
    TrackWritten = TRUE;
    WrittenCount = 0;
}

static void EndWritten(void)
{
    TrackWritten = FALSE;
    if (hWritten)
        GlobalFree(hWritten);
    hWritten = 0;
    WrittenCount = WrittenRoom = 0;
}

static BOOL WrittenBefore(LPCSTR lpPath)
{
    unsigned long long Device, Inode;
    LPWrittenKey lpKeys;
    DWORD i;
    BOOL Found = FALSE;

    if (!TrackWritten || !hWritten || dos_item_key(lpPath, &Device, &Inode) != 0)
        return FALSE;
    lpKeys = (LPWrittenKey)GlobalLock(hWritten);
    if (!lpKeys)
        return FALSE;
    for (i = 0; i < WrittenCount && !Found; i++)
        Found = lpKeys[i].Device == Device && lpKeys[i].Inode == Inode;
    GlobalUnlock(hWritten);
    return Found;
}

static void NoteWritten(LPCSTR lpPath)
{
    unsigned long long Device, Inode;
    LPWrittenKey lpKeys;

    if (!TrackWritten || dos_item_key(lpPath, &Device, &Inode) != 0)
        return;
    if (WrittenCount == WrittenRoom) {
        DWORD Room = WrittenRoom ? WrittenRoom * 2 : 16;
        HGLOBAL hBigger = hWritten ? GlobalReAlloc(hWritten, Room * sizeof(WrittenKey), GMEM_MOVEABLE)
                                   : GlobalAlloc(GMEM_MOVEABLE, Room * sizeof(WrittenKey));
        if (!hBigger)
            return;
        hWritten = hBigger;
        WrittenRoom = Room;
    }
    lpKeys = (LPWrittenKey)GlobalLock(hWritten);
    if (!lpKeys)
        return;
    lpKeys[WrittenCount].Device = Device;
    lpKeys[WrittenCount].Inode = Inode;
    WrittenCount++;
    GlobalUnlock(hWritten);
}

/* The name and extension of a path, as one 8.3 name ("x.txt"). */
static void NamePart(LPCSTR lpPath, LPSTR lpName)
{
    char Drive[MAXDRIVE], Dir[MAXDIR], Name[MAXFILE], Ext[MAXEXT];
    fnsplit(lpPath, Drive, Dir, Name, Ext);
    strcpy(lpName, Name);
    strcat(lpName, Ext);
}

/* Splits a path of up to 127 characters into its drive ("c:"), directory (with its trailing
 * backslash), name and extension (with its dot); the name is cut to 8 and the extension to 3
 * characters as DOS cuts them. */
static void SplitPath(LPCSTR lpPath, LPSTR lpDrive, LPSTR lpDir, LPSTR lpName, LPSTR lpExt)
{
    const char *Start = lpPath, *Slash, *Dot;
    size_t n;

    lpDrive[0] = lpDir[0] = lpName[0] = lpExt[0] = '\0';
    if (Start[0] && Start[1] == ':') {
        lpDrive[0] = Start[0];
        lpDrive[1] = ':';
        lpDrive[2] = '\0';
        Start += 2;
    }
    Slash = strrchr(Start, '\\');
    if (Slash) {
        n = (size_t)(Slash + 1 - Start);
        memcpy(lpDir, Start, n);
        lpDir[n] = '\0';
        Start = Slash + 1;
    }
    Dot = strrchr(Start, '.');
    if (Dot && (strcmp(Start, ".") == 0 || strcmp(Start, "..") == 0))
        Dot = NULL;
    n = Dot ? (size_t)(Dot - Start) : strlen(Start);
    if (n > 8)
        n = 8;
    memcpy(lpName, Start, n);
    lpName[n] = '\0';
    if (Dot) {
        n = strlen(Dot);
        if (n > 4)
            n = 4;
        memcpy(lpExt, Dot, n);
        lpExt[n] = '\0';
    }
}

static int Done(int Result)
{
    LZDone();
    SetCursor(hArrow);
    return Result;
}

/* Inside a tree the copy knows more than a caller of FileCopy: the destination's directory
 * exists, the destination lies outside the source's tree, and in a directory the copy has just
 * made nothing exists yet. */
#define IN_TREE   0x0001
#define FRESH_DIR 0x0002

BOOL AskReplace(LPCSTR lpDest)
{
    char Question[200];
    FARPROC lpProc;
    int Shown;

    if (ReplaceFile == 2)
        return TRUE;
    lpProc = MakeProcInstance((FARPROC)REPLACEPROC, hInst);
    CopyText(Question, lpDest, 128);
    strcat(Question, " already exists.  Do you want to replace it?");
    Shown = DialogBoxParam(hInst, "Replace_Dlg", IsWindow(CurrentWindow.hWnd) ? CurrentWindow.hWnd : 0,
                           (DLGPROC)lpProc, (LPARAM)(LPSTR)Question);
    FreeProcInstance(lpProc);
    SetCursor(hArrow);
    if (Shown == -1)
        ReplaceFile = 4;       /* no question, no replacing */
    if (ReplaceFile == 3 || ReplaceFile == 4)
        return FALSE;
    SetCursor(LoadCursor(0, IDC_WAIT));
    return TRUE;
}

/* lpState, when given, receives the source's state as it was before the copy read it. */
static int CopyOne(LPCSTR lpSource, LPSTR lpDest, WORD Flags, struct dos_item_state FAR *lpState)
{
    char SDrive[3], SDir[128], SName[9], SExt[5];
    char DDrive[3], DDir[128], DName[9], DExt[5];
    char Target[128], Full[160];
    char SShort[13], DShort[13];
    unsigned Attrib;
    OFSTRUCT From, To;
    HFILE hFrom, hTo;
    LONG Copied;
    BOOL Exists;
    size_t Len;

    SetCursor(LoadCursor(0, IDC_WAIT));
    LZStart();
    if (strlen(lpSource) > 127 || strlen(lpDest) > 127) {
        PathTooLong();
        return Done(-1);
    }
    SplitPath(lpSource, SDrive, SDir, SName, SExt);
    SplitPath(lpDest, DDrive, DDir, DName, DExt);
    if (strchr(DName, '*'))
        strcpy(DName, SName);
    if (strchr(DExt, '*'))
        strcpy(DExt, SExt);
    if (!DDrive[0]) {
        strcpy(DDrive, SDrive);
        strcpy(DDir, SDir);
    }
    if (strlen(DDrive) + strlen(DDir) + strlen(DName) + strlen(DExt) > 127) {
        PathTooLong();
        return Done(-1);
    }
    strcpy(Full, DDrive);
    strcat(Full, DDir);
    strcat(Full, DName);
    strcat(Full, DExt);
    strcpy(lpDest, Full);

    /* The source itself, under any of its names. */
    if (!(Flags & IN_TREE) && dos_same_item(lpSource, lpDest) == 1)
        return Done(-2);

    strcpy(Target, DDrive);
    strcat(Target, DDir);
    Len = strlen(Target);
    if (Len > 0 && Target[Len - 1] == '\\' && !(Len == 3 && Target[1] == ':'))
        Target[Len - 1] = '\0';
    if (!(Flags & IN_TREE) && Target[0] && !ValidDir(Target)) {
        int Answer = ShowMessage("Destination path does not exist.  Create it?", "File Copy", MB_YESNO);
        SetCursor(hArrow);
        if (Answer != IDYES) {
            ReplaceFile = 4;
            return Done(-2);
        }
        if (MakePath(Target) == -1) {
            ShowMessage("Error creating directory!", "Error", MB_OK | MB_ICONEXCLAMATION);
            return Done(-1);
        }
    }

    /* The source is opened before the destination is touched: a source that has gone fails
     * here and nothing is made. Its state is taken first, so that any change from here on
     * shows when a move compares it before removing the source. */
    if (lpState && dos_item_state(lpSource, lpState) != 0)
        return Done(-1);
    hFrom = LZOpenFile((LPSTR)lpSource, &From, OF_READ);
    if (hFrom < 0)
        return Done(-1);

    Exists = !(Flags & FRESH_DIR) && _dos_getfileattr(lpDest, &Attrib) == 0;
    if (Exists && WrittenBefore(lpDest)) {
        LZClose(hFrom);
        return Done(-1);
    }
    if (Exists && !AskReplace(lpDest)) {
        LZClose(hFrom);
        return Done(-2);
    }

    /* A new item under the source's own 8.3 name takes its host name and date. */
    strcpy(SShort, SName);
    strcat(SShort, SExt);
    strcpy(DShort, DName);
    strcat(DShort, DExt);
    hTo = LZOpenFile(lpDest, &To, OF_CREATE | (!Exists && strcasecmp(SShort, DShort) == 0 ? OF_CARRYNAME : 0));
    if (hTo < 0) {
        LZClose(hFrom);
        return Done(-1);
    }
    Copied = CopyLZFile(hFrom, hTo);
    LZClose(hFrom);
    LZClose(hTo);
    if (Copied >= 0) {
        NoteWritten(lpDest);
        return Done(0);
    }
    if (Copied == LZERROR_SPECIAL) {
        /* A FIFO, socket or device node that cannot be made here: left out, and named. */
        SetCursor(hArrow);
        ShowMessage("Error copying file!", lpSource, MB_OK | MB_ICONEXCLAMATION);
        return Done(-2);
    }
    if (Copied == LZERROR_WRITE) {
        SetCursor(hArrow);
        ShowMessage("Insufficient diskspace!", "Error", MB_OK | MB_ICONEXCLAMATION);
    }
    return Done(-1);
}

/* FileCopy: copies one file from S to D (a buffer of 128 characters, completed in place). 0
 * when copied, -1 on failure, -2 when nothing was copied because the user declined or D is S
 * itself. */
int FileCopy(LPCSTR lpSource, LPSTR lpDest)
{
    return CopyOne(lpSource, lpDest, 0, NULL);
}

int FileCopyState(LPCSTR lpSource, LPSTR lpDest, struct dos_item_state FAR *lpState)
{
    return CopyOne(lpSource, lpDest, 0, lpState);
}

/* One entry of what a tree copy copied: its source, its destination, a directory or not, and
 * for a directory whether the copy made it (and so gives it the source's date). */
typedef struct tagCopied {
    char Source[128];
    char Dest[128];
    BOOL Directory;
    BOOL Made;
    struct dos_item_state State;   /* the source as the copy read it (for a move) */
} Copied, FAR *LPCopied;

typedef struct tagList {
    HGLOBAL hBlock;
    DWORD   Count;
    DWORD   Room;
    DWORD   Size;
} List;

/* Appends one element to a growing block; FALSE when memory runs out. */
static BOOL Append(List *lpList, const void *lpElement)
{
    LPSTR lpBytes;

    if (lpList->Count == lpList->Room) {
        DWORD Room = lpList->Room ? lpList->Room * 2 : 16;
        HGLOBAL hBigger = lpList->hBlock ? GlobalReAlloc(lpList->hBlock, Room * lpList->Size, GMEM_MOVEABLE)
                                         : GlobalAlloc(GMEM_MOVEABLE, Room * lpList->Size);
        if (!hBigger)
            return FALSE;
        lpList->hBlock = hBigger;
        lpList->Room = Room;
    }
    lpBytes = (LPSTR)GlobalLock(lpList->hBlock);
    if (!lpBytes)
        return FALSE;
    memcpy(lpBytes + lpList->Count * lpList->Size, lpElement, lpList->Size);
    lpList->Count++;
    GlobalUnlock(lpList->hBlock);
    return TRUE;
}

static void Element(List *lpList, DWORD i, void *lpElement)
{
    LPSTR lpBytes = (LPSTR)GlobalLock(lpList->hBlock);
    if (lpBytes) {
        memcpy(lpElement, lpBytes + i * lpList->Size, lpList->Size);
        GlobalUnlock(lpList->hBlock);
    }
}

static void FreeList(List *lpList)
{
    if (lpList->hBlock)
        GlobalFree(lpList->hBlock);
    lpList->hBlock = 0;
    lpList->Count = lpList->Room = 0;
}

/* A pending pair of the walk. */
typedef struct tagPair {
    char Source[128];
    char Dest[128];
    BOOL Fresh;           /* the copy made the destination directory: nothing is in it */
    unsigned long long Device, Inode;   /* the source directory as it was listed */
} Pair;

BOOL AppendName(LPSTR lpOut, LPCSTR lpDir, LPCSTR lpName)
{
    if (strlen(lpDir) + 1 + strlen(lpName) > 127)
        return FALSE;
    strcpy(lpOut, lpDir);
    strcat(lpOut, "\\");
    strcat(lpOut, lpName);
    return TRUE;
}

static BOOL SameShortName(LPCSTR lpA, LPCSTR lpB)
{
    char A[13], B[13];
    NamePart(lpA, A);
    NamePart(lpB, B);
    return strcasecmp(A, B) == 0;
}

int DirCopyList(LPCSTR lpSource, LPCSTR lpDest, HGLOBAL FAR *lphCopied, DWORD FAR *lpCopied)
{
    List Stack = { 0, 0, 0, sizeof(Pair) };
    List Made = { 0, 0, 0, sizeof(Copied) };
    Copied Entry;
    List Later = { 0, 0, 0, sizeof(struct ffblk) };
    Pair Current;
    DWORD LaterAt;
    int Result = 0;
    BOOL Declined = FALSE, FromLater;
    DWORD i;

    if (lphCopied)
        *lphCopied = 0;
    if (lpCopied)
        *lpCopied = 0;
    SetCursor(LoadCursor(0, IDC_WAIT));
    if (strlen(lpSource) > 127 || strlen(lpDest) > 127) {
        PathTooLong();
        return -1;
    }
    memset(&Entry, 0, sizeof(Entry));
    strcpy(Entry.Source, lpSource);
    strcpy(Entry.Dest, lpDest);
    Entry.Directory = TRUE;
    if (lphCopied && dos_item_state(lpSource, &Entry.State) != 0)
        return -1;
    if (!ValidDir(lpDest)) {
        if (dos_mkdir_like(lpDest, SameShortName(lpSource, lpDest) ? lpSource : NULL) != 0) {
            ShowMessage("Error creating directory!", "Error", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        Entry.Made = TRUE;
    }
    memset(&Current, 0, sizeof(Current));
    strcpy(Current.Source, lpSource);
    strcpy(Current.Dest, lpDest);
    Current.Fresh = Entry.Made;
    if (dos_item_key(lpSource, &Current.Device, &Current.Inode) != 0) {
        ShowMessage("Error copying file!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (!Append(&Made, &Entry) || !Append(&Stack, &Current)) {
        ShowMessage("Error allocating memory!", "Error!", MB_OK | MB_ICONEXCLAMATION);
        FreeList(&Made);
        FreeList(&Stack);
        return -1;
    }

    while (Stack.Count > 0 && Result == 0) {
        struct ffblk Found;
        char Pattern[134];
        int Status;

        Element(&Stack, --Stack.Count, &Current);
        /* A directory that another program has swapped (for a link, say) since it was listed is
         * not walked: what it holds now was never part of the tree. */
        {
            unsigned long long Device, Inode;
            if (dos_item_key(Current.Source, &Device, &Inode) != 0 || Device != Current.Device
                || Inode != Current.Inode) {
                Declined = TRUE;
                continue;
            }
        }
        strcpy(Pattern, Current.Source);
        strcat(Pattern, "\\*.*");
        /* Plain names first, then aliases (kept aside as the listing gives them): of two names
         * that differ only in case the plain one is made first, so that its twin then takes
         * the same alias it has here. */
        Later.Count = 0;
        LaterAt = 0;
        FromLater = FALSE;
        for (Status = findfirst(Pattern, &Found, 0x17); Result == 0; Status = FromLater ? 0 : findnext(&Found)) {
            unsigned Attrib;
            char s[128], d[128];

            if (!FromLater && Status != 0) {
                /* A directory that could not be listed to its end is not copied in full. */
                if (_doserrno != 18 && _doserrno != 2) {
                    ShowMessage("Error copying file!", "Error", MB_OK | MB_ICONEXCLAMATION);
                    Result = -1;
                    break;
                }
                FromLater = TRUE;
            }
            if (FromLater) {
                if (LaterAt >= Later.Count)
                    break;
                Element(&Later, LaterAt++, &Found);
            }
            Attrib = (unsigned char)Found.ff_attrib;
            if (strcmp(Found.ff_name, ".") == 0 || strcmp(Found.ff_name, "..") == 0)
                continue;
            if (!FromLater && strchr(Found.ff_name, '~')) {
                if (!Append(&Later, &Found)) {
                    ShowMessage("Error allocating memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
                    Result = -1;
                }
                continue;
            }
            if (!AppendName(s, Current.Source, Found.ff_name) || !AppendName(d, Current.Dest, Found.ff_name)) {
                PathTooLong();
                Result = -1;
                break;
            }
            if (!ProgressStep(s)) {
                Declined = TRUE;
                Result = -2;
                break;
            }
            memset(&Entry, 0, sizeof(Entry));
            strcpy(Entry.Source, s);
            strcpy(Entry.Dest, d);
            if ((Attrib & FA_DIREC) && !(Attrib & FA_LINK)) {
                Pair Next;
                if (dos_is_mount_point(s)) {
                    Declined = TRUE;      /* nothing is copied through a mount point */
                    continue;
                }
                Entry.Directory = TRUE;
                if (lphCopied && dos_item_state(s, &Entry.State) != 0) {
                    Declined = TRUE;      /* gone since the listing: nothing of it to remove */
                    continue;
                }
                if (!ValidDir(d)) {
                    if (dos_mkdir_like(d, s) != 0) {
                        ShowMessage("Error creating directory!", "Error", MB_OK | MB_ICONEXCLAMATION);
                        Result = -1;
                        break;
                    }
                    Entry.Made = TRUE;
                }
                memset(&Next, 0, sizeof(Next));
                strcpy(Next.Source, s);
                strcpy(Next.Dest, d);
                Next.Fresh = Entry.Made;
                if (dos_item_key(s, &Next.Device, &Next.Inode) != 0) {
                    Declined = TRUE;      /* gone since the listing */
                    continue;
                }
                if (!Append(&Made, &Entry) || !Append(&Stack, &Next)) {
                    ShowMessage("Error allocating memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
                    Result = -1;
                    break;
                }
            } else {
                int Copy = CopyOne(s, d, (WORD)(IN_TREE | (Current.Fresh ? FRESH_DIR : 0)),
                                   lphCopied ? &Entry.State : NULL);
                if (Copy == -1) {
                    if (!ProgressCancelled())
                        ShowMessage("Error copying file!", "Error", MB_OK | MB_ICONEXCLAMATION);
                    Result = ProgressCancelled() ? -2 : -1;
                    break;
                }
                if (Copy == -2 && ReplaceFile == 4) {
                    Declined = TRUE;      /* Cancel ends the whole copy */
                    Result = -2;
                    break;
                }
                if (Copy == -2) {
                    Declined = TRUE;
                    continue;
                }
                if (!Append(&Made, &Entry)) {
                    ShowMessage("Error allocating memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
                    Result = -1;
                    break;
                }
            }
        }
    }
    FreeList(&Stack);
    FreeList(&Later);

    /* The directories made under their sources' names take their dates, now that their
     * contents are in. */
    for (i = Made.Count; i-- > 0;) {
        Element(&Made, i, &Entry);
        if (Entry.Directory && Entry.Made && SameShortName(Entry.Source, Entry.Dest))
            dos_copy_time(Entry.Dest, Entry.Source);
    }
    if (lphCopied && Result == 0) {
        *lphCopied = Made.hBlock;
        *lpCopied = Made.Count;
    } else {
        FreeList(&Made);
    }
    SetCursor(hArrow);
    if (Result != 0)
        return Result;
    return Declined ? -2 : 0;
}

/* DirCopy: copies a directory tree from S to D, merging into what D holds. 0 when everything
 * was copied, -2 when the copy went to the end but something was declined or not copied, -1
 * after a failure (with its own message). */
int DirCopy(LPCSTR lpSource, LPCSTR lpDest)
{
    return DirCopyList(lpSource, lpDest, NULL, NULL);
}

int DeleteCopied(HGLOBAL hCopied, DWORD Count)
{
    List Made = { hCopied, Count, Count, sizeof(Copied) };
    Copied Entry;
    BOOL Kept = FALSE;
    DWORD i;

    /* Only what is still what the copy read goes: a file changed, replaced or added since
     * stays, and so do the directories that hold it. A move asks no delete question: every
     * item is whole at its destination before anything is removed. */
    for (i = 0; i < Count; i++) {
        Element(&Made, i, &Entry);
        if (!Entry.Directory && dos_remove_if_same(Entry.Source, &Entry.State) != 0)
            Kept = TRUE;
    }
    for (i = Count; i-- > 0;) {
        Element(&Made, i, &Entry);
        if (Entry.Directory && dos_rmdir_if_same(Entry.Source, &Entry.State) != 0)
            Kept = TRUE;
    }
    return Kept ? -1 : 0;
}

/* Where the items go: the directory or path every item's destination is built from. */
typedef struct tagTarget {
    int  Rule;
    char Base[128];
} Target;

int MoveFileHeld(LPWindowMem lpSource, LPWindowMem lpDest, short x, short y, WORD Mode)
{
    HGLOBAL hItems;
    DWORD Count, i;
    Target Where;
    HWND hSourceWnd;
    LONG Hit = -1;
    int Result = 0;

    if (!lpSource->hWnd || !IsWindow(lpSource->hWnd))
        return -1;
    if (GetWindowInfo(lpSource->hWnd, &CurrentWindow) != 0)
        return -1;
    ReplaceFile = 3;
    hSourceWnd = CurrentWindow.hWnd;

    /* The destination as it is now: the icon under the point and the rule it gives. */
    memset(&Where, 0, sizeof(Where));
    if (x != 0 && y != 0)
        Hit = GetSelectedIcon(lpDest, MAKELPARAM(x, y));
    if (lpDest->hFirstIcon) {
        HGLOBAL hIcon = Hit >= 0 ? GetIconHandle(lpDest, Hit) : 0;
        LPIconRecord lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
        if (lpIcon && lpIcon->Kind == KIND_CONTAINER) {
            size_t Len = strlen(lpIcon->Path);
            Where.Rule = 1;
            if (Len > 0 && lpIcon->Path[Len - 1] == ':')
                CopyText(Where.Base, lpIcon->Path, sizeof(Where.Base));
            else if (Len + strlen(lpIcon->Name) <= 127) {
                strcpy(Where.Base, lpIcon->Path);
                strcat(Where.Base, lpIcon->Name);
            } else {
                GlobalUnlock(hIcon);
                PathTooLong();
                return -1;
            }
        }
        if (lpIcon)
            GlobalUnlock(hIcon);
        if (Where.Rule != 1) {
            if (lpDest->Type == WIN_DISK)
                return 0;
            Where.Rule = 2;
            if (strlen(lpDest->Path) > 127) {
                PathTooLong();
                return -1;
            }
            strcpy(Where.Base, lpDest->Path);
        }
    } else {
        Where.Rule = 3;
        if (strlen(lpDest->Path) > 127) {
            PathTooLong();
            return -1;
        }
        strcpy(Where.Base, lpDest->Path);
    }

    hItems = TakeItems(&CurrentWindow, &Count);
    if (!hItems)
        return Count ? -1 : 0;
    StartWritten();
    ProgressBegin();
    for (i = 0; i < Count; i++) {
        LPOpItem lpItems;
        OpItem Item;
        char D[160];
        unsigned Attrib = 0;
        BOOL Link;
        size_t Len;

        if (!IsWindow(hSourceWnd))
            break;                 /* the window it came from is gone: stop quietly */
        lpItems = (LPOpItem)GlobalLock(hItems);
        Item = lpItems[i];
        GlobalUnlock(hItems);
        if (Item.Drive)
            continue;              /* drives are never copied or moved */
        if (Item.Kind == KIND_CONTAINER && strcmp(Item.Name, "..") == 0)
            continue;
        if (Item.TooLong) {
            PathTooLong();
            Result = -1;
            break;
        }
        if (!ProgressStep(Item.Path))
            break;

        /* The destination path. */
        strcpy(D, Where.Base);
        Len = strlen(D);
        if (Where.Rule != 3) {
            strcat(D, "\\");
            strcat(D, Item.Name);
        } else if (Len > 0 && (D[Len - 1] == '\\' || D[Len - 1] == ':')) {
            if (D[Len - 1] == ':' && MoveIcon && ValidDir(D))
                strcat(D, "\\");
            strcat(D, Item.Name);
        } else if (ValidDir(D)) {
            strcat(D, "\\");
            strcat(D, Item.Name);
        }
        if (strlen(D) > 127) {
            PathTooLong();
            Result = -1;
            break;
        }
        /* An item onto itself, or a directory into itself or below itself. */
        if (dos_item_within(Item.Path, D) == 1) {
            Result = Where.Rule == 1 ? 0 : -1;
            break;
        }

        Link = _dos_getfileattr(Item.Path, &Attrib) == 0 && (Attrib & FA_LINK);
        if (Mode == 1) {
            int Moved = MoveItem(Item.Path, D, Item.Kind == KIND_CONTAINER && !Link);
            if (Moved == MOVE_KEPT) {
                if (Item.Kind == KIND_CONTAINER && !Link) {
                    ShowMessage("Error removing source directory!", "Error!", MB_OK | MB_ICONEXCLAMATION);
                } else {
                    ShowMessage("Error removing original file!", "Error!", MB_OK | MB_ICONEXCLAMATION);
                    Result = -1;
                    break;
                }
            } else if (Moved == MOVE_FAILED && !(Item.Kind == KIND_CONTAINER && !Link)) {
                if (!ProgressCancelled())
                    ShowMessage("Could not copy/move file(s)!", "Error!", MB_OK | MB_ICONEXCLAMATION);
                Result = -1;
                break;
            } else if (Moved == MOVE_DECLINED && !(Item.Kind == KIND_CONTAINER && !Link)) {
                break;             /* a declined file ends the operation */
            }
        } else if (Item.Kind == KIND_CONTAINER && !Link) {
            DirCopy(Item.Path, D);
        } else {
            char Dest[128];
            int Copy;

            strcpy(Dest, D);
            Copy = FileCopy(Item.Path, Dest);
            if (Copy == -1) {
                if (!ProgressCancelled())
                    ShowMessage("Could not copy/move file(s)!", "Error!", MB_OK | MB_ICONEXCLAMATION);
                Result = -1;
                break;
            }
            if (Copy == -2)
                break;
        }
        if (ReplaceFile == 4 || ProgressCancelled())
            break;
    }
    ProgressEnd();
    EndWritten();
    GlobalFree(hItems);
    SetCursor(hArrow);
    return Result;
}

/* MoveFile: copies (Mode 2) or moves (Mode 1) the selected items of the source window to the
 * destination window, at the point x, y of its client area (0, 0: no icon). 0, or -1 after a
 * failure. Refused while another operation runs. */
int MoveFile(LPWindowMem lpSource, LPWindowMem lpDest, short x, short y, WORD Mode)
{
    int Result;

    if (BeginBusy(BUSY_OPERATION) != 0)
        return -1;
    Result = MoveFileHeld(lpSource, lpDest, x, y, Mode);
    EndBusy(BUSY_OPERATION);
    return Result;
}
