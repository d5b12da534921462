// One table of message names and one of style names, for the trace and for test failures.
#include <cstdio>

#include "user/wm.h"

namespace tolvar::user {

namespace {

// Turns message numbers and style words into readable text with two constant tables and linear
// searches. message_name takes the first table entry that matches and falls back to an offset from
// WM_USER or to hexadecimal. style_names removes each bit it has named from its copy of the style,
// so that what is left at the end can be shown as a number. The functions keep no state between
// calls and return strings of their own.
struct named { UINT value; const char* name; };

// The order matters only if two entries share a value, as the first match wins. WM_USER has no
// entry because message_name deals with it and the values above it by arithmetic.
const named messages[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETREDRAW, "WM_SETREDRAW"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUERYENDSESSION, "WM_QUERYENDSESSION"},
    {WM_QUIT, "WM_QUIT"},
    {WM_QUERYOPEN, "WM_QUERYOPEN"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"},
    {WM_ENDSESSION, "WM_ENDSESSION"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_CTLCOLOR, "WM_CTLCOLOR"},
    {WM_WININICHANGE, "WM_WININICHANGE"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_FONTCHANGE, "WM_FONTCHANGE"},
    {WM_TIMECHANGE, "WM_TIMECHANGE"},
    {WM_CANCELMODE, "WM_CANCELMODE"},
    {WM_SETCURSOR, "WM_SETCURSOR"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_PAINTICON, "WM_PAINTICON"},
    {WM_ICONERASEBKGND, "WM_ICONERASEBKGND"},
    {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"},
    {WM_DRAWITEM, "WM_DRAWITEM"},
    {WM_MEASUREITEM, "WM_MEASUREITEM"},
    {WM_DELETEITEM, "WM_DELETEITEM"},
    {WM_VKEYTOITEM, "WM_VKEYTOITEM"},
    {WM_CHARTOITEM, "WM_CHARTOITEM"},
    {WM_SETFONT, "WM_SETFONT"},
    {WM_GETFONT, "WM_GETFONT"},
    {WM_QUERYDRAGICON, "WM_QUERYDRAGICON"},
    {WM_COMPAREITEM, "WM_COMPAREITEM"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCHITTEST, "WM_NCHITTEST"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_GETDLGCODE, "WM_GETDLGCODE"},
    {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
    {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
    {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
    {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
    {WM_NCRBUTTONDOWN, "WM_NCRBUTTONDOWN"},
    {WM_NCRBUTTONUP, "WM_NCRBUTTONUP"},
    {WM_NCRBUTTONDBLCLK, "WM_NCRBUTTONDBLCLK"},
    {WM_NCMBUTTONDOWN, "WM_NCMBUTTONDOWN"},
    {WM_NCMBUTTONUP, "WM_NCMBUTTONUP"},
    {WM_NCMBUTTONDBLCLK, "WM_NCMBUTTONDBLCLK"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_DEADCHAR, "WM_DEADCHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_SYSCHAR, "WM_SYSCHAR"},
    {WM_SYSDEADCHAR, "WM_SYSDEADCHAR"},
    {WM_INITDIALOG, "WM_INITDIALOG"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_TIMER, "WM_TIMER"},
    {WM_HSCROLL, "WM_HSCROLL"},
    {WM_VSCROLL, "WM_VSCROLL"},
    {WM_INITMENU, "WM_INITMENU"},
    {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
    {WM_MENUSELECT, "WM_MENUSELECT"},
    {WM_MENUCHAR, "WM_MENUCHAR"},
    {WM_ENTERIDLE, "WM_ENTERIDLE"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
    {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
    {WM_MBUTTONUP, "WM_MBUTTONUP"},
    {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
    {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
    {WM_ENTERMENULOOP, "WM_ENTERMENULOOP"},
    {WM_EXITMENULOOP, "WM_EXITMENULOOP"},
    {WM_DROPFILES, "WM_DROPFILES"},
    {WM_CUT, "WM_CUT"},
    {WM_COPY, "WM_COPY"},
    {WM_PASTE, "WM_PASTE"},
    {WM_CLEAR, "WM_CLEAR"},
    {WM_UNDO, "WM_UNDO"},
};

// The order here is the order of the names in the output. Each entry is a single bit; WS_CAPTION
// is two bits together and is tested in style_names instead. WS_MINIMIZEBOX and WS_MAXIMIZEBOX
// have the same values as WS_GROUP and WS_TABSTOP, so a control with a tab stop is shown with
// WS_MAXIMIZEBOX.
const named styles[] = {
    {static_cast<UINT>(WS_POPUP), "WS_POPUP"},
    {static_cast<UINT>(WS_CHILD), "WS_CHILD"},
    {static_cast<UINT>(WS_MINIMIZE), "WS_MINIMIZE"},
    {static_cast<UINT>(WS_VISIBLE), "WS_VISIBLE"},
    {static_cast<UINT>(WS_DISABLED), "WS_DISABLED"},
    {static_cast<UINT>(WS_CLIPSIBLINGS), "WS_CLIPSIBLINGS"},
    {static_cast<UINT>(WS_CLIPCHILDREN), "WS_CLIPCHILDREN"},
    {static_cast<UINT>(WS_MAXIMIZE), "WS_MAXIMIZE"},
    {static_cast<UINT>(WS_BORDER), "WS_BORDER"},
    {static_cast<UINT>(WS_DLGFRAME), "WS_DLGFRAME"},
    {static_cast<UINT>(WS_VSCROLL), "WS_VSCROLL"},
    {static_cast<UINT>(WS_HSCROLL), "WS_HSCROLL"},
    {static_cast<UINT>(WS_SYSMENU), "WS_SYSMENU"},
    {static_cast<UINT>(WS_THICKFRAME), "WS_THICKFRAME"},
    {static_cast<UINT>(WS_MINIMIZEBOX), "WS_MINIMIZEBOX"},
    {static_cast<UINT>(WS_MAXIMIZEBOX), "WS_MAXIMIZEBOX"},
};

} // namespace

// Gives a text for any number, so callers need no check of their own: a table name, "WM_USER", an
// offset from it, or hexadecimal.
std::string message_name(UINT msg)
{
    for (const named& n : messages)
        if (n.value == msg)
            return n.name;
    // The longest text is "WM_USER+" with ten digits and the closing zero, 19 characters.
    char text[32];
    if (msg == WM_USER)
        return "WM_USER";
    // With WM_USER at 0x0400, the message 0x0405 becomes "WM_USER+5", while an unlisted 0x03FF
    // becomes "0x03FF".
    if (msg > WM_USER)
        std::snprintf(text, sizeof text, "WM_USER+%u", msg - WM_USER);
    else
        std::snprintf(text, sizeof text, "0x%04X", msg);
    // The return copies the local buffer into a std::string, so nothing points at the buffer
    // afterwards.
    return text;
}

// "WS_POPUP|WS_VISIBLE"; the caption bits show as WS_CAPTION when both are set.
std::string style_names(DWORD style)
{
    std::string out;
    // Puts the separator before every name but the first, so the result has no bar at either end.
    auto add = [&](const char* name) {
        if (!out.empty())
            out += '|';
        out += name;
    };
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain test for non-zero would also
    // accept a window with just one of them.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        add("WS_CAPTION");
        // Without this the table would add WS_DLGFRAME and WS_BORDER after WS_CAPTION.
        style &= ~WS_CAPTION;
    }
    for (const named& n : styles)
        if (style & n.value) {
            add(n.name);
            style &= ~n.value;
        }
    // Bits without a name, such as the class-specific low ones, end up here: 0x90000001 gives
    // "WS_POPUP|WS_VISIBLE|0x1".
    if (style) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(style));
        add(text);
    }
    // WS_OVERLAPPED is zero and has no bit to test, so it stands for a style in which nothing was
    // set.
    return out.empty() ? "WS_OVERLAPPED" : out;
}

} // namespace tolvar::user
