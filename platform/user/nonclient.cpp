// The non-client area in the Windows 3.1 look: sizing borders, dialog frames and borders,
// the caption with its system-menu box and minimise and maximise buttons; where its parts
// lie (WM_NCCALCSIZE, WM_NCHITTEST) and how they are drawn (WM_NCPAINT).
//
// A sizing border is 4 pixels: the frame colour outside, two pixels of border colour, the
// frame colour inside. The caption is 18 pixels high with a frame-coloured line under it;
// its boxes are 18 by 18 and stand apart from the title by a frame-coloured line.
#include "gdi/dc.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

// Works out the parts of a window's frame from its style bits and rectangle, and uses the same
// rectangles for hit testing and for drawing, so that what is seen and what is hit agree.
// frame_width is the base: the caption, its boxes and the client area are measured inwards from
// it. recalc_client stores the client area that the scroll bar rectangles, the hit test and
// frame_dc read, so it has to run after a change of position, size or style. Geometry is in screen
// coordinates until local() shifts it for the window DC. The pressed caption part is the one piece
// of state kept here, and paint_frame reads it.
constexpr int caption_height = 18;   // the bar itself, without the line under it

// Either half of WS_CAPTION counts here, unlike in has_caption, since one of them is enough to
// give the window an edge.
bool has_border(const window* w) { return (w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) || (w->ex_style & WS_EX_DLGMODALFRAME); }

// The area inside the frame (and inside the frame line), screen coordinates.
RECT inside_frame(const window* w)
{
    int f = frame_width(w);
    return RECT{w->rect.left + f, w->rect.top + f, w->rect.right - f, w->rect.bottom - f};
}

// Does not look at WS_SYSMENU, and without a caption it is built on a zero rectangle, so callers
// test both first. The same holds for max_box and min_box.
RECT sysmenu_box(const window* w)
{
    RECT c = caption_rect(w);
    return RECT{c.left, c.top, c.left + GetSystemMetrics(SM_CXSIZE), c.bottom};
}

RECT max_box(const window* w)
{
    RECT c = caption_rect(w);
    return RECT{c.right - GetSystemMetrics(SM_CXSIZE), c.top, c.right, c.bottom};
}

// Moves one box to the left when there is a maximise box. With the caption ending at 300 and boxes
// 18 wide, it covers 282 to 300 alone, or 264 to 282 beside a maximise box.
RECT min_box(const window* w)
{
    RECT c = caption_rect(w);
    int cx = GetSystemMetrics(SM_CXSIZE);
    int right = (w->style & WS_MAXIMIZEBOX) ? c.right - cx : c.right;
    return RECT{right - cx, c.top, right, c.bottom};
}

// Skipping empty rectangles lets callers pass parts that have shrunk to nothing in a very small
// window.
void fill(HDC dc, const RECT& r, int colour)
{
    if (!rect_empty(r))
        FillRect(dc, &r, sys_color_brush(colour));
}

// Draws inside r. The side strips start below the top strip and stop above the bottom one, so the
// strips do not overlap while r is at least twice the width in each direction.
void frame(HDC dc, const RECT& r, int colour, int width = 1)
{
    fill(dc, RECT{r.left, r.top, r.right, r.top + width}, colour);
    fill(dc, RECT{r.left, r.bottom - width, r.right, r.bottom}, colour);
    fill(dc, RECT{r.left, r.top + width, r.left + width, r.bottom - width}, colour);
    fill(dc, RECT{r.right - width, r.top + width, r.right, r.bottom - width}, colour);
}

// A raised face: white above and to the left, two pixels of shadow below and to the right.
void raised(HDC dc, const RECT& r)
{
    // The order matters, as each fill covers part of the one before: face, highlight, shadow, then
    // two single pixels of face.
    fill(dc, r, COLOR_BTNFACE);
    fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{r.left, r.bottom - 2, r.right, r.bottom}, COLOR_BTNSHADOW);
    fill(dc, RECT{r.right - 2, r.top, r.right, r.bottom}, COLOR_BTNSHADOW);
    // Gives back one pixel where the inner shadow line would meet the highlight, here and at the
    // top right, so the corners look slanted.
    fill(dc, RECT{r.left + 1, r.bottom - 2, r.left + 2, r.bottom - 1}, COLOR_BTNFACE);
    fill(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.top + 2}, COLOR_BTNFACE);
}

// A solid triangle of `rows` rows, pointing up or down, centred on (cx, top...).
void triangle(HDC dc, int cx, int top, int rows, bool up)
{
    for (int i = 0; i < rows; ++i) {
        // Each row is 2 * half + 1 pixels wide. Four rows pointing up are 1, 3, 5 and 7 wide;
        // pointing down they are 7, 5, 3 and 1.
        int half = up ? i : rows - 1 - i;
        fill(dc, RECT{cx - half, top + i, cx + half + 1, top + i + 1}, COLOR_BTNTEXT);
    }
}

// A pressed caption button: a shadow line above and to the left, the face, no highlight;
// its picture is drawn one pixel lower and to the right.
void sunken(HDC dc, const RECT& r)
{
    fill(dc, r, COLOR_BTNFACE);
    fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNSHADOW);
    fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNSHADOW);
}

// The window DC has its origin at the window's top-left corner: in a window at (100, 50), the
// screen point (104, 54) becomes (4, 4).
RECT local(const window* w, const RECT& screen)
{
    return offset_rect(screen, -w->rect.left, -w->rect.top);
}

// The caption part shown pressed: a button held down with the pointer on it, or the
// system-menu box while its menu is down. One at a time, as there is one mouse.
HWND pressed_window = 0;
// HTNOWHERE means that nothing is pressed; pressed_window is then 0.
int pressed_part = HTNOWHERE;

bool is_pressed(const window* w, int part) { return pressed_window == w->handle && pressed_part == part; }

} // namespace

// Records the new part first and repaints afterwards, because paint_frame asks is_pressed how to
// draw the boxes. Passing HTNOWHERE releases whatever was pressed.
void set_caption_pressed(HWND hwnd, int part)
{
    HWND before = pressed_window;
    int before_part = pressed_part;
    pressed_window = part == HTNOWHERE ? 0 : hwnd;
    pressed_part = part;
    // Repeated calls with the same state, as while the mouse moves over a held button, cause no
    // repaint.
    if (before == pressed_window && before_part == part)
        return;
    // The window that loses the pressed part must be drawn again too. It is looked up by handle,
    // since it may be gone by now.
    if (before && before != pressed_window)
        if (window* w = find(before))
            paint_frame(w);
    if (window* w = find(hwnd))
        paint_frame(w);
}

// Both bits of WS_CAPTION are needed, as one alone is just a border or a dialog frame. A minimised
// window has no caption, whatever its style says.
bool has_caption(const window* w) { return (w->style & WS_CAPTION) == WS_CAPTION && !(w->style & WS_MINIMIZE); }
bool has_thick_frame(const window* w) { return (w->style & WS_THICKFRAME) && !(w->style & WS_MINIMIZE); }

// The order of the tests decides between styles that occur together: a sizing border wins over a
// dialog frame, and a dialog frame over a single line.
int frame_width(const window* w)
{
    if (w->style & WS_MINIMIZE)
        return 0;
    if (w->style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    // WS_DLGFRAME counts as a dialog frame only without WS_BORDER, because both together mean a
    // caption, which by itself has a one-line border.
    if ((w->ex_style & WS_EX_DLGMODALFRAME) || ((w->style & WS_DLGFRAME) && !(w->style & WS_BORDER)))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (w->style & (WS_BORDER | WS_DLGFRAME))
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Leaves out the line under the bar, so code that needs the full height adds one pixel.
RECT caption_rect(const window* w)
{
    if (!has_caption(w))
        return RECT{0, 0, 0, 0};
    RECT in = inside_frame(w);
    return RECT{in.left, in.top, in.right, in.top + caption_height};
}

// Turns the window rectangle in r into the client rectangle by moving its edges inwards, so it
// works in whatever coordinates r is given.
void default_nc_calc_size(const window* w, RECT& r)
{
    if (w->style & WS_MINIMIZE)
        return;
    int f = frame_width(w);
    r.left += f;
    r.top += f;
    r.right -= f;
    r.bottom -= f;
    // The extra pixel is the line under the bar. With a frame of 4 the client area starts 4 + 18 +
    // 1 = 23 pixels below the window's top.
    if ((w->style & WS_CAPTION) == WS_CAPTION)
        r.top += caption_height + 1;
    // A scroll bar's outer lines lie on the frame line and the caption's line.
    bool framed = f > 0;
    // A framed window gives up one pixel less than the bar's width, because the bar's last column
    // falls on the frame line: a bar of 17 takes 16.
    if (w->style & WS_VSCROLL)
        r.right -= GetSystemMetrics(SM_CXVSCROLL) - (framed ? 1 : 0);
    if (w->style & WS_HSCROLL)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL) - (framed ? 1 : 0);
    // A window too small for its frame and bars gets an empty client area, not one with its edges
    // crossed.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

// Reads the stored client area, so it is right only after recalc_client. The bar starts at the
// client's right edge and reaches one pixel onto the frame when there is one, which matches
// default_nc_calc_size.
RECT vscroll_rect(const window* w)
{
    if (!(w->style & WS_VSCROLL) || (w->style & WS_MINIMIZE))
        return RECT{0, 0, 0, 0};
    bool framed = frame_width(w) > 0;
    int cx = GetSystemMetrics(SM_CXVSCROLL);
    // Starts one pixel higher to share the line under the caption, or the frame line if there is
    // no caption.
    int top = w->client.top - ((framed || has_caption(w)) ? 1 : 0);
    int bottom = w->client.bottom + (framed ? 1 : 0);
    return RECT{w->client.right, top, w->client.right + cx, bottom};
}

// The counterpart of vscroll_rect: it starts at the client's bottom edge and runs one pixel onto
// the frame at each end.
RECT hscroll_rect(const window* w)
{
    if (!(w->style & WS_HSCROLL) || (w->style & WS_MINIMIZE))
        return RECT{0, 0, 0, 0};
    bool framed = frame_width(w) > 0;
    int cy = GetSystemMetrics(SM_CYHSCROLL);
    return RECT{w->client.left - (framed ? 1 : 0), w->client.bottom, w->client.right + (framed ? 1 : 0),
                w->client.bottom + cy};
}

// Asks the window procedure for the client area, so a window can choose its own by handling
// WM_NCCALCSIZE. The message carries the rectangle in the parent's client coordinates, and the
// answer is shifted back to the screen.
void recalc_client(window* w)
{
    window* p = parent_of(w);
    POINT o = p ? POINT{p->client.left, p->client.top} : POINT{0, 0};
    RECT r = offset_rect(w->rect, -o.x, -o.y);
    if (w->style & WS_MINIMIZE) {
        w->client = w->rect;
        return;
    }
    HWND h = w->handle;
    send(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    // The message runs window code that may destroy the window, so the pointer is looked up again
    // before it is written through.
    if (!(w = find(h)))
        return;
    w->client = offset_rect(r, o.x, o.y);
}

// Goes from the outside of the window to its parts and returns at the first match, so the order of
// the tests settles overlaps. The point is in screen coordinates.
int default_hit_test(window* w, POINT p)
{
    if (!point_in(w->rect, p))
        return HTNOWHERE;
    // All of a minimised window acts as a caption, which is what lets the mouse drag the icon.
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;
    if (point_in(w->client, p))
        return HTCLIENT;
    if (has_thick_frame(w)) {
        int f = frame_width(w);
        RECT in{w->rect.left + f, w->rect.top + f, w->rect.right - f, w->rect.bottom - f};
        if (!point_in(in, p)) {
            // The corner zones reach along the edges as far as the notches that paint_frame draws;
            // change both together. With a size of 18 and a frame of 4 the zone is 22 pixels, so
            // on the top edge a point 10 from the left gives HTTOPLEFT and one 30 from it gives
            // HTTOP.
            int corner = GetSystemMetrics(SM_CYSIZE) + f;
            bool left = p.x < w->rect.left + corner, right = p.x >= w->rect.right - corner;
            bool top = p.y < w->rect.top + corner, bottom = p.y >= w->rect.bottom - corner;
            if (p.y < in.top)
                return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
            if (p.y >= in.bottom)
                return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
            if (p.x < in.left)
                return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
            // Above, below and left are ruled out by now, so the point lies on the right border.
            return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
        }
    } else if (has_border(w)) {
        int f = frame_width(w);
        RECT in{w->rect.left + f, w->rect.top + f, w->rect.right - f, w->rect.bottom - f};
        if (!point_in(in, p))
            return HTBORDER;
    }
    // The frame has been dealt with, so the bar's boxes come first and the rest of the bar is
    // HTCAPTION. The line under the bar is not part of it and falls through to the tests below.
    if (has_caption(w) && point_in(caption_rect(w), p)) {
        if ((w->style & WS_SYSMENU) && point_in(sysmenu_box(w), p))
            return HTSYSMENU;
        if ((w->style & WS_MAXIMIZEBOX) && point_in(max_box(w), p))
            return HTMAXBUTTON;
        if ((w->style & WS_MINIMIZEBOX) && point_in(min_box(w), p))
            return HTMINBUTTON;
        return HTCAPTION;
    }
    // The two bars share a row of pixels where they meet, and the vertical one gets it because it
    // is tested first.
    RECT v = vscroll_rect(w), hz = hscroll_rect(w);
    if (point_in(v, p))
        return HTVSCROLL;
    if (point_in(hz, p))
        return HTHSCROLL;
    // The square between the two bars, to the right of the client area and below it.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL) &&
        p.x >= w->client.right && p.y >= w->client.bottom)
        return HTGROWBOX;
    return HTNOWHERE;
}

// Gives 0 when there is no frame to draw: the window is hidden, minimised, or has its whole frame
// covered. Otherwise the caller must release the DC.
HDC frame_dc(window* w)
{
    if (!is_visible(w) || (w->style & WS_MINIMIZE))
        return 0;
    gdi::region clip = visible_region(w, false, (w->style & WS_CLIPCHILDREN) != 0);
    // Taking the client area out keeps frame drawing from touching the window's contents, even
    // where a fill reaches over them.
    clip.subtract(w->client);
    if (clip.empty())
        return 0;
    HDC dc = GetWindowDC(w->handle);
    // Replaces the clip that GetWindowDC set, which still includes the client area.
    if (dc)
        gdi::set_dc_clip(dc, clip);
    return dc;
}

// Draws from the back to the front: border, caption bar, boxes, title, scroll bars. Later parts
// cover earlier ones, so the order has to stay.
void paint_frame(window* w)
{
    HDC dc = frame_dc(w);
    if (!dc)
        return;
    bool active = w->nc_active;
    RECT whole = local(w, w->rect);
    int f = frame_width(w);
    if (has_thick_frame(w)) {
        // With a frame of 4, the outer line is pixel 0, the coloured band pixels 1 and 2, and the
        // inner line pixel 3; only the band grows with the metric.
        frame(dc, whole, COLOR_WINDOWFRAME);
        RECT band{whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1};
        frame(dc, band, active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER, f - 2);
        RECT inner{whole.left + f - 1, whole.top + f - 1, whole.right - f + 1, whole.bottom - f + 1};
        frame(dc, inner, COLOR_WINDOWFRAME);
        // The notches that mark where sizing at a corner begins.
        int corner = GetSystemMetrics(SM_CYSIZE) + f;
        // Each notch is the first pixel past the corner zone of default_hit_test, on both edges of
        // all four corners.
        fill(dc, RECT{whole.left + corner, whole.top, whole.left + corner + 1, whole.top + f}, COLOR_WINDOWFRAME);
        fill(dc, RECT{whole.right - corner - 1, whole.top, whole.right - corner, whole.top + f}, COLOR_WINDOWFRAME);
        fill(dc, RECT{whole.left + corner, whole.bottom - f, whole.left + corner + 1, whole.bottom}, COLOR_WINDOWFRAME);
        fill(dc, RECT{whole.right - corner - 1, whole.bottom - f, whole.right - corner, whole.bottom}, COLOR_WINDOWFRAME);
        fill(dc, RECT{whole.left, whole.top + corner, whole.left + f, whole.top + corner + 1}, COLOR_WINDOWFRAME);
        fill(dc, RECT{whole.right - f, whole.top + corner, whole.right, whole.top + corner + 1}, COLOR_WINDOWFRAME);
        fill(dc, RECT{whole.left, whole.bottom - corner - 1, whole.left + f, whole.bottom - corner}, COLOR_WINDOWFRAME);
        fill(dc, RECT{whole.right - f, whole.bottom - corner - 1, whole.right, whole.bottom - corner}, COLOR_WINDOWFRAME);
    } else if (f > 1) {
        // A dialog frame is one dark line with a band inside it, in the caption colour when active
        // and the inactive border colour when not.
        frame(dc, whole, COLOR_WINDOWFRAME);
        RECT band{whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1};
        frame(dc, band, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION, f - 1);
        if (!active)
            frame(dc, band, COLOR_INACTIVEBORDER, f - 1);
    } else if (f == 1) {
        frame(dc, whole, COLOR_WINDOWFRAME);
    }

    if (has_caption(w)) {
        RECT cap = local(w, caption_rect(w));
        // This is the row just below the bar, for which default_nc_calc_size sets aside its extra
        // pixel.
        fill(dc, RECT{cap.left, cap.bottom, cap.right, cap.bottom + 1}, COLOR_WINDOWFRAME);
        fill(dc, cap, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        // Starts as the whole bar and is narrowed by each box, so the text is laid out in the
        // space that remains.
        RECT title = cap;
        if (w->style & WS_SYSMENU) {
            RECT box = local(w, sysmenu_box(w));
            fill(dc, box, COLOR_BTNFACE);
            // The system-menu bar: a white bar with a shadow, framed.
            int cy = (box.top + box.bottom) / 2;
            // Three rows high with its outline, leaving one white row. In a box 18 by 18 it covers
            // columns 3 to 14 and rows 7 to 9, with the shadow in row 10 and column 15.
            RECT bar{box.left + 3, cy - 2, box.right - 3, cy + 1};
            frame(dc, bar, COLOR_WINDOWFRAME);
            fill(dc, RECT{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1}, COLOR_BTNHIGHLIGHT);
            fill(dc, RECT{bar.left + 1, bar.bottom, bar.right + 1, bar.bottom + 1}, COLOR_BTNSHADOW);
            fill(dc, RECT{bar.right, bar.top + 1, bar.right + 1, bar.bottom}, COLOR_BTNSHADOW);
            fill(dc, RECT{box.right, box.top, box.right + 1, box.bottom}, COLOR_WINDOWFRAME);
            // While its menu is down the box is shown inverted.
            if (is_pressed(w, HTSYSMENU))
                InvertRect(dc, &box);
            title.left = box.right + 1;
        }
        if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
            // The minimise box is the leftmost when there is one, so its edge decides where the
            // title ends.
            RECT left_box = (w->style & WS_MINIMIZEBOX) ? local(w, min_box(w)) : local(w, max_box(w));
            fill(dc, RECT{left_box.left - 1, cap.top, left_box.left, cap.bottom}, COLOR_WINDOWFRAME);
            title.right = left_box.left - 1;
            if (w->style & WS_MAXIMIZEBOX) {
                RECT b = local(w, max_box(w));
                bool down = is_pressed(w, HTMAXBUTTON);
                int shift = down ? 1 : 0;
                if (down)
                    sunken(dc, b);
                else
                    raised(dc, b);
                // The picture moves with the pressed button. In a box 18 wide the centre is column
                // 8, and four rows spread it over columns 5 to 11.
                int cx = (b.left + b.right) / 2 - 1 + shift;
                // A maximised window shows two triangles, up and down, since the button now
                // restores it.
                if (w->style & WS_MAXIMIZE) {
                    triangle(dc, cx, b.top + 3 + shift, 4, true);
                    triangle(dc, cx, b.top + 9 + shift, 4, false);
                } else {
                    triangle(dc, cx, b.top + 6 + shift, 4, true);
                }
            }
            if (w->style & WS_MINIMIZEBOX) {
                RECT b = local(w, min_box(w));
                bool down = is_pressed(w, HTMINBUTTON);
                int shift = down ? 1 : 0;
                if (down)
                    sunken(dc, b);
                else
                    raised(dc, b);
                triangle(dc, (b.left + b.right) / 2 - 1 + shift, b.top + 7 + shift, 4, false);
            }
        }
        HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, sys_color(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        // The low word is the width of the title, the high word its height.
        DWORD extent = GetTextExtent(dc, w->title.c_str(), static_cast<int>(w->title.size()));
        // A title too wide for the space is set to the left, so that its beginning stays readable;
        // centring would cut off both ends.
        UINT align = LOWORD(extent) > title.right - title.left ? DT_LEFT : DT_CENTER;
        RECT text = title;
        DrawText(dc, w->title.c_str(), -1, &text, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The earlier font goes back in before the DC is released.
        SelectObject(dc, old_font);
    }
    // Uses the same DC, so the bars are drawn under the frame's clip and must come before the
    // release.
    paint_scroll_bars(w, dc);
    ReleaseDC(w->handle, dc);
}

// Draws at the origin of the caller's DC, which the caller must have placed and must also release.
// A class without an icon draws nothing.
void paint_icon(window* w, HDC dc)
{
    if (w->cls->icon)
        DrawIcon(dc, 0, 0, w->cls->icon);
}

} // namespace tolvar::user
