// Pop-up menus on the screen: the menu window in the Windows 3.1 look (System font, a black
// border, a shadow to the right and below, the chosen item in the highlight colours) and the
// modal loop that tracks the mouse and the keyboard while it is open.
//
// The loop reads raw input itself, as the move loop does, so every press and key reaches
// the menu whichever window lies under the pointer; paints and timers of other windows are
// still dispatched while it waits.
#include <cctype>

#include "host/trace.h"
#include "user/event_loop.h"
#include "user/input.h"
#include "user/menu.h"
#include "user/mnemonic.h"
#include "user/modal.h"
#include "user/wm.h"

namespace tolvar::user {

bool take_raw_mouse(POINT& pos, UINT& message, UINT& mk);

namespace {

constexpr int shadow = 2;     // the shadow's width, right and below
constexpr int border = 1;

struct tracking {
    HMENU hmenu = 0;
    HWND popup = 0;
    int hot = -1;
    std::vector<RECT> rows;   // client coordinates, one per item
    int text_left = 0;
    int key_left = 0;         // left edge of the column of key names after a tab
    int key_right = 0;
};

tracking* current = nullptr;

HFONT menu_font() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

std::string before_tab(const std::string& s) { return s.substr(0, s.find('\t')); }
std::string after_tab(const std::string& s)
{
    size_t t = s.find('\t');
    return t == std::string::npos ? std::string() : s.substr(t + 1);
}

std::string without_prefixes(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

bool selectable(const menu_item& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

SIZE layout(tracking& t, const menu& m)
{
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, menu_font());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int row_h = tm.tmHeight + 2;
    int sep_h = row_h / 2;
    int check_w = tm.tmAveCharWidth * 2;
    int widest = 0, widest_key = 0;
    for (const menu_item& it : m.items) {
        if (it.flags & MF_SEPARATOR)
            continue;
        RECT r{0, 0, 0, 0};
        std::string label = before_tab(it.text);
        DrawText(dc, label.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        widest = std::max<int>(widest, r.right);
        std::string key = after_tab(it.text);
        if (!key.empty()) {
            RECT k{0, 0, 0, 0};
            DrawText(dc, key.c_str(), -1, &k, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            widest_key = std::max<int>(widest_key, k.right);
        }
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    t.text_left = border + check_w;
    int width = t.text_left + widest + (widest_key ? tm.tmAveCharWidth * 2 + widest_key : 0) + check_w + border;
    t.key_right = width - border - check_w;
    t.key_left = t.key_right - widest_key;
    int y = border;
    t.rows.clear();
    for (const menu_item& it : m.items) {
        int h = (it.flags & MF_SEPARATOR) ? sep_h : row_h;
        t.rows.push_back(RECT{border, y, width - border, y + h});
        y += h;
    }
    if (m.items.empty())
        y += row_h / 2;
    return SIZE{width + shadow, y + border + shadow};
}

void fill(HDC dc, const RECT& r, int colour)
{
    if (!rect_empty(r))
        FillRect(dc, &r, sys_color_brush(colour));
}

// A check mark of seven by seven pixels, its lower left point at (x, y).
void draw_check(HDC dc, int x, int y, COLORREF colour)
{
    static const char* art[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (art[row][col] == '#')
                SetPixel(dc, x + col, y - 6 + row, colour);
}

void paint_menu(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    menu* m = current ? find_menu(current->hmenu) : nullptr;
    if (!dc || !m || current->popup != hwnd) {
        EndPaint(hwnd, &ps);
        return;
    }
    RECT all;
    GetClientRect(hwnd, &all);
    RECT box{0, 0, all.right - shadow, all.bottom - shadow};
    // The shadow leaves the corners it does not cover as they were.
    HBRUSH dark = sys_color_brush(COLOR_BTNSHADOW);
    RECT right{box.right, shadow, all.right, all.bottom};
    RECT below{shadow, box.bottom, all.right, all.bottom};
    FillRect(dc, &right, dark);
    FillRect(dc, &below, dark);
    FrameRect(dc, &box, sys_color_brush(COLOR_WINDOWFRAME));
    RECT inside{border, border, box.right - border, box.bottom - border};
    fill(dc, inside, COLOR_MENU);
    HGDIOBJ old = SelectObject(dc, menu_font());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m->items.size() && i < current->rows.size(); ++i) {
        const menu_item& it = m->items[i];
        RECT r = current->rows[i];
        if (it.flags & MF_SEPARATOR) {
            int mid = (r.top + r.bottom) / 2;
            fill(dc, RECT{r.left, mid, r.right, mid + 1}, COLOR_MENUTEXT);
            continue;
        }
        bool hot = static_cast<int>(i) == current->hot;
        if (hot)
            fill(dc, r, COLOR_HIGHLIGHT);
        COLORREF ink = sys_color(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if (it.flags & MF_GRAYED)
            ink = sys_color(COLOR_GRAYTEXT);
        SetTextColor(dc, ink);
        if (it.flags & MF_CHECKED)
            draw_check(dc, r.left + (current->text_left - r.left - 7) / 2, (r.top + r.bottom) / 2 + 3, ink);
        RECT text{current->text_left, r.top, r.right, r.bottom};
        std::string label = before_tab(it.text);
        DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        std::string key = after_tab(it.text);
        if (!key.empty()) {
            // The key names stand in one column, each starting at its left edge.
            RECT k{current->key_left, r.top, current->key_right, r.bottom};
            DrawText(dc, key.c_str(), -1, &k, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK popup_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        paint_menu(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

window_class* popup_class()
{
    return add_system_class("#32768", popup_proc, CS_SAVEBITS, 0);
}

void set_hot(tracking& t, int index)
{
    if (t.hot == index)
        return;
    auto redraw = [&](int i) {
        if (i >= 0 && static_cast<size_t>(i) < t.rows.size())
            InvalidateRect(t.popup, &t.rows[static_cast<size_t>(i)], FALSE);
    };
    redraw(t.hot);
    t.hot = index;
    redraw(t.hot);
}

int item_at(const tracking& t, POINT screen)
{
    window* w = find(t.popup);
    if (!w)
        return -1;
    POINT p{screen.x - w->client.left, screen.y - w->client.top};
    for (size_t i = 0; i < t.rows.size(); ++i)
        if (point_in(t.rows[i], p))
            return static_cast<int>(i);
    return -1;
}

bool inside_menu(const tracking& t, POINT screen)
{
    window* w = find(t.popup);
    return w && point_in(RECT{w->rect.left, w->rect.top, w->rect.right - shadow, w->rect.bottom - shadow}, screen);
}

int step(const menu& m, int from, int direction)
{
    int n = static_cast<int>(m.items.size());
    if (n == 0)
        return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = (i < 0) ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
        if (!(m.items[static_cast<size_t>(i)].flags & MF_SEPARATOR))
            return i;
    }
    return -1;
}

struct popup_guard {
    tracking& t;
    tracking* previous;
    ~popup_guard()
    {
        if (t.popup && find(t.popup))
            DestroyWindow(t.popup);
        current = previous;
    }
};

} // namespace

long track_menu(const track_request& request)
{
    menu* m = find_menu(request.hmenu);
    if (!m || !find(request.owner) || !desktop())
        return -1;
    HWND owner = request.owner;
    SendMessage(owner, WM_INITMENU, request.hmenu, 0);
    SendMessage(owner, WM_INITMENUPOPUP, request.hmenu, MAKELPARAM(0, request.system ? 1 : 0));
    if (!(m = find_menu(request.hmenu)))
        return -1;

    tracking t;
    t.hmenu = request.hmenu;
    popup_guard guard{t, current};
    current = &t;
    SIZE size = layout(t, *m);
    int x = request.x, y = request.y;
    if (request.flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    else if (request.flags & TPM_RIGHTALIGN)
        x -= size.cx;
    RECT screen = desktop()->rect;
    if (x + size.cx > screen.right)
        x = screen.right - size.cx;
    if (y + size.cy > screen.bottom)
        y = std::max<int>(request.y - size.cy, screen.bottom - size.cy);
    if (!rect_empty(request.restore_on_press)) {
        // An icon's menu stands above the icon, or below it where there is no room above,
        // and never covers it.
        y = request.restore_on_press.top - size.cy;
        if (y < 0)
            y = request.restore_on_press.bottom;
    }
    x = std::max<int>(x, 0);
    y = std::max<int>(y, 0);
    popup_class();
    t.popup = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, x, y, size.cx, size.cy, 0, 0, 0, nullptr);
    if (!t.popup)
        return -1;
    ShowWindow(t.popup, SW_SHOWNA);
    host::trace_escaped("menu", {menu_trace_text(*m)});

    // A menu pushed back from the screen's edge may lie under the pointer that opened it: the
    // release of the press that opened it chooses nothing until the pointer has moved.
    POINT opened_at = pointer_position();
    bool pointer_moved = false;
    bool either = (request.flags & TPM_RIGHTBUTTON) != 0;
    auto tracked = [&](UINT message) {
        bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP;
        bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
        return left || (either && right);
    };
    auto choose = [&](int index) -> long {
        if (!(m = find_menu(request.hmenu)) || index < 0 || static_cast<size_t>(index) >= m->items.size())
            return -2;
        const menu_item& it = m->items[static_cast<size_t>(index)];
        return selectable(it) ? static_cast<long>(it.id) : -2;   // -2: stays open
    };

    for (;;) {
        if (!find(t.popup) || !find(owner) || !(m = find_menu(request.hmenu)))
            return -1;
        POINT p;
        UINT message = 0, mk = 0;
        if (take_raw_mouse(p, message, mk)) {
            switch (message) {
            case WM_MOUSEMOVE:
                if (p.x != opened_at.x || p.y != opened_at.y)
                    pointer_moved = true;
                set_hot(t, item_at(t, p));
                break;
            case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
                pointer_moved = true;   // a new press: its release is a choice
                if (!inside_menu(t, p)) {
                    // The second press of a double click on the system-menu box that
                    // opened this menu chooses Close.
                    if (message == WM_LBUTTONDOWN && request.system && raw_press_doubles(owner) &&
                        send(owner, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTSYSMENU && find(owner) &&
                        (m = find_menu(request.hmenu)))
                        for (size_t i = 0; i < m->items.size(); ++i)
                            if (m->items[i].id == SC_CLOSE && selectable(m->items[i]))
                                return SC_CLOSE;
                    // The second press of a double click on a minimised window's icon
                    // restores the window.
                    if (message == WM_LBUTTONDOWN && point_in(request.restore_on_press, p) &&
                        GetTickCount() - request.opened_ms <= GetDoubleClickTime())
                        return SC_RESTORE;
                    return -1;   // a press elsewhere closes the menu and is used up
                }
                set_hot(t, item_at(t, p));
                break;
            case WM_LBUTTONUP: case WM_RBUTTONUP:
                if (!pointer_moved && p.x == opened_at.x && p.y == opened_at.y)
                    break;
                if (tracked(message) && inside_menu(t, p)) {
                    long id = choose(item_at(t, p));
                    if (id >= 0)
                        return id;
                }
                break;
            case WM_KEYDOWN:
                switch (mk) {
                case VK_ESCAPE: case VK_MENU: case VK_F10:
                    return -1;
                case VK_UP:
                    set_hot(t, step(*m, t.hot, -1));
                    break;
                case VK_DOWN:
                    set_hot(t, step(*m, t.hot, 1));
                    break;
                case VK_RETURN:
                    if (t.hot >= 0) {
                        long id = choose(t.hot);
                        if (id >= 0)
                            return id;
                    }
                    break;
                default:
                    if ((mk >= 'A' && mk <= 'Z') || (mk >= '0' && mk <= '9')) {
                        for (size_t i = 0; i < m->items.size(); ++i)
                            if (mnemonic_of(m->items[i].text) == static_cast<int>(mk) && selectable(m->items[i]))
                                return static_cast<long>(m->items[i].id);
                    }
                    break;
                }
                break;
            default:
                break;
            }
            continue;
        }
        // Nothing from the user: other windows paint and their timers run meanwhile. The raw
        // input is empty here, so these filtered looks never turn input into messages.
        MSG msg;
        if (PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE) ||
            PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            DispatchMessage(&msg);
            continue;
        }
        std::string items = menu_trace_text(*m);
        modal_request q;
        q.kind = "menu";
        q.window = t.popup;
        q.text = items.c_str();
        if (answer_modal(q) && (has_input() || anything_pending()))
            continue;
        wait_for_events();
    }
}

HWND open_popup_window() { return current && find(current->popup) ? current->popup : 0; }

int popup_item_index(HWND popup, const char* text)
{
    if (!current || current->popup != popup || !text)
        return -1;
    menu* m = find_menu(current->hmenu);
    if (!m)
        return -1;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const std::string& s = m->items[i].text;
        if (m->items[i].flags & MF_SEPARATOR)
            continue;
        if (s == text || before_tab(s) == text || without_prefixes(before_tab(s)) == text)
            return static_cast<int>(i);
    }
    return -1;
}

bool popup_item_rect(HWND popup, int index, RECT& screen)
{
    window* w = find(popup);
    if (!current || current->popup != popup || !w || index < 0 || static_cast<size_t>(index) >= current->rows.size())
        return false;
    screen = offset_rect(current->rows[static_cast<size_t>(index)], w->client.left, w->client.top);
    return true;
}

} // namespace tolvar::user
