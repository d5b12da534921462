/* Window records and the window list.
 *
 * Every window that shows icons owns one WindowMem, a movable block whose handle sits at offset
 * 0 of the window's extra bytes (a full 32-bit handle, so it is read and written as a long).
 * The records form one list in creation order from hFirstWin to hLastWin; the drive window,
 * made first, stays at its head. */
#include <string.h>

#include "startup/tolvar.h"
#include "windows/folders.h"

HGLOBAL   hFirstWin;
HGLOBAL   hLastWin;
WindowMem CurrentWindow;

HWND hDropWnd;

/* The drag, shared by the window procedures of folder windows, DeskFiles and the Trashcan. */
WORD DragMouse;
WORD MoveIcon;
WORD CopyFile;

/* LockWindow: the locked record of a window, or NULL when the window has none or it cannot be
 * locked. Each call is matched by one UnlockWindow. */
LPWindowMem LockWindow(HWND hWnd)
{
    HGLOBAL hWinMem = (HGLOBAL)GetWindowLong(hWnd, 0);

    if (!hWinMem)
        return NULL;
    return (LPWindowMem)GlobalLock(hWinMem);
}

/* UnlockWindow: gives 0 for a window that no longer exists, 0 after a message for a window
 * without a record, else what the unlock gives (non-zero while still locked elsewhere). */
int UnlockWindow(HWND hWnd)
{
    HGLOBAL hWinMem;

    if (!IsWindow(hWnd))
        return 0;
    hWinMem = (HGLOBAL)GetWindowLong(hWnd, 0);
    if (!hWinMem) {
        ShowMessage("Error getting memory handle!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return GlobalUnlock(hWinMem);
}

/* GetWindowInfo: copies a window's record into lpCopy, with hWnd from the argument. The copy
 * names the same icon and selection lists. Gives 0, or -1 when the window has no record (the
 * copy is then left alone). */
int GetWindowInfo(HWND hWnd, LPWindowMem lpCopy)
{
    HGLOBAL hWinMem = (HGLOBAL)GetWindowLong(hWnd, 0);
    LPWindowMem lpWin;

    if (!hWinMem) {
        ShowMessage("Window does not contain a window memory handle!", "Error",
                    MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    lpWin = (LPWindowMem)GlobalLock(hWinMem);
    if (!lpWin) {
        ShowMessage("Error locking window memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (lpWin != lpCopy)
        *lpCopy = *lpWin;
    lpCopy->hWnd = hWnd;
    GlobalUnlock(hWinMem);
    return 0;
}

/* Sets the hNextWin (Next) or hPrevWin (!Next) link of a record. */
static void SetLink(HGLOBAL hWinMem, BOOL Next, HGLOBAL hTo)
{
    LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);

    if (!lpWin)
        return;
    if (Next)
        lpWin->hNextWin = hTo;
    else
        lpWin->hPrevWin = hTo;
    GlobalUnlock(hWinMem);
}

/* FreeWindowMem: frees a record with its icons and selection and takes it out of the list; the
 * window itself stays (the caller destroys it). Gives 0, or -1 when the record or its icon list
 * cannot be locked. */
int FreeWindowMem(HGLOBAL hWinMem)
{
    LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);

    if (!lpWin) {
        ShowMessage("Error locking window memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (FreeIconMem(lpWin) == -1) {
        GlobalUnlock(hWinMem);
        return -1;
    }

    if (lpWin->hPrevWin)
        SetLink(lpWin->hPrevWin, TRUE, lpWin->hNextWin);
    if (lpWin->hNextWin)
        SetLink(lpWin->hNextWin, FALSE, lpWin->hPrevWin);
    if (hLastWin == hWinMem)
        hLastWin = lpWin->hPrevWin;
    if (hFirstWin == hWinMem)
        hFirstWin = lpWin->hNextWin;

    if (IsWindow(lpWin->hWnd) && (HGLOBAL)GetWindowLong(lpWin->hWnd, 0) == hWinMem)
        SetWindowLong(lpWin->hWnd, 0, 0);

    if (GlobalUnlock(hWinMem))
        ShowMessage("The window memory was not unlocked somewhere!", "Note",
                    MB_OK | MB_ICONEXCLAMATION);
    GlobalFree(hWinMem);
    return 0;
}

/* FindTLWindow: the first folder window whose Path is exactly lpPath (byte for byte), or 0.
 * Other kinds of window never match. */
HWND FindTLWindow(LPCSTR lpPath)
{
    HGLOBAL hWinMem = hFirstWin;

    while (hWinMem) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        BOOL Match;
        HWND hWnd;

        if (!lpWin)
            return 0;
        Match = lpWin->Type == WIN_FOLDER && strcmp(lpWin->Path, lpPath) == 0;
        hWnd = lpWin->hWnd;
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);
        if (Match)
            return hWnd;
        hWinMem = hNext;
    }
    return 0;
}

void ServeRelease(Serving *lpServing)
{
    if (!lpServing->Released) {
        UnlockWindow(lpServing->hWnd);
        lpServing->Released = TRUE;
    }
}

LRESULT ServeDefault(Serving *lpServing, UINT Message, WPARAM wParam, LPARAM lParam)
{
    ServeRelease(lpServing);
    return DefWindowProc(lpServing->hWnd, Message, wParam, lParam);
}
