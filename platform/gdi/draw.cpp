// Rectangles, pattern blits, lines and single pixels.
#include <algorithm>
#include <cstdlib>

#include "gdi/raster.h"

using namespace tolvar::gdi;

namespace {

// A solid pen's pixel as a brush, or a null brush for a null pen.
resolved_brush pen_brush(const dc_object& dc)
{
    const pen_object* p = pens().find(dc.state.pen);
    if (!p || p->style == PS_NULL)
        return resolved_brush{};
    return solid_brush(dc, p->colour);
}

int pen_width(const dc_object& dc)
{
    const pen_object* p = pens().find(dc.state.pen);
    return p && p->style != PS_NULL ? p->width : 0;
}

// Whether the n-th pixel along a line is drawn, for the pen's style.
bool pen_dash_on(int style, int n)
{
    switch (style) {
    case PS_DOT: return n % 2 == 0;
    case PS_DASH: return n % 8 < 6;
    case PS_DASHDOT: return n % 12 < 6 || n % 12 == 8;
    case PS_DASHDOTDOT: return n % 14 < 6 || n % 14 == 8 || n % 14 == 11;
    default: return true;
    }
}

void fill_logical(dc_object& dc, const RECT& r, const resolved_brush& b, unsigned index)
{
    pattern_fill(dc, effective_clip(dc), to_surface(dc, r), b, index);
}

} // namespace

/* FillRect: fills the rectangle (right and bottom edges excluded) with the brush. Returns
 * 1, or 0 for a bad DC, rectangle or brush. */
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || !rect || !brushes().find(brush))
        return 0;
    fill_logical(*dc, *rect, resolve_brush(*dc, brush), 0xF0);
    return 1;
}

/* FrameRect: draws a one-pixel border inside the rectangle with the brush. Returns 1, or 0
 * for a bad DC, rectangle or brush. */
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || !rect || !brushes().find(brush))
        return 0;
    const RECT& r = *rect;
    if (rect_is_empty(r))
        return 1;
    resolved_brush b = resolve_brush(*dc, brush);
    region clip = effective_clip(*dc);
    auto fill = [&](RECT part) { pattern_fill(*dc, clip, to_surface(*dc, part), b, 0xF0); };
    fill(RECT{r.left, r.top, r.right, r.top + 1});
    if (r.bottom - r.top > 1)
        fill(RECT{r.left, r.bottom - 1, r.right, r.bottom});
    fill(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
    if (r.right - r.left > 1)
        fill(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
    return 1;
}

/* InvertRect: inverts every pixel of the rectangle. */
void InvertRect(HDC hdc, const RECT* rect)
{
    dc_object* dc = find_dc(hdc);
    if (!dc || !rect)
        return;
    fill_logical(*dc, *rect, resolved_brush{}, 0x55);
}

/* PatBlt: applies a raster operation of pattern and destination (PATCOPY, PATINVERT,
 * DSTINVERT, BLACKNESS, WHITENESS, ...) with the DC's brush. A negative width or height
 * extends the other way. FALSE for a bad DC or an operation that needs a source. */
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    dc_object* dc = find_dc(hdc);
    unsigned index = rop_index(rop);
    if (!dc || rop_uses_source(index))
        return FALSE;
    RECT r{x, y, x + width, y + height};
    if (width < 0)
        std::swap(r.left, r.right);
    if (height < 0)
        std::swap(r.top, r.bottom);
    fill_logical(*dc, r, resolve_brush(*dc, dc->state.brush), index);
    return TRUE;
}

/* Rectangle: the border in the DC's pen (right and bottom edges excluded) and the inside in
 * its brush. With a null pen the filled area is one pixel smaller to the right and bottom,
 * as in Windows. A wider pen draws its border inward. FALSE for a bad DC. */
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    int w = pen_width(*dc);
    resolved_brush brush = resolve_brush(*dc, dc->state.brush);
    if (w == 0) {
        fill_logical(*dc, RECT{left, top, right - 1, bottom - 1}, brush, 0xF0);
        return TRUE;
    }
    fill_logical(*dc, RECT{left + w, top + w, right - w, bottom - w}, brush, 0xF0);
    resolved_brush pen = pen_brush(*dc);
    w = std::min(w, std::max((right - left + 1) / 2, (bottom - top + 1) / 2));
    fill_logical(*dc, RECT{left, top, right, std::min(top + w, bottom)}, pen, 0xF0);
    fill_logical(*dc, RECT{left, std::max(bottom - w, top + w), right, bottom}, pen, 0xF0);
    fill_logical(*dc, RECT{left, top + w, std::min(left + w, right), bottom - w}, pen, 0xF0);
    fill_logical(*dc, RECT{std::max(right - w, left + w), top + w, right, bottom - w}, pen, 0xF0);
    return TRUE;
}

/* MoveTo: sets the current position; returns the previous one packed (x low word, y high
 * word), 0 on a bad DC. */
DWORD MoveTo(HDC hdc, int x, int y)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    POINT old = dc->state.position;
    dc->state.position = POINT{x, y};
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

DWORD GetCurrentPosition(HDC hdc)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    return static_cast<DWORD>(MAKELONG(dc->state.position.x, dc->state.position.y));
}

/* LineTo: draws with the DC's pen from the current position up to, not including, the
 * point given, which becomes the current position. A wider pen draws a square of its width
 * centred on each point. FALSE for a bad DC. */
BOOL LineTo(HDC hdc, int x, int y)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return FALSE;
    POINT from = dc->state.position;
    dc->state.position = POINT{x, y};
    const pen_object* pen = pens().find(dc->state.pen);
    if (!pen || pen->style == PS_NULL)
        return TRUE;
    resolved_brush b = solid_brush(*dc, pen->colour);
    region clip = effective_clip(*dc);
    int w = pen->width;
    int dx = std::abs(x - from.x), dy = -std::abs(y - from.y);
    int sx = from.x < x ? 1 : -1, sy = from.y < y ? 1 : -1;
    int err = dx + dy;
    int px = from.x, py = from.y;
    for (int n = 0; px != x || py != y; ++n) {
        if (pen_dash_on(w > 1 ? PS_SOLID : pen->style, n)) {
            RECT dot{px - w / 2, py - w / 2, px - w / 2 + w, py - w / 2 + w};
            pattern_fill(*dc, clip, to_surface(*dc, dot), b, 0xF0);
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
    return TRUE;
}

/* SetPixel: sets one pixel; returns the colour drawn, or 0xFFFFFFFF when the point is
 * clipped away or the DC is bad. */
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0xFFFFFFFF;
    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    if (!effective_clip(*dc).contains(sx, sy))
        return 0xFFFFFFFF;
    uint32_t p = dc_pixel(*dc, colour);
    dc->target.pixels[static_cast<ptrdiff_t>(sy) * dc->target.stride + sx] = p;
    return colour_of(p);
}

/* GetNearestColor: the solid colour the DC draws for a colour: the display's nearest (one of
 * the 16 on a VGA display), black or white in a monochrome DC. CLR_INVALID for a bad DC. */
COLORREF GetNearestColor(HDC hdc, COLORREF colour)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0xFFFFFFFF;
    return colour_of(dc_pixel(*dc, colour & 0x00FFFFFF));
}

/* GetPixel: the colour of one pixel; 0xFFFFFFFF when it lies outside the DC's clipping. */
COLORREF GetPixel(HDC hdc, int x, int y)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0xFFFFFFFF;
    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    if (!effective_clip(*dc).contains(sx, sy))
        return 0xFFFFFFFF;
    return colour_of(dc->target.pixels[static_cast<ptrdiff_t>(sy) * dc->target.stride + sx] & 0x00FFFFFF);
}
