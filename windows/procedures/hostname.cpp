/* Host names at a glance: when the pointer rests on an icon of a folder window for a second and
 * the item's host name is not its 8.3 name, the host name shows in a quick label beside the
 * pointer, in the look of the DeskFiles' quick labels; it goes when the pointer moves on.
 *
 * One label exists at a time. The window procedure hands every message to HostNameMessage
 * first, which follows the pointer from icon to icon and removes the label on presses, keys,
 * scrolling, deactivation and the window's end. While a label shows, its timer keeps checking
 * that the pointer is still on the icon, since moves over other windows never reach this one. */
#include <string.h>

#include <dos.h>
#include <dos_host_name.h>

#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

#define HOSTNAME_TIMER    501
#define HOSTNAME_DELAY_MS 1000   /* the rest before the label shows */
#define HOSTNAME_CHECK_MS 200    /* how often a shown label checks the pointer */

#define LABEL_BACK RGB(255, 255, 92)

static HWND  HoverWnd;           /* the folder window the pointer rests in, or 0 */
static LONG  HoverIcon = -1;     /* the icon it rests on */
static HWND  hHostLabel;         /* the label, 0 when none shows */
static ATOM  HostLabelWin;
static char  HostLabelText[260];

static LRESULT CALLBACK HOSTLABELPROC(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam)
{
    switch (Message) {
    case WM_PAINT: {
        PAINTSTRUCT Paint;
        RECT Client;
        HDC hDC = BeginPaint(hWnd, &Paint);
        HBRUSH hBack = CreateSolidBrush(LABEL_BACK);

        GetClientRect(hWnd, &Client);
        FillRect(hDC, &Client, hBack);
        DeleteObject(hBack);
        SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
        SetTextColor(hDC, RGB(0, 0, 0));
        SetBkColor(hDC, LABEL_BACK);
        SetBkMode(hDC, OPAQUE);
        DrawText(hDC, HostLabelText, -1, &Client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        EndPaint(hWnd, &Paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;   /* the paint fills it */
    case WM_WINDOWPOSCHANGING:
        /* Always on top of the windows it labels. */
        if (lParam)
            ((WINDOWPOS FAR *)lParam)->hwndInsertAfter = 0;
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        HideHostName();
        return 0;
    }
    return DefWindowProc(hWnd, Message, wParam, lParam);
}

/* HideHostName: removes the label, if one shows. */
void HideHostName(void)
{
    HWND hLabel = hHostLabel;

    hHostLabel = 0;
    if (hLabel && IsWindow(hLabel))
        DestroyWindow(hLabel);
}

/* Stops following the pointer: no label, no timer. */
static void Forget(void)
{
    HideHostName();
    if (HoverWnd && IsWindow(HoverWnd))
        KillTimer(HoverWnd, HOSTNAME_TIMER);
    HoverWnd = 0;
    HoverIcon = -1;
}

/* Shows the label with the text at the pointer: 15 pixels to its right, or left of it with a
 * gap of 5 pixels where the desktop's right edge would cut it; kept above the bottom edge. */
static void ShowHostName(LPCSTR Text, POINT Pointer)
{
    WNDCLASS Known;
    RECT Desk;
    HDC hDC;
    DWORD Extent;
    int w, h, x, y;

    strncpy(HostLabelText, Text, sizeof(HostLabelText) - 1);
    HostLabelText[sizeof(HostLabelText) - 1] = '\0';
    /* Registered when the session has no such class yet (a new desktop registers anew). */
    if (!HostLabelWin || !GetClassInfo(hInst, "Host Name Label", &Known)) {
        WNDCLASS Class;
        memset(&Class, 0, sizeof(Class));
        Class.lpfnWndProc = HOSTLABELPROC;
        Class.hInstance = hInst;
        Class.lpszClassName = "Host Name Label";
        HostLabelWin = RegisterClass(&Class);
        if (!HostLabelWin)
            return;
    }
    hDC = GetDC(0);
    SelectObject(hDC, GetStockObject(ANSI_VAR_FONT));
    Extent = GetTextExtent(hDC, HostLabelText, (int)strlen(HostLabelText));
    ReleaseDC(0, hDC);
    w = LOWORD(Extent);
    h = HIWORD(Extent);
    GetClientRect(GetDesktopWindow(), &Desk);
    x = Pointer.x + w + 15 > Desk.right ? Pointer.x - (w + 5) : Pointer.x + 15;
    y = Pointer.y + h > Desk.bottom ? Desk.bottom - h : Pointer.y;
    /* The window's text is the label's too, though no caption shows it. */
    if (hHostLabel && IsWindow(hHostLabel)) {
        SetWindowText(hHostLabel, HostLabelText);
        MoveWindow(hHostLabel, x, y, w, h, TRUE);
        return;
    }
    hHostLabel = CreateWindow("Host Name Label", HostLabelText, WS_POPUP, x, y, w, h, 0, 0, hInst, NULL);
    if (!hHostLabel)
        return;
    ShowWindow(hHostLabel, SW_SHOWNA);
    UpdateWindow(hHostLabel);
}

/* The host name behind icon n when it is not the icon's own name but for letter case (or, for a
 * name code page 1252 cannot show, the alias that stands for it), into a buffer of Size bytes;
 * FALSE when there is none to show. */
static BOOL IconHostName(LPWindowMem lpWin, LONG IconNum, LPSTR Buffer, unsigned Size)
{
    HGLOBAL hIcon = GetIconHandle(lpWin, IconNum);
    LPIconRecord lpIcon = hIcon ? (LPIconRecord)GlobalLock(hIcon) : NULL;
    char Path[150];
    BOOL Differs = FALSE;

    if (!lpIcon)
        return FALSE;
    if (strcmp(lpIcon->Name, "..") != 0 && strlen(lpIcon->Path) + strlen(lpIcon->Name) < sizeof(Path)) {
        strcpy(Path, lpIcon->Path);
        strcat(Path, lpIcon->Name);
        int Known = dos_host_name(Path, Buffer, Size);
        if (Known == 0) {
            char Folded[260];
            strncpy(Folded, Buffer, sizeof(Folded) - 1);
            Folded[sizeof(Folded) - 1] = '\0';
            strlwr(Folded);
            Differs = strcmp(Folded, lpIcon->Name) != 0;
        } else if (Known == 1) {
            Differs = TRUE;   /* a name the code page cannot show: its alias stands for it */
        }
    }
    GlobalUnlock(hIcon);
    return Differs;
}

/* The icon of the folder window under the pointer, or -1. */
static LONG IconAtPointer(HWND hWnd, LPWindowMem lpWin, POINT *lpPointer)
{
    POINT Client;

    GetCursorPos(lpPointer);
    if (WindowFromPoint(*lpPointer) != hWnd)
        return -1;
    Client = *lpPointer;
    ScreenToClient(hWnd, &Client);
    return GetSelectedIcon(lpWin, MAKELPARAM(Client.x, Client.y));
}

static void CALLBACK HostNameTimer(HWND hWnd, UINT Message, UINT Id, DWORD Time)
{
    LPWindowMem lpWin;
    POINT Pointer;
    char Name[260];
    BOOL Rests;

    (void)Message;
    (void)Id;
    (void)Time;
    if (hWnd != HoverWnd || HoverIcon < 0 || DragMouse || !(lpWin = LockWindow(hWnd))) {
        KillTimer(hWnd, HOSTNAME_TIMER);
        return;
    }
    Rests = IconAtPointer(hWnd, lpWin, &Pointer) == HoverIcon;
    if (Rests && !hHostLabel) {
        if (IconHostName(lpWin, HoverIcon, Name, sizeof(Name))) {
            ShowHostName(Name, Pointer);
            SetTimer(hWnd, HOSTNAME_TIMER, HOSTNAME_CHECK_MS, HostNameTimer);
        } else {
            KillTimer(hWnd, HOSTNAME_TIMER);
        }
    }
    UnlockWindow(hWnd);
    if (!Rests)
        Forget();
}

/* HostNameMessage: looks at every message of a folder window before its procedure serves it. */
void HostNameMessage(HWND hWnd, LPWindowMem lpWin, UINT Message, WPARAM wParam, LPARAM lParam)
{
    LONG IconNum = -1;

    switch (Message) {
    case WM_MOUSEMOVE:
        if (lpWin->Type == WIN_FOLDER && !DragMouse
            && !(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
            IconNum = GetSelectedIcon(lpWin, lParam);
        if (hWnd == HoverWnd && IconNum == HoverIcon)
            return;
        Forget();
        if (IconNum >= 0) {
            HoverWnd = hWnd;
            HoverIcon = IconNum;
            SetTimer(hWnd, HOSTNAME_TIMER, HOSTNAME_DELAY_MS, HostNameTimer);
        }
        return;
    case WM_ACTIVATE:
        if (GET_WM_ACTIVATE_STATE(wParam, lParam) != WA_INACTIVE)
            return;
        break;
    case WM_NCMOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_SIZE:
    case WM_MOVE:
    case WM_CLOSE:
    case WM_DESTROY:
        break;
    default:
        return;
    }
    if (hWnd == HoverWnd || hHostLabel)
        Forget();
}
