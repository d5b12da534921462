/* USER: classes, windows, messages, input, timers, painting, scroll bars.
 *
 * Our own declarations of the USER subset. Constants keep their Windows 3.1 values. Message
 * parameters follow the packing of win/types.h: WM_COMMAND, WM_HSCROLL, WM_VSCROLL, WM_CTLCOLOR,
 * WM_ACTIVATE and WM_PARENTNOTIFY carry their handle in lParam (the portable crackers below read
 * them); every other message keeps its Windows 3.1 meaning. Window and class words and longs
 * take and give pointer-sized values, so handles and procedures fit. */
#ifndef TOLVAR_WIN_USER_H
#define TOLVAR_WIN_USER_H

#include "win/types.h"

/* The program names its own window procedure WNDPROC, so the type has another name here. */
typedef LRESULT (CALLBACK *WNDPROCFN)(HWND, UINT, WPARAM, LPARAM);
/* Windows carries a timer procedure's address in lParam of WM_TIMER and DispatchMessage calls it,
   so it does not run while the program dispatches no messages. */
typedef void (CALLBACK *TIMERPROC)(HWND, UINT, UINT, DWORD);

typedef struct tagWNDCLASS {
    UINT      style;
    WNDPROCFN lpfnWndProc;
    int       cbClsExtra;
    int       cbWndExtra;
    HINSTANCE hInstance;
    HICON     hIcon;
    HCURSOR   hCursor;
    /* Either a brush handle or a system colour number plus one: COLOR_WINDOW (5) is passed as 6.
       The one is added because COLOR_SCROLLBAR is 0, which would otherwise mean no brush. */
    HBRUSH    hbrBackground;
    LPCSTR    lpszMenuName;
    LPCSTR    lpszClassName;
} WNDCLASS, *PWNDCLASS, *LPWNDCLASS;

typedef struct tagMSG {
    HWND   hwnd;
    UINT   message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD  time;
    POINT  pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagPAINTSTRUCT {
    HDC  hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int  x, y, cx, cy;
    UINT flags;
} WINDOWPOS, *PWINDOWPOS, *LPWINDOWPOS;

typedef struct tagCREATESTRUCT {
    /* The lpvParam of CreateWindow arrives here. WM_NCCREATE and WM_CREATE carry the structure in
       lParam, which is how a window procedure gets its per-window data before CreateWindow
       returns. */
    LPVOID    lpCreateParams;
    HINSTANCE hInstance;
    HMENU     hMenu;
    HWND      hwndParent;
    /* Height comes before width and y before x, the reverse of CreateWindow's arguments; a
       positional initialiser must follow this order. */
    int       cy, cx, y, x;
    /* Signed, unlike the dwStyle it comes from: WS_POPUP makes it negative. Test bits with &
       instead of comparing the whole value. */
    LONG      style;
    LPCSTR    lpszName;
    LPCSTR    lpszClass;
    DWORD     dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

typedef struct tagNCCALCSIZE_PARAMS {
    /* When wParam of WM_NCCALCSIZE is nonzero, rgrc[0] comes in as the new window rectangle and
       goes out as the new client rectangle; [1] and [2] come in as the old window and client
       rectangles. When it is zero, lParam points to a single RECT, which the same address also
       fits because the array is first. */
    RECT        rgrc[3];
    LPWINDOWPOS lppos;
} NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

/* Messages. */
#define WM_NULL              0x0000
#define WM_CREATE            0x0001
/* Sent while the child windows still exist. WM_NCDESTROY comes last, after they are gone, so it is
   the place to free data that other messages use. */
#define WM_DESTROY           0x0002
#define WM_MOVE              0x0003
#define WM_SIZE              0x0005
#define WM_ACTIVATE          0x0006
#define WM_SETFOCUS          0x0007
#define WM_KILLFOCUS         0x0008
#define WM_ENABLE            0x000A
#define WM_SETREDRAW         0x000B
#define WM_SETTEXT           0x000C
#define WM_GETTEXT           0x000D
#define WM_GETTEXTLENGTH     0x000E
/* Comes back as long as part of the window is invalid. A handler that skips BeginPaint and
   EndPaint, or ValidateRect, and does not call DefWindowProc gets it without end. */
#define WM_PAINT             0x000F
#define WM_CLOSE             0x0010
#define WM_QUERYENDSESSION   0x0011
#define WM_QUIT              0x0012
#define WM_QUERYOPEN         0x0013
#define WM_ERASEBKGND        0x0014
#define WM_SYSCOLORCHANGE    0x0015
#define WM_ENDSESSION        0x0016
#define WM_SHOWWINDOW        0x0018
#define WM_CTLCOLOR          0x0019
#define WM_WININICHANGE      0x001A
#define WM_ACTIVATEAPP       0x001C
#define WM_FONTCHANGE        0x001D
#define WM_TIMECHANGE        0x001E
#define WM_CANCELMODE        0x001F
#define WM_SETCURSOR         0x0020
#define WM_MOUSEACTIVATE     0x0021
#define WM_CHILDACTIVATE     0x0022
/* For a window with a sizing border this can arrive before WM_NCCREATE, so a handler must cope
   with per-window data that is not set yet. */
#define WM_GETMINMAXINFO     0x0024
#define WM_PAINTICON         0x0026
#define WM_ICONERASEBKGND    0x0027
/* Moves the focus in a dialog and updates the default button's border, which a bare SetFocus
   leaves as it was. */
#define WM_NEXTDLGCTL        0x0028
#define WM_DRAWITEM          0x002B
#define WM_MEASUREITEM       0x002C
#define WM_DELETEITEM        0x002D
#define WM_VKEYTOITEM        0x002E
#define WM_CHARTOITEM        0x002F
#define WM_SETFONT           0x0030
#define WM_GETFONT           0x0031
#define WM_QUERYDRAGICON     0x0037
#define WM_COMPAREITEM       0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED  0x0047
#define WM_NCCREATE          0x0081
#define WM_NCDESTROY         0x0082
#define WM_NCCALCSIZE        0x0083
#define WM_NCHITTEST         0x0084
#define WM_NCPAINT           0x0085
#define WM_NCACTIVATE        0x0086
#define WM_GETDLGCODE        0x0087
#define WM_NCMOUSEMOVE       0x00A0
#define WM_NCLBUTTONDOWN     0x00A1
#define WM_NCLBUTTONUP       0x00A2
#define WM_NCLBUTTONDBLCLK   0x00A3
#define WM_NCRBUTTONDOWN     0x00A4
#define WM_NCRBUTTONUP       0x00A5
#define WM_NCRBUTTONDBLCLK   0x00A6
#define WM_NCMBUTTONDOWN     0x00A7
#define WM_NCMBUTTONUP       0x00A8
#define WM_NCMBUTTONDBLCLK   0x00A9
#define WM_KEYFIRST          0x0100
#define WM_KEYDOWN           0x0100
#define WM_KEYUP             0x0101
#define WM_CHAR              0x0102
#define WM_DEADCHAR          0x0103
#define WM_SYSKEYDOWN        0x0104
#define WM_SYSKEYUP          0x0105
#define WM_SYSCHAR           0x0106
#define WM_SYSDEADCHAR       0x0107
#define WM_KEYLAST           0x0108
#define WM_INITDIALOG        0x0110
#define WM_COMMAND           0x0111
#define WM_SYSCOMMAND        0x0112
#define WM_TIMER             0x0113
#define WM_HSCROLL           0x0114
#define WM_VSCROLL           0x0115
#define WM_INITMENU          0x0116
#define WM_INITMENUPOPUP     0x0117
#define WM_MENUSELECT        0x011F
#define WM_MENUCHAR          0x0120
#define WM_ENTERIDLE         0x0121
#define WM_MOUSEFIRST        0x0200
#define WM_MOUSEMOVE         0x0200
#define WM_LBUTTONDOWN       0x0201
#define WM_LBUTTONUP         0x0202
#define WM_LBUTTONDBLCLK     0x0203
#define WM_RBUTTONDOWN       0x0204
#define WM_RBUTTONUP         0x0205
#define WM_RBUTTONDBLCLK     0x0206
#define WM_MBUTTONDOWN       0x0207
#define WM_MBUTTONUP         0x0208
#define WM_MBUTTONDBLCLK     0x0209
/* WM_MOUSEWHEEL (0x020A) lies outside the WM_MOUSEFIRST to WM_MOUSELAST range, so a GetMessage or
   PeekMessage filter on that range does not fetch it. */
#define WM_MOUSELAST         0x0209
/* The wheel (a later Windows message, kept with its number): the high word of wParam is the
 * signed distance, WHEEL_DELTA a notch away from the user, the low word the MK_ keys; lParam
 * the pointer in screen coordinates. It goes to the window under the pointer. */
#define WM_MOUSEWHEEL        0x020A
#define WHEEL_DELTA          120
/* The cast to short restores the sign that HIWORD drops: a notch towards the user is 0xFF88, which
   reads as 65416 without the cast and -120 with it. */
#define GET_WHEEL_DELTA_WPARAM(wp) ((short)HIWORD(wp))
#define WM_PARENTNOTIFY      0x0210
#define WM_ENTERMENULOOP     0x0211
#define WM_EXITMENULOOP      0x0212
#define WM_DROPFILES         0x0233
#define WM_CUT               0x0300
#define WM_COPY              0x0301
#define WM_PASTE             0x0302
#define WM_CLEAR             0x0303
#define WM_UNDO              0x0304
#define WM_USER              0x0400

/* Window styles. */
#define WS_OVERLAPPED    0x00000000L
#define WS_POPUP         0x80000000L
#define WS_CHILD         0x40000000L
#define WS_MINIMIZE      0x20000000L
#define WS_VISIBLE       0x10000000L
#define WS_DISABLED      0x08000000L
#define WS_CLIPSIBLINGS  0x04000000L
#define WS_CLIPCHILDREN  0x02000000L
#define WS_MAXIMIZE      0x01000000L
/* WS_BORDER and WS_DLGFRAME together. Testing style & WS_CAPTION for nonzero also matches a plain
   border; compare the masked value with WS_CAPTION. */
#define WS_CAPTION       0x00C00000L
#define WS_BORDER        0x00800000L
#define WS_DLGFRAME      0x00400000L
#define WS_VSCROLL       0x00200000L
#define WS_HSCROLL       0x00100000L
#define WS_SYSMENU       0x00080000L
#define WS_THICKFRAME    0x00040000L
#define WS_GROUP         0x00020000L
#define WS_TABSTOP       0x00010000L
/* This bit and the next are also WS_GROUP and WS_TABSTOP. They mean group and tab stop on a child
   control, minimise and maximise box on a captioned window. */
#define WS_MINIMIZEBOX   0x00020000L
#define WS_MAXIMIZEBOX   0x00010000L
#define WS_TILED         WS_OVERLAPPED
#define WS_ICONIC        WS_MINIMIZE
#define WS_SIZEBOX       WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW   (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW   WS_CHILD
#define WS_TILEDWINDOW   WS_OVERLAPPEDWINDOW

#define WS_EX_DLGMODALFRAME  0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST        0x00000008L
#define WS_EX_ACCEPTFILES    0x00000010L
#define WS_EX_TRANSPARENT    0x00000020L

/* Class styles. */
#define CS_VREDRAW         0x0001
#define CS_HREDRAW         0x0002
#define CS_KEYCVTWINDOW    0x0004
/* Without this class style a second click arrives as another WM_LBUTTONDOWN and WM_LBUTTONDBLCLK
   is not sent. */
#define CS_DBLCLKS         0x0008
#define CS_OWNDC           0x0020
#define CS_CLASSDC         0x0040
#define CS_PARENTDC        0x0080
#define CS_NOKEYCVT        0x0100
#define CS_NOCLOSE         0x0200
#define CS_SAVEBITS        0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS     0x4000

/* With an int wider than 16 bits this is +32768, not the -32768 of Windows 3.1. Compare with the
   macro; a test for a negative number would miss it. */
#define CW_USEDEFAULT ((int)0x8000)

/* ShowWindow. */
#define SW_HIDE            0
#define SW_SHOWNORMAL      1
#define SW_NORMAL          1
#define SW_SHOWMINIMIZED   2
#define SW_SHOWMAXIMIZED   3
#define SW_MAXIMIZE        3
#define SW_SHOWNOACTIVATE  4
#define SW_SHOW            5
#define SW_MINIMIZE        6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA          8
#define SW_RESTORE         9

/* SetWindowPos. */
#define SWP_NOSIZE         0x0001
#define SWP_NOMOVE         0x0002
#define SWP_NOZORDER       0x0004
#define SWP_NOREDRAW       0x0008
#define SWP_NOACTIVATE     0x0010
/* Makes the frame be recalculated. After changing border styles with SetWindowLong, pass it with
   SWP_NOSIZE, SWP_NOMOVE and SWP_NOZORDER, 0x0027 together, so that the place, size and order
   arguments are ignored. */
#define SWP_FRAMECHANGED   0x0020
#define SWP_DRAWFRAME      SWP_FRAMECHANGED
#define SWP_SHOWWINDOW     0x0040
#define SWP_HIDEWINDOW     0x0080
#define SWP_NOCOPYBITS     0x0100
#define SWP_NOOWNERZORDER  0x0200
#define SWP_NOREPOSITION   SWP_NOOWNERZORDER

#define HWND_TOP       ((HWND)0)
#define HWND_BOTTOM    ((HWND)1)
/* A special value for hwndInsertAfter. HWND is an unsigned number, so this is 0xFFFFFFFF and
   HWND_NOTOPMOST is 0xFFFFFFFE; neither may be taken for a window. */
#define HWND_TOPMOST   ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_DESKTOP   ((HWND)0)

/* WM_SIZE, WM_ACTIVATE, WM_MOUSEACTIVATE, WM_SHOWWINDOW. */
#define SIZE_RESTORED  0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW   3
#define SIZE_MAXHIDE   4
#define SIZENORMAL     SIZE_RESTORED
#define SIZEICONIC     SIZE_MINIMIZED
#define SIZEFULLSCREEN SIZE_MAXIMIZED
#define WA_INACTIVE    0
#define WA_ACTIVE      1
#define WA_CLICKACTIVE 2
#define MA_ACTIVATE         1
#define MA_ACTIVATEANDEAT   2
#define MA_NOACTIVATE       3
/* These four are lParam values of WM_SHOWWINDOW, not ShowWindow commands, though the prefix and
   numbers overlap: 1 is also SW_SHOWNORMAL. lParam is 0 when ShowWindow caused the message. */
#define SW_PARENTCLOSING 1
#define SW_OTHERZOOM     2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM   4

/* Hit-test codes. */
#define HTERROR       (-2)
/* Returned from WM_NCHITTEST to pass the point on to a window beneath. This and HTERROR are
   negative, so a hit code taken with LOWORD needs a cast to short before it is compared. */
#define HTTRANSPARENT (-1)
#define HTNOWHERE     0
#define HTCLIENT      1
#define HTCAPTION     2
#define HTSYSMENU     3
#define HTGROWBOX     4
#define HTSIZE        HTGROWBOX
#define HTMENU        5
#define HTHSCROLL     6
#define HTVSCROLL     7
#define HTMINBUTTON   8
#define HTREDUCE      HTMINBUTTON
#define HTMAXBUTTON   9
#define HTZOOM        HTMAXBUTTON
/* HTLEFT to HTBOTTOMRIGHT run without a gap from 10 to 17, so one range test finds a sizing edge
   or corner. */
#define HTLEFT        10
#define HTRIGHT       11
#define HTTOP         12
#define HTTOPLEFT     13
#define HTTOPRIGHT    14
#define HTBOTTOM      15
#define HTBOTTOMLEFT  16
#define HTBOTTOMRIGHT 17
#define HTBORDER      18

/* System commands (the low four bits are the system's own). */
#define SC_SIZE       0xF000
/* Compare wParam & 0xFFF0, not wParam itself: a drag of the caption arrives as 0xF012, which masks
   to 0xF010, SC_MOVE. */
#define SC_MOVE       0xF010
#define SC_MINIMIZE   0xF020
#define SC_ICON       SC_MINIMIZE
#define SC_MAXIMIZE   0xF030
#define SC_ZOOM       SC_MAXIMIZE
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE      0xF060
#define SC_VSCROLL    0xF070
#define SC_HSCROLL    0xF080
#define SC_MOUSEMENU  0xF090
#define SC_KEYMENU    0xF100
#define SC_ARRANGE    0xF110
#define SC_RESTORE    0xF120
#define SC_TASKLIST   0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY     0xF150

/* The key-state word of mouse messages. */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT   0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

/* Virtual keys (letters and digits are their upper-case ASCII codes). */
#define VK_LBUTTON  0x01
#define VK_RBUTTON  0x02
#define VK_CANCEL   0x03
#define VK_MBUTTON  0x04
#define VK_BACK     0x08
#define VK_TAB      0x09
#define VK_CLEAR    0x0C
#define VK_RETURN   0x0D
#define VK_SHIFT    0x10
#define VK_CONTROL  0x11
#define VK_MENU     0x12
#define VK_PAUSE    0x13
#define VK_CAPITAL  0x14
#define VK_ESCAPE   0x1B
#define VK_SPACE    0x20
#define VK_PRIOR    0x21
#define VK_NEXT     0x22
#define VK_END      0x23
#define VK_HOME     0x24
#define VK_LEFT     0x25
#define VK_UP       0x26
#define VK_RIGHT    0x27
#define VK_DOWN     0x28
#define VK_SELECT   0x29
#define VK_PRINT    0x2A
#define VK_EXECUTE  0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT   0x2D
#define VK_DELETE   0x2E
#define VK_HELP     0x2F
#define VK_NUMPAD0  0x60
#define VK_NUMPAD9  0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD      0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL  0x6E
#define VK_DIVIDE   0x6F
#define VK_F1       0x70
#define VK_F2       0x71
#define VK_F3       0x72
#define VK_F4       0x73
#define VK_F5       0x74
#define VK_F6       0x75
#define VK_F7       0x76
#define VK_F8       0x77
#define VK_F9       0x78
#define VK_F10      0x79
#define VK_F11      0x7A
#define VK_F12      0x7B
#define VK_NUMLOCK  0x90
#define VK_SCROLL   0x91

/* System metrics. */
#define SM_CXSCREEN        0
#define SM_CYSCREEN        1
#define SM_CXVSCROLL       2
#define SM_CYHSCROLL       3
#define SM_CYCAPTION       4
#define SM_CXBORDER        5
#define SM_CYBORDER        6
#define SM_CXDLGFRAME      7
#define SM_CYDLGFRAME      8
#define SM_CYVTHUMB        9
#define SM_CXHTHUMB        10
#define SM_CXICON          11
#define SM_CYICON          12
#define SM_CXCURSOR        13
#define SM_CYCURSOR        14
#define SM_CYMENU          15
#define SM_CXFULLSCREEN    16
#define SM_CYFULLSCREEN    17
#define SM_CYKANJIWINDOW   18
#define SM_MOUSEPRESENT    19
#define SM_CYVSCROLL       20
#define SM_CXHSCROLL       21
#define SM_DEBUG           22
#define SM_SWAPBUTTON      23
#define SM_CXMIN           28
#define SM_CYMIN           29
#define SM_CXSIZE          30
#define SM_CYSIZE          31
#define SM_CXFRAME         32
#define SM_CYFRAME         33
#define SM_CXMINTRACK      34
#define SM_CYMINTRACK      35
#define SM_CXDOUBLECLK     36
#define SM_CYDOUBLECLK     37
#define SM_CXICONSPACING   38
#define SM_CYICONSPACING   39
#define SM_MENUDROPALIGNMENT 40
#define SM_PENWINDOWS      41
#define SM_DBCSENABLED     42
/* One past the last index, so indexes satisfy 0 <= nIndex < 43; 24 to 27 have no name here. */
#define SM_CMETRICS        43

/* System colours. */
#define COLOR_SCROLLBAR           0
#define COLOR_BACKGROUND          1
#define COLOR_ACTIVECAPTION       2
#define COLOR_INACTIVECAPTION     3
#define COLOR_MENU                4
#define COLOR_WINDOW              5
#define COLOR_WINDOWFRAME         6
#define COLOR_MENUTEXT            7
#define COLOR_WINDOWTEXT          8
#define COLOR_CAPTIONTEXT         9
#define COLOR_ACTIVEBORDER        10
#define COLOR_INACTIVEBORDER      11
#define COLOR_APPWORKSPACE        12
#define COLOR_HIGHLIGHT           13
#define COLOR_HIGHLIGHTTEXT       14
#define COLOR_BTNFACE             15
#define COLOR_BTNSHADOW           16
#define COLOR_GRAYTEXT            17
#define COLOR_BTNTEXT             18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT        20

/* RedrawWindow. */
#define RDW_INVALIDATE      0x0001
#define RDW_INTERNALPAINT   0x0002
#define RDW_ERASE           0x0004
#define RDW_VALIDATE        0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE         0x0020
#define RDW_NOCHILDREN      0x0040
#define RDW_ALLCHILDREN     0x0080
/* Sends WM_PAINT before RedrawWindow returns; without it the painting waits for the message loop. */
#define RDW_UPDATENOW       0x0100
#define RDW_ERASENOW        0x0200
#define RDW_FRAME           0x0400
#define RDW_NOFRAME         0x0800

/* Scroll bars. */
#define SB_HORZ          0
#define SB_VERT          1
/* Here the hwnd argument is the scroll-bar control itself; with SB_HORZ and SB_VERT it is the
   window that has the bar on its edge. */
#define SB_CTL           2
#define SB_BOTH          3
#define SB_LINEUP        0
#define SB_LINELEFT      0
#define SB_LINEDOWN      1
#define SB_LINERIGHT     1
#define SB_PAGEUP        2
#define SB_PAGELEFT      2
#define SB_PAGEDOWN      3
#define SB_PAGERIGHT     3
/* This code and SB_THUMBTRACK carry a position in the high word. It is 16 bits wide and unsigned
   through GET_WM_VSCROLL_POS, so -5 reads as 65531; cast to short when the range goes below zero. */
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK    5
#define SB_TOP           6
#define SB_LEFT          6
#define SB_BOTTOM        7
#define SB_RIGHT         7
#define SB_ENDSCROLL     8

/* PeekMessage. */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE   0x0001
#define PM_NOYIELD  0x0002

/* Window words and longs, class words and longs. */
#define GWL_WNDPROC    (-4)
#define GWW_HINSTANCE  (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID         (-12)
#define GWL_STYLE      (-16)
#define GWL_EXSTYLE    (-20)
#define GCW_HBRBACKGROUND (-10)
/* Class and window offsets are separate sets with overlapping numbers: -12 is the cursor for
   GetClassWord and the control identifier for GetWindowWord. A constant used with the wrong
   function still compiles. */
#define GCW_HCURSOR       (-12)
#define GCW_HICON         (-14)
#define GCW_HMODULE       (-16)
#define GCW_CBWNDEXTRA    (-18)
#define GCW_CBCLSEXTRA    (-20)
#define GCL_WNDPROC       (-24)
#define GCW_STYLE         (-26)
#define GCW_ATOM          (-32)

/* GetWindow. */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST  1
#define GW_HWNDNEXT  2
#define GW_HWNDPREV  3
#define GW_OWNER     4
#define GW_CHILD     5

/* Portable message crackers (handles travel in lParam, see above). */
#define GET_WM_COMMAND_ID(wp, lp)    LOWORD(wp)
#define GET_WM_COMMAND_CMD(wp, lp)   HIWORD(wp)
#define GET_WM_COMMAND_HWND(wp, lp)  ((HWND)(lp))
/* Expands to two arguments, wParam and lParam, for use inside a SendMessage or PostMessage call.
   Identifier 100 with EN_CHANGE packs to 0x03000064. The window comes second here but last in the
   scroll and activate forms. */
#define GET_WM_COMMAND_MPS(id, hwnd, cmd) (WPARAM)MAKELONG(id, cmd), (LPARAM)(hwnd)
#define GET_WM_VSCROLL_CODE(wp, lp)  LOWORD(wp)
#define GET_WM_VSCROLL_POS(wp, lp)   HIWORD(wp)
#define GET_WM_VSCROLL_HWND(wp, lp)  ((HWND)(lp))
#define GET_WM_VSCROLL_MPS(code, pos, hwnd) (WPARAM)MAKELONG(code, pos), (LPARAM)(hwnd)
#define GET_WM_HSCROLL_CODE(wp, lp)  LOWORD(wp)
#define GET_WM_HSCROLL_POS(wp, lp)   HIWORD(wp)
#define GET_WM_HSCROLL_HWND(wp, lp)  ((HWND)(lp))
#define GET_WM_HSCROLL_MPS(code, pos, hwnd) (WPARAM)MAKELONG(code, pos), (LPARAM)(hwnd)
#define GET_WM_ACTIVATE_STATE(wp, lp)      LOWORD(wp)
#define GET_WM_ACTIVATE_FMINIMIZED(wp, lp) ((BOOL)HIWORD(wp))
#define GET_WM_ACTIVATE_HWND(wp, lp)       ((HWND)(lp))
#define GET_WM_ACTIVATE_MPS(s, fmin, hwnd) (WPARAM)MAKELONG(s, fmin), (LPARAM)(hwnd)
#define GET_WM_CTLCOLOR_HDC(wp, lp, msg)   ((HDC)(wp))
#define GET_WM_CTLCOLOR_HWND(wp, lp, msg)  ((HWND)(lp))
#define GET_WM_PARENTNOTIFY_MSG(wp, lp)    LOWORD(wp)
#define GET_WM_PARENTNOTIFY_ID(wp, lp)     HIWORD(wp)
#define GET_WM_PARENTNOTIFY_HWNDCHILD(wp, lp) ((HWND)(lp))

/* Classes. */
ATOM    WINAPI RegisterClass(const WNDCLASS* lpWndClass);
BOOL    WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance);
/* To build a class on an existing one, fetch it here, then set lpszClassName and hInstance before
   RegisterClass, and keep the old lpfnWndProc for CallWindowProc. */
BOOL    WINAPI GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, LPWNDCLASS lpWndClass);
int     WINAPI GetClassName(HWND hwnd, LPSTR lpszClassName, int cchClassName);
LRESULT WINAPI GetClassWord(HWND hwnd, int nIndex);
LRESULT WINAPI SetClassWord(HWND hwnd, int nIndex, LPARAM wNewWord);
LRESULT WINAPI GetClassLong(HWND hwnd, int nIndex);
LRESULT WINAPI SetClassLong(HWND hwnd, int nIndex, LPARAM lNewLong);

/* Windows. */
HWND    WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                            int nWidth, int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                            void* lpvParam);
/* The window procedure runs during this call, with WM_NCCREATE and WM_CREATE among its messages,
   before the caller has the handle. For a WS_CHILD window hmenu is the control identifier, not a
   menu. */
HWND    WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                              DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hwndParent,
                              HMENU hmenu, HINSTANCE hinst, void* lpvParam);
BOOL    WINAPI DestroyWindow(HWND hwnd);
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* Used by a subclassing procedure to hand on what it does not treat: the first argument is the
   value SetWindowLong returned for GWL_WNDPROC. A pointer-sized LRESULT holds that address without
   loss, but needs a cast back to WNDPROCFN. */
LRESULT WINAPI CallWindowProc(WNDPROCFN lpPrevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProc(FARPROC lpPrevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL    WINAPI IsWindow(HWND hwnd);
BOOL    WINAPI IsWindowVisible(HWND hwnd);
BOOL    WINAPI IsWindowEnabled(HWND hwnd);
BOOL    WINAPI EnableWindow(HWND hwnd, BOOL fEnable);
BOOL    WINAPI IsIconic(HWND hwnd);
BOOL    WINAPI IsZoomed(HWND hwnd);
BOOL    WINAPI IsChild(HWND hwndParent, HWND hwnd);
HWND    WINAPI GetParent(HWND hwnd);
HWND    WINAPI GetDesktopWindow(void);
HWND    WINAPI GetTopWindow(HWND hwnd);
HWND    WINAPI GetWindow(HWND hwnd, UINT fuRel);
HWND    WINAPI GetNextWindow(HWND hwnd, UINT fuRel);
HWND    WINAPI FindWindow(LPCSTR lpszClass, LPCSTR lpszTitle);
HWND    WINAPI WindowFromPoint(POINT pt);
HWND    WINAPI ChildWindowFromPoint(HWND hwndParent, POINT pt);
int     WINAPI GetDlgCtrlID(HWND hwnd);
int     WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax);
/* The length leaves out the terminating zero, so a buffer for GetWindowText needs one byte more. */
int     WINAPI GetWindowTextLength(HWND hwnd);
void    WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz);
LRESULT WINAPI GetWindowWord(HWND hwnd, int nOffset);
LRESULT WINAPI SetWindowWord(HWND hwnd, int nOffset, LPARAM nVal);
LRESULT WINAPI GetWindowLong(HWND hwnd, int nOffset);
LRESULT WINAPI SetWindowLong(HWND hwnd, int nOffset, LPARAM nVal);

/* Place, size, Z-order and show state. */
BOOL    WINAPI SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT fuFlags);
BOOL    WINAPI MoveWindow(HWND hwnd, int nLeft, int nTop, int nWidth, int nHeight, BOOL fRepaint);
/* Returns whether the window was visible before, not whether the call succeeded. */
BOOL    WINAPI ShowWindow(HWND hwnd, int nCmdShow);
BOOL    WINAPI BringWindowToTop(HWND hwnd);
/* Minimises the window; DestroyWindow is the call that ends it. */
void    WINAPI CloseWindow(HWND hwnd);
BOOL    WINAPI OpenIcon(HWND hwnd);
void    WINAPI GetWindowRect(HWND hwnd, LPRECT lprc);
/* Left and top come back as 0, so right and bottom are the width and height. GetWindowRect gives
   screen coordinates instead. */
void    WINAPI GetClientRect(HWND hwnd, LPRECT lprc);
void    WINAPI ClientToScreen(HWND hwnd, LPPOINT lppt);
void    WINAPI ScreenToClient(HWND hwnd, LPPOINT lppt);
void    WINAPI AdjustWindowRect(LPRECT lprc, DWORD dwStyle, BOOL fMenu);
void    WINAPI AdjustWindowRectEx(LPRECT lprc, DWORD dwStyle, BOOL fMenu, DWORD dwExStyle);

/* Messages and the queue. */
LRESULT WINAPI SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* Returns before the message is handled, so a pointer in lParam must stay valid until then; the
   address of a local variable suits SendMessage, which waits. */
BOOL    WINAPI PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* Returns 0 on WM_QUIT, which ends the usual loop. PeekMessage returns nonzero for WM_QUIT as for
   other messages, so a loop built on it has to check for that message. */
BOOL    WINAPI GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax);
BOOL    WINAPI PeekMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax, UINT fuRemove);
BOOL    WINAPI TranslateMessage(const MSG* lpmsg);
LRESULT WINAPI DispatchMessage(const MSG* lpmsg);
void    WINAPI PostQuitMessage(int nExitCode);
void    WINAPI WaitMessage(void);
DWORD   WINAPI GetMessagePos(void);
LONG    WINAPI GetMessageTime(void);
BOOL    WINAPI InSendMessage(void);

/* Timers. */
UINT    WINAPI SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc);
/* Pass the window and identifier given to SetTimer. When that window was 0, the identifier to use
   is the one SetTimer returned. */
BOOL    WINAPI KillTimer(HWND hwnd, UINT idTimer);

/* Focus, activation, capture and input state. */
HWND    WINAPI SetFocus(HWND hwnd);
HWND    WINAPI GetFocus(void);
HWND    WINAPI SetActiveWindow(HWND hwnd);
HWND    WINAPI GetActiveWindow(void);
HWND    WINAPI SetCapture(HWND hwnd);
void    WINAPI ReleaseCapture(void);
HWND    WINAPI GetCapture(void);
/* Gives the state as of the message being handled, while GetAsyncKeyState gives it as of now. Bit
   0x8000 means down; bit 0x0001 means toggled, for keys like VK_CAPITAL. */
int     WINAPI GetKeyState(int vkey);
int     WINAPI GetAsyncKeyState(int vkey);
UINT    WINAPI GetDoubleClickTime(void);
void    WINAPI SetDoubleClickTime(UINT uInterval);
void    WINAPI MessageBeep(UINT uAlert);

/* Cursors. */
HCURSOR WINAPI SetCursor(HCURSOR hcur);
HCURSOR WINAPI GetCursor(void);
void    WINAPI GetCursorPos(LPPOINT lppt);
void    WINAPI SetCursorPos(int x, int y);
/* Keeps a count, not a flag: two calls with FALSE need two with TRUE before the cursor is back. */
int     WINAPI ShowCursor(BOOL fShow);

/* Window scroll bars. */
int     WINAPI SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRedraw);
int     WINAPI GetScrollPos(HWND hwnd, int fnBar);
/* Equal nMin and nMax hide a window's standard scroll bar. */
void    WINAPI SetScrollRange(HWND hwnd, int fnBar, int nMin, int nMax, BOOL fRedraw);
void    WINAPI GetScrollRange(HWND hwnd, int fnBar, LPINT lpnMinPos, LPINT lpnMaxPos);
void    WINAPI ShowScrollBar(HWND hwnd, int fnBar, BOOL fShow);

/* Painting. */
void    WINAPI InvalidateRect(HWND hwnd, LPCRECT lprc, BOOL fErase);
void    WINAPI ValidateRect(HWND hwnd, LPCRECT lprc);
/* Call it before BeginPaint, which validates the region and leaves an empty rectangle to report. */
BOOL    WINAPI GetUpdateRect(HWND hwnd, LPRECT lprc, BOOL fErase);
void    WINAPI UpdateWindow(HWND hwnd);
BOOL    WINAPI RedrawWindow(HWND hwnd, LPCRECT lprcUpdate, HRGN hrgnUpdate, UINT fuRedraw);
HDC     WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps);
void    WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* lpps);
HDC     WINAPI GetDC(HWND hwnd);
HDC     WINAPI GetWindowDC(HWND hwnd);
/* Pairs with GetDC and GetWindowDC; a context from BeginPaint goes back through EndPaint instead. */
int     WINAPI ReleaseDC(HWND hwnd, HDC hdc);

/* System metrics and colours. */
int      WINAPI GetSystemMetrics(int nIndex);
COLORREF WINAPI GetSysColor(int nIndex);
void     WINAPI SetSysColors(int cDspElements, const int* lpnDspElements, const COLORREF* lpdwRgbValues);

/* Rectangles. */
void    WINAPI SetRect(LPRECT lprc, int nLeft, int nTop, int nRight, int nBottom);
void    WINAPI SetRectEmpty(LPRECT lprc);
void    WINAPI CopyRect(LPRECT lprcDst, LPCRECT lprcSrc);
/* Moves all four sides, so the width grows by twice xAmt: {10, 10, 20, 20} with 2 and 3 becomes
   {8, 7, 22, 23}. Negative amounts shrink it. */
void    WINAPI InflateRect(LPRECT lprc, int xAmt, int yAmt);
void    WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
/* Returns 0 and empties lprcDst when there is no overlap. Rectangles that merely touch do not
   overlap: right edge 10 against left edge 10 gives none. */
BOOL    WINAPI IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
BOOL    WINAPI UnionRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);
BOOL    WINAPI IsRectEmpty(LPCRECT lprc);
BOOL    WINAPI EqualRect(LPCRECT lprc1, LPCRECT lprc2);
/* Left and top edges are inside, right and bottom are not: in {0, 0, 10, 10} the point (0, 0)
   counts and (10, 5) does not. */
BOOL    WINAPI PtInRect(LPCRECT lprc, POINT pt);

#endif
