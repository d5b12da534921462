/* WNDPROC, the window procedure of folder windows, the drive window and the drop window:
 * clicks and the selection, double clicks, the drag with its cursors and the drop window, the
 * pop-up menus and their commands, keys, moves and sizes, activation, painting, scrolling, the
 * update timer, closing and destroying.
 *
 * Every message locks the window's record first and unlocks it once on the way out. Whatever
 * may free the record of the window being served (closing, destroying, the drop window ending
 * under the mouse, and default processing, which may close the window) gives the lock back
 * first, so the record is never freed while still locked by this procedure. */
#include <string.h>

#include <dos.h>
#include <dir.h>

#include "changes/changes.h"
#include "deskfiles/deskfiles.h"
#include "fileops/fileops.h"
#include "looks/looks.h"
#include "looks/preferences/preferences.h"
#include "resources/ids.h"
#include "startup/tolvar.h"
#include "trash/trash.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

static LONG      ClickedIcon = -1;   /* the icon under the last left press or release */
static LONG      DragSelCount;       /* selected icons at the last left press */
static LONG      DragMoveCount;      /* qualifying moves since the press */
static WindowMem DragSource;         /* the window of the last left press */
static WORD      DeselectPending;    /* a Ctrl+click on a selected icon deselects at the release */
static WORD      CloseByOpen;        /* a window closes because something was opened from it */
static BOOL      DragHeld;           /* the drag holds the busy count */

#define MOUSE_KEYS (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON)

static HCURSOR DragCursor(void)
{
    if (CopyFile)
        return DragSelCount > 1 ? hCopyM : hCopy;
    return DragSelCount > 1 ? hMoveM : hMove;
}

/* Ends the drop window, if there is one: its record is freed, then it is destroyed. */
static void CloseDropWindow(Serving *lpServing)
{
    HWND hDrop = hDropWnd;
    HGLOBAL hDropMem;

    if (!hDrop)
        return;
    hDropWnd = 0;
    if (hDrop == lpServing->hWnd)
        ServeRelease(lpServing);
    hDropMem = (HGLOBAL)GetWindowLong(hDrop, 0);
    if (hDropMem)
        FreeWindowMem(hDropMem);
    DestroyWindow(hDrop);
}

static void CopyRecord(LPWindowMem lpCopy, HWND hWnd, LPWindowMem lpWin)
{
    *lpCopy = *lpWin;
    lpCopy->hWnd = hWnd;
}

static LRESULT LeftPress(HWND hWnd, LPWindowMem lpWin, WPARAM Keys, LPARAM Point)
{
    WORD Pending = 0;

    ClickedIcon = GetSelectedIcon(lpWin, Point);
    Keys &= MOUSE_KEYS;
    if (Keys == (MK_LBUTTON | MK_SHIFT)) {
        /* Extends from the oldest selected icon; the old selection stays. */
        if (lpWin->Type == WIN_FOLDER && lpWin->hFirstSel && ClickedIcon != -1) {
            LONG Oldest = LastSelIcon(lpWin);
            if (ClickedIcon < Oldest)
                AddSelRange(lpWin, ClickedIcon, Oldest - 1);
            else if (ClickedIcon > Oldest)
                AddSelRange(lpWin, Oldest + 1, ClickedIcon);
        }
    } else if (Keys == (MK_LBUTTON | MK_CONTROL)) {
        if (lpWin->Type == WIN_FOLDER) {
            if (ClickedIcon != -1 && IconSelected(lpWin, ClickedIcon))
                Pending = 1;
            else
                SelectIcon(lpWin, ClickedIcon, SEL_ADD);
        }
    } else if (ClickedIcon == -1) {
        RemAllSelIcons(lpWin);
    } else {
        SelectIcon(lpWin, ClickedIcon, SEL_ONLY);
    }
    DeselectPending = Pending;
    ShowStatusBar(lpWin, 1);

    CopyRecord(&DragSource, hWnd, lpWin);
    CopyRecord(&CurrentWindow, hWnd, lpWin);
    DragSelCount = SelIconCount(lpWin);
    DragMouse = 1;
    /* Until the drag starts every move comes here, wherever the pointer is: a quick drag that
     * leaves the window at once still starts, and its release lands where the button is. */
    if (DragSelCount != 0)
        SetCapture(hWnd);
    return 0;
}

static void EndPressCapture(HWND hWnd)
{
    if (GetCapture() == hWnd)
        ReleaseCapture();
}

/* OpenIcon: opens icon n as a double click does: a container in its folder window, anything
 * else started; the window closes afterwards when CloseParent is on, or when it is off and
 * CtrlOnly is set (never the drive window). */
void OpenIcon(HWND hWnd, LPWindowMem lpWin, LONG IconNum, BOOL CtrlOnly)
{
    int Kind = GetIconType(lpWin, IconNum);

    if (Kind != -1) {
        BOOL Close = CloseParent ? !CtrlOnly : CtrlOnly;

        if (Kind == KIND_CONTAINER)
            OpenDirWindow(lpWin, IconNum);
        else
            RunProgram(lpWin, IconNum);
        if (Close && lpWin->Type != WIN_DISK) {
            CloseByOpen = 1;
            PostMessage(hWnd, WM_CLOSE, 0, 0);
        }
    }
}

static LRESULT DoubleClick(HWND hWnd, LPWindowMem lpWin, WPARAM Keys)
{
    OpenIcon(hWnd, lpWin, ClickedIcon, (Keys & MOUSE_KEYS) == (MK_LBUTTON | MK_CONTROL));
    DragMouse = 0;
    MoveIcon = 0;
    return 0;
}

/* A mouse move: the second qualifying move after a left press starts the drag. */
static LRESULT MouseMove(HWND hWnd, LPWindowMem lpWin, WPARAM Keys, LPARAM Point,
                         Serving *lpServing)
{
    Keys &= MOUSE_KEYS;
    if (DragMouse == 1 && DragSelCount != 0
        && (Keys == MK_LBUTTON || Keys == (MK_LBUTTON | MK_SHIFT)
            || Keys == (MK_LBUTTON | MK_CONTROL) || Keys == (MK_LBUTTON | MK_SHIFT | MK_CONTROL)
            || Keys == MK_RBUTTON)) {
        int y = (short)HIWORD(Point);

        if (++DragMoveCount < 2)
            return 0;
        /* The drag has started: the release goes to the window under the pointer. */
        EndPressCapture(hWnd);
        /* Ctrl as it is now: a key-up that a question took earlier is not left over. */
        CopyFile = (Keys & MK_CONTROL) ? 1 : 0;
        SetCursor(DragCursor());
        if (GetTopWindow(0) != hWnd && hWnd != hDropWnd)
            BringWindowToTop(hWnd);
        if (Keys & MK_SHIFT) {
            POINT Cursor;
            GetCursorPos(&Cursor);
            if (y < 6) {
                Scroll(lpWin, SB_LINEUP, 0);
                SetCursorPos(Cursor.x, Cursor.y + 2);
            } else if (y > lpWin->Height - SBMargin - 11) {
                Scroll(lpWin, SB_LINEDOWN, 0);
                SetCursorPos(Cursor.x, Cursor.y - 2);
            }
        }
        if (!hDropWnd)
            OpenDropWindow(hInst);
        MoveIcon = 1;
        return 0;
    }
    MoveIcon = 0;
    DragMouse = 0;
    DragMoveCount = 0;
    EndPressCapture(hWnd);
    SetCursor(hArrow);
    CloseDropWindow(lpServing);
    return 0;
}

/* The release of the left button: the drop. */
static LRESULT LeftRelease(HWND hWnd, LPWindowMem lpWin, LPARAM Point, BOOL Client,
                           Serving *lpServing)
{
    DragMoveCount = 0;
    EndPressCapture(hWnd);
    SetCursor(hArrow);
    if (hDropWnd) {
        if (hWnd == hDropWnd) {
            /* Released over the bare desktop: the dragged icons become DeskFiles. */
            WindowMem Source = DragSource;
            CloseDropWindow(lpServing);
            AddDesktopFile(&Source);
            DragMouse = 0;
            return 0;
        }
        CloseDropWindow(lpServing);
    }
    if (Client) {
        ClickedIcon = GetSelectedIcon(lpWin, Point);
        if (DeselectPending == 1) {
            DeselectIcon(lpWin, ClickedIcon);
            ShowStatusBar(lpWin, 1);
        }
    }
    if (DragSource.hWnd == hWnd)
        CopyRecord(&DragSource, hWnd, lpWin);
    if (DragMouse == 1 && MoveIcon == 1 && DragSource.Type != WIN_DISK) {
        /* A release over the caption or frame goes into the window's folder: no icon is hit. */
        short x = Client ? (short)LOWORD(Point) : 0;
        short y = Client ? (short)HIWORD(Point) : 0;
        /* Copy or move by Ctrl at the release itself. */
        CopyFile = GetKeyState(VK_CONTROL) < 0 ? 1 : 0;
        MoveFile(&DragSource, lpWin, x, y, CopyFile ? 2 : 1);
        if (TLWnd)
            PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
    }
    DragMouse = 0;
    MoveIcon = 0;
    DragMoveCount = 0;
    return 0;
}

static LRESULT Command(HWND hWnd, LPWindowMem lpWin, WORD Id)
{
    char WindowsDir[144];

    GetWindowsDirectory(WindowsDir, sizeof(WindowsDir));
    switch (Id) {
    case CMD_SORTNAME:
    case CMD_SORTDATE:
    case CMD_SORTSIZE:
    case CMD_SORTEXT:
        lpWin->Sort = Id;
        SortFiles(lpWin, lpWin->Sort);
        if (AutoSave)
            SaveWindow(lpWin);
        InvalidateRect(hWnd, NULL, TRUE);
        break;
    case CMD_UPDATE:
        RemAllSelIcons(lpWin);
        FreeIconMem(lpWin);
        GetDirList(lpWin);
        InvalidateRect(hWnd, NULL, TRUE);
        /* The bar stays with the active folder window: an update of another leaves it there. */
        if (GetActiveWindow() == hWnd || (hStatusBar && GetParent(hStatusBar) == hWnd))
            ShowStatusBar(lpWin, 1);
        break;
    case CMD_RENAME:
        GetWindowInfo(hWnd, &CurrentWindow);
        RunFileDialog(hWnd, "Rename_Dlg", NEWNAMEPROC);
        RemAllSelIcons(lpWin);
        SortFiles(lpWin, lpWin->Sort);
        ShowStatusBar(lpWin, 1);
        InvalidateRect(hWnd, NULL, TRUE);
        PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
        break;
    case CMD_CREATEDIR:
        GetWindowInfo(hWnd, &CurrentWindow);
        RunFileDialog(hWnd, "Create_Dir", CREATEDIRPROC);
        PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
        break;
    case CMD_ATTRIBUTES:
        GetWindowInfo(hWnd, &CurrentWindow);
        RunFileDialog(hWnd, SelIconCount(lpWin) > 1 ? "AttributesM_Dlg" : "Attributes_Dlg",
                      ATTRIBPROC);
        break;
    case CMD_ADDDESKTOP:
        AddDesktopFile(lpWin);
        break;
    case CMD_CHANGEICON:
        GetWindowInfo(hWnd, &CurrentWindow);
        if (BeginBusy(BUSY_OPERATION) != -1) {
            DialogBox(hInst, "SelectIcon_Dlg", hWnd, SELICONPROC);
            EndBusy(BUSY_OPERATION);
        }
        break;
    case CMD_SAVEWINDOW:
        SaveWindow(lpWin);
        break;
    case CMD_UNSAVEWIN:
        UnsaveWindow(lpWin->Path);
        break;
    case CMD_HELP:
        ShowHelp(hWnd, WindowsDir);
        break;
    case CMD_ABOUT:
        ShowAbout(hWnd);
        break;
    case CMD_PREFERENCES:
        ShowPreferences(hWnd);
        break;
    case CMD_CONTROL:
    case CMD_DOSPROMPT:
    case CMD_FILEMANAGER:
    case CMD_CALCULATOR:
    case CMD_SETUP:
    case CMD_NOTEPAD:
        StartTool(Id, WindowsDir);
        break;
    case CMD_COPY:
    case CMD_MOVE:
        if (GetWindowInfo(hWnd, &CurrentWindow) == 0)
            CopyDialog(hWnd, Id == CMD_MOVE ? 1 : 2);
        if (TLWnd)
            PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
        break;
    case CMD_DELETE:
        /* The record is not used again here: the window may be gone when DeleteFile ends. */
        DeleteFile(lpWin);
        if (TLWnd)
            PostMessage(TLWnd, WM_TIMER, OWN_CHANGES_DONE, 0);
        break;
    default:
        break;
    }
    return 0;
}

/* The title of a folder window of a given client width: the whole path, or drive, "\...\" and
 * the last component when the path is longer than (width - 75) / 12 characters. */
static void SetFolderTitle(HWND hWnd, LPWindowMem lpWin, int Width, BOOL Minimised)
{
    char Title[160];
    int Fits = (Width - 75) / 12;

    if (!Minimised && lpWin->Type != WIN_DISK && Fits >= 0 && (int)strlen(lpWin->Path) > Fits) {
        const char *Last = strrchr(lpWin->Path, '\\');
        Title[0] = lpWin->Path[0];
        Title[1] = lpWin->Path[0] ? lpWin->Path[1] : '\0';
        Title[2] = '\0';
        strcat(Title, "\\...\\");
        strncat(Title, Last ? Last + 1 : lpWin->Path + strlen(Title),
                sizeof(Title) - 1 - strlen(Title));
    } else {
        strcpy(Title, lpWin->Path);
    }
    SetWindowText(hWnd, Title);
}

static void KeepPlace(HWND hWnd, LPWindowMem lpWin, int ClientWidth, int ClientHeight)
{
    RECT Place;

    GetWindowRect(hWnd, &Place);
    lpWin->X = (short)Place.left;
    lpWin->Y = (short)Place.top;
    lpWin->Width = (short)ClientWidth;
    lpWin->Height = (short)ClientHeight;
    if (AutoSave)
        SaveWindow(lpWin);
}

static void Activate(LPWindowMem lpWin, HWND hWnd)
{
    if (lpWin->Type != WIN_FOLDER)
        return;
    ShowStatusBar(lpWin, 1);
    MakeCurrent(lpWin->Path);
}

/* The last steps of the program, once: the file-change slot goes back to its owner, and the
 * trash is recycled when automatic recycling is on and due. The drive window's close runs
 * them, and so does the end of the session (Exit or Restart Windows), where no close comes. */
static void EndSteps(void)
{
    static HWND DoneFor = 0;

    if (DoneFor == TLWnd)
        return;
    DoneFor = TLWnd;
    PutBackPrev();
    if (ARecycle == 1)
        EmptyTrash(0, 1);
}

static LRESULT Close(HWND hWnd, LPWindowMem lpWin, Serving *lpServing)
{
    if (lpWin->Type == WIN_DISK) {
        /* A copy, move or delete under way ends first; the close follows it. */
        if (!SessionMayEnd(hWnd, WM_CLOSE, 0, 0))
            return 0;
        /* As the system shell, closing the drive window ends Windows, after the question. */
        if (ShellMode && !ShellModeClose())
            return 0;
        KillTimer(TLWnd, UPDATE_TIMER);
        ServeRelease(lpServing);
        Cleanup();
        EndSteps();
        PostQuitMessage(0);
        return 0;
    }
    if (CloseByOpen != 1)
        ShowStatusBar(lpWin, 0);
    CloseByOpen = 0;
    return ServeDefault(lpServing, WM_CLOSE, 0, 0);
}

static LRESULT Destroy(HWND hWnd, LPWindowMem lpWin, Serving *lpServing)
{
    HGLOBAL hWinMem;

    if (lpWin->Type != WIN_FOLDER)
        return ServeDefault(lpServing, WM_DESTROY, 0, 0);
    hWinMem = (HGLOBAL)GetWindowLong(hWnd, 0);
    ServeRelease(lpServing);
    if (FreeWindowMem(hWinMem) == -1)
        ShowMessage("Error freeing window memory!", "Error", MB_OK);
    return 0;
}

/* The items that every folder window and the drive window add to the system menu; any other
 * system command gets default processing. The end of the session may destroy every window, so
 * the lock is given back first. */
static LRESULT SystemCommand(HWND hWnd, WPARAM wParam, LPARAM lParam, Serving *lpServing)
{
    switch (wParam) {
    case SYS_RESTART:
    case SYS_EXITWINDOWS:
        ServeRelease(lpServing);
        if (SessionMayEnd(hWnd, WM_SYSCOMMAND, wParam, lParam))
            EndWindows((WORD)wParam);
        return 0;
    case SYS_GOTODOS:
        GoToDos();
        break;
    }
    return ServeDefault(lpServing, WM_SYSCOMMAND, wParam, lParam);
}

/* WNDPROC: gives 0 for every message handled completely, else the default processing's
 * result. */
LRESULT CALLBACK WNDPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    LPWindowMem lpWin = LockWindow(hWnd);
    Serving Serve;
    LRESULT Result = 0;

    if (!lpWin)
        return DefWindowProc(hWnd, Message, wParam, lParam);
    Serve.hWnd = hWnd;
    Serve.Released = FALSE;
    HostNameMessage(hWnd, lpWin, Message, wParam, lParam);

    switch (Message) {
    case WM_LBUTTONDOWN:
        Result = LeftPress(hWnd, lpWin, wParam, lParam);
        break;
    case WM_LBUTTONDBLCLK:
        Result = DoubleClick(hWnd, lpWin, wParam);
        break;
    case WM_MOUSEMOVE:
        Result = MouseMove(hWnd, lpWin, wParam, lParam, &Serve);
        break;
    case WM_NCMOUSEMOVE:
        /* Over a caption the drag goes on, as with the button down. */
        if (wParam == HTCAPTION)
            Result = MouseMove(hWnd, lpWin, MK_RBUTTON, lParam, &Serve);
        break;
    case WM_LBUTTONUP:
        Result = LeftRelease(hWnd, lpWin, lParam, TRUE, &Serve);
        break;
    case WM_NCLBUTTONUP:
        Result = LeftRelease(hWnd, lpWin, lParam, FALSE, &Serve);
        break;
    case WM_RBUTTONDOWN:
        if (lpWin->Type == WIN_FOLDER || lpWin->Type == WIN_DISK)
            TrackIconMenu(hWnd, lpWin, FALSE);
        break;
    case WM_NCRBUTTONDOWN:
        if ((lpWin->Type == WIN_FOLDER || lpWin->Type == WIN_DISK)
            && (wParam == HTCAPTION || (wParam >= HTLEFT && wParam <= HTBORDER)))
            TrackIconMenu(hWnd, lpWin, TRUE);
        else
            Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_CONTROL) {
            CopyFile = 1;
            if (DragMouse == 1 && MoveIcon == 1)
                SetCursor(DragCursor());
        } else if (wParam == VK_DELETE) {
            if (lpWin->Type == WIN_FOLDER && lpWin->hFirstSel)
                PostMessage(hWnd, WM_COMMAND, CMD_DELETE, 0);
        } else if (!IconKey(hWnd, lpWin, (UINT)wParam)) {
            Result = ServeDefault(&Serve, Message, wParam, lParam);
        }
        break;
    case WM_CHAR:
        if (!IconChar(hWnd, lpWin, (unsigned)wParam, (DWORD)GetMessageTime()))
            Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_KEYUP:
        if (wParam == VK_CONTROL) {
            CopyFile = 0;
            if (DragMouse == 1 && MoveIcon == 1)
                SetCursor(DragCursor());
        } else {
            Result = ServeDefault(&Serve, Message, wParam, lParam);
        }
        break;
    case WM_COMMAND:
        Result = Command(hWnd, lpWin, GET_WM_COMMAND_ID(wParam, lParam));
        break;
    case WM_MOVE: {
        RECT Client;
        GetClientRect(hWnd, &Client);
        KeepPlace(hWnd, lpWin, Client.right - Client.left, Client.bottom - Client.top);
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    }
    case WM_SIZE:
        KeepPlace(hWnd, lpWin, LOWORD(lParam), HIWORD(lParam));
        SetFolderTitle(hWnd, lpWin, LOWORD(lParam), wParam == SIZE_MINIMIZED);
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
            lpWin->ScrollPos = 1;
            ShowStatusBar(lpWin, 1);
            UpdateScrollBar(lpWin);
        } else if (wParam == SIZE_MINIMIZED) {
            ShowStatusBar(lpWin, 0);
        }
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_ACTIVATE:
        if (GET_WM_ACTIVATE_STATE(wParam, lParam) != WA_INACTIVE)
            Activate(lpWin, hWnd);
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_PAINT:
        if (IsIconic(hWnd) || lpWin->Type == WIN_DROP) {
            Result = ServeDefault(&Serve, Message, wParam, lParam);
            break;
        }
        UpdateScrollBar(lpWin);
        PlaceIcons(lpWin);
        ShowIcons(lpWin);
        SelectIcon(lpWin, 0, SEL_REDRAW);
        break;
    case WM_ERASEBKGND:
        PostMessage(hWnd, WM_PAINT, 0, 0);
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        if (!IconWheel(lpWin, GET_WHEEL_DELTA_WPARAM(wParam)))
            Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_VSCROLL:
        Scroll(lpWin, GET_WM_VSCROLL_CODE(wParam, lParam), GET_WM_VSCROLL_POS(wParam, lParam));
        break;
    case WM_HELPFAILED:
        /* The help program started but could not show the manual. */
        ShowMessage("Could not execute help.", "Error", MB_OK | MB_ICONEXCLAMATION);
        break;
    case WM_TIMER:
        /* The drive window's once-a-second tick, and the ticks posted after file operations:
         * the refresh after file changes. */
        if (lpWin->Type == WIN_DISK && wParam == OWN_CHANGES_DONE)
            ShowOwnChanges();
        else if (lpWin->Type == WIN_DISK)
            FileChangeTick();
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_ENDSESSION:
        /* The session ends without destroying windows: the status bar (a button, with state
         * of its own) goes first. */
        if (wParam && lpWin->Type == WIN_FOLDER)
            ShowStatusBar(lpWin, 0);
        if (wParam && lpWin->Type == WIN_DISK)
            EndSteps();
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    case WM_CLOSE:
        Result = Close(hWnd, lpWin, &Serve);
        break;
    case WM_DESTROY:
        Result = Destroy(hWnd, lpWin, &Serve);
        break;
    case WM_SYSCOMMAND:
        Result = SystemCommand(hWnd, wParam, lParam, &Serve);
        break;
    case WM_QUERYENDSESSION:
        /* The session ends once a running copy, move or delete has stopped. */
        if (lpWin->Type == WIN_DISK && DeferUntilIdle(hWnd, WM_QUERYENDSESSION, 0, 0))
            Result = 0;
        else
            Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    default:
        Result = ServeDefault(&Serve, Message, wParam, lParam);
        break;
    }

    if (!Serve.Released)
        UnlockWindow(hWnd);
    /* A drag holds the busy count while icons are being dragged. */
    if (MoveIcon && !DragHeld) {
        DragHeld = TRUE;
        BeginBusy(BUSY_DRAG);
    } else if (!MoveIcon && DragHeld) {
        DragHeld = FALSE;
        EndBusy(BUSY_DRAG);
    }
    return Result;
}
