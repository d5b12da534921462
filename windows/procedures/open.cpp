/* Opening the windows that show icons: the drive window, folder windows and the drop window;
 * making their records (InitWindow) with the saved place, sort order and minimised state, and
 * saving them. */
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <dos.h>

#include "looks/looks.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

ATOM DiskWin;
ATOM DirWin;
ATOM DropWin;
HWND hDropWnd;

/* The longest folder path: its items' full paths (path, "\", a name of 12) name profile
 * sections of at most 127 characters. */
#define MAX_FOLDER_PATH 114

/* Window sizes and places, in pixels. A folder window opens FOLDER_WIDTH by FOLDER_HEIGHT at
 * FOLDER_X, FOLDER_Y, or CASCADE_STEP right of and below the folder it was opened from when it
 * fits there; the drive window opens at DRIVE_X, DRIVE_Y, DRIVE_HEIGHT high; the trash keeps
 * TRASH_SIZE square. The saved-size defaults are the same numbers as text. */
#define FOLDER_WIDTH   375
#define FOLDER_HEIGHT  310
#define DRIVE_X        75
#define DRIVE_Y        75
#define DRIVE_HEIGHT   300
#define FOLDER_X       132
#define FOLDER_Y       100
#define CASCADE_STEP   25
#define TRASH_SIZE     40
#define AS_TEXT(n)     AS_TEXT_OF(n)
#define AS_TEXT_OF(n)  #n

#define FOLDER_STYLE (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX \
                      | WS_MAXIMIZEBOX | WS_VSCROLL)

static ATOM RegisterIconClass(LPCSTR lpName, HICON hIcon, HBRUSH hBackground, UINT Style)
{
    WNDCLASS Class;

    memset(&Class, 0, sizeof(Class));
    Class.style = Style;
    Class.lpfnWndProc = WNDPROC;
    Class.cbClsExtra = 0;
    Class.cbWndExtra = 8;
    Class.hInstance = hInst;
    Class.hIcon = hIcon;
    Class.hCursor = 0;
    Class.hbrBackground = hBackground;
    Class.lpszMenuName = NULL;
    Class.lpszClassName = lpName;
    return RegisterClass(&Class);
}

/* Takes a record that could not be completed out of the list again and frees it. */
static void DropRecord(HWND hWnd, HGLOBAL hWinMem, HGLOBAL hPrevWin)
{
    hLastWin = hPrevWin;
    if (hPrevWin) {
        LPWindowMem lpPrev = (LPWindowMem)GlobalLock(hPrevWin);
        if (lpPrev) {
            lpPrev->hNextWin = 0;
            GlobalUnlock(hPrevWin);
        }
    } else {
        hFirstWin = 0;
    }
    GlobalUnlock(hWinMem);
    GlobalFree(hWinMem);
    SetWindowLong(hWnd, 0, 0);
}

/* Moves a window to its saved place and size, sort order and minimised state. */
static void RestorePlace(HWND hWnd, LPWindowMem lpWin)
{
    char Minimized[10];
    short X, Y, Width, Height;
    RECT Desktop;

    X = ReadNumber(lpWin->Path, "X", "-9", 10);
    Y = ReadNumber(lpWin->Path, "Y", "-9", 10);
    Width = ReadNumber(lpWin->Path, "Width", AS_TEXT(FOLDER_WIDTH), 10);
    Height = ReadNumber(lpWin->Path, "Height", AS_TEXT(FOLDER_HEIGHT), 10);
    GetPrivateProfileString(lpWin->Path, "Minimized", "NO", Minimized, sizeof(Minimized), PROFILE);
    if (lpWin->Type == WIN_TRASH)
        Width = Height = TRASH_SIZE;

    GetWindowRect(GetDesktopWindow(), &Desktop);
    if (X != -9 && Y != -9) {
        RECT Now;

        /* Pulled back inside on the right and at the bottom, by the outer size it has now. */
        GetWindowRect(hWnd, &Now);
        if (X + (Now.right - Now.left) > Desktop.right)
            X = (short)(Desktop.right - (Now.right - Now.left));
        if (Y + (Now.bottom - Now.top) > Desktop.bottom)
            Y = (short)(Desktop.bottom - (Now.bottom - Now.top));
        MoveWindow(hWnd, X, Y, Width, Height, FALSE);
    } else if (lpWin->Type == WIN_TRASH) {
        MoveWindow(hWnd, Desktop.right - TRASH_SIZE, Desktop.bottom - TRASH_SIZE, TRASH_SIZE,
                   TRASH_SIZE, FALSE);
    }

    strupr(Minimized);
    SendMessage(hWnd, WM_SYSCOMMAND, strcmp(Minimized, "YES") == 0 ? SC_MINIMIZE : SC_RESTORE, 0);
}

/* InitWindow: makes the record of a new window of the given type, appends it to the window
 * list, and for folder windows, the drive window and the trash window restores what the
 * window's profile section saved (a folder window also reads its directory). Gives the
 * record's handle, or 0 on failure. */
HGLOBAL InitWindow(HWND hWnd, WORD Type)
{
    HGLOBAL hWinMem, hPrevWin;
    LPWindowMem lpWin;
    RECT Place;

    if (GetWindowLong(hWnd, 0)) {
        ShowMessage("Window already exists!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    hWinMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WindowMem));
    if (!hWinMem) {
        ShowMessage("Not enough memory to open window!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    lpWin = (LPWindowMem)GlobalLock(hWinMem);
    if (!lpWin) {
        GlobalFree(hWinMem);
        ShowMessage("Error locking window memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    if (!hFirstWin)
        hFirstWin = hWinMem;
    SetWindowLong(hWnd, 0, (LPARAM)hWinMem);
    if (hLastWin) {
        LPWindowMem lpLast = (LPWindowMem)GlobalLock(hLastWin);
        if (!lpLast) {
            ShowMessage("Error locking window memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
            if (hFirstWin == hWinMem)
                hFirstWin = 0;
            GlobalUnlock(hWinMem);
            GlobalFree(hWinMem);
            SetWindowLong(hWnd, 0, 0);
            return 0;
        }
        lpLast->hNextWin = hWinMem;
        GlobalUnlock(hLastWin);
    }

    GetWindowText(hWnd, lpWin->Path, 128);
    lpWin->hWnd = hWnd;
    GetWindowRect(hWnd, &Place);
    lpWin->X = (short)Place.left;
    lpWin->Y = (short)Place.top;
    /* The client size, as every later move and size keeps it: the window's first WM_SIZE
     * came before this record existed, and the rows are counted from it from the first paint. */
    GetClientRect(hWnd, &Place);
    lpWin->Width = (short)(Place.right - Place.left);
    lpWin->Height = (short)(Place.bottom - Place.top);
    lpWin->Type = Type;
    lpWin->ScrollPos = 1;
    hPrevWin = hLastWin;
    lpWin->hPrevWin = hPrevWin;
    hLastWin = hWinMem;

    if (Type == WIN_FOLDER || Type == WIN_DISK) {
        HMENU hSystem = GetSystemMenu(hWnd, FALSE);

        AppendMenu(hSystem, MF_SEPARATOR, 0, NULL);
        AppendMenu(hSystem, MF_STRING, SYS_GOTODOS, "Go to DOS");
        AppendMenu(hSystem, MF_SEPARATOR, 0, NULL);
        AppendMenu(hSystem, MF_STRING, SYS_RESTART, "Restart Windows");
        AppendMenu(hSystem, MF_STRING, SYS_EXITWINDOWS, "Exit Windows");
    }

    if (Type == WIN_FOLDER || Type == WIN_DISK || Type == WIN_TRASH) {
        char Sort[15];

        GetPrivateProfileString(lpWin->Path, "Sort", "Name", Sort, sizeof(Sort), PROFILE);
        switch (Sort[0]) {
        case 'D': case 'd': lpWin->Sort = SORT_DATE; break;
        case 'S': case 's': lpWin->Sort = SORT_SIZE; break;
        case 'E': case 'e': lpWin->Sort = SORT_EXT; break;
        default:            lpWin->Sort = SORT_NAME; break;
        }
        if (Type == WIN_FOLDER && GetDirList(lpWin) == -1) {
            DropRecord(hWnd, hWinMem, hPrevWin);
            return 0;
        }
        RestorePlace(hWnd, lpWin);
    }

    GlobalUnlock(hWinMem);
    return hWinMem;
}

/* Appends an icon record to the end of a window's list. */
static void AppendIcon(LPWindowMem lpWin, HGLOBAL hIcon, HGLOBAL *lphLast)
{
    LPIconRecord lpIcon;

    if (*lphLast && (lpIcon = (LPIconRecord)GlobalLock(*lphLast)) != NULL) {
        lpIcon->hNextIcon = hIcon;
        GlobalUnlock(*lphLast);
    }
    if ((lpIcon = (LPIconRecord)GlobalLock(hIcon)) != NULL) {
        lpIcon->hPrevIcon = *lphLast;
        GlobalUnlock(hIcon);
    }
    if (!lpWin->hFirstIcon)
        lpWin->hFirstIcon = hIcon;
    *lphLast = hIcon;
    IconListChanged();
}

/* The image of a drive by its kind. */
static HICON DriveImage(int Drive, UINT Kind)
{
    char Name[3], Remote[128];
    UINT Length = sizeof(Remote);

    switch (Kind) {
    case DRIVE_REMOVABLE:
        return Floppy_Img;
    case DRIVE_FIXED:
        return HD_Img;
    case DRIVE_REMOTE:
        Name[0] = (char)('a' + Drive);
        Name[1] = ':';
        Name[2] = '\0';
        switch (WNetGetConnection(Name, Remote, &Length)) {
        case WN_SUCCESS:
        case WN_MORE_DATA:
            return Network_Img;
        default:
            return CD_Img;
        }
    case DRIVE_CDROM:
        return CD_Img;
    default:
        return DSK_Img;
    }
}

/* CreateDiskWindow: makes the drive window with one icon per drive and starts its one-second
 * update timer. Gives the window, or -1. */
HWND CreateDiskWindow(HINSTANCE hInstance)
{
    HGLOBAL hWinMem, hLast = 0;
    LPWindowMem lpWin;
    HWND hWnd;
    LONG Count = 0;
    int Drive;

    hInst = hInstance;
    if (!DiskWin)
        DiskWin = RegisterIconClass("Tolvar", APP_Img, 0, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    hWnd = CreateWindow("Tolvar", "Tolvar", FOLDER_STYLE, DRIVE_X, DRIVE_Y, FOLDER_WIDTH,
                        DRIVE_HEIGHT, 0, 0, hInstance, NULL);
    if (!hWnd)
        return (HWND)-1;
    SetWindowPattern(PATTERN_INSTALL, hWnd, DefPatternNum);

    hWinMem = InitWindow(hWnd, WIN_DISK);
    if (!hWinMem) {
        ShowMessage("Error initializing window!", "Error", MB_OK | MB_ICONEXCLAMATION);
        DestroyWindow(hWnd);
        return (HWND)-1;
    }
    lpWin = (LPWindowMem)GlobalLock(hWinMem);
    if (!lpWin) {
        ShowMessage("Error locking window memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        FreeWindowMem(hWinMem);
        DestroyWindow(hWnd);
        return (HWND)-1;
    }

    for (Drive = 0; Drive < 26; Drive++) {
        UINT Kind = GetDriveType(Drive);
        HGLOBAL hIcon;
        LPIconRecord lpIcon;

        if (Kind == DRIVE_UNKNOWN || Kind == DRIVE_NO_ROOT_DIR)
            continue;
        hIcon = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
        lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
        if (!lpIcon) {
            if (hIcon)
                GlobalFree(hIcon);
            ShowMessage("Error allocating memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
            lpWin->IconCount = Count;
            GlobalUnlock(hWinMem);
            FreeWindowMem(hWinMem);
            DestroyWindow(hWnd);
            return (HWND)-1;
        }
        lpIcon->Name[0] = lpIcon->Path[0] = (char)('a' + Drive);
        lpIcon->Name[1] = lpIcon->Path[1] = ':';
        lpIcon->Kind = KIND_CONTAINER;
        lpIcon->hIcon = DriveImage(Drive, Kind);
        GlobalUnlock(hIcon);
        AppendIcon(lpWin, hIcon, &hLast);
        Count++;
    }
    lpWin->IconCount = Count;
    GlobalUnlock(hWinMem);

    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);
    if (!SetTimer(hWnd, UPDATE_TIMER, 1000, NULL))
        ShowMessage("Update timer could not be installed!", "Timer", MB_OK);
    return hWnd;
}

/* Results of IconFolderPath. */
#define PATH_MADE     0
#define PATH_NO_ICON  1
#define PATH_TOO_LONG 2

/* Builds the folder path of icon n: a drive stays as it is ("c:"), the parent entry climbs one
 * level, anything else is appended to its directory; no trailing backslash, lower case. */
static int IconFolderPath(LPWindowMem lpWin, LONG IconNum, LPSTR lpPath)
{
    HGLOBAL hIcon = GetIconHandle(lpWin, IconNum);
    LPIconRecord lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
    char Path[160];
    size_t Length;

    if (!lpIcon)
        return PATH_NO_ICON;
    strncpy(Path, lpIcon->Path, sizeof(Path) - 1);
    Path[sizeof(Path) - 1] = '\0';
    if (strcmp(lpIcon->Path, lpIcon->Name) != 0) {
        if (lpIcon->Name[0] == '.') {
            char *Last;
            Length = strlen(Path);
            if (Length > 0)
                Path[Length - 1] = '\0';
            Last = strrchr(Path, '\\');
            if (Last)
                *Last = '\0';
        } else {
            strncat(Path, lpIcon->Name, sizeof(Path) - 1 - strlen(Path));
        }
    }
    GlobalUnlock(hIcon);
    Length = strlen(Path);
    if (Length > 0 && Path[Length - 1] == '\\')
        Path[--Length] = '\0';
    if (Length > MAX_FOLDER_PATH)
        return PATH_TOO_LONG;
    strlwr(Path);
    strcpy(lpPath, Path);
    return PATH_MADE;
}

/* OpenDirWindow: opens the folder window of icon n of a window (a drive, a directory or the
 * parent entry), or brings it forward when it is open. Gives the window, -1 when the window
 * has no icons, 0 when none could be made. */
HWND OpenDirWindow(LPWindowMem lpWin, LONG IconNum)
{
    char Path[MAX_FOLDER_PATH + 1];
    HWND hWnd;
    RECT Desktop;
    int x = FOLDER_X, y = FOLDER_Y;

    if (!lpWin->hFirstIcon || lpWin->IconCount == 0) {
        ShowMessage("No Icons for this window!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return (HWND)-1;
    }
    switch (IconFolderPath(lpWin, IconNum, Path)) {
    case PATH_NO_ICON:
        return 0;
    case PATH_TOO_LONG:
        ShowMessage("Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    default:
        break;
    }
    if (!DirWin)
        DirWin = RegisterIconClass("Directory", DIR_Img, 0, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);

    hWnd = FindTLWindow(Path);
    if (hWnd) {
        BringWindowToTop(hWnd);
        return hWnd;
    }

    /* Cascaded from a folder window when it fits; with CloseParent the caller is about to
     * close, so the new window takes the fixed place. */
    GetClientRect(GetDesktopWindow(), &Desktop);
    if (lpWin->Type == WIN_FOLDER && !CloseParent
        && lpWin->X + CASCADE_STEP + FOLDER_WIDTH <= Desktop.right
        && lpWin->Y + CASCADE_STEP + FOLDER_HEIGHT <= Desktop.bottom) {
        x = lpWin->X + CASCADE_STEP;
        y = lpWin->Y + CASCADE_STEP;
    }

    hWnd = CreateWindow("Directory", Path, FOLDER_STYLE | WS_CLIPCHILDREN, x, y, FOLDER_WIDTH,
                        FOLDER_HEIGHT, 0, 0,
                        hInst, NULL);
    if (!hWnd)
        return 0;
    SetWindowPattern(PATTERN_INSTALL, hWnd, DefPatternNum);
    if (!InitWindow(hWnd, WIN_FOLDER)) {
        DestroyWindow(hWnd);
        return 0;
    }
    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);
    return hWnd;
}

/* OpenDropWindow: makes the window that lies under every other one while icons are dragged, so
 * that it receives the mouse over the bare desktop. Gives it, or 0. */
HWND OpenDropWindow(HINSTANCE hInstance)
{
    RECT Desktop;

    if (!DropWin)
        DropWin = RegisterIconClass("Drop Window", 0, (HBRUSH)GetStockObject(HOLLOW_BRUSH), 0);
    GetWindowRect(GetDesktopWindow(), &Desktop);
    hDropWnd = CreateWindow("Drop Window", "", WS_POPUP | WS_VISIBLE | WS_MAXIMIZE, 0, 0,
                            Desktop.right - Desktop.left, Desktop.bottom - Desktop.top, 0, 0,
                            hInstance, NULL);
    if (!hDropWnd)
        return 0;
    if (!InitWindow(hDropWnd, WIN_DROP)) {
        DestroyWindow(hDropWnd);
        hDropWnd = 0;
        return 0;
    }
    SetWindowPos(hDropWnd, HWND_BOTTOM, 0, 0, Desktop.right - Desktop.left,
                 Desktop.bottom - Desktop.top, SWP_NOACTIVATE | SWP_NOREDRAW);
    return hDropWnd;
}

/* SaveWindow: writes the sort order and, unless the window is minimised, its place and outer
 * size to the window's section; a minimised window is saved as such and keeps its old place.
 * Gives 0. */
int SaveWindow(LPWindowMem lpWin)
{
    static const char *SortNames[] = { "Name", "Date", "Size", "Extension" };
    char Number[12];
    RECT Place;

    WritePrivateProfileString(lpWin->Path, "Sort", SortNames[lpWin->Sort <= SORT_EXT ? lpWin->Sort : 0],
                              PROFILE);
    if (IsIconic(lpWin->hWnd)) {
        WritePrivateProfileString(lpWin->Path, "Minimized", "YES", PROFILE);
        return 0;
    }
    GetWindowRect(lpWin->hWnd, &Place);
    WritePrivateProfileString(lpWin->Path, "X", itoa(Place.left, Number, 10), PROFILE);
    WritePrivateProfileString(lpWin->Path, "Y", itoa(Place.top, Number, 10), PROFILE);
    WritePrivateProfileString(lpWin->Path, "Width", itoa(Place.right - Place.left, Number, 10), PROFILE);
    WritePrivateProfileString(lpWin->Path, "Height", itoa(Place.bottom - Place.top, Number, 10), PROFILE);
    WritePrivateProfileString(lpWin->Path, "Minimized", "NO", PROFILE);
    return 0;
}
