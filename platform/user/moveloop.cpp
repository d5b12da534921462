// The system's move and size loop, as Windows 3.1 runs it: an outline follows the mouse
// (drawn by inverting a checkered frame on the screen), and the window moves or changes
// size once, at the release. Escape cancels. The loop reads the mouse itself, so a press
// that started it still counts towards a double click.
//
// Chosen from the system menu (or sent as a plain SC_MOVE or SC_SIZE), the same loop runs
// from the keyboard: the pointer goes to the caption (or, for sizing, to the middle of the
// window until an arrow key picks a border, and to that border then), each arrow key moves
// the outline by a step, Enter or a click ends it and applies, Escape ends it and restores.
#include "gdi/palette.h"
#include "gdi/surface.h"
#include "user/event_loop.h"
#include "user/wm.h"

namespace tolvar::user {

bool take_raw_mouse(POINT& pos, UINT& message, UINT& mk);
POINT last_input_pos();

namespace {

constexpr int outline_width = 3;
constexpr int key_step = 8;   // pixels an arrow key moves the outline or a border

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
                row[x] = gdi::device_invert(row[x]);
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

// The border an arrow key picks while sizing from the keyboard: the first key picks a side,
// a key across that side then picks the corner between them. Gives `hit` when the key
// moves the border instead.
int pick_border(int hit, UINT key)
{
    bool across_vertical = key == VK_UP || key == VK_DOWN;
    switch (hit) {
    case 0:
        return key == VK_LEFT ? HTLEFT : key == VK_RIGHT ? HTRIGHT : key == VK_UP ? HTTOP : HTBOTTOM;
    case HTLEFT:
    case HTRIGHT:
        if (!across_vertical)
            return hit;
        return hit == HTLEFT ? (key == VK_UP ? HTTOPLEFT : HTBOTTOMLEFT) : (key == VK_UP ? HTTOPRIGHT : HTBOTTOMRIGHT);
    case HTTOP:
    case HTBOTTOM:
        if (across_vertical)
            return hit;
        return hit == HTTOP ? (key == VK_LEFT ? HTTOPLEFT : HTTOPRIGHT) : (key == VK_LEFT ? HTBOTTOMLEFT : HTBOTTOMRIGHT);
    default:
        return hit;
    }
}

// Where the pointer sits on a border (or a corner) of r.
POINT border_point(const RECT& r, int hit)
{
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
        p.x = r.left;
    if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
        p.x = r.right - 1;
    if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
        p.y = r.top;
    if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
        p.y = r.bottom - 1;
    return p;
}

LPCSTR border_cursor(int hit)
{
    switch (hit) {
    case HTLEFT: case HTRIGHT:          return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM:          return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default:                            return IDC_SIZE;
    }
}

bool same_rect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// hit is HTCAPTION for moving, a border's code for sizing, or 0 for sizing from the
// keyboard before a border is picked. With the button held the loop ends at its release;
// without, it is the keyboard form.
void run_move_size_loop(window* w, int hit, POINT start, bool button_held)
{
    HWND h = w->handle;
    bool sizing = hit != HTCAPTION;
    bool keyboard = !button_held;
    if (sizing && hit != 0 && (hit < HTLEFT || hit > HTBOTTOMRIGHT))
        return;
    if (sizing && (hit == 0) != keyboard)
        return;
    if (sizing && keyboard && !(w->style & WS_THICKFRAME))
        return;
    if (sizing && (w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        return;
    if (!sizing && (w->style & WS_MAXIMIZE))
        return;
    POINT min_size{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    if (sizing) {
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
    // The tracked point moves with the mouse (by its movements, so that a pointer the
    // keyboard has placed keeps going from there) and with the arrow keys.
    POINT last_mouse = keyboard ? cursor_pos() : start;
    POINT point = start;
    HCURSOR old_cursor = GetCursor();
    if (keyboard) {
        point = sizing ? border_point(origin, 0)
                       : has_caption(w) ? border_point(caption_rect(w), 0) : border_point(origin, 0);
        warp_pointer(point);
        SetCursor(LoadCursor(0, IDC_SIZE));
    }
    POINT anchor = point;   // where the pointer was when the outline was `origin`
    bool drawn = false, moved = false, cancelled = false;
    if (keyboard) {
        draw_outline(current);
        drawn = true;
        flush_display();
    }
    for (;;) {
        POINT p;
        UINT message = 0, key = 0;
        if (!take_raw_mouse(p, message, key)) {
            if (!keyboard && !async_button_down(VK_LBUTTON))
                break;
            wait_for_events();
            if (!find(h))
                break;
            continue;
        }
        if (message == WM_LBUTTONUP && !keyboard)
            break;
        if (keyboard && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN))
            break;
        if (message == WM_KEYDOWN && (key == VK_ESCAPE || key == VK_RETURN)) {
            cancelled = key == VK_ESCAPE;
            break;
        }
        if (message == WM_MOUSEMOVE) {
            point.x += p.x - last_mouse.x;
            point.y += p.y - last_mouse.y;
            last_mouse = p;
            if (hit == 0)
                anchor = point;   // no border yet: the mouse alone picks none
        } else if (message == WM_KEYDOWN && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
            int picked = sizing ? pick_border(hit, key) : hit;
            if (picked != hit) {
                // A new border: the outline so far becomes the start, the pointer goes there.
                hit = picked;
                origin = current;
                point = anchor = border_point(current, hit);
                warp_pointer(point);
                SetCursor(LoadCursor(0, border_cursor(hit)));
                flush_display();
                continue;
            }
            point.x += key == VK_LEFT ? -key_step : key == VK_RIGHT ? key_step : 0;
            point.y += key == VK_UP ? -key_step : key == VK_DOWN ? key_step : 0;
            warp_pointer(point);
        } else {
            continue;
        }
        if (hit == 0)
            continue;
        RECT next = track(origin, hit, point.x - anchor.x, point.y - anchor.y, min_size);
        if (same_rect(next, current))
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
    if (keyboard)
        SetCursor(old_cursor);
    if (!(w = find(h)) || !moved || cancelled)
        return;
    window* parent = parent_of(w);
    POINT o = parent ? POINT{parent->client.left, parent->client.top} : POINT{0, 0};
    set_window_pos(w, HWND_TOP, current.left - o.x, current.top - o.y, current.right - current.left,
                   current.bottom - current.top, sizing ? 0 : SWP_NOSIZE);
}

} // namespace tolvar::user
