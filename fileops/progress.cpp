/* Long operations: between items (and within large files) the message loop runs, so that
 * windows paint and move; after half a second of the operation a small window shows the item at
 * hand with a Cancel button. Input to the program's other windows is refused meanwhile by the
 * busy count. */
#include <string.h>

#include <windows.h>
#include <lzexpand.h>

#include "fileops/fileops.h"
#include "startup/tolvar.h"

#define PROGRESS_DELAY  500
#define PROGRESS_TEXT   100

static WORD  Depth;
static DWORD Started;
static HWND  hProgress;
static BOOL  Cancelled;
static BOOL  QuitSeen;
static ATOM  ProgressClass;
static char  Item[128];   /* the item at hand, shown once the window is there */

static LRESULT CALLBACK PROGRESSPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_COMMAND:
        if (GET_WM_COMMAND_ID(wParam, lParam) == IDCANCEL)
            Cancelled = TRUE;
        return 0;
    case WM_CLOSE:
        Cancelled = TRUE;
        return 0;
    }
    return DefWindowProc(hWnd, Message, wParam, lParam);
}

static void MakeWindow(void)
{
    WNDCLASS Class;
    int Width = 300, Height = 100;
    HWND hText;

    if (!ProgressClass) {
        memset(&Class, 0, sizeof(Class));
        Class.lpfnWndProc = PROGRESSPROC;
        Class.hInstance = hInst;
        Class.hCursor = hArrow;
        Class.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        Class.lpszClassName = "TLProgress";
        ProgressClass = RegisterClass(&Class);
        if (!ProgressClass)
            return;
    }
    hProgress = CreateWindow("TLProgress", "Working...", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             (GetSystemMetrics(SM_CXSCREEN) - Width) / 2,
                             (GetSystemMetrics(SM_CYSCREEN) - Height) / 2, Width, Height, 0, 0, hInst, NULL);
    if (!hProgress)
        return;
    hText = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, Width - 30, 20, hProgress,
                         (HMENU)PROGRESS_TEXT, hInst, NULL);
    (void)hText;
    CreateWindow("BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, (Width - 80) / 2, 40, 80, 24,
                 hProgress, (HMENU)IDCANCEL, hInst, NULL);
    /* The program's other windows are disabled: the keys come here, Esc as the Cancel button. */
    SetFocus(GetDlgItem(hProgress, IDCANCEL));
}

/* Called by a long file copy between its blocks: Cancel stops it within the file. */
static BOOL CALLBACK ProgressYield(void)
{
    return ProgressStep(NULL);
}

void ProgressBegin(void)
{
    if (Depth++ == 0) {
        Started = GetTickCount();
        Item[0] = '\0';
        Cancelled = FALSE;
        QuitSeen = FALSE;
        LZSetYieldProc(ProgressYield);
    }
}

BOOL ProgressCancelled(void)
{
    return Cancelled;
}

BOOL ProgressStep(LPCSTR lpItem)
{
    MSG Message;

    if (Depth == 0)
        return TRUE;
    while (!QuitSeen && PeekMessage(&Message, 0, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
            QuitSeen = TRUE;
            PostQuitMessage((int)Message.wParam);
            break;
        }
        if (hProgress && IsDialogMessage(hProgress, &Message))
            continue;
        TranslateMessage(&Message);
        DispatchMessage(&Message);
    }
    if (lpItem) {
        strncpy(Item, lpItem, sizeof(Item) - 1);
        Item[sizeof(Item) - 1] = '\0';
    }
    if (!hProgress && !Cancelled && GetTickCount() - Started >= PROGRESS_DELAY) {
        MakeWindow();
        lpItem = Item;
    }
    if (hProgress && lpItem) {
        /* Painted at once: the next look at the queue may be a long piece of work away. */
        SetDlgItemText(hProgress, PROGRESS_TEXT, lpItem);
        UpdateWindow(hProgress);
    }
    return !Cancelled;
}

void ProgressEnd(void)
{
    if (Depth == 0 || --Depth > 0)
        return;
    LZSetYieldProc(NULL);
    if (hProgress)
        DestroyWindow(hProgress);
    hProgress = 0;
}
