// DefWindowProc: the default behaviour of windows, as Windows 3.1 has it.
#include <cstring>

#include "user/modal.h"
#include "user/task_list.h"
#include "user/wm.h"

namespace tolvar::user {

void track_scroll_bar(window* w, int bar, POINT screen);
POINT last_input_pos();
bool take_raw_mouse(POINT& pos, UINT& message, UINT& mk);

namespace {

POINT lparam_point(LPARAM lp)
{
    return POINT{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
}

// A caption button is pressed until the release, shown pressed while the pointer is on it
// (it springs back when the pointer leaves); the command runs when the release is on it.
bool track_caption_button(window* w, int hit)
{
    HWND h = w->handle;
    set_caption_pressed(h, hit);
    bool on = true;
    for (;;) {
        POINT p;
        UINT message = 0, mk = 0;
        if (!take_raw_mouse(p, message, mk)) {
            if (!async_button_down(VK_LBUTTON)) {
                set_caption_pressed(h, HTNOWHERE);
                return on && find(h);
            }
            wait_for_something();
            if (!(w = find(h))) {
                set_caption_pressed(h, HTNOWHERE);
                return false;
            }
            continue;
        }
        if (message == WM_MOUSEMOVE && (w = find(h))) {
            bool now = default_hit_test(w, p) == hit;
            if (now != on) {
                on = now;
                set_caption_pressed(h, on ? hit : HTNOWHERE);
            }
        }
        if (message == WM_LBUTTONUP) {
            set_caption_pressed(h, HTNOWHERE);
            return (w = find(h)) && default_hit_test(w, p) == hit;
        }
    }
}

UINT sizing_command(int hit) { return SC_SIZE + static_cast<UINT>(hit - HTLEFT + 1); }

LRESULT on_nc_lbutton_down(window* w, WPARAM hit, LPARAM lp)
{
    HWND h = w->handle;
    switch (static_cast<int>(hit)) {
    case HTCAPTION:
        return SendMessage(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lp);
    case HTSYSMENU:
        if (w->style & WS_SYSMENU)
            SendMessage(h, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lp);
        return 0;
    case HTMINBUTTON:
        if (track_caption_button(w, HTMINBUTTON))
            SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, lp);
        return 0;
    case HTMAXBUTTON:
        if (track_caption_button(w, HTMAXBUTTON))
            SendMessage(h, WM_SYSCOMMAND, (w = find(h)) && (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
        return 0;
    case HTVSCROLL:
        return SendMessage(h, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lp);
    case HTHSCROLL:
        return SendMessage(h, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lp);
    default:
        if (static_cast<int>(hit) >= HTLEFT && static_cast<int>(hit) <= HTBOTTOMRIGHT)
            return SendMessage(h, WM_SYSCOMMAND, sizing_command(static_cast<int>(hit)), lp);
        return 0;
    }
}

LRESULT on_syscommand(window* w, WPARAM wParam, LPARAM lParam)
{
    HWND h = w->handle;
    UINT cmd = static_cast<UINT>(wParam) & 0xFFF0;
    switch (cmd) {
    case SC_MOVE:
    case SC_SIZE: {
        // The low four bits say where the mouse took hold (the caption, a border); without
        // them the command came from the system menu or the keyboard, and the keys drive it.
        int code = static_cast<int>(wParam & 0x0F);
        if (!code) {
            run_move_size_loop(w, cmd == SC_MOVE ? HTCAPTION : 0, last_input_pos(), false);
            return 0;
        }
        int hit = cmd == SC_MOVE ? HTCAPTION : HTLEFT + code - 1;
        // The loop starts where the press was, whatever a posted message carries.
        RECT before = w->rect;
        bool icon = (w->style & WS_MINIMIZE) != 0;
        run_move_size_loop(w, hit, last_input_pos(), true);
        // A click on a minimised window's icon that did not drag it opens its system menu.
        if (icon && cmd == SC_MOVE && (w = find(h)) && (w->style & WS_MINIMIZE) &&
            w->rect.left == before.left && w->rect.top == before.top &&
            (w->style & WS_SYSMENU) && system_menu_handler())
            system_menu_handler()(h, SC_MOUSEMENU | HTCAPTION, lParam);
        return 0;
    }
    case SC_MINIMIZE:
        ShowWindow(h, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(h, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(h, SW_RESTORE);
        return 0;
    case SC_CLOSE:
        SendMessage(h, WM_CLOSE, 0, 0);
        return 0;
    case SC_VSCROLL:
        track_scroll_bar(w, SB_VERT, lparam_point(lParam));
        return 0;
    case SC_HSCROLL:
        track_scroll_bar(w, SB_HORZ, lparam_point(lParam));
        return 0;
    case SC_TASKLIST:
        open_task_list();
        return 0;
    case SC_MOUSEMENU:
    case SC_KEYMENU:
        if (system_menu_handler())
            system_menu_handler()(h, static_cast<UINT>(wParam), lParam);
        return 0;
    default:
        return 0;
    }
}

LRESULT on_set_cursor(window* w, WPARAM wParam, LPARAM lParam)
{
    int hit = static_cast<int16_t>(LOWORD(lParam));
    if (w->style & WS_CHILD) {
        if (window* p = parent_of(w); p && p != desktop())
            if (send(p->handle, WM_SETCURSOR, wParam, lParam))
                return TRUE;
    }
    switch (hit) {
    case HTCLIENT:
        // A class without a cursor leaves the cursor as the program set it.
        if (w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    case HTERROR:
        if (HIWORD(lParam) == WM_LBUTTONDOWN || HIWORD(lParam) == WM_RBUTTONDOWN)
            MessageBeep(0);
        return FALSE;
    case HTLEFT: case HTRIGHT:
        SetCursor(LoadCursor(0, IDC_SIZEWE));
        return TRUE;
    case HTTOP: case HTBOTTOM:
        SetCursor(LoadCursor(0, IDC_SIZENS));
        return TRUE;
    case HTTOPLEFT: case HTBOTTOMRIGHT:
        SetCursor(LoadCursor(0, IDC_SIZENWSE));
        return TRUE;
    case HTTOPRIGHT: case HTBOTTOMLEFT:
        SetCursor(LoadCursor(0, IDC_SIZENESW));
        return TRUE;
    default:
        SetCursor(LoadCursor(0, IDC_ARROW));
        return TRUE;
    }
}

void clamp_to_track_size(window* w, WINDOWPOS* wp)
{
    if ((wp->flags & SWP_NOSIZE) || (w->style & WS_MINIMIZE))
        return;
    if (!(w->style & WS_THICKFRAME) && (w->style & (WS_POPUP | WS_CHILD)))
        return;
    MINMAXINFO mmi{};
    RECT screen = desktop()->rect;
    int frame = frame_width(w);
    mmi.ptMaxSize = POINT{screen.right + 2 * frame, screen.bottom + 2 * frame};
    mmi.ptMaxPosition = POINT{-frame, -frame};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    send(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (w->style & WS_MAXIMIZE)
        return;
    wp->cx = std::max<int>(std::min<int>(wp->cx, mmi.ptMaxTrackSize.x), mmi.ptMinTrackSize.x);
    wp->cy = std::max<int>(std::min<int>(wp->cy, mmi.ptMaxTrackSize.y), mmi.ptMinTrackSize.y);
}

void on_window_pos_changed(window* w, const WINDOWPOS* wp)
{
    HWND h = w->handle;
    window* p = parent_of(w);
    if (!(wp->flags & SWP_NOMOVE)) {
        int x = w->client.left - (p ? p->client.left : 0);
        int y = w->client.top - (p ? p->client.top : 0);
        send(h, WM_MOVE, 0, MAKELPARAM(static_cast<int16_t>(x), static_cast<int16_t>(y)));
        if (!(w = find(h)))
            return;
    }
    if (!(wp->flags & SWP_NOSIZE)) {
        WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        send(h, WM_SIZE, type, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    }
}

void set_title(window* w, const char* text)
{
    RECT old_title = icon_title_rect(w);
    w->title = text ? text : "";
    if (!is_visible(w))
        return;
    if (w->style & WS_MINIMIZE) {
        RECT now = icon_title_rect(w);
        invalidate(desktop(), gdi::region(old_title), RDW_INVALIDATE | RDW_ERASE);
        invalidate(desktop(), gdi::region(now), RDW_INVALIDATE | RDW_ERASE);
    } else if (has_caption(w)) {
        paint_frame(w);
    }
}

} // namespace

} // namespace tolvar::user

using namespace tolvar::user;

/* DefWindowProc: the default for every message a procedure does not handle itself: the
 * frame (WM_NCCALCSIZE, WM_NCHITTEST, WM_NCPAINT, WM_NCACTIVATE), the background with the
 * class brush (WM_ERASEBKGND), validation (WM_PAINT; a minimised window shows its class
 * icon), the title, the move and size loop on the caption and the borders, the caption
 * buttons, window scroll bars, WM_SYSCOMMAND (SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE,
 * SC_RESTORE, SC_CLOSE), WM_CLOSE destroying the window, activation giving the focus,
 * WM_MOUSEACTIVATE and WM_SETCURSOR (asked of the parent first), and WM_MOVE and WM_SIZE
 * after WM_WINDOWPOSCHANGED. Other messages give 0. */
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    window* w = find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE:
        return TRUE;
    case WM_NCCALCSIZE:
        if (lParam)
            default_nc_calc_size(w, *reinterpret_cast<RECT*>(lParam));
        return 0;
    case WM_NCHITTEST:
        return default_hit_test(w, POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
    case WM_NCPAINT:
        paint_frame(w);
        return 0;
    case WM_NCACTIVATE:
        w->nc_active = wParam != 0;
        if (w->style & WS_MINIMIZE)
            invalidate(desktop(), tolvar::gdi::region(icon_title_rect(w)), RDW_INVALIDATE | RDW_ERASE);
        else
            paint_frame(w);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc && (w = find(hwnd)) && (w->style & WS_MINIMIZE))
            paint_icon(w, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->background;
        if (w->style & WS_MINIMIZE)
            brush = desktop()->cls->background;
        if (!brush)
            return 0;
        if (brush <= static_cast<HBRUSH>(COLOR_BTNHIGHLIGHT + 1))
            brush = sys_color_brush(static_cast<int>(brush) - 1);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(static_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_ICONERASEBKGND:
        return DefWindowProc(hwnd, WM_ERASEBKGND, wParam, lParam);
    case WM_SETTEXT:
        set_title(w, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        size_t n = std::min(w->title.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(out, w->title.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->title.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SYSCOMMAND:
        return on_syscommand(w, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return on_nc_lbutton_down(w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        if (w->style & WS_MINIMIZE)
            return SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            return SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
            return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        // A child hands the wheel on to its parent; a top-level window drops it.
        if (w->style & WS_CHILD)
            if (window* p = parent_of(w); p && p != desktop())
                return send(p->handle, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if (w->style & WS_CHILD) {
            if (window* p = parent_of(w); p && p != desktop())
                if (LRESULT r = send(p->handle, WM_MOUSEACTIVATE, wParam, lParam))
                    return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return on_set_cursor(w, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE))
            SetFocus(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGING:
        if (lParam)
            clamp_to_track_size(w, reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (lParam)
            on_window_pos_changed(w, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_CTLCOLOR: {
        HDC dc = static_cast<HDC>(wParam);
        SetTextColor(dc, sys_color(COLOR_WINDOWTEXT));
        SetBkColor(dc, sys_color(COLOR_WINDOW));
        return static_cast<LRESULT>(sys_color_brush(COLOR_WINDOW));
    }
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (HIWORD(lParam) & 0x2000)) {
            // A child with the focus hands Alt+F4 up: it closes the top-level window.
            if (window* p = parent_of(w); (w->style & WS_CHILD) && p && p != desktop())
                return SendMessage(p->handle, msg, wParam, lParam);
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (window* p = parent_of(w); (w->style & WS_CHILD) && p && p != desktop())
            return SendMessage(p->handle, msg, wParam, lParam);
        if (system_menu_handler() && (w->style & WS_SYSMENU))
            system_menu_handler()(hwnd, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
    default:
        return 0;
    }
}
