// Window scroll bars (WS_VSCROLL, WS_HSCROLL): their ranges and positions, their look
// (arrows, trough and thumb), and the tracking loop that turns presses into WM_VSCROLL and
// WM_HSCROLL with every code, the thumb track included, held arrows and page areas
// repeating. A bar whose range is empty disappears, and the client area grows (WM_SIZE
// follows).
#include "gdi/dc.h"
#include "kernel/program_time.h"
#include "user/event_loop.h"
#include "user/scroll_parts.h"
#include "user/wm.h"

namespace tolvar::user {

bool take_raw_mouse(POINT& pos, UINT& message, UINT& mk);

namespace {

// Windows 3.1's repeat of a held arrow or page area.
constexpr uint32_t first_repeat_ms = 400;
constexpr uint32_t repeat_ms = 50;

struct bar_geometry {
    RECT bar{};        // screen coordinates, outline included
    bool vertical = true;
    int arrow = 0;     // length of each arrow box
    int track_start = 0, track_end = 0;   // between the arrows, along the bar
    int thumb_start = 0, thumb_len = 0;   // 0 length: no thumb
};

scroll_bar& info(window* w, int bar) { return bar == SB_HORZ ? w->hscroll : w->vscroll; }
DWORD style_bit(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// The length the thumb moves in, its two end lines included: from the first arrow's closing
// line to the last one's.
int thumb_travel(const bar_geometry& g) { return g.track_end - g.track_start + 2; }

bar_geometry geometry(window* w, int bar)
{
    bar_geometry g;
    g.vertical = bar != SB_HORZ;
    g.bar = g.vertical ? vscroll_rect(w) : hscroll_rect(w);
    if (rect_empty(g.bar))
        return g;
    int start = g.vertical ? g.bar.top : g.bar.left;
    int end = g.vertical ? g.bar.bottom : g.bar.right;
    int thickness = g.vertical ? g.bar.right - g.bar.left : g.bar.bottom - g.bar.top;
    g.arrow = std::min(thickness, (end - start) / 2);
    g.track_start = start + g.arrow;
    g.track_end = end - g.arrow;
    const scroll_bar& s = info(w, bar);
    // The thumb's black ends fall on the lines that close the arrows when it stands next to
    // one, so it travels from the first arrow's line to the last arrow's.
    int track = thumb_travel(g);
    int thumb = thickness;
    if (s.max > s.min && track > thumb) {
        g.thumb_len = thumb;
        long span = static_cast<long>(s.max) - s.min;
        g.thumb_start = g.track_start - 1 + static_cast<int>((static_cast<long>(s.pos) - s.min) * (track - thumb) / span);
    }
    return g;
}

// The arrow or page area held down with the pointer on it, shown pressed (a page area
// inverted); none when `window` is 0.
struct held_arrow {
    HWND window = 0;
    int bar = SB_VERT;
    int code = SB_LINEUP;
} held;

void paint_bar(window* w, HDC dc, int bar)
{
    bar_geometry g = geometry(w, bar);
    if (rect_empty(g.bar))
        return;
    RECT b = offset_rect(g.bar, -w->rect.left, -w->rect.top);
    int ox = w->rect.left, oy = w->rect.top;
    auto along = [&](int from, int to) {
        return g.vertical ? RECT{b.left, from - oy, b.right, to - oy} : RECT{from - ox, b.top, to - ox, b.bottom};
    };
    fill_system_colour(dc, b, COLOR_WINDOWFRAME);
    auto inset = [&](RECT r) {
        if (g.vertical) { r.left += 1; r.right -= 1; } else { r.top += 1; r.bottom -= 1; }
        return r;
    };
    int start = g.vertical ? g.bar.top : g.bar.left;
    int end = g.vertical ? g.bar.bottom : g.bar.right;
    RECT first = inset(along(start + 1, start + g.arrow - 1));
    RECT last = inset(along(end - g.arrow + 1, end - 1));
    bool first_down = held.window == w->handle && held.bar == bar && held.code == SB_LINEUP;
    bool last_down = held.window == w->handle && held.bar == bar && held.code == SB_LINEDOWN;
    if (first_down)
        paint_sunken_part(dc, first);
    else
        paint_raised_part(dc, first);
    if (last_down)
        paint_sunken_part(dc, last);
    else
        paint_raised_part(dc, last);
    paint_scroll_arrow(dc, first, g.vertical ? arrow_direction::up : arrow_direction::left, COLOR_BTNTEXT,
                       first_down ? 1 : 0);
    paint_scroll_arrow(dc, last, g.vertical ? arrow_direction::down : arrow_direction::right, COLOR_BTNTEXT,
                       last_down ? 1 : 0);
    RECT trough = inset(along(g.track_start, g.track_end));
    fill_system_colour(dc, trough, COLOR_SCROLLBAR);
    if (g.thumb_len) {
        RECT thumb = inset(along(g.thumb_start, g.thumb_start + g.thumb_len));
        fill_system_colour(dc, thumb, COLOR_WINDOWFRAME);
        RECT face = g.vertical ? RECT{thumb.left, thumb.top + 1, thumb.right, thumb.bottom - 1}
                               : RECT{thumb.left + 1, thumb.top, thumb.right - 1, thumb.bottom};
        paint_raised_part(dc, face);
        // A held page area: the shaft between the arrow and the thumb, inverted.
        if (held.window == w->handle && held.bar == bar && (held.code == SB_PAGEUP || held.code == SB_PAGEDOWN)) {
            RECT page = held.code == SB_PAGEUP ? inset(along(g.track_start, g.thumb_start))
                                               : inset(along(g.thumb_start + g.thumb_len, g.track_end));
            if (!rect_empty(page))
                InvertRect(dc, &page);
        }
    }
}

void redraw_bars(window* w)
{
    HDC dc = frame_dc(w);
    if (!dc)
        return;
    paint_scroll_bars(w, dc);
    ReleaseDC(w->handle, dc);
}

void show_bar(window* w, int bar, bool show)
{
    DWORD bit = style_bit(bar);
    bool shown = (w->style & bit) != 0;
    if (shown == show)
        return;
    if (show)
        w->style |= bit;
    else
        w->style &= ~bit;
    set_window_pos(w, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The part of the bar at a place along it: an arrow, a page area or the thumb.
int part_at(const bar_geometry& g, int at)
{
    if (at < g.track_start)
        return SB_LINEUP;
    if (at >= g.track_end)
        return SB_LINEDOWN;
    if (g.thumb_len && at >= g.thumb_start && at < g.thumb_start + g.thumb_len)
        return SB_THUMBTRACK;
    return at < g.thumb_start ? SB_PAGEUP : SB_PAGEDOWN;
}

void notify(window* w, int bar, int code, int pos)
{
    UINT msg = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    send(w->handle, msg, MAKELONG(code, pos), 0);
}

} // namespace

void paint_scroll_bars(window* w, HDC window_dc)
{
    paint_bar(w, window_dc, SB_VERT);
    paint_bar(w, window_dc, SB_HORZ);
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
        RECT box{w->client.right, w->client.bottom, w->client.right + GetSystemMetrics(SM_CXVSCROLL) - 1,
                 w->client.bottom + GetSystemMetrics(SM_CYHSCROLL) - 1};
        fill_system_colour(window_dc, offset_rect(box, -w->rect.left, -w->rect.top), COLOR_BTNFACE);
    }
}

void track_scroll_bar(window* w, int bar, POINT start)
{
    HWND h = w->handle;
    bar_geometry g = geometry(w, bar);
    if (rect_empty(g.bar))
        return;
    auto coord = [&](POINT p) { return g.vertical ? p.y : p.x; };
    int code = part_at(g, coord(start));
    int grab = code == SB_THUMBTRACK ? coord(start) - g.thumb_start : 0;
    bool shows_held = code != SB_THUMBTRACK;
    // A held arrow or page area shows pressed while the pointer is on it.
    auto show_held = [&](bool down) {
        held_arrow now = down ? held_arrow{h, bar, code} : held_arrow{};
        if (now.window == held.window && now.bar == held.bar && now.code == held.code)
            return;
        held = now;
        if (window* ww = find(h))
            redraw_bars(ww);
    };
    if (shows_held)
        show_held(true);
    if (code != SB_THUMBTRACK)
        notify(w, bar, code, 0);

    // A held arrow or page area repeats in program time while the pointer stays on it (a
    // page area ends where the thumb reaches the pointer).
    uint32_t next_repeat = kernel::program_time_ms() + first_repeat_ms;
    UINT wake = code == SB_THUMBTRACK ? 0 : set_wake_timer(0, next_repeat);
    POINT pointer = start;
    int track_pos = info(w, bar).pos;
    for (;;) {
        if (!(w = find(h)))
            break;
        if (wake && static_cast<int32_t>(kernel::program_time_ms() - next_repeat) >= 0) {
            g = geometry(w, bar);
            if (point_in(g.bar, pointer) && part_at(g, coord(pointer)) == code) {
                notify(w, bar, code, 0);
                if (!(w = find(h)))
                    break;
                g = geometry(w, bar);
            }
            // The page area ends where the thumb reached the pointer.
            show_held(point_in(g.bar, pointer) && part_at(g, coord(pointer)) == code);
            if (!(w = find(h)))
                break;
            next_repeat = kernel::program_time_ms() + repeat_ms;
            set_wake_timer(wake, next_repeat);
        }
        POINT p;
        UINT message = 0, mk = 0;
        if (!take_raw_mouse(p, message, mk)) {
            if (!async_button_down(VK_LBUTTON))
                break;
            wait_for_events();
            continue;
        }
        if (message == WM_LBUTTONUP)
            break;
        if (message != WM_MOUSEMOVE)
            continue;
        pointer = p;
        if (shows_held) {
            g = geometry(w, bar);
            show_held(point_in(g.bar, pointer) && part_at(g, coord(pointer)) == code);
        }
        if (code != SB_THUMBTRACK)
            continue;
        g = geometry(w, bar);
        scroll_bar& cur = info(w, bar);
        int room = thumb_travel(g) - g.thumb_len;
        if (room <= 0)
            continue;
        int offset = coord(p) - grab - (g.track_start - 1);
        offset = std::max(0, std::min(room, offset));
        int pos = cur.min + static_cast<int>(static_cast<long>(offset) * (cur.max - cur.min) / room);
        if (pos != track_pos) {
            track_pos = pos;
            notify(w, bar, SB_THUMBTRACK, pos);
        }
    }
    if (wake)
        kill_wake_timer(wake);
    if (shows_held)
        show_held(false);
    if (!(w = find(h)))
        return;
    if (code == SB_THUMBTRACK)
        notify(w, bar, SB_THUMBPOSITION, track_pos);
    if ((w = find(h)))
        notify(w, bar, SB_ENDSCROLL, 0);
}

} // namespace tolvar::user

using namespace tolvar::user;

/* SetScrollPos: moves a window scroll bar's thumb (kept within the range) and gives the
 * old position; fRedraw draws the bar at once. */
int WINAPI SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRedraw)
{
    window* w = find(hwnd);
    if (w && fnBar == SB_CTL)   // a scroll-bar control keeps its own values
        return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(nPos), fRedraw));
    if (!w || (fnBar != SB_VERT && fnBar != SB_HORZ))
        return 0;
    scroll_bar& s = info(w, fnBar);
    int old = s.pos;
    s.pos = std::max(s.min, std::min(s.max, nPos));
    if (fRedraw && s.pos != old)
        redraw_bars(w);
    return old;
}

/* GetScrollPos: the thumb's position. */
int WINAPI GetScrollPos(HWND hwnd, int fnBar)
{
    window* w = find(hwnd);
    if (w && fnBar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
    if (!w || (fnBar != SB_VERT && fnBar != SB_HORZ))
        return 0;
    return info(w, fnBar).pos;
}

/* SetScrollRange: sets a window scroll bar's range; the position is kept within it. An
 * empty range (minimum equal to maximum) hides the bar, any other shows it; either change
 * resizes the client area (WM_SIZE). */
void WINAPI SetScrollRange(HWND hwnd, int fnBar, int nMin, int nMax, BOOL fRedraw)
{
    window* w = find(hwnd);
    if (!w)
        return;
    if (fnBar == SB_CTL) {
        SendMessage(hwnd, SBM_SETRANGE, static_cast<WPARAM>(nMin), static_cast<LPARAM>(nMax));
        if (fRedraw)
            InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    if (fnBar == SB_BOTH) {
        SetScrollRange(hwnd, SB_VERT, nMin, nMax, fRedraw);
        SetScrollRange(hwnd, SB_HORZ, nMin, nMax, fRedraw);
        return;
    }
    if (fnBar != SB_VERT && fnBar != SB_HORZ)
        return;
    scroll_bar& s = info(w, fnBar);
    s.min = nMin;
    s.max = std::max(nMin, nMax);
    s.pos = std::max(s.min, std::min(s.max, s.pos));
    show_bar(w, fnBar, s.max != s.min);
    if ((w = find(hwnd)) && fRedraw)
        redraw_bars(w);
}

/* GetScrollRange: the range of a window scroll bar. */
void WINAPI GetScrollRange(HWND hwnd, int fnBar, LPINT lpnMinPos, LPINT lpnMaxPos)
{
    window* w = find(hwnd);
    if (w && fnBar == SB_CTL) {
        int range[2] = {0, 0};
        SendMessage(hwnd, SBM_GETRANGE, 0, reinterpret_cast<LPARAM>(range));
        if (lpnMinPos)
            *lpnMinPos = range[0];
        if (lpnMaxPos)
            *lpnMaxPos = range[1];
        return;
    }
    scroll_bar none{0, 0, 0};
    const scroll_bar& s = (w && (fnBar == SB_VERT || fnBar == SB_HORZ)) ? info(w, fnBar) : none;
    if (lpnMinPos)
        *lpnMinPos = s.min;
    if (lpnMaxPos)
        *lpnMaxPos = s.max;
}

/* ShowScrollBar: shows or hides a window scroll bar (SB_BOTH: both). */
void WINAPI ShowScrollBar(HWND hwnd, int fnBar, BOOL fShow)
{
    window* w = find(hwnd);
    if (!w)
        return;
    if (fnBar == SB_CTL) {
        ShowWindow(hwnd, fShow ? SW_SHOWNA : SW_HIDE);
        return;
    }
    if (fnBar == SB_BOTH || fnBar == SB_VERT)
        show_bar(w, SB_VERT, fShow != 0);
    if ((w = find(hwnd)) && (fnBar == SB_BOTH || fnBar == SB_HORZ))
        show_bar(w, SB_HORZ, fShow != 0);
}
