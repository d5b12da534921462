/* Captions and quick labels of DeskFiles: the permanent text under a button, the yellow tag that
 * follows the pointer over a button without one, and the rebuilding of every DeskFile after the
 * button size changed. */
#include <string.h>

#include "deskfiles/deskfiles.h"
#include "startup/tolvar.h"

ATOM CapWin;
ATOM QLWin;
HWND QLwnd;

#define CAPTION_BACK RGB(192, 192, 192)
#define LABEL_BACK   RGB(255, 255, 92)

/* The extent of a DeskFile's caption text in ANSI_VAR_FONT. */
static void MeasureCaption(LPWindowMem lpWin, int *lpWidth, int *lpHeight)
{
    HDC hDC = GetDC(lpWin->hWnd);
    HFONT hOld = (HFONT)SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    DWORD Extent = GetTextExtent(hDC, lpWin->Path, (int)strlen(lpWin->Path));

    SelectObject(hDC, hOld);
    ReleaseDC(lpWin->hWnd, hDC);
    *lpWidth = LOWORD(Extent);
    *lpHeight = HIWORD(Extent);
}

/* DestroyCaption: the caption window of a DeskFile goes, with its record. */
void DestroyCaption(LPWindowMem lpWin)
{
    HWND hCapWnd = lpWin->hCapWnd;
    HGLOBAL hCapMem;

    if (!hCapWnd)
        return;
    lpWin->hCapWnd = 0;
    hCapMem = IsWindow(hCapWnd) ? (HGLOBAL)GetWindowLong(hCapWnd, 0) : 0;
    if (IsWindow(hCapWnd)) {
        SetWindowLong(hCapWnd, 0, 0);
        DestroyWindow(hCapWnd);
    }
    if (hCapMem)
        GlobalFree(hCapMem);
}

/* ShowDFCaption: makes or moves the caption centred under the button. Gives 0, or -1 after a
 * reported failure. */
int ShowDFCaption(LPWindowMem lpWin)
{
    int Width, Height, x, y;
    HGLOBAL hCapMem;
    LPCaptionData lpCap;

    if (!CapWin) {
        WNDCLASS Class;
        memset(&Class, 0, sizeof(Class));
        Class.lpfnWndProc = CAPPROC;
        Class.cbWndExtra = 8;
        Class.hInstance = hInst;
        Class.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        Class.lpszClassName = "Caption";
        CapWin = RegisterClass(&Class);
    }
    MeasureCaption(lpWin, &Width, &Height);
    x = lpWin->X + (lpWin->Width - Width) / 2;
    y = lpWin->Y + (TinyButtons ? DF_TINYSIZE : DF_SIZE);

    if (!lpWin->hCapWnd) {
        /* Made hidden and shown below without activation: a visible pop-up would be made
         * active, in front of the folder windows. */
        HWND hCapWnd = CreateWindow("Caption", "", WS_POPUP, x, y, Width, Height, DFPwnd, 0,
                                    hInst, NULL);
        if (!hCapWnd) {
            ShowMessage("Error creating caption window!", "Error", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        hCapMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CaptionData));
        if (!hCapMem) {
            ShowMessage("Error allocating caption memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
            DestroyWindow(hCapWnd);
            return -1;
        }
        lpWin->hCapWnd = hCapWnd;
        SetWindowLong(hCapWnd, 0, (LPARAM)hCapMem);
        SetWindowPos(hCapWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else {
        hCapMem = (HGLOBAL)GetWindowLong(lpWin->hCapWnd, 0);
    }
    lpCap = hCapMem ? (LPCaptionData)GlobalLock(hCapMem) : NULL;
    if (lpCap) {
        DFCopy(lpCap->Text, lpWin->Path, sizeof(lpCap->Text));
        lpCap->X = (short)x;
        lpCap->Y = (short)y;
        lpCap->Width = (short)Width;
        lpCap->Height = (short)Height;
        lpCap->Owner = NULL;
        GlobalUnlock(hCapMem);
    }
    /* A caption follows its button only while the button is dragged (see CAPPROC). */
    MoveWindow(lpWin->hCapWnd, x, y, Width, Height, TRUE);
    ShowWindow(lpWin->hCapWnd, SW_SHOWNA);
    UpdateWindow(lpWin->hCapWnd);
    return 0;
}

/* CAPPROC: draws the caption text; the window keeps its place unless its button is dragged. */
LRESULT CALLBACK CAPPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    HGLOBAL hCapMem = (HGLOBAL)GetWindowLong(hWnd, 0);
    LPCaptionData lpCap;

    if (!hCapMem)
        return DefWindowProc(hWnd, Message, wParam, lParam);
    switch (Message) {
    case WM_PAINT: {
        PAINTSTRUCT Ps;
        HDC hDC = BeginPaint(hWnd, &Ps);
        lpCap = (LPCaptionData)GlobalLock(hCapMem);
        if (lpCap) {
            RECT Area = { 0, 0, lpCap->Width, lpCap->Height };
            HFONT hOld = (HFONT)SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
            SetTextColor(hDC, RGB(0, 0, 0));
            SetBkColor(hDC, CAPTION_BACK);
            SetBkMode(hDC, OPAQUE);
            DrawText(hDC, lpCap->Text, -1, &Area, DT_CENTER);
            SelectObject(hDC, hOld);
            GlobalUnlock(hCapMem);
        }
        EndPaint(hWnd, &Ps);
        return 0;
    }
    case WM_ERASEBKGND:
        PostMessage(hWnd, WM_PAINT, 0, 0);
        break;
    case WM_WINDOWPOSCHANGING:
        if (!DFMoveFlag)
            ((LPWINDOWPOS)lParam)->flags |= SWP_NOMOVE | SWP_NOSIZE;
        /* Behind every window, as its button is: never raised or activated. */
        if (((LPWINDOWPOS)lParam)->hwndInsertAfter != HWND_BOTTOM)
            ((LPWINDOWPOS)lParam)->flags |= SWP_NOZORDER;
        ((LPWINDOWPOS)lParam)->flags |= SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        return 0;
    case WM_MOUSEMOVE:
        SetCursor(hArrow);
        break;
    }
    return DefWindowProc(hWnd, Message, wParam, lParam);
}

/* ShowQuickLabel: shows or moves the quick label at the pointer. Gives 0, or -1 when the label
 * could not be made. */
int ShowQuickLabel(LPWindowMem lpWin)
{
    RECT Desktop, Area, Button;
    POINT Pointer;
    int Width, Height, Offset;
    HDC hDC;
    HFONT hOld;

    GetClientRect(GetDesktopWindow(), &Desktop);
    GetCursorPos(&Pointer);
    MeasureCaption(lpWin, &Width, &Height);
    Offset = 15;
    if (Pointer.x + Width + 15 > Desktop.right) {
        /* Left of the pointer, and left of the whole button too, so that the label never
         * covers the button it names (its bevel included). */
        GetWindowRect(lpWin->hWnd, &Button);
        Offset = -(Width + 5);
        if (Pointer.x + Offset + Width > Button.left - 5)
            Offset = Button.left - 5 - Width - Pointer.x;
    }

    if (QLwnd && IsWindow(QLwnd)) {
        MoveWindow(QLwnd, Pointer.x + Offset, Pointer.y, Width, Height, TRUE);
    } else {
        if (!QLWin) {
            WNDCLASS Class;
            memset(&Class, 0, sizeof(Class));
            Class.lpfnWndProc = QLPROC;
            Class.hInstance = hInst;
            Class.lpszClassName = "Quick Label";
            QLWin = RegisterClass(&Class);
        }
        QLwnd = CreateWindow("Quick Label", "", WS_POPUP, Pointer.x + Offset, Pointer.y, Width,
                             Height, 0, 0, hInst, NULL);
        if (!QLwnd)
            return -1;
        ShowWindow(QLwnd, SW_SHOWNA);
        UpdateWindow(QLwnd);
    }

    hDC = GetDC(QLwnd);
    hOld = (HFONT)SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    SetTextColor(hDC, RGB(0, 0, 0));
    SetBkColor(hDC, LABEL_BACK);
    SetBkMode(hDC, OPAQUE);
    SetRect(&Area, 0, 0, Width, Height);
    DrawText(hDC, lpWin->Path, -1, &Area, DT_LEFT | DT_TOP);
    SelectObject(hDC, hOld);
    ReleaseDC(QLwnd, hDC);
    return 0;
}

/* QLPROC: the label always stays on top. */
LRESULT CALLBACK QLPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    if (Message == WM_WINDOWPOSCHANGING) {
        ((LPWINDOWPOS)lParam)->hwndInsertAfter = 0;
        return 0;
    }
    return DefWindowProc(hWnd, Message, wParam, lParam);
}

/* UpdateQuickIcons: every DeskFile is destroyed and made again from the profile, at the size
 * the preference now gives. Gives 0, or -1 when a record could not be reached. */
int UpdateQuickIcons(HINSTANCE hInstance)
{
    HGLOBAL hWinMem = hFirstWin;

    RemoveQuickLabel();
    while (hWinMem) {
        LPWindowMem lpWin = (LPWindowMem)GlobalLock(hWinMem);
        HGLOBAL hNext;
        HWND hWnd;

        if (!lpWin)
            return -1;
        hNext = lpWin->hNextWin;
        hWnd = lpWin->hWnd;
        if (lpWin->Type == WIN_DFPROGRAM || lpWin->Type == WIN_DFFOLDER) {
            DestroyCaption(lpWin);
            GlobalUnlock(hWinMem);
            /* FreeWindowMem unlinks the record from the list itself. */
            FreeWindowMem(hWinMem);
            DestroyWindow(hWnd);
        } else {
            GlobalUnlock(hWinMem);
        }
        hWinMem = hNext;
    }
    ShowDeskFiles(hInstance);
    return 0;
}
