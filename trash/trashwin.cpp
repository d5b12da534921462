/* The Trashcan window: a 40 by 40 button that shows a full or an empty can, moves only while
 * the user drags it and then on a 10-pixel grid, opens the trash directory on a double click,
 * takes icons dragged from folder windows and files dropped from other programs, and offers
 * recycling, its place, the preferences, help and the About box in its pop-up menu. */
#include <string.h>

#include <shellapi.h>
#include <dos.h>
#include <dir.h>

#include "deskfiles/deskfiles.h"
#include "changes/changes.h"
#include "fileops/fileops.h"
#include "looks/looks.h"
#include "looks/preferences/preferences.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "trash/trash.h"

ATOM TrashWin = 0;
WORD TrashCount = 0;

int TrashPath(LPSTR lpPath)
{
    char WindowsDir[144];

    GetWindowsDirectory(WindowsDir, sizeof(WindowsDir));
    /* The trash, a backslash and a name of 12 characters must fit an item's 127. */
    if (strlen(WindowsDir) + strlen("\\trash\\") + 12 > 127) {
        lpPath[0] = '\0';
        return -1;
    }
    strcpy(lpPath, WindowsDir);
    strcat(lpPath, "\\trash");
    return 0;
}

/* The number of entries of the trash directory, hidden, system and directories included. */
static WORD CountTrash(void)
{
    char Pattern[140];
    struct ffblk Found;
    WORD Count = 0;
    int Done;

    if (TrashPath(Pattern) != 0)
        return 0;
    strcat(Pattern, "\\*.*");
    for (Done = findfirst(Pattern, &Found, 0x37); !Done; Done = findnext(&Found))
        if (strcmp(Found.ff_name, ".") != 0 && strcmp(Found.ff_name, "..") != 0 && Count < 0xFFFF)
            Count++;
    return Count;
}

/* A raised button face of the given size, for when the bitmap "Button" cannot be loaded. */
static HBITMAP DrawButtonFace(HDC hDC, int Size)
{
    HBITMAP hFace = CreateCompatibleBitmap(hDC, Size, Size);
    HDC hMem = CreateCompatibleDC(hDC);
    HGDIOBJ hOld;
    HBRUSH hDark;
    RECT Box;
    int i;

    if (!hFace || !hMem) {
        if (hMem)
            DeleteDC(hMem);
        return hFace;
    }
    hOld = SelectObject(hMem, hFace);
    SetRect(&Box, 0, 0, Size, Size);
    FillRect(hMem, &Box, (HBRUSH)GetStockObject(BLACK_BRUSH));
    SetRect(&Box, 1, 1, Size - 1, Size - 1);
    FillRect(hMem, &Box, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    hDark = CreateSolidBrush(RGB(128, 128, 128));
    for (i = 0; i < 2; i++) {
        SetRect(&Box, 1 + i, 1 + i, Size - 2 - i, 2 + i);
        FillRect(hMem, &Box, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetRect(&Box, 1 + i, 1 + i, 2 + i, Size - 2 - i);
        FillRect(hMem, &Box, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetRect(&Box, 1 + i, Size - 2 - i, Size - 1, Size - 1 - i);
        FillRect(hMem, &Box, hDark);
        SetRect(&Box, Size - 2 - i, 1 + i, Size - 1 - i, Size - 1);
        FillRect(hMem, &Box, hDark);
    }
    DeleteObject(hDark);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    return hFace;
}

/* Paint: counts the trash and draws the full or empty can on the button face. The window
 * context is taken directly, since the refresh posts this message without an update area. */
static void PaintTrash(HWND hWnd)
{
    HDC hDC, hFaceDC, hCanDC;
    HBITMAP hFace, hCan;
    HGDIOBJ hOldFace, hOldCan;
    RECT Square;

    TrashCount = CountTrash();
    hDC = GetDC(hWnd);
    if (!hDC)
        return;
    hFace = LoadBitmap(hInst, "Button");
    if (!hFace)
        hFace = DrawButtonFace(hDC, TRASH_SIZE);
    hFaceDC = CreateCompatibleDC(hDC);
    hCanDC = CreateCompatibleDC(hDC);
    hCan = CreateCompatibleBitmap(hDC, 32, 32);
    if (hFace && hFaceDC && hCanDC && hCan) {
        hOldFace = SelectObject(hFaceDC, hFace);
        hOldCan = SelectObject(hCanDC, hCan);
        SetRect(&Square, 0, 0, 32, 32);
        FillRect(hCanDC, &Square, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        DrawIcon(hCanDC, 0, 0, TrashCount ? TrashF_Img : TrashE_Img);
        BitBlt(hFaceDC, 4, 4, 32, 32, hCanDC, 0, 0, SRCCOPY);
        BitBlt(hDC, 0, 0, TRASH_SIZE, TRASH_SIZE, hFaceDC, 0, 0, SRCCOPY);
        SelectObject(hCanDC, hOldCan);
        SelectObject(hFaceDC, hOldFace);
    }
    if (hCan)
        DeleteObject(hCan);
    if (hCanDC)
        DeleteDC(hCanDC);
    if (hFaceDC)
        DeleteDC(hFaceDC);
    if (hFace)
        DeleteObject(hFace);
    ReleaseDC(hWnd, hDC);
}

/* The Trashcan's pop-up menu at the cursor, centred on it, tracked with either button. */
static void TrashMenu(HWND hWnd)
{
    HMENU hMenu = CreatePopupMenu();
    POINT Cursor;

    if (!hMenu)
        return;
    AppendMenu(hMenu, MF_STRING | (TrashCount ? 0 : MF_GRAYED), CMD_RECYCLE, "Recycle Trash");
    AppendMenu(hMenu, MF_SEPARATOR, CMD_TRASHSEP, NULL);
    AppendMenu(hMenu, MF_STRING, CMD_SAVEWINDOW, "Save Window");
    AppendMenu(hMenu, MF_STRING, CMD_UNSAVEWIN, "Unsave Window");
    AppendMenu(hMenu, MF_SEPARATOR, CMD_TRASHSEP, NULL);
    AppendMenu(hMenu, MF_STRING, CMD_PREFERENCES, "Preferences...");
    AppendMenu(hMenu, MF_SEPARATOR, CMD_TRASHSEP, NULL);
    AppendMenu(hMenu, MF_STRING, CMD_HELP, "Help...");
    AppendMenu(hMenu, MF_STRING, CMD_ABOUT, "About...");
    GetCursorPos(&Cursor);
    TrackPopupMenu(hMenu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, Cursor.x, Cursor.y, 0, hWnd, NULL);
    DestroyMenu(hMenu);
}

/* Command 16, from the preferences: the record goes, then the window. */
static void CloseTrash(HWND hWnd)
{
    HGLOBAL hWinMem = (HGLOBAL)GetWindowLong(hWnd, 0);

    UnlockWindow(hWnd);
    if (hWinMem)
        FreeWindowMem(hWinMem);
    DestroyWindow(hWnd);
}

/* Gives TRUE when the command was 16 and the record is gone. */
static BOOL TrashCommand(HWND hWnd, LPWindowMem lpWin, WORD Command)
{
    char WindowsDir[144];

    switch (Command) {
    case CMD_HELP:
        GetWindowsDirectory(WindowsDir, sizeof(WindowsDir));
        ShowHelp(hWnd, WindowsDir);
        break;
    case CMD_ABOUT:
        ShowAbout(hWnd);
        break;
    case CMD_TRASHCLOSE:
        CloseTrash(hWnd);
        return TRUE;
    case CMD_SAVEWINDOW:
        SaveWindow(lpWin);
        break;
    case CMD_PREFERENCES:
        ShowPreferences(hWnd);
        break;
    case CMD_UNSAVEWIN:
        UnsaveWindow(lpWin->Path);
        break;
    case CMD_RECYCLE:
        EmptyTrash(1, 0);
        break;
    }
    return FALSE;
}

/* The end of a drag over the Trashcan: the drop window goes, and dragged icons move in. */
static void DragEnds(void)
{
    SetCursor(hArrow);
    DFMoveFlag = 0;
    if (hDropWnd) {
        HGLOBAL hDropMem = (HGLOBAL)GetWindowLong(hDropWnd, 0);
        HWND hWnd = hDropWnd;

        hDropWnd = 0;
        if (hDropMem)
            FreeWindowMem(hDropMem);
        DestroyWindow(hWnd);
    }
    if (DragMouse && MoveIcon) {
        WindowMem Source = CurrentWindow;

        /* The drag ends here, before the move into the trash starts as an operation. */
        DragMouse = MoveIcon = 0;
        EndBusy(BUSY_DRAG);
        SetCursor(hArrow);
        MoveSelToTrash(&Source);
        if (TLWnd)
            PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
    }
    DragMouse = MoveIcon = 0;
}

static void DragCursor(WPARAM KeyState)
{
    if (DragMouse && MoveIcon) {
        BOOL Several = SelIconCount(&CurrentWindow) > 1;

        if (KeyState == MK_CONTROL)
            SetCursor(Several ? hCopyM : hCopy);
        else
            SetCursor(Several ? hMoveM : hMove);
    } else {
        SetCursor(hArrow);
    }
}

LRESULT CALLBACK TRASHPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    LPWindowMem lpWin = LockWindow(hWnd);
    LRESULT Result = 0;

    if (!lpWin)
        return DefWindowProc(hWnd, Message, wParam, lParam);

    switch (Message) {
    case WM_WINDOWPOSCHANGING: {
        LPWINDOWPOS lpPos = (LPWINDOWPOS)lParam;

        if (!DFMoveFlag)
            lpPos->flags |= SWP_NOACTIVATE | SWP_NOMOVE;
        lpPos->x = lpPos->x / TRASH_GRID * TRASH_GRID;
        lpPos->y = lpPos->y / TRASH_GRID * TRASH_GRID;
        /* Never raised: the only restacking it takes is to the bottom, where it is made. */
        if (lpPos->hwndInsertAfter != HWND_BOTTOM)
            lpPos->flags |= SWP_NOZORDER;
        lpPos->flags |= SWP_NOOWNERZORDER;
        break;
    }
    case WM_MOVE: {
        RECT Place;

        GetWindowRect(hWnd, &Place);
        lpWin->X = (short)Place.left;
        lpWin->Y = (short)Place.top;
        lpWin->Width = lpWin->Height = TRASH_SIZE;
        DFMoveFlag = 0;
        break;
    }
    case WM_PAINT:
        PaintTrash(hWnd);
        UnlockWindow(hWnd);
        return DefWindowProc(hWnd, Message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        POINT Cursor;

        DFMoveFlag = 1;
        GetCursorPos(&Cursor);
        PostMessage(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(Cursor.x, Cursor.y));
        break;
    }
    case WM_NCLBUTTONDOWN:
        /* The system's move loop runs inside default processing; once it ends, moved or not,
         * the Trashcan is fixed in its place again (a click without a move brings no WM_MOVE,
         * and the loop takes the release). */
        UnlockWindow(hWnd);
        Result = DefWindowProc(hWnd, Message, wParam, lParam);
        DFMoveFlag = 0;
        return Result;
    case WM_LBUTTONDBLCLK:
        RunProgram(lpWin, 0);
        break;
    case WM_MOUSEMOVE:
        DragCursor(wParam);
        break;
    case WM_RBUTTONDOWN:
        TrashMenu(hWnd);
        break;
    case WM_COMMAND:
        if (TrashCommand(hWnd, lpWin, GET_WM_COMMAND_ID(wParam, lParam)))
            return 0;
        break;
    case WM_LBUTTONUP:
        UnlockWindow(hWnd);
        DragEnds();
        return 0;
    case WM_DROPFILES:
        UnlockWindow(hWnd);
        MoveDropToTrash((HDROP)wParam);
        if (TLWnd)
            PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
        return 0;
    default:
        UnlockWindow(hWnd);
        return DefWindowProc(hWnd, Message, wParam, lParam);
    }
    UnlockWindow(hWnd);
    return Result;
}

/* ShowTrash: makes the trash directory when it is missing and the Trashcan window. Gives 0, or
 * -1 after a message. */
int ShowTrash(HINSTANCE hInstance)
{
    char Trash[128];
    HGLOBAL hWinMem, hIcon;
    LPWindowMem lpWin;
    LPIconRecord lpIcon;
    HWND hWnd;

    if (TrashPath(Trash) != 0) {
        ShowMessage("Path too long!", "Error", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    if (!ValidDir(Trash) && mkdir(Trash) != 0) {
        ShowMessage("Error creating 'Trash' directory!", "Create Trashcan", MB_OK);
        return -1;
    }

    if (!TrashWin) {
        WNDCLASS Class;

        memset(&Class, 0, sizeof(Class));
        Class.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        Class.lpfnWndProc = TRASHPROC;
        Class.cbWndExtra = 8;
        Class.hInstance = hInstance;
        Class.hIcon = TrashE_Img;
        Class.lpszClassName = "TLTrash";
        TrashWin = RegisterClass(&Class);
        if (!TrashWin)
            return -1;
    }
    /* Made hidden and shown behind the windows without activation, as the DeskFiles are (a
     * visible pop-up would come up active in front of the folder windows). */
    hWnd = CreateWindow("TLTrash", "Trash", WS_POPUP, 1, 1, TRASH_SIZE, TRASH_SIZE, 0, 0, hInstance,
                        NULL);
    if (!hWnd)
        return -1;

    DFMoveFlag = 1;
    hWinMem = InitWindow(hWnd, WIN_TRASH);
    DFMoveFlag = 0;
    if (!hWinMem) {
        ShowMessage("Error initializing window!", "Error", MB_OK | MB_ICONEXCLAMATION);
        DestroyWindow(hWnd);
        return -1;
    }

    hIcon = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(IconRecord));
    lpWin = (LPWindowMem)GlobalLock(hWinMem);
    lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
    if (!lpWin || !lpIcon) {
        if (lpWin)
            GlobalUnlock(hWinMem);
        if (hIcon)
            GlobalFree(hIcon);
        ShowMessage("Error creating Trashcan!", "Error", MB_OK);
        DestroyWindow(hWnd);
        FreeWindowMem(hWinMem);
        return -1;
    }
    strcpy(lpWin->Path, "Trash");
    strcpy(lpIcon->Name, "Trash");
    strcpy(lpIcon->Path, Trash);
    lpIcon->Path[strlen(Trash) - strlen("trash")] = '\0';
    lpIcon->Kind = KIND_CONTAINER;
    GlobalUnlock(hIcon);
    lpWin->hFirstIcon = hIcon;
    lpWin->IconCount = 1;
    GlobalUnlock(hWinMem);
    IconListChanged();

    DragAcceptFiles(hWnd, TRUE);
    SetWindowPos(hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    return 0;
}
