// The system's move and size loop, as Windows 3.1 runs it: an outline follows the mouse
// (drawn by inverting a checkered frame on the screen), and the window moves or changes
// size once, at the release. Escape cancels. The loop reads the mouse itself, so a press
// that started it still counts towards a double click.
#include "gdi/surface.h"
#include "user/event_loop.h"
#include "user/wm.h"

namespace tolvar::user {

bool take_raw_mouse(POINT& pos, UINT& message, UINT& mk);
POINT last_input_pos();

namespace {

constexpr int outline_width = 3;

void invert_band(const RECT& r)
{
    gdi::surface& fb = framebuffer();
    RECT c = intersect_rect(r, RECT{0, 0, fb.width, fb.height});
    if (rect_empty(c))
        return;
    for (int y = c.top; y < c.bottom; ++y) {
        uint32_t* row = fb.pixels + static_cast<size_t>(y) * fb.stride;
        for (int x = c.left; x < c.right; ++x)
            if (((x + y) & 1) == 0)
                row[x] ^= 0x00FFFFFF;
    }
    mark_dirty(c);
}

void draw_outline(const RECT& r)
{
    int t = outline_width;
    if (r.right - r.left <= 2 * t || r.bottom - r.top <= 2 * t) {
        invert_band(r);
        return;
    }
    invert_band(RECT{r.left, r.top, r.right, r.top + t});
    invert_band(RECT{r.left, r.bottom - t, r.right, r.bottom});
    invert_band(RECT{r.left, r.top + t, r.left + t, r.bottom - t});
    invert_band(RECT{r.right - t, r.top + t, r.right, r.bottom - t});
}

RECT track(const RECT& start, int hit, int dx, int dy, POINT min_size)
{
    RECT r = start;
    if (hit == HTCAPTION)
        return offset_rect(start, dx, dy);
    bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    if (left)
        r.left = std::min(start.left + dx, start.right - min_size.x);
    if (right)
        r.right = std::max(start.right + dx, start.left + min_size.x);
    if (top)
        r.top = std::min(start.top + dy, start.bottom - min_size.y);
    if (bottom)
        r.bottom = std::max(start.bottom + dy, start.top + min_size.y);
    return r;
}

} // namespace

void run_move_size_loop(window* w, int hit, POINT start, bool)
{
    HWND h = w->handle;
    if (hit != HTCAPTION && (hit < HTLEFT || hit > HTBOTTOMRIGHT))
        return;
    if (hit != HTCAPTION && (w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return;
    if (hit == HTCAPTION && (w->style & WS_MAXIMIZE))
        return;
    POINT min_size{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    if (hit != HTCAPTION) {
        MINMAXINFO mmi{};
        mmi.ptMinTrackSize = min_size;
        RECT screen = desktop()->rect;
        mmi.ptMaxTrackSize = POINT{screen.right + 8, screen.bottom + 8};
        send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!(w = find(h)))
            return;
        min_size = mmi.ptMinTrackSize;
    }
    RECT origin = w->rect;
    RECT current = origin;
    bool drawn = false, moved = false, cancelled = false;
    for (;;) {
        POINT p;
        UINT message = 0, key = 0;
        if (!take_raw_mouse(p, message, key)) {
            if (!async_button_down(VK_LBUTTON))
                break;
            wait_for_events();
            if (!find(h))
                break;
            continue;
        }
        if (message == WM_LBUTTONUP)
            break;
        if (message == WM_KEYDOWN && (key == VK_ESCAPE || key == VK_RETURN)) {
            cancelled = key == VK_ESCAPE;
            break;
        }
        if (message != WM_MOUSEMOVE)
            continue;
        RECT next = track(origin, hit, p.x - start.x, p.y - start.y, min_size);
        if (next.left == current.left && next.top == current.top && next.right == current.right &&
            next.bottom == current.bottom)
            continue;
        if (drawn)
            draw_outline(current);
        current = next;
        draw_outline(current);
        drawn = true;
        moved = true;
        flush_display();
    }
    if (drawn)
        draw_outline(current);
    if (!(w = find(h)) || !moved || cancelled)
        return;
    window* parent = parent_of(w);
    POINT o = parent ? POINT{parent->client.left, parent->client.top} : POINT{0, 0};
    set_window_pos(w, HWND_TOP, current.left - o.x, current.top - o.y, current.right - current.left,
                   current.bottom - current.top, hit == HTCAPTION ? SWP_NOSIZE : 0);
}

} // namespace tolvar::user
