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

/* The longest folder path: its items' full paths (path, "\", a name of 12) name profile
 * sections of at most 127 characters. */
#define MAX_FOLDER_PATH 114

/* Window places, in pixels. A folder window opens FOLDER_WIDTH by FOLDER_HEIGHT at FOLDER_X,
 * FOLDER_Y, or CASCADE_STEP right of and below the folder it was opened from when it fits
 * there; the drive window opens at DRIVE_X, DRIVE_Y, DRIVE_HEIGHT high. */
#define DRIVE_X        75
#define DRIVE_Y        75
#define DRIVE_HEIGHT   300
#define FOLDER_X       132
#define FOLDER_Y       100
#define CASCADE_STEP   25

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
