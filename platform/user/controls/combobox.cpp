// COMBOBOX with CBS_DROPDOWNLIST: a field showing the chosen item and a button that drops the
// list below it (COMBOLBOX, a pop-up that never takes the activation). The mouse and the
// keyboard choose (arrows, Home, End, Page Up and Down, a letter; F4 or Alt+Down drops the
// list, Enter and Escape close it); each change the user makes is told to the parent as
// CBN_SELCHANGE (1). The template's height is the height with the list dropped.
#include <algorithm>
#include <cctype>
#include <strings.h>

#include "user/controls/combo.h"
#include "user/controls/controls.h"
#include "user/dialog.h"

namespace tolvar::user::controls {

int item_height(HWND combo)
{
    HDC dc = GetDC(combo);
    HGDIOBJ old = SelectObject(dc, font_of(combo));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(combo, dc);
    return std::max(tm.tmHeight, 1);
}

int visible_rows(HWND combo, const combo_state& s)
{
    int rows = std::max((s.list_height - 2) / item_height(combo), 1);
    return std::min<int>(rows, std::max<int>(static_cast<int>(s.items.size()), 1));
}

namespace {

int field_height(HWND combo) { return item_height(combo) + 8; }

void sync_title(HWND h, const combo_state& s)
{
    if (window* w = find(h))
        w->title = (s.sel >= 0 && static_cast<size_t>(s.sel) < s.items.size()) ? s.items[static_cast<size_t>(s.sel)] : "";
}

void keep_top(HWND h, combo_state& s)
{
    int rows = visible_rows(h, s);
    int count = static_cast<int>(s.items.size());
    int focus = s.hot >= 0 ? s.hot : s.sel;
    if (focus >= 0) {
        if (focus < s.top)
            s.top = focus;
        if (focus >= s.top + rows)
            s.top = focus - rows + 1;
    }
    s.top = std::max(0, std::min(s.top, std::max(0, count - rows)));
    if (s.list) {
        SetScrollRange(s.list, SB_VERT, 0, std::max(0, count - rows), FALSE);
        SetScrollPos(s.list, SB_VERT, s.top, TRUE);
        InvalidateRect(s.list, nullptr, FALSE);
    }
}

void select(HWND h, combo_state& s, int index, bool by_user)
{
    if (index < -1 || index >= static_cast<int>(s.items.size()))
        return;
    bool change = index != s.sel;
    s.sel = index;
    s.hot = index;
    sync_title(h, s);
    keep_top(h, s);
    InvalidateRect(h, nullptr, FALSE);
    if (change && by_user)
        notify(h, CBN_SELCHANGE);
}

void close_list(HWND h, combo_state& s)
{
    if (!s.list)
        return;
    HWND list = s.list;
    s.list = 0;
    if (GetCapture() == h)
        ReleaseCapture();
    DestroyWindow(list);
    InvalidateRect(h, nullptr, FALSE);
    notify(h, CBN_CLOSEUP);
}

void drop_list(HWND h, combo_state& s)
{
    if (s.list)
        return;
    notify(h, CBN_DROPDOWN);
    if (!IsWindow(h))
        return;
    RECT r;
    GetWindowRect(h, &r);
    int rows = visible_rows(h, s);
    int height = rows * item_height(h) + 2;
    int top = r.bottom;
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    if (top + height > screen.bottom)
        top = r.top - height;
    HWND owner = GetParent(h);
    DWORD style = WS_POPUP | WS_BORDER | (static_cast<int>(s.items.size()) > rows ? WS_VSCROLL : 0);
    s.list = CreateWindowEx(WS_EX_TOPMOST, "COMBOLBOX", "", style, r.left, top, r.right - r.left, height, owner, 0, 0, nullptr);
    if (!s.list)
        return;
    auto* ls = state_of<list_state>(s.list);
    if (ls)
        ls->combo = h;
    s.hot = s.sel;
    keep_top(h, s);
    ShowWindow(s.list, SW_SHOWNA);
    SetCapture(h);
}

int row_at(HWND h, const combo_state& s, POINT screen)
{
    window* lw = find(s.list);
    if (!lw || !point_in(lw->client, screen))
        return -1;
    int row = (screen.y - lw->client.top) / item_height(h) + s.top;
    return row < static_cast<int>(s.items.size()) ? row : -1;
}

int find_prefix(const combo_state& s, int after, const char* text, bool exact)
{
    if (!text)
        return CB_ERR;
    int n = static_cast<int>(s.items.size());
    size_t len = std::strlen(text);
    for (int k = 1; k <= n; ++k) {
        int i = (after + k + n) % n;
        const std::string& it = s.items[static_cast<size_t>(i)];
        if (exact ? strcasecmp(it.c_str(), text) == 0 : strncasecmp(it.c_str(), text, len) == 0)
            return i;
    }
    return CB_ERR;
}

int insert(combo_state& s, int at, const char* text)
{
    std::string t = text ? text : "";
    if (at < 0 || at > static_cast<int>(s.items.size()))
        at = static_cast<int>(s.items.size());
    if (s.sorted && at == static_cast<int>(s.items.size())) {
        at = 0;
        while (at < static_cast<int>(s.items.size()) && strcasecmp(s.items[static_cast<size_t>(at)].c_str(), t.c_str()) <= 0)
            ++at;
    }
    s.items.insert(s.items.begin() + at, t);
    s.data.insert(s.data.begin() + at, 0);
    if (s.sel >= at)
        ++s.sel;
    return at;
}

void paint_arrow_button(HDC dc, const RECT& b)
{
    fill(dc, b, COLOR_BTNFACE);
    fill(dc, RECT{b.left, b.top, b.right - 1, b.top + 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{b.left, b.top, b.left + 1, b.bottom - 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{b.left, b.bottom - 2, b.right, b.bottom}, COLOR_BTNSHADOW);
    fill(dc, RECT{b.right - 2, b.top, b.right, b.bottom}, COLOR_BTNSHADOW);
    // A down arrow over a bar.
    int cx = (b.left + b.right) / 2 - 1, cy = (b.top + b.bottom) / 2 - 3;
    for (int i = 0; i < 4; ++i)
        fill(dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, COLOR_BTNTEXT);
    fill(dc, RECT{cx - 3, cy + 5, cx + 4, cy + 6}, COLOR_BTNTEXT);
}

void paint(HWND h)
{
    PAINTSTRUCT ps;
    HGDIOBJ old;
    HBRUSH background;
    combo_state* s = begin_control_paint<combo_state>(h, ps, old, background);
    if (!s)
        return;
    HDC dc = ps.hdc;
    RECT r;
    GetClientRect(h, &r);
    int bw = GetSystemMetrics(SM_CXVSCROLL);
    frame(dc, r, COLOR_WINDOWFRAME);
    RECT field{1, 1, r.right - bw, r.bottom - 1};
    FillRect(dc, &field, background);
    fill(dc, RECT{field.right, 1, field.right + 1, r.bottom - 1}, COLOR_WINDOWFRAME);
    paint_arrow_button(dc, RECT{field.right + 1, 1, r.right - 1, r.bottom - 1});
    if (s->sel >= 0 && static_cast<size_t>(s->sel) < s->items.size()) {
        RECT t{field.left + 2, field.top + 2, field.right - 2, field.bottom - 2};
        bool focused = has_focus(h) && !s->list;
        SetBkMode(dc, TRANSPARENT);
        const std::string& text = s->items[static_cast<size_t>(s->sel)];
        if (focused) {
            fill(dc, t, COLOR_HIGHLIGHT);
            SetTextColor(dc, sys_color(COLOR_HIGHLIGHTTEXT));
        }
        RECT tt{t.left + 1, t.top, t.right, t.bottom};
        if (IsWindowEnabled(h))
            DrawText(dc, text.c_str(), -1, &tt, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        else
            gray_text(dc, text.c_str(), tt, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (focused)
            focus_rect(dc, t);
    } else if (has_focus(h) && !s->list) {
        focus_rect(dc, RECT{field.left + 2, field.top + 2, field.right - 2, field.bottom - 2});
    }
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

void key(HWND h, combo_state& s, WPARAM vk)
{
    int n = static_cast<int>(s.items.size());
    int rows = visible_rows(h, s);
    int at = s.sel;
    switch (vk) {
    case VK_UP:    at = std::max(at - 1, 0); break;
    case VK_DOWN:  at = std::min(at + 1, n - 1); break;
    case VK_HOME:  at = 0; break;
    case VK_END:   at = n - 1; break;
    case VK_PRIOR: at = std::max(at - (rows - 1), 0); break;
    case VK_NEXT:  at = std::min(at + (rows - 1), n - 1); break;
    case VK_F4:
        if (s.list)
            close_list(h, s);
        else
            drop_list(h, s);
        return;
    case VK_RETURN:
    case VK_ESCAPE:
        close_list(h, s);
        return;
    default:
        return;
    }
    if (n > 0)
        select(h, s, at, true);
}

} // namespace

LRESULT CALLBACK combobox_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    combo_state* s = state_of<combo_state>(h);
    switch (msg) {
    case WM_NCCREATE:
        set_state(h, new combo_state);
        if ((s = state_of<combo_state>(h)))
            s->sorted = style_of(h) & CBS_SORT;
        return DefWindowProc(h, msg, wParam, lParam);
    case WM_CREATE:
        if (s) {
            RECT r;
            GetWindowRect(h, &r);
            s->list_height = r.bottom - r.top;
        }
        return 0;
    case WM_SETFONT:
        set_font(h, static_cast<HFONT>(wParam));
        if (s && !s->sized) {
            // The closed field's height follows the font; the rest is the list's.
            s->sized = true;
            RECT r;
            GetWindowRect(h, &r);
            int field = field_height(h);
            s->list_height = std::max<int>(s->list_height - field, item_height(h) + 2);
            SetWindowPos(h, 0, 0, 0, r.right - r.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (lParam)
            InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_NCDESTROY:
        if (s && s->list && IsWindow(s->list))
            DestroyWindow(s->list);
        drop_state<combo_state>(h);
        forget_font(h);
        return 0;
    case WM_PAINT:
        paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s && s->list ? DLGC_WANTMESSAGE : 0);
    case WM_SETTEXT:
        return CB_ERR;
    case WM_ENABLE:
        return focus_or_enable_changed(h, msg);
    case WM_SETFOCUS:
        return focus_or_enable_changed(h, msg, CBN_SETFOCUS);
    case WM_KILLFOCUS:
        if (s)
            close_list(h, *s);
        return focus_or_enable_changed(h, msg, CBN_KILLFOCUS);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!s)
            return 0;
        POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        ClientToScreen(h, &p);
        if (s->list) {
            window* lw = find(s->list);
            if (lw && point_in(lw->rect, p) && !point_in(lw->client, p)) {
                // The list's scroll bar, while the mouse belongs to the combo box.
                SendMessage(s->list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(p.x, p.y));
                if ((s = state_of<combo_state>(h)) && s->list)
                    SetCapture(h);
                return 0;
            }
            int row = row_at(h, *s, p);
            if (row < 0)
                close_list(h, *s);
            return 0;
        }
        if (GetFocus() != h)
            SetFocus(h);
        if ((s = state_of<combo_state>(h)))
            drop_list(h, *s);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s && s->list) {
            POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            ClientToScreen(h, &p);
            int row = row_at(h, *s, p);
            if (row >= 0 && row != s->hot) {
                s->hot = row;
                InvalidateRect(s->list, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s && s->list) {
            POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            ClientToScreen(h, &p);
            int row = row_at(h, *s, p);
            if (row >= 0) {
                close_list(h, *s);
                if ((s = state_of<combo_state>(h)))
                    select(h, *s, row, true);
            }
        }
        return 0;
    case WM_KEYDOWN:
        if (s)
            key(h, *s, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        if (s && (wParam == VK_DOWN || wParam == VK_UP)) {
            if (s->list)
                close_list(h, *s);
            else
                drop_list(h, *s);
            return 0;
        }
        return DefWindowProc(h, msg, wParam, lParam);
    case WM_CHAR:
        if (s && wParam > ' ') {
            char prefix[2] = {static_cast<char>(wParam), 0};
            int at = find_prefix(*s, s->sel, prefix, false);
            if (at >= 0)
                select(h, *s, at, true);
        }
        return 0;
    case CB_ADDSTRING:
        if (!s)
            return CB_ERR;
        return insert(*s, -1, reinterpret_cast<const char*>(lParam));
    case CB_INSERTSTRING:
        if (!s)
            return CB_ERR;
        {
            bool was_sorted = s->sorted;
            s->sorted = false;
            int at = insert(*s, static_cast<int>(static_cast<int32_t>(wParam)), reinterpret_cast<const char*>(lParam));
            s->sorted = was_sorted;
            return at;
        }
    case CB_DELETESTRING: {
        int i = static_cast<int>(static_cast<int32_t>(wParam));
        if (!s || i < 0 || i >= static_cast<int>(s->items.size()))
            return CB_ERR;
        s->items.erase(s->items.begin() + i);
        s->data.erase(s->data.begin() + i);
        if (s->sel == i)
            s->sel = -1;
        else if (s->sel > i)
            --s->sel;
        sync_title(h, *s);
        InvalidateRect(h, nullptr, FALSE);
        return static_cast<LRESULT>(s->items.size());
    }
    case CB_RESETCONTENT:
        if (s) {
            s->items.clear();
            s->data.clear();
            s->sel = s->hot = -1;
            s->top = 0;
            sync_title(h, *s);
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    case CB_GETCOUNT:
        return s ? static_cast<LRESULT>(s->items.size()) : 0;
    case CB_GETCURSEL:
        return s ? s->sel : CB_ERR;
    case CB_SETCURSEL: {
        int i = static_cast<int>(static_cast<int32_t>(wParam));
        if (!s)
            return CB_ERR;
        if (i < 0 || i >= static_cast<int>(s->items.size())) {
            select(h, *s, -1, false);
            return CB_ERR;
        }
        select(h, *s, i, false);
        return i;
    }
    case CB_GETLBTEXT: {
        int i = static_cast<int>(static_cast<int32_t>(wParam));
        if (!s || i < 0 || i >= static_cast<int>(s->items.size()) || !lParam)
            return CB_ERR;
        const std::string& t = s->items[static_cast<size_t>(i)];
        std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN: {
        int i = static_cast<int>(static_cast<int32_t>(wParam));
        if (!s || i < 0 || i >= static_cast<int>(s->items.size()))
            return CB_ERR;
        return static_cast<LRESULT>(s->items[static_cast<size_t>(i)].size());
    }
    case CB_FINDSTRING:
        return s ? find_prefix(*s, static_cast<int>(static_cast<int32_t>(wParam)), reinterpret_cast<const char*>(lParam), false) : CB_ERR;
    case CB_SELECTSTRING: {
        if (!s)
            return CB_ERR;
        int at = find_prefix(*s, static_cast<int>(static_cast<int32_t>(wParam)), reinterpret_cast<const char*>(lParam), false);
        if (at >= 0)
            select(h, *s, at, false);
        return at;
    }
    case CB_SHOWDROPDOWN:
        if (s) {
            if (wParam)
                drop_list(h, *s);
            else
                close_list(h, *s);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s && s->list;
    case CB_GETITEMDATA: {
        int i = static_cast<int>(static_cast<int32_t>(wParam));
        if (!s || i < 0 || i >= static_cast<int>(s->data.size()))
            return CB_ERR;
        return s->data[static_cast<size_t>(i)];
    }
    case CB_SETITEMDATA: {
        int i = static_cast<int>(static_cast<int32_t>(wParam));
        if (!s || i < 0 || i >= static_cast<int>(s->data.size()))
            return CB_ERR;
        s->data[static_cast<size_t>(i)] = lParam;
        return TRUE;
    }
    default:
        return default_control_proc(h, msg, wParam, lParam);
    }
}

} // namespace tolvar::user::controls
