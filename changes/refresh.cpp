/* The refresh: the change list turned into updates of the folder windows that show the
 * changed items' directories, run from the drive window's timer once the change number has
 * not moved for a tick.
 *
 * Each record is handled in list order; for each folder window whose path is the changed
 * item's directory, the item's record is added, removed, updated, or the window is told to
 * read its directory again. Two marks live for the whole run: once set, the clear-selection
 * mark and the re-sort mark apply to every matching window handled from then on. Each window
 * is cleared, sorted and repainted once, at the end of the run, when a mark was set by the
 * time of its last match: a burst of n changes then costs one sort, not n. Names are found
 * through a table of the window's names made once per run, so a burst never walks the list
 * once per change either. A window whose changes in one run are many against its icons reads
 * its folder again once instead (see ReReadFolder). */
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dos.h>
#include <dir.h>
#include <dos_watch.h>

#include "changes/changes.h"
#include "fileops/fileops.h"
#include "looks/looks.h"
#include "resources/ids.h"
#include "startup/tolvar.h"

DWORD LastChangeCount;
DWORD DoneChangeCount;
DWORD BurstStartTime;

/* A burst that does not pause is refreshed anyway once its first change is this old: with
 * ticks a second apart, the window then shows it at the latest 5 seconds after that change. */
#define BURST_REFRESH_MS 4000

#define CMD_FRAME_REFRESH 1003   /* what the system's file manager is sent after changes */

/* The groups of action codes. */
enum ChangeGroup { GROUP_NONE, GROUP_ADD, GROUP_REMOVE, GROUP_REREAD, GROUP_UPDATE, GROUP_ATTRIB };

static ChangeGroup GroupOf(short Action)
{
    if ((Action >= 0x3900 && Action <= 0x39FF) || (Action >= 0x3C00 && Action <= 0x3CFF)
        || (Action >= 0x5A00 && Action <= 0x5BFF) || (Action >= 0x6C00 && Action <= 0x6CFF))
        return GROUP_ADD;
    if (Action >= 0x3A00 && Action <= 0x41FF)
        return GROUP_REMOVE;
    if (Action >= 0x5600 && Action <= 0x56FF)
        return GROUP_REREAD;
    if (Action >= 0x5700 && Action <= 0x57FF)
        return GROUP_UPDATE;
    if (Action >= 0x4300 && Action <= 0x43FF)
        return GROUP_ATTRIB;
    return GROUP_NONE;
}

/* What one run knows of one window of the list (in list order). */
struct RunWindow {
    HGLOBAL hWinMem;
    DWORD   LastStep;      /* the step of its last match, 0 for none */
    BOOL    Indexed;
    std::unordered_map<std::string, HGLOBAL> Names;   /* Name -> record, once indexed */
    LONG    Changes;       /* the run's changes in its folder, counted before the run */
    BOOL    ReRead;        /* read its folder again at the end instead of item by item */
    std::string Path;      /* a folder window's path, for the count; empty for any other */
    LONG    IconCount;
    HWND    hWnd;
};

/* A window reads its folder again when one run brings it at least BURST_MIN changes and more
 * than one for every BURST_SHARE of its icons: patching item by item then costs more than
 * reading everything once. Fewer changes are patched, as always. */
#define BURST_MIN   256
#define BURST_SHARE 4

/* The windows whose folders the DOS services found changed by polling, or whose changes were
 * lost: a refresh that has changes for one of them reads it again in its burst reading; the
 * others are told to "Update" at the refresh's tick, or at once when no change is waiting. */
static std::vector<HWND> LostFolders;

static BOOL IsLost(HWND hWnd)
{
    for (HWND hLost : LostFolders)
        if (hLost == hWnd)
            return TRUE;
    return FALSE;
}

/* Frees a record that is not (or no longer) in any list, with the image it owns. */
static void FreeIconRecord(HGLOBAL hIcon)
{
    LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);

    if (lpIcon) {
        if (lpIcon->hIcon && !SharedImage(lpIcon->hIcon))
            DestroyIcon(lpIcon->hIcon);
        GlobalUnlock(hIcon);
    }
    GlobalFree(hIcon);
}

/* Links a record in at the head of the window's list. */
static void LinkAtHead(HGLOBAL hIcon, LPIconRecord lpIcon, LPWindowMem lpWin)
{
    lpIcon->hPrevIcon = 0;
    lpIcon->hNextIcon = lpWin->hFirstIcon;
    if (lpWin->hFirstIcon) {
        LPIconRecord lpFirst = (LPIconRecord)GlobalLock(lpWin->hFirstIcon);
        if (lpFirst) {
            lpFirst->hPrevIcon = hIcon;
            GlobalUnlock(lpWin->hFirstIcon);
        }
    }
    lpWin->hFirstIcon = hIcon;
    lpWin->IconCount++;
    IconListChanged();
}

/* Unlinks a record known to be in the window's list and frees it. */
static void UnlinkAndFree(HGLOBAL hIcon, LPWindowMem lpWin)
{
    UnlinkIcon(lpWin, hIcon);
    FreeIconRecord(hIcon);
}

/* AddIcon: puts a new record at the head of the window's list and counts it, unless the
 * window already holds one of the same Name, in which case the new record is freed. Gives 0
 * either way, -1 when a record cannot be locked. The caller sorts. */
int AddIcon(HGLOBAL hIcon, LPWindowMem lpWin)
{
    LPIconRecord lpNew = (LPIconRecord)GlobalLock(hIcon);
    HGLOBAL hAt = lpWin->hFirstIcon;

    if (!lpNew)
        return -1;
    while (hAt) {
        LPIconRecord lpAt = (LPIconRecord)GlobalLock(hAt);
        HGLOBAL hNext;
        BOOL Same;

        if (!lpAt) {
            GlobalUnlock(hIcon);
            return -1;
        }
        Same = strcmp(lpAt->Name, lpNew->Name) == 0;
        hNext = lpAt->hNextIcon;
        GlobalUnlock(hAt);
        if (Same) {
            GlobalUnlock(hIcon);
            FreeIconRecord(hIcon);
            return 0;
        }
        hAt = hNext;
    }
    LinkAtHead(hIcon, lpNew, lpWin);
    GlobalUnlock(hIcon);
    return 0;
}

/* RemoveIcon: unlinks and frees a record of the window and lowers its count. Gives 0, also
 * when the record is not in the list (nothing then changes). The selection is left alone. */
int RemoveIcon(HGLOBAL hIcon, LPWindowMem lpWin)
{
    HGLOBAL hAt = lpWin->hFirstIcon;

    while (hAt && hAt != hIcon) {
        LPIconRecord lpAt = (LPIconRecord)GlobalLock(hAt);
        HGLOBAL hNext;

        if (!lpAt)
            return 0;
        hNext = lpAt->hNextIcon;
        GlobalUnlock(hAt);
        hAt = hNext;
    }
    if (hAt)
        UnlinkAndFree(hIcon, lpWin);
    return 0;
}

/* The table of a window's names, made on first need in a run. */
static void IndexNames(RunWindow &Run, LPWindowMem lpWin)
{
    HGLOBAL hAt = lpWin->hFirstIcon;

    if (Run.Indexed)
        return;
    Run.Indexed = TRUE;
    Run.Names.reserve((size_t)(lpWin->IconCount > 0 ? lpWin->IconCount : 0) * 2);
    while (hAt) {
        LPIconRecord lpAt = (LPIconRecord)GlobalLock(hAt);
        HGLOBAL hNext;

        if (!lpAt)
            return;
        Run.Names.emplace(lpAt->Name, hAt);   /* the first of equal names counts */
        hNext = lpAt->hNextIcon;
        GlobalUnlock(hAt);
        hAt = hNext;
    }
}

static HGLOBAL FindName(RunWindow &Run, LPWindowMem lpWin, LPCSTR lpName)
{
    IndexNames(Run, lpWin);
    auto Found = Run.Names.find(lpName);
    return Found == Run.Names.end() ? 0 : Found->second;
}

/* A new record for a found item, made as directory reading makes one (without looking up an
 * icon choice); 0 when it cannot be made. */
static HGLOBAL MakeIconRecord(HINSTANCE hInstance, LPCSTR lpDir, const struct ffblk *lpFound)
{
    HGLOBAL hIcon = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
    LPIconRecord lpIcon;
    char File[150];

    if (!hIcon)
        return 0;
    lpIcon = (LPIconRecord)GlobalLock(hIcon);
    if (!lpIcon) {
        GlobalFree(hIcon);
        return 0;
    }
    memcpy(lpIcon->Name, lpFound->ff_name, sizeof(lpIcon->Name) - 1);
    lpIcon->Name[sizeof(lpIcon->Name) - 1] = '\0';
    strlwr(lpIcon->Name);
    strcpy(lpIcon->Path, lpDir);
    strcat(lpIcon->Path, "\\");
    lpIcon->Args[0] = '\0';
    lpIcon->Date = lpFound->ff_fdate;
    lpIcon->Size = lpFound->ff_fsize;
    lpIcon->Kind = KIND_OWNICON;
    strcpy(File, lpIcon->Path);
    strcat(File, lpIcon->Name);
    strcpy(lpIcon->IconFile, File);
    lpIcon->IconNum = 0;
    lpIcon->hIcon = GetIconImage(hInstance, lpIcon, lpIcon->IconFile, 0);
    lpIcon->IconX = lpIcon->IconY = 0;
    GlobalUnlock(hIcon);
    return hIcon;
}

/* The marks of one run: the step at which each was set, 0 while it is clear. */
struct RunMarks {
    DWORD Step;
    DWORD ClearSel;
    DWORD Resort;
};

static void SetMark(DWORD &Mark, const RunMarks &Marks)
{
    if (!Mark)
        Mark = Marks.Step;
}

/* One change for one window that shows its directory. */
static void HandleChange(RunWindow &Run, LPWindowMem lpWin, LPChangedPath lpChange, LPCSTR lpDir,
                         LPCSTR lpName, RunMarks &Marks)
{
    HINSTANCE hInstance = (HINSTANCE)GetWindowWord(lpWin->hWnd, GWW_HINSTANCE);
    ChangeGroup Group = GroupOf(lpChange->Action);
    struct ffblk Found;
    HGLOBAL hIcon;

    if (Group == GROUP_NONE)
        return;
    if (Group == GROUP_ADD) {
        if (findfirst(lpChange->Path, &Found, READFLAGS) != 0)
            return;
        IndexNames(Run, lpWin);
        hIcon = MakeIconRecord(hInstance, lpDir, &Found);
        if (hIcon) {
            char Name[13];
            memcpy(Name, Found.ff_name, sizeof(Name) - 1);
            Name[sizeof(Name) - 1] = '\0';
            strlwr(Name);
            if (Run.Names.count(Name)) {
                FreeIconRecord(hIcon);
            } else {
                LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
                if (lpIcon) {
                    LinkAtHead(hIcon, lpIcon, lpWin);
                    GlobalUnlock(hIcon);
                    Run.Names.emplace(Name, hIcon);
                    /* Positions after the new item move: the selection would name neighbours. */
                    SetMark(Marks.ClearSel, Marks);
                } else {
                    GlobalFree(hIcon);
                }
            }
        }
        SetMark(Marks.Resort, Marks);
        return;
    }

    hIcon = FindName(Run, lpWin, lpName);
    if (!hIcon)
        return;
    switch (Group) {
    case GROUP_REMOVE: {
        char Section[160];
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        if (!lpIcon)
            return;
        strcpy(Section, lpIcon->Path);
        strcat(Section, lpIcon->Name);
        GlobalUnlock(hIcon);
        WritePrivateProfileString(Section, NULL, NULL, PROFILE);
        Run.Names.erase(lpName);
        UnlinkAndFree(hIcon, lpWin);
        SetMark(Marks.ClearSel, Marks);
        SetMark(Marks.Resort, Marks);
        break;
    }
    case GROUP_REREAD:
        PostMessage(lpWin->hWnd, WM_COMMAND, CMD_UPDATE, 0);
        SetMark(Marks.ClearSel, Marks);
        break;
    case GROUP_UPDATE:
        if (findfirst(lpChange->Path, &Found, READFLAGS) == 0) {
            LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
            if (lpIcon) {
                lpIcon->Date = Found.ff_fdate;
                lpIcon->Size = Found.ff_fsize;
                GlobalUnlock(hIcon);
            }
        }
        break;
    case GROUP_ATTRIB: {
        unsigned Attrib;
        if (_dos_getfileattr(lpChange->Path, &Attrib) != 0)
            break;
        if ((Attrib & (FA_HIDDEN | FA_SYSTEM)) && !ShowHidden) {
            Run.Names.erase(lpName);
            UnlinkAndFree(hIcon, lpWin);
            SetMark(Marks.ClearSel, Marks);
            SetMark(Marks.Resort, Marks);
        } else if (ShowHidden && findfirst(lpChange->Path, &Found, READFLAGS) == 0) {
            SetMark(Marks.Resort, Marks);
        }
        break;
    }
    default:
        break;
    }
}

/* The record after one that could not be locked: found from the newest along the older
 * links. */
static HGLOBAL NextAfter(HGLOBAL hChange)
{
    HGLOBAL hAt = hPrevPath;

    while (hAt && hAt != hChange) {
        LPChangedPath lpAt = (LPChangedPath)GlobalLock(hAt);
        HGLOBAL hOlder;

        if (!lpAt)
            return 0;
        hOlder = lpAt->hPrevChange;
        GlobalUnlock(hAt);
        if (hOlder == hChange)
            return hAt;
        hAt = hOlder;
    }
    return 0;
}

/* A window's selection, all of it: also when the window has no icons left. */
static void ClearSelection(LPWindowMem lpWin)
{
    RemAllSelIcons(lpWin);
    while (lpWin->hFirstSel) {
        HGLOBAL hSel = lpWin->hFirstSel;
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);

        lpWin->hFirstSel = lpSel ? lpSel->hNextSel : 0;
        if (lpSel)
            GlobalUnlock(hSel);
        GlobalFree(hSel);
    }
}

/* Whether a folder window's path is the given path or lies inside it. */
static BOOL SameOrInside(LPCSTR lpWinPath, const std::string &Gone)
{
    size_t Length = Gone.size();

    return strncmp(lpWinPath, Gone.c_str(), Length) == 0
           && (lpWinPath[Length] == '\0' || lpWinPath[Length] == '\\');
}

/* Folder windows whose directory another program removed or renamed away close, as after the
 * program's own deletions: they could only show a folder that is not there. A directory made
 * again under the same name keeps its windows. */
static void CloseGoneFolders(const std::vector<std::string> &Gone)
{
    HGLOBAL hWinMem;

    if (Gone.empty())
        return;
    for (hWinMem = hFirstWin; hWinMem;) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        BOOL Close = FALSE;

        if (!lpWin)
            break;
        if (lpWin->Type == WIN_FOLDER && strlen(lpWin->Path) > 2) {
            for (const std::string &Path : Gone)
                if (SameOrInside(lpWin->Path, Path)) {
                    Close = !ValidDir(lpWin->Path);
                    break;
                }
        }
        if (Close)
            PostMessage(lpWin->hWnd, WM_CLOSE, 0, 0);
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);
        hWinMem = hNext;
    }
}

/* Counts each folder window's changes in the list from hFirst on and chooses the windows that
 * read their folders again. When fewer changes than BURST_MIN came since the last refresh, no
 * window can have that many and the list is not walked. */
static void CountBursts(std::vector<RunWindow> &Windows, HGLOBAL hFirst)
{
    HGLOBAL hChange = hFirst;

    if ((DWORD)(FileChangeCount - DoneChangeCount) < BURST_MIN && LostFolders.empty())
        return;
    while (hChange) {
        LPChangedPath lpChange = (LPChangedPath)GlobalLock(hChange);
        HGLOBAL hNext;
        char *lpSlash;

        if (!lpChange)
            break;
        /* In lower case, as the run compares it. */
        lpChange->Path[CHANGE_PATH_SIZE - 1] = '\0';
        strlwr(lpChange->Path);
        lpSlash = strrchr(lpChange->Path, '\\');
        if (lpSlash) {
            size_t Length = (size_t)(lpSlash - lpChange->Path);
            for (RunWindow &Run : Windows)
                if (Run.Path.size() == Length && memcmp(Run.Path.c_str(), lpChange->Path, Length) == 0)
                    Run.Changes++;
        }
        hNext = lpChange->hNextChange;
        GlobalUnlock(hChange);
        hChange = hNext;
    }
    /* A window whose changes were lost is read again anyway: its changes are not patched. */
    for (RunWindow &Run : Windows)
        Run.ReRead = (Run.Changes >= BURST_MIN && Run.Changes > Run.IconCount / BURST_SHARE)
                  || (Run.Changes > 0 && IsLost(Run.hWnd));
}

/* One change for a window that reads its folder again at the end of the run: only what the
 * new reading cannot do is done now (a removed item's icon choice leaves the profile), and the
 * marks are set as the change would set them, for the windows handled after it. */
static void NoteBurstChange(RunWindow &Run, LPWindowMem lpWin, LPChangedPath lpChange, LPCSTR lpName,
                            RunMarks &Marks)
{
    ChangeGroup Group = GroupOf(lpChange->Action);
    HGLOBAL hIcon;

    if (Group == GROUP_NONE || Group == GROUP_UPDATE)
        return;
    if (Group == GROUP_ADD) {
        SetMark(Marks.ClearSel, Marks);
        SetMark(Marks.Resort, Marks);
        return;
    }
    hIcon = FindName(Run, lpWin, lpName);
    if (!hIcon)
        return;
    if (Group == GROUP_REMOVE) {
        char Section[160];
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hIcon);
        if (!lpIcon)
            return;
        strcpy(Section, lpIcon->Path);
        strcat(Section, lpIcon->Name);
        GlobalUnlock(hIcon);
        WritePrivateProfileString(Section, NULL, NULL, PROFILE);
        SetMark(Marks.Resort, Marks);
    }
    SetMark(Marks.ClearSel, Marks);
}

/* Reads a window's folder again, as "Update" does, but keeps its scroll position (as far as
 * the new list reaches) and the selection of the items that are still there, in its order. */
static void ReReadFolder(LPWindowMem lpWin)
{
    std::vector<LONG> Old;                       /* the selection, newest first */
    std::unordered_map<LONG, size_t> Slot;       /* old position -> its place in Old */
    std::vector<std::string> Names;              /* the name of each entry of Old */
    std::unordered_map<std::string, LONG> Now;   /* name -> new position, for those names */
    LONG Scroll = lpWin->ScrollPos, k;
    HGLOBAL hAt;

    for (hAt = lpWin->hFirstSel; hAt;) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hAt);
        HGLOBAL hNext;
        if (!lpSel)
            break;
        if (Slot.emplace(lpSel->IconIndex, Old.size()).second)
            Old.push_back(lpSel->IconIndex);
        hNext = lpSel->hNextSel;
        GlobalUnlock(hAt);
        hAt = hNext;
    }
    Names.resize(Old.size());
    for (hAt = lpWin->hFirstIcon, k = 0; hAt && !Old.empty(); k++) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hAt);
        HGLOBAL hNext;
        if (!lpIcon)
            break;
        auto Found = Slot.find(k);
        if (Found != Slot.end()) {
            Names[Found->second] = lpIcon->Name;
            Now.emplace(lpIcon->Name, -1);
        }
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hAt);
        hAt = hNext;
    }

    RemAllSelIcons(lpWin);
    FreeIconMem(lpWin);
    GetDirList(lpWin);
    lpWin->ScrollPos = Scroll;

    for (hAt = lpWin->hFirstIcon, k = 0; hAt && !Now.empty(); k++) {
        LPIconRecord lpIcon = (LPIconRecord)GlobalLock(hAt);
        HGLOBAL hNext;
        if (!lpIcon)
            break;
        auto Found = Now.find(lpIcon->Name);
        if (Found != Now.end())
            Found->second = k;
        hNext = lpIcon->hNextIcon;
        GlobalUnlock(hAt);
        hAt = hNext;
    }
    /* Selected again oldest first, so that the list ends in the old order; neighbours that
     * were selected one after the other go in one range. */
    LONG From = -1, To = -1;
    for (size_t i = Old.size(); i-- > 0;) {
        auto Found = Now.find(Names[i]);
        LONG Place = Found == Now.end() || Names[i].empty() ? -1 : Found->second;
        if (Place < 0)
            continue;
        if (From >= 0 && (Place == To + 1 || Place == To - 1) && (From == To || (Place - To) == (To > From ? 1 : -1))) {
            To = Place;
            continue;
        }
        if (From >= 0)
            AddSelRange(lpWin, From, To);
        From = To = Place;
    }
    if (From >= 0)
        AddSelRange(lpWin, From, To);
    UpdateScrollBar(lpWin);
    InvalidateRect(lpWin->hWnd, NULL, TRUE);
}

/* UpdateTLWindows: handles every change from hFirst on, freeing each record once it has been
 * handled. A record's newer link is read after it has been handled, so changes reported
 * meanwhile (the run's own profile writes) are handled in the same run. A record that cannot
 * be locked is freed and the run goes on. Gives 0, or -1 when some record could not be
 * locked. */
int UpdateTLWindows(HGLOBAL hFirst)
{
    std::vector<RunWindow> Windows;
    std::vector<std::string> Gone;
    RunMarks Marks = { 0, 0, 0 };
    HGLOBAL hChange = hFirst, hWinMem;
    int Result = 0;

    for (hWinMem = hFirstWin; hWinMem;) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        if (!lpWin)
            break;
        Windows.push_back(RunWindow { hWinMem, 0, FALSE, {}, 0, FALSE,
                                      lpWin->Type == WIN_FOLDER ? lpWin->Path : "", lpWin->IconCount,
                                      lpWin->hWnd });
        HGLOBAL hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);
        hWinMem = hNext;
    }
    CountBursts(Windows, hFirst);

    while (hChange) {
        LPChangedPath lpChange = (LPChangedPath)GlobalLock(hChange);
        HGLOBAL hNext;
        char *lpSlash;
        ChangeGroup Group;

        if (!lpChange) {
            Result = -1;
            hNext = NextAfter(hChange);
        } else {
            lpChange->Path[CHANGE_PATH_SIZE - 1] = '\0';
            strlwr(lpChange->Path);
            lpSlash = strrchr(lpChange->Path, '\\');
            if (lpSlash) {
                char Dir[CHANGE_PATH_SIZE], Name[CHANGE_PATH_SIZE];
                memcpy(Dir, lpChange->Path, (size_t)(lpSlash - lpChange->Path));
                Dir[lpSlash - lpChange->Path] = '\0';
                strcpy(Name, lpSlash + 1);
                Group = GroupOf(lpChange->Action);
                if ((Group == GROUP_REMOVE || Group == GROUP_REREAD) && Name[0])
                    Gone.push_back(lpChange->Path);
                for (RunWindow &Run : Windows) {
                    LPWindowMem lpWin = (LPWindowMem)GlobalLock(Run.hWinMem);
                    if (!lpWin)
                        continue;
                    if (lpWin->Type == WIN_FOLDER && strcmp(lpWin->Path, Dir) == 0) {
                        Marks.Step++;
                        if (Run.ReRead)
                            NoteBurstChange(Run, lpWin, lpChange, Name, Marks);
                        else
                            HandleChange(Run, lpWin, lpChange, Dir, Name, Marks);
                        Run.LastStep = Marks.Step;
                    }
                    GlobalUnlock(Run.hWinMem);
                }
            }
            hNext = lpChange->hNextChange;
            GlobalUnlock(hChange);
        }
        if (hChange == hPrevPath)
            hPrevPath = 0;
        GlobalFree(hChange);
        hFirstPath = hNext;
        hChange = hNext;
    }

    for (RunWindow &Run : Windows) {
        LPWindowMem lpWin;
        if (!Run.LastStep)
            continue;
        lpWin = (LPWindowMem)GlobalLock(Run.hWinMem);
        if (!lpWin)
            continue;
        if (Run.ReRead) {
            ReReadFolder(lpWin);
            for (size_t i = LostFolders.size(); i-- > 0;)
                if (LostFolders[i] == Run.hWnd)
                    LostFolders.erase(LostFolders.begin() + (long)i);
        } else if (Marks.ClearSel && Marks.ClearSel <= Run.LastStep)
            ClearSelection(lpWin);
        if (!Run.ReRead && Marks.Resort && Marks.Resort <= Run.LastStep) {
            SortFiles(lpWin, lpWin->Sort);
            InvalidateRect(lpWin->hWnd, NULL, TRUE);
        }
        /* The status bar of a changed window tells its new totals. */
        if (hStatusBar && GetParent(hStatusBar) == lpWin->hWnd)
            ShowStatusBar(lpWin, 1);
        GlobalUnlock(Run.hWinMem);
    }
    CloseGoneFolders(Gone);
    return Result;
}

/* The folders the DOS services found changed by polling, or whose changes were lost: read
 * again. The services also learn which directories are shown, to keep their watches first. */
static void ReadPolledFolders(void)
{
    std::vector<HWND> Shown;
    std::vector<std::string> Paths;
    std::vector<const char *> Names;
    std::vector<unsigned char> Again;
    HGLOBAL hWinMem;

    for (hWinMem = hFirstWin; hWinMem;) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        if (!lpWin)
            break;
        if (lpWin->Type == WIN_FOLDER) {
            Shown.push_back(lpWin->hWnd);
            Paths.push_back(lpWin->Path);
        }
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);
        hWinMem = hNext;
    }
    for (const std::string &Path : Paths)
        Names.push_back(Path.c_str());
    Again.assign(Names.size(), 0);
    if (_dos_showndirs(Names.data(), (int)Names.size(), Again.data()) <= 0)
        return;
    /* A folder that is gone (its watch was lost with it) closes rather than read nothing. */
    for (size_t i = 0; i < Shown.size(); i++)
        if (Again[i] && Paths[i].size() > 2 && !ValidDir(Paths[i].c_str()))
            PostMessage(Shown[i], WM_CLOSE, 0, 0);
        else if (Again[i] && !IsLost(Shown[i]))
            LostFolders.push_back(Shown[i]);
}

/* The windows of lost changes that no refresh has read again: told to "Update". */
static void PostLostFolders(void)
{
    for (HWND hWnd : LostFolders)
        PostMessage(hWnd, WM_COMMAND, CMD_UPDATE, 0);
    LostFolders.clear();
}

/* The refresh itself: the system's file manager is asked to refresh, the Trashcan to repaint,
 * and the change list goes to UpdateTLWindows. */
static void ApplyChanges(void)
{
    HWND hOther = FindWindow("WFS_Frame", NULL);
    if (hOther)
        PostMessage(hOther, WM_COMMAND, CMD_FRAME_REFRESH, 0);
    hOther = FindWindow("TLTrash", "Trash");
    if (hOther)
        PostMessage(hOther, WM_PAINT, 0, 0);
    UpdateTLWindows(hFirstPath);
    FreeChangeList();
    PostLostFolders();
    DoneChangeCount = LastChangeCount = FileChangeCount;
}

/* FileChangeTick: the drive window's timer. When the change number differs from the one the
 * last refresh consumed and has not moved since the previous tick (or the burst's first change
 * is 4 seconds old, however busy another program keeps the folder), and nothing holds the
 * refresh back: the system's file manager is asked to refresh, the Trashcan to repaint, and
 * the change list goes to UpdateTLWindows. */
void FileChangeTick(void)
{
    if (!RefreshMayRun()) {
        LastChangeCount = FileChangeCount;
        return;
    }
    ReadPolledFolders();
    if (FileChangeCount == DoneChangeCount) {
        PostLostFolders();
        return;
    }
    /* Changes still coming: a folder whose changes were lost waits for the refresh, which
     * reads it once when the burst is over. */
    if (FileChangeCount != LastChangeCount
        && GetTickCount() - BurstStartTime < (DWORD)BURST_REFRESH_MS) {
        LastChangeCount = FileChangeCount;
        return;
    }
    ApplyChanges();
}

void ShowOwnChanges(void)
{
    HGLOBAL hWinMem;
    std::vector<HWND> Shown;

    if (!RefreshMayRun() || FileChangeCount == DoneChangeCount)
        return;
    ApplyChanges();
    /* Painted now: input waits behind the paint, so a click lands on the icons it sees. */
    for (hWinMem = hFirstWin; hWinMem;) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        if (!lpWin)
            break;
        if (lpWin->Type == WIN_FOLDER)
            Shown.push_back(lpWin->hWnd);
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);
        hWinMem = hNext;
    }
    for (HWND hWnd : Shown)
        if (IsWindow(hWnd))
            UpdateWindow(hWnd);
}
