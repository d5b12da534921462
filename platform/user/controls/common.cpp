// The controls' shared pieces: class registration, colours from the parent, notifications,
// fonts, and the small drawing helpers of the Windows 3.1 look.
#include "user/controls/controls.h"

#include <map>

#include "user/dialog.h"
#include "user/scroll_parts.h"

namespace tolvar::user::controls {

namespace {

std::map<HWND, HFONT>& fonts()
{
    static std::map<HWND, HFONT> table;
    return table;
}

} // namespace

void register_classes()
{
    static bool done = false;
    if (done && find_class("BUTTON", 0))
        return;
    done = true;
    int extra = static_cast<int>(sizeof(void*));
    add_system_class("BUTTON", button_proc, CS_DBLCLKS | CS_PARENTDC, extra);
    add_system_class("EDIT", edit_proc, CS_DBLCLKS, extra);
    add_system_class("STATIC", static_proc, CS_PARENTDC, extra);
    add_system_class("SCROLLBAR", scrollbar_proc, CS_DBLCLKS, extra);
    add_system_class("COMBOBOX", combobox_proc, CS_DBLCLKS, extra);
    add_system_class("COMBOLBOX", listbox_proc, CS_DBLCLKS | CS_SAVEBITS, extra);
}

LRESULT default_control_proc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETFONT:
        return font_of(control);
    case WM_SETFONT:
        set_font(control, static_cast<HFONT>(wParam));
        if (lParam)
            InvalidateRect(control, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProc(control, msg, wParam, lParam);
    }
}

LRESULT focus_or_enable_changed(HWND control, UINT msg, WORD notification)
{
    InvalidateRect(control, nullptr, FALSE);
    if (msg == WM_SETFOCUS)
        dialog_control_focused(control);
    if (notification && msg != WM_ENABLE)
        notify(control, notification);
    return 0;
}

DWORD style_of(HWND hwnd)
{
    window* w = find(hwnd);
    return w ? w->style : 0;
}

bool has_focus(HWND hwnd) { return hwnd && GetFocus() == hwnd; }

HBRUSH parent_colours(HWND control, HDC dc)
{
    HWND parent = GetParent(control);
    LRESULT r = parent ? SendMessage(parent, WM_CTLCOLOR, static_cast<WPARAM>(dc), static_cast<LPARAM>(control))
                       : DefWindowProc(control, WM_CTLCOLOR, static_cast<WPARAM>(dc), static_cast<LPARAM>(control));
    HBRUSH brush = static_cast<HBRUSH>(r);
    return brush ? brush : sys_color_brush(COLOR_WINDOW);
}

void notify(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(control), code), static_cast<LPARAM>(control));
}

HFONT font_of(HWND control)
{
    auto it = fonts().find(control);
    if (it != fonts().end() && it->second)
        return it->second;
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void set_font(HWND control, HFONT font) { fonts()[control] = font; }
void forget_font(HWND control) { fonts().erase(control); }

std::string text_of(HWND control)
{
    window* w = find(control);
    return w ? w->title : std::string();
}

void fill(HDC dc, const RECT& r, int colour) { fill_system_colour(dc, r, colour); }

void fill_colour(HDC dc, const RECT& r, COLORREF colour)
{
    if (rect_empty(r))
        return;
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void frame(HDC dc, const RECT& r, int colour)
{
    if (!rect_empty(r))
        FrameRect(dc, &r, sys_color_brush(colour));
}

void focus_rect(HDC dc, const RECT& r)
{
    if (rect_empty(r))
        return;
    // Inverted as the display inverts (on a palette display its index: light grey becomes
    // dark grey).
    auto invert = [&](int x, int y) { PatBlt(dc, x, y, 1, 1, DSTINVERT); };
    for (int x = r.left; x < r.right; ++x) {
        if (((x - r.left) & 1) == 0) {
            invert(x, r.top);
            if (r.bottom - 1 > r.top)
                invert(x, r.bottom - 1);
        }
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (((y - r.top) & 1) == 0) {
            invert(r.left, y);
            if (r.right - 1 > r.left)
                invert(r.right - 1, y);
        }
    }
}

void gray_text(HDC dc, const char* text, RECT r, UINT format)
{
    COLORREF old = SetTextColor(dc, sys_color(COLOR_GRAYTEXT));
    DrawText(dc, text, -1, &r, format);
    SetTextColor(dc, old);
}

} // namespace tolvar::user::controls

/* DrawFocusRect: the dotted rectangle that marks the focus, drawn by inverting; drawing it
 * again takes it away. */
void WINAPI DrawFocusRect(HDC hdc, LPCRECT lprc)
{
    if (lprc)
        tolvar::user::controls::focus_rect(hdc, *lprc);
}
