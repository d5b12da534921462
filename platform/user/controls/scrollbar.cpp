// SCROLLBAR controls (SBS_HORZ, SBS_VERT): the range and position that SetScrollRange and
// SetScrollPos give them through SB_CTL, the Windows 3.1 look of the window scroll bars, and
// WM_HSCROLL or WM_VSCROLL to the parent with every code: the arrows (lines), the trough
// (pages), the thumb while it is dragged (SB_THUMBTRACK) and where it was let go
// (SB_THUMBPOSITION), SB_ENDSCROLL at the release, and the keyboard when it has the focus.
#include "user/controls/controls.h"
#include "user/dialog.h"
#include "user/scroll_parts.h"

namespace tolvar::user::controls {

namespace {

struct bar_state {
    int min = 0, max = 100, pos = 0;
    int code = -1;          // what the pressed button holds, -1 when none
    bool on_arrow = false;  // a held arrow has the pointer on it: it shows pressed
    int grab = 0;           // where in the thumb it was taken
    int track_pos = 0;      // the thumb's place while dragged
};

struct geometry {
    bool vertical = false;
    int length = 0, thickness = 0;
    int arrow = 0, track_start = 0, track_end = 0;
    int thumb_start = 0, thumb_len = 0;
};

geometry measure(HWND h, const bar_state& s, int pos)
{
    geometry g;
    RECT r;
    GetClientRect(h, &r);
    g.vertical = style_of(h) & SBS_VERT;
    g.length = g.vertical ? r.bottom : r.right;
    g.thickness = g.vertical ? r.right : r.bottom;
    g.arrow = std::min(g.thickness, g.length / 2);
    g.track_start = g.arrow;
    g.track_end = g.length - g.arrow;
    // The thumb's black ends fall on the lines that close the arrows when it stands next
    // to one, so it travels from the first arrow's line to the last arrow's.
    int track = g.track_end - g.track_start + 2;
    int thumb = std::min(g.thickness, GetSystemMetrics(SM_CXHTHUMB));
    if (s.max > s.min && track > thumb && IsWindowEnabled(h)) {
        g.thumb_len = thumb;
        long span = static_cast<long>(s.max) - s.min;
        g.thumb_start = g.track_start - 1 + static_cast<int>((static_cast<long>(pos) - s.min) * (track - thumb) / span);
    }
    return g;
}

RECT along(const geometry& g, int from, int to)
{
    return g.vertical ? RECT{0, from, g.thickness, to} : RECT{from, 0, to, g.thickness};
}

void paint(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    bar_state* s = state_of<bar_state>(h);
    if (!dc || !s) {
        EndPaint(h, &ps);
        return;
    }
    // The answer is asked for, as from every control that paints; the trough keeps the
    // scroll-bar colour, since the default answer here is the window's brush.
    parent_colours(h, dc);
    if (!IsWindow(h) || !(s = state_of<bar_state>(h))) {
        EndPaint(h, &ps);
        return;
    }
    geometry g = measure(h, *s, s->code == SB_THUMBTRACK ? s->track_pos : s->pos);
    RECT all = along(g, 0, g.length);
    frame(dc, all, COLOR_WINDOWFRAME);
    auto inset = [&](RECT r) {
        if (g.vertical) { r.left += 1; r.right -= 1; } else { r.top += 1; r.bottom -= 1; }
        return r;
    };
    bool enabled = IsWindowEnabled(h);
    RECT first = inset(along(g, 1, g.arrow - 1)), last = inset(along(g, g.length - g.arrow + 1, g.length - 1));
    fill(dc, inset(along(g, g.arrow - 1, g.arrow)), COLOR_WINDOWFRAME);
    fill(dc, inset(along(g, g.length - g.arrow, g.length - g.arrow + 1)), COLOR_WINDOWFRAME);
    bool first_down = s->on_arrow && s->code == SB_LINEUP;
    bool last_down = s->on_arrow && s->code == SB_LINEDOWN;
    if (first_down)
        paint_sunken_part(dc, first);
    else
        paint_raised_part(dc, first);
    if (last_down)
        paint_sunken_part(dc, last);
    else
        paint_raised_part(dc, last);
    int arrow_colour = enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW;
    paint_scroll_arrow(dc, first, g.vertical ? arrow_direction::up : arrow_direction::left, arrow_colour,
                       first_down ? 1 : 0);
    paint_scroll_arrow(dc, last, g.vertical ? arrow_direction::down : arrow_direction::right, arrow_colour,
                       last_down ? 1 : 0);
    fill(dc, inset(along(g, g.track_start, g.track_end)), COLOR_SCROLLBAR);
    if (g.thumb_len) {
        RECT thumb = inset(along(g, g.thumb_start, g.thumb_start + g.thumb_len));
        fill(dc, thumb, COLOR_WINDOWFRAME);
        RECT face = g.vertical ? RECT{thumb.left, thumb.top + 1, thumb.right, thumb.bottom - 1}
                               : RECT{thumb.left + 1, thumb.top, thumb.right - 1, thumb.bottom};
        paint_raised_part(dc, face);
    }
    if (has_focus(h) && g.thumb_len) {
        RECT f = inset(along(g, g.thumb_start, g.thumb_start + g.thumb_len));
        InflateRect(&f, -2, -2);
        focus_rect(dc, f);
    }
    EndPaint(h, &ps);
}

void tell(HWND h, int code, int pos)
{
    HWND parent = GetParent(h);
    UINT msg = (style_of(h) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    if (parent)
        SendMessage(parent, msg, MAKELONG(code, pos), static_cast<LPARAM>(h));
}

int position_at(HWND h, const bar_state& s, int coord)
{
    geometry g = measure(h, s, s.pos);
    int room = (g.track_end - g.track_start + 2) - g.thumb_len;
    if (room <= 0)
        return s.pos;
    int offset = std::max(0, std::min(room, coord - s.grab - (g.track_start - 1)));
    return s.min + static_cast<int>(static_cast<long>(offset) * (s.max - s.min) / room);
}

void press(HWND h, bar_state& s, POINT p)
{
    geometry g = measure(h, s, s.pos);
    int at = g.vertical ? p.y : p.x;
    if (at < g.track_start)
        s.code = SB_LINEUP;
    else if (at >= g.track_end)
        s.code = SB_LINEDOWN;
    else if (g.thumb_len && at >= g.thumb_start && at < g.thumb_start + g.thumb_len)
        s.code = SB_THUMBTRACK, s.grab = at - g.thumb_start, s.track_pos = s.pos;
    else if (g.thumb_len)
        s.code = at < g.thumb_start ? SB_PAGEUP : SB_PAGEDOWN;
    else
        s.code = -1;
    if (s.code < 0)
        return;
    SetCapture(h);
    if (s.code == SB_LINEUP || s.code == SB_LINEDOWN) {
        s.on_arrow = true;
        InvalidateRect(h, nullptr, FALSE);
    }
    // FIXME: a held arrow or page area does not repeat.
    if (s.code != SB_THUMBTRACK)
        tell(h, s.code, 0);
}

} // namespace

LRESULT CALLBACK scrollbar_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    bar_state* s = state_of<bar_state>(h);
    switch (msg) {
    case WM_NCCREATE:
        set_state(h, new bar_state);
        return DefWindowProc(h, msg, wParam, lParam);
    case WM_NCDESTROY:
        drop_state<bar_state>(h);
        return 0;
    case WM_PAINT:
        paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ENABLE:
    case WM_KILLFOCUS:
    case WM_SETFOCUS:
        return focus_or_enable_changed(h, msg);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (s && IsWindowEnabled(h)) {
            if (style_of(h) & WS_TABSTOP)
                SetFocus(h);
            if ((s = state_of<bar_state>(h)))
                press(h, *s, POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
        }
        return 0;
    case WM_MOUSEMOVE:
        if (s && (s->code == SB_LINEUP || s->code == SB_LINEDOWN)) {
            // The held arrow springs back while the pointer is off it.
            bar_state& b = *s;
            geometry g = measure(h, b, b.pos);
            POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            RECT box = b.code == SB_LINEUP ? along(g, 0, g.arrow) : along(g, g.length - g.arrow, g.length);
            bool on = PtInRect(&box, p);
            if (on != b.on_arrow) {
                b.on_arrow = on;
                InvalidateRect(h, nullptr, FALSE);
            }
        }
        if (s && s->code == SB_THUMBTRACK) {
            int coord = static_cast<int16_t>((style_of(h) & SBS_VERT) ? HIWORD(lParam) : LOWORD(lParam));
            int pos = position_at(h, *s, coord);
            if (pos != s->track_pos) {
                s->track_pos = pos;
                InvalidateRect(h, nullptr, FALSE);
                tell(h, SB_THUMBTRACK, pos);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s && s->code >= 0) {
            int code = s->code;
            int pos = s->track_pos;
            s->code = -1;
            s->on_arrow = false;
            ReleaseCapture();
            InvalidateRect(h, nullptr, FALSE);
            if (code == SB_THUMBTRACK)
                tell(h, SB_THUMBPOSITION, pos);
            if (IsWindow(h))
                tell(h, SB_ENDSCROLL, 0);
        }
        return 0;
    case WM_KEYDOWN: {
        int code = -1;
        bool vertical = style_of(h) & SBS_VERT;
        switch (wParam) {
        case VK_UP:    code = vertical ? SB_LINEUP : -1; break;
        case VK_DOWN:  code = vertical ? SB_LINEDOWN : -1; break;
        case VK_LEFT:  code = vertical ? -1 : SB_LINEUP; break;
        case VK_RIGHT: code = vertical ? -1 : SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT:  code = SB_PAGEDOWN; break;
        case VK_HOME:  code = SB_TOP; break;
        case VK_END:   code = SB_BOTTOM; break;
        default: break;
        }
        if (code >= 0) {
            tell(h, code, 0);
            if (IsWindow(h))
                tell(h, SB_ENDSCROLL, 0);
        }
        return 0;
    }
    case SBM_SETPOS: {
        if (!s)
            return 0;
        int old = s->pos;
        s->pos = std::max(s->min, std::min(s->max, static_cast<int>(static_cast<int32_t>(wParam))));
        if (lParam && s->pos != old)
            InvalidateRect(h, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS:
        return s ? s->pos : 0;
    case SBM_SETRANGE:
        if (s) {
            s->min = static_cast<int>(static_cast<int32_t>(wParam));
            s->max = std::max(s->min, static_cast<int>(lParam));
            s->pos = std::max(s->min, std::min(s->max, s->pos));
        }
        return 0;
    case SBM_GETRANGE:
        if (s && lParam) {
            int* out = reinterpret_cast<int*>(lParam);
            out[0] = s->min;
            out[1] = s->max;
        }
        return 0;
    default:
        return DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace tolvar::user::controls
