/* The record of a new window: made and appended to the window list with the place, sort order
 * and minimised state its profile section saved; and saving them again. */
#include <stdlib.h>
#include <string.h>

#include <dos.h>

#include "resources/ids.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

/* The saved-size defaults: the size a folder window opens at, as text. */
#define AS_TEXT(n)     AS_TEXT_OF(n)
#define AS_TEXT_OF(n)  #n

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
