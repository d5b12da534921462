/* DFPROC, the window procedure of DeskFile buttons: painting the button face with its icon,
 * dragging it on a grid, starting it on a double click, icons dragged from folder windows and
 * files dropped from other programs, the options dialog on a right click, and the private
 * commands that show or hide the caption and remove the DeskFile.
 *
 * Every operation that starts here takes copies of the records it works on when it starts and
 * runs under the busy count; the lock on the button's own record is given back before anything
 * that may free it (a dialog, the removal). */
#include <string.h>

#include <shellapi.h>

#include "changes/changes.h"
#include "deskfiles/deskfiles.h"
#include "fileops/fileops.h"
#include "startup/tolvar.h"

WORD DFMoveFlag;
HWND hDFWnd;
WORD DFOptionsOpen;

#define MOUSE_KEYS (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON)

/* The DeskFile held down with the left button, shown pressed; 0 when none. */
static HWND hPressedDF;

static void ShowPressed(HWND hWnd)
{
    HWND hWas = hPressedDF;

    if (hWas == hWnd)
        return;
    hPressedDF = hWnd;
    if (hWas && IsWindow(hWas)) {
        InvalidateRect(hWas, NULL, FALSE);
        UpdateWindow(hWas);
    }
    if (hWnd) {
        InvalidateRect(hWnd, NULL, FALSE);
        UpdateWindow(hWnd);
    }
}

/* A pressed face: the face sunk in, a dark grey shadow along the top and the left instead of
 * the bevels, and the picture one bevel lower and to the right. */
static void PressFace(HDC hButtonDC, HDC hIconDC, int Size, int Bevel, int IconAt, int IconSize)
{
    RECT Inner = { 1, 1, Size - 1, Size - 1 };
    RECT Top = { 1, 1, Size - 1, 1 + Bevel };
    RECT Left = { 1, 1, 1 + Bevel, Size - 1 };
    HBRUSH hShadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));

    FillRect(hButtonDC, &Inner, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    FillRect(hButtonDC, &Top, hShadow);
    FillRect(hButtonDC, &Left, hShadow);
    DeleteObject(hShadow);
    StretchBlt(hButtonDC, IconAt + Bevel, IconAt + Bevel, IconSize, IconSize, hIconDC, 0, 0, 32, 32,
               SRCCOPY);
}

/* RemoveQuickLabel: destroys a quick label that shows and gives the mouse back. */
void RemoveQuickLabel(void)
{
    if (QLwnd) {
        if (IsWindow(QLwnd))
            DestroyWindow(QLwnd);
        QLwnd = 0;
        ReleaseCapture();
    }
}

static void SaveMessage(void)
{
    ShowMessage("The DeskFile could not be saved in TOLVAR.INI!", "Error",
                MB_OK | MB_ICONEXCLAMATION);
}

static void Paint(HWND hWnd, LPWindowMem lpWin)
{
    PAINTSTRUCT Ps;
    LPIconRecord lpIcon;
    HDC hDC, hButtonDC, hIconDC;
    HBITMAP hButton, hSquare, hOldButton, hOldSquare;
    RECT Square = { 0, 0, 32, 32 };

    hDC = BeginPaint(hWnd, &Ps);
    lpIcon = lpWin->hFirstIcon ? (LPIconRecord)GlobalLock(lpWin->hFirstIcon) : NULL;
    if (!lpIcon) {
        EndPaint(hWnd, &Ps);
        ShowMessage("Error locking icon memory!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    hButton = LoadBitmap(hInst, TinyButtons ? "TinyButton" : "Button");
    hButtonDC = CreateCompatibleDC(hDC);
    hOldButton = (HBITMAP)SelectObject(hButtonDC, hButton);
    hIconDC = CreateCompatibleDC(hDC);
    hSquare = CreateCompatibleBitmap(hDC, 32, 32);
    hOldSquare = (HBITMAP)SelectObject(hIconDC, hSquare);
    FillRect(hIconDC, &Square, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    DrawIcon(hIconDC, 0, 0, lpIcon->hIcon);
    GlobalUnlock(lpWin->hFirstIcon);

    if (TinyButtons) {
        if (hWnd == hPressedDF)
            PressFace(hButtonDC, hIconDC, DF_TINYSIZE, 1, 2, 22);
        else
            StretchBlt(hButtonDC, 2, 2, 22, 22, hIconDC, 0, 0, 32, 32, SRCCOPY);
        BitBlt(hDC, 0, 0, 30, 30, hButtonDC, 0, 0, SRCCOPY);
    } else {
        if (hWnd == hPressedDF)
            PressFace(hButtonDC, hIconDC, DF_SIZE, 2, 4, 32);
        else
            BitBlt(hButtonDC, 4, 4, 32, 32, hIconDC, 0, 0, SRCCOPY);
        BitBlt(hDC, 0, 0, DF_SIZE, DF_SIZE, hButtonDC, 0, 0, SRCCOPY);
    }
    SelectObject(hIconDC, hOldSquare);
    SelectObject(hButtonDC, hOldButton);
    DeleteDC(hIconDC);
    DeleteDC(hButtonDC);
    DeleteObject(hSquare);
    DeleteObject(hButton);
    EndPaint(hWnd, &Ps);
    if (lpWin->CapOn)
        ShowDFCaption(lpWin);
}

/* The drag of the button: snapped to the grid while it moves, never activated or raised; the
 * only restacking it takes is to the bottom, behind every window, where it is made. */
static void PositionRule(LPWINDOWPOS lpPos)
{
    if (DFMoveFlag) {
        int Grid = TinyButtons ? DF_TINYGRID : DF_GRID;
        lpPos->x = lpPos->x / Grid * Grid;
        lpPos->y = lpPos->y / Grid * Grid;
    } else {
        lpPos->flags |= SWP_NOACTIVATE;
    }
    if (lpPos->hwndInsertAfter != HWND_BOTTOM)
        lpPos->flags |= SWP_NOZORDER;
    lpPos->flags |= SWP_NOOWNERZORDER;
}

static void EndOfMove(HWND hWnd, LPWindowMem lpWin)
{
    RECT Client, Place;

    GetClientRect(hWnd, &Client);
    GetWindowRect(hWnd, &Place);
    lpWin->Width = (short)(Client.right - Client.left);
    lpWin->Height = (short)(Client.bottom - Client.top);
    lpWin->X = (short)Place.left;
    lpWin->Y = (short)Place.top;
    if (!InitDeskFiles && UpdateDFData(lpWin) == -1)
        SaveMessage();
    if (lpWin->CapOn)
        ShowDFCaption(lpWin);
    DFMoveFlag = 0;
}

static void Hover(HWND hWnd, LPWindowMem lpWin, WPARAM Keys)
{
    POINT Cursor;
    RECT Place;

    GetCursorPos(&Cursor);
    GetWindowRect(hWnd, &Place);
    if (QuickLabelsOn && !lpWin->CapOn && !DragMouse) {
        SetCapture(hWnd);
        ShowQuickLabel(lpWin);
        if (Cursor.x > Place.right || Cursor.y > Place.bottom || Cursor.x < Place.left
            || Cursor.y < Place.top) {
            if (QLwnd && IsWindow(QLwnd))
                DestroyWindow(QLwnd);
            QLwnd = 0;
            ReleaseCapture();
        }
    }
    if (DragMouse && MoveIcon) {
        BOOL Copy = (Keys & ~(WPARAM)(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_CONTROL;
        BOOL Several = SelIconCount(&CurrentWindow) > 1;
        SetCursor(Copy ? (Several ? hCopyM : hCopy) : (Several ? hMoveM : hMove));
    } else {
        SetCursor(hArrow);
    }
}

/* Starts a DeskFile with arguments of its own, built beside its record: a copy of the icon
 * record carries them, so the button's own Args never change. */
static void StartWithArgs(LPWindowMem lpWin, LPCSTR lpArgs)
{
    WindowMem Copy = *lpWin;
    HGLOBAL hTemp;
    LPIconRecord lpIcon, lpTemp;

    hTemp = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
    if (!hTemp)
        return;
    lpTemp = (LPIconRecord)GlobalLock(hTemp);
    lpIcon = lpWin->hFirstIcon ? (LPIconRecord)GlobalLock(lpWin->hFirstIcon) : NULL;
    if (!lpTemp || !lpIcon) {
        if (lpIcon)
            GlobalUnlock(lpWin->hFirstIcon);
        if (lpTemp)
            GlobalUnlock(hTemp);
        GlobalFree(hTemp);
        return;
    }
    *lpTemp = *lpIcon;
    lpTemp->hPrevIcon = lpTemp->hNextIcon = 0;
    DFCopy(lpTemp->Args, lpArgs, sizeof(lpTemp->Args));
    lpTemp->Args[sizeof(lpTemp->Args) - 1] = '\0';
    GlobalUnlock(lpWin->hFirstIcon);
    GlobalUnlock(hTemp);

    Copy.hFirstIcon = hTemp;
    Copy.hFirstSel = 0;
    IconListChanged();
    RunProgram(&Copy, 0);
    IconListChanged();
    GlobalFree(hTemp);
}

/* Appends one blank and a name to Args when both fit its 127 characters. */
static BOOL AppendArg(LPSTR lpArgs, LPCSTR lpName)
{
    size_t Length = strlen(lpArgs);

    if (Length + 1 + strlen(lpName) > 127)
        return FALSE;
    lpArgs[Length] = ' ';
    strcpy(lpArgs + Length + 1, lpName);
    return TRUE;
}

static void TellNotAllPassed(void)
{
    ShowMessage("Not every file could be passed to the program: the command line would be too "
                "long.", "Note", MB_OK | MB_ICONEXCLAMATION);
}

/* The button's own Args, copied. */
static void OwnArgs(LPWindowMem lpWin, LPSTR lpArgs)
{
    LPIconRecord lpIcon = lpWin->hFirstIcon ? (LPIconRecord)GlobalLock(lpWin->hFirstIcon) : NULL;

    lpArgs[0] = '\0';
    if (lpIcon) {
        DFCopy(lpArgs, lpIcon->Args, 128);
        GlobalUnlock(lpWin->hFirstIcon);
    }
}

/* Icons of a folder window dropped on the button: moved or copied into a directory DeskFile,
 * handed as arguments to a program DeskFile. */
static void FolderDrop(HWND hWnd, LPWindowMem lpWin, WPARAM Keys)
{
    WindowMem Source = CurrentWindow;
    WindowMem Target = *lpWin;
    char Args[128];
    HGLOBAL hSel;
    BOOL AllPassed = TRUE, Stopped = FALSE;

    Target.hWnd = hWnd;
    if (lpWin->Type == WIN_DFFOLDER) {
        /* A drive dragged from the drive window is never copied or moved. The move holds the
         * busy count itself, on its own copies of the records. */
        if (Source.Type != WIN_DISK) {
            MoveFile(&Source, &Target, 50, 20,
                     (Keys & ~(WPARAM)(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_CONTROL ? 2 : 1);
            if (TLWnd)
                PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
        }
        return;
    }
    if (BeginBusy(BUSY_OPERATION) == -1)
        return;
    OwnArgs(lpWin, Args);
    for (hSel = Source.hFirstSel; hSel;) {
        LPSelEntry lpSel = (LPSelEntry)GlobalLock(hSel);
        HGLOBAL hNext, hIcon;
        LPIconRecord lpIcon;
        char Full[128];

        if (!lpSel)
            break;
        hNext = lpSel->hNextSel;
        hIcon = GetIconHandle(&Source, lpSel->IconIndex);
        GlobalUnlock(hSel);
        lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
        if (lpIcon) {
            IconFullPath(lpIcon, Full, sizeof(Full));
            GlobalUnlock(hIcon);
            if (!Stopped && !AppendArg(Args, Full))
                Stopped = TRUE;
            if (Stopped)
                AllPassed = FALSE;
        }
        hSel = hNext;
    }
    if (!AllPassed)
        TellNotAllPassed();
    StartWithArgs(&Target, Args);
    EndBusy(BUSY_OPERATION);
}

/* Files dropped from another program: their names as arguments, except on a document. */
static void HostDrop(LPWindowMem lpWin, HDROP hDrop)
{
    WindowMem Target = *lpWin;
    LPIconRecord lpIcon = lpWin->hFirstIcon ? (LPIconRecord)GlobalLock(lpWin->hFirstIcon) : NULL;
    short Kind = lpIcon ? lpIcon->Kind : KIND_FILE;
    char Args[128];
    UINT Count, i;
    BOOL AllPassed = TRUE, Stopped = FALSE;

    if (lpIcon)
        GlobalUnlock(lpWin->hFirstIcon);
    if (Kind == KIND_FILE || !lpIcon || BeginBusy(BUSY_OPERATION) == -1) {
        DragFinish(hDrop);
        return;
    }
    OwnArgs(lpWin, Args);
    Count = DragQueryFile(hDrop, 0xFFFF, NULL, 0);
    for (i = 0; i < Count; i++) {
        char Name[128];

        /* A longer name is left out whole: a cut one would name another file. */
        if (DragQueryFile(hDrop, i, NULL, 0) > 127) {
            AllPassed = FALSE;
            continue;
        }
        DragQueryFile(hDrop, i, Name, sizeof(Name));
        if (!Stopped && !AppendArg(Args, Name))
            Stopped = TRUE;
        if (Stopped)
            AllPassed = FALSE;
    }
    DragFinish(hDrop);
    if (!AllPassed)
        TellNotAllPassed();
    StartWithArgs(&Target, Args);
    EndBusy(BUSY_OPERATION);
}

/* Ends a drag of folder-window icons, whatever became of it. */
static void EndFolderDrag(void)
{
    HWND hDrop = hDropWnd;

    /* The folder window's procedure gives its hold back only at its next message: given back
     * here, so that the changes posted after the drop are shown when that message comes. */
    if (MoveIcon)
        EndBusy(BUSY_DRAG);
    DragMouse = 0;
    MoveIcon = 0;
    if (hDrop) {
        HGLOBAL hDropMem = (HGLOBAL)GetWindowLong(hDrop, 0);
        hDropWnd = 0;
        if (hDropMem)
            FreeWindowMem(hDropMem);
        DestroyWindow(hDrop);
    }
    SetCursor(hArrow);
}

static LRESULT Options(HWND hWnd, Serving *lpServing)
{
    if (DFOptionsOpen)
        return ServeDefault(lpServing, WM_RBUTTONDOWN, 0, 0);
    RemoveQuickLabel();
    if (BeginBusy(BUSY_OPERATION) == -1)
        return ServeDefault(lpServing, WM_RBUTTONDOWN, 0, 0);
    DFOptionsOpen = 1;
    hDFWnd = hWnd;
    ServeRelease(lpServing);
    DialogBox(hInst, "DeskFile_Options", hWnd, DFOPTIONSPROC);
    DFOptionsOpen = 0;
    EndBusy(BUSY_OPERATION);
    return 0;
}

static LRESULT Command(HWND hWnd, LPWindowMem lpWin, WORD Id, Serving *lpServing)
{
    switch (Id) {
    case DFC_SHOWCAPTION:
        ShowDFCaption(lpWin);
        if (UpdateDFData(lpWin) == -1)
            SaveMessage();
        return 0;
    case DFC_REMOVE: {
        WindowMem Copy = *lpWin;
        Copy.hWnd = hWnd;
        ServeRelease(lpServing);
        RemoveDeskFile(&Copy);
        return 0;
    }
    case DFC_HIDECAPTION:
        DestroyCaption(lpWin);
        return 0;
    }
    return ServeDefault(lpServing, WM_COMMAND, Id, 0);
}

/* DFPROC: the window procedure of "DeskFile" windows. */
LRESULT CALLBACK DFPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    LPWindowMem lpWin = LockWindow(hWnd);
    Serving Serve;
    LRESULT Result = 0;

    if (!lpWin)
        return DefWindowProc(hWnd, Message, wParam, lParam);
    Serve.hWnd = hWnd;
    Serve.Released = FALSE;

    switch (Message) {
    case WM_PAINT:
        Paint(hWnd, lpWin);
        break;
    case WM_ERASEBKGND:
        PostMessage(hWnd, WM_PAINT, 0, 0);
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_NCPAINT:
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) != SC_CLOSE)
            Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
        /* Shown pressed while the button is held: until the release, or the end of the move
         * that the press starts. */
        ShowPressed(hWnd);
        if (!lpWin->Locked) {
            POINT Screen;
            RemoveQuickLabel();
            DFMoveFlag = 1;
            GetCursorPos(&Screen);
            PostMessage(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(Screen.x, Screen.y));
        } else if (!QLwnd) {
            SetCapture(hWnd);
        }
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_NCLBUTTONDOWN:
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        if (hPressedDF == hWnd && !GetAsyncKeyState(VK_LBUTTON))
            ShowPressed(0);
        break;
    case WM_WINDOWPOSCHANGING:
        PositionRule((LPWINDOWPOS)lParam);
        break;
    case WM_MOVE:
        EndOfMove(hWnd, lpWin);
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_MOUSEMOVE:
        Hover(hWnd, lpWin, wParam);
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_LBUTTONUP:
        if (hPressedDF == hWnd) {
            if (!QLwnd && GetCapture() == hWnd)
                ReleaseCapture();
            ShowPressed(0);
        }
        DFMoveFlag = 0;
        if (DragMouse && MoveIcon)
            FolderDrop(hWnd, lpWin, wParam & MOUSE_KEYS);
        EndFolderDrag();
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_DROPFILES:
        HostDrop(lpWin, (HDROP)wParam);
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_LBUTTONDBLCLK: {
        WindowMem Copy = *lpWin;
        Copy.hWnd = hWnd;
        RemoveQuickLabel();
        ServeRelease(&Serve);
        RunProgram(&Copy, 0);
        break;
    }
    case WM_RBUTTONDOWN:
        Result = Options(hWnd, &Serve);
        break;
    case WM_COMMAND:
        Result = Command(hWnd, lpWin, GET_WM_COMMAND_ID(wParam, lParam), &Serve);
        break;
    default:
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    }

    if (!Serve.Released)
        UnlockWindow(hWnd);
    return Result;
}
