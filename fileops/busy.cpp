/* The busy count: drags, file operations and the dialogs and questions that work on a
 * selection each hold it for their length.
 *
 * While an operation holds it, every top-level window of the program that was enabled is
 * disabled, so that it takes no mouse or keyboard input while it still paints and gets the
 * program's own posted messages; the operation's dialogs, questions and progress window are
 * made afterwards and stay enabled. The same windows are enabled again when the last holder
 * ends. A close of the drive window or an end of the session asked for meanwhile waits and is
 * carried out then. */
#include <windows.h>
#include <shellapi.h>

#include "fileops/fileops.h"
#include "startup/tolvar.h"
#include "windows/folders.h"

static WORD    DragHolders;
static WORD    OperationHolders;
static HGLOBAL hDisabled;       /* the windows disabled for the operation, an HWND array */
static DWORD   DisabledCount;
static UINT    DeferredMessage; /* a close, a system command or WM_QUERYENDSESSION waiting */
static HWND    hDeferredWnd;
static WPARAM  DeferredWParam;
static LPARAM  DeferredLParam;
static HWND    hFocusBefore;    /* the focus when input was refused, given back afterwards */

/* Disables every enabled window of the window list and keeps their handles. */
static void RefuseInput(void)
{
    HGLOBAL hWinMem = hFirstWin;
    DWORD Count = 0;
    HWND FAR *lpList;

    while (hWinMem) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        if (!lpWin)
            break;
        hNext = lpWin->hNextWin;
        GlobalUnlock(hWinMem);
        hWinMem = hNext;
        Count++;
    }
    DisabledCount = 0;
    hFocusBefore = GetFocus();
    hDisabled = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (Count + 1) * sizeof(HWND));
    lpList = hDisabled ? (HWND FAR *)GlobalLock(hDisabled) : NULL;
    if (!lpList)
        return;
    for (hWinMem = hFirstWin; hWinMem && DisabledCount < Count;) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        HWND hWnd;
        if (!lpWin)
            break;
        hNext = lpWin->hNextWin;
        hWnd = lpWin->hWnd;
        GlobalUnlock(hWinMem);
        if (hWnd && IsWindow(hWnd) && IsWindowEnabled(hWnd)) {
            EnableWindow(hWnd, FALSE);
            lpList[DisabledCount++] = hWnd;
        }
        hWinMem = hNext;
    }
    GlobalUnlock(hDisabled);
}

static void AllowInput(void)
{
    HWND FAR *lpList;
    DWORD i;

    if (!hDisabled)
        return;
    lpList = (HWND FAR *)GlobalLock(hDisabled);
    if (lpList) {
        for (i = 0; i < DisabledCount; i++)
            if (IsWindow(lpList[i]))
                EnableWindow(lpList[i], TRUE);
        GlobalUnlock(hDisabled);
    }
    GlobalFree(hDisabled);
    hDisabled = 0;
    DisabledCount = 0;
    /* Disabling took the focus away; the window that had it gets it back, as after a modal
     * dialog, so that its keys (Ctrl released meanwhile, for one) reach it again. */
    if (hFocusBefore && IsWindow(hFocusBefore) && IsWindowEnabled(hFocusBefore) && !GetFocus())
        SetFocus(hFocusBefore);
    hFocusBefore = 0;
}

int BeginBusy(WORD Kind)
{
    if (Kind == BUSY_DRAG) {
        DragHolders++;
        return 0;
    }
    if (OperationHolders)
        return -1;
    OperationHolders = 1;
    RefuseInput();
    return 0;
}

void EndBusy(WORD Kind)
{
    if (Kind == BUSY_DRAG) {
        if (DragHolders)
            DragHolders--;
        return;
    }
    if (!OperationHolders)
        return;
    OperationHolders = 0;
    AllowInput();
    if (DeferredMessage) {
        UINT Message = DeferredMessage;
        HWND hWnd = hDeferredWnd;
        DeferredMessage = 0;
        hDeferredWnd = 0;
        if (Message == WM_QUERYENDSESSION)
            ExitWindows(0, 0);
        else if (IsWindow(hWnd))
            PostMessage(hWnd, Message, DeferredWParam, DeferredLParam);
    }
}

BOOL RefreshMayRun(void)
{
    if (DragHolders || OperationHolders)
        return FALSE;
    /* Nor inside any other nested loop: a message box or dialog ("#32770") or a pop-up menu
     * ("#32768") of the program is waiting for the user. */
    return !FindWindow("#32770", NULL) && !FindWindow("#32768", NULL);
}

BOOL OperationRunning(void)
{
    return OperationHolders != 0;
}

BOOL DeferUntilIdle(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    if (!OperationHolders)
        return FALSE;
    DeferredMessage = Message;
    hDeferredWnd = hWnd;
    DeferredWParam = wParam;
    DeferredLParam = lParam;
    return TRUE;
}

void PathTooLong(void)
{
    ShowMessage("Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
}
