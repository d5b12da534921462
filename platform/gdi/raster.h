// The pixel work shared by the drawing calls: ternary raster operations, brushes resolved
// for one DC, and rectangle fills clipped to a region.
#pragma once

#include "gdi/objects.h"

namespace tolvar::gdi {

// The raster operation index (the ROP code's third byte) applied bitwise to pattern,
// source and destination pixels.
uint32_t apply_rop(unsigned index, uint32_t p, uint32_t s, uint32_t d);

inline unsigned rop_index(DWORD rop) { return (rop >> 16) & 0xFF; }
inline bool rop_uses_source(unsigned index) { return ((index >> 2) ^ index) & 0x33; }
inline bool rop_uses_pattern(unsigned index) { return ((index >> 4) ^ index) & 0x0F; }

// A brush as it draws in one DC: its colours mapped for the DC (text and background colour
// for a monochrome pattern, black or white on a monochrome target, the display's colours or a
// dither of them on a colour one) and its tiles aligned to the DC's origin plus brush origin.
struct resolved_brush {
    bool null = true;
    bool solid = true;
    uint32_t colour = 0;
    uint32_t tile[64] = {};
    int origin_x = 0;   // surface coordinates where the tile's (0, 0) falls, modulo 8
    int origin_y = 0;
    uint32_t at(int sx, int sy) const
    {
        return solid ? colour : tile[((sy - origin_y) & 7) * 8 + ((sx - origin_x) & 7)];
    }
};

resolved_brush resolve_brush(const dc_object& dc, uint32_t brush);
resolved_brush solid_brush(const dc_object& dc, COLORREF colour);

// The pixel a COLORREF draws as in a DC: black or white in a monochrome one, the display's
// nearest colour in a colour one.
uint32_t dc_pixel(const dc_object& dc, COLORREF colour);

// A raster operation as a DC applies it: on the pixels of a monochrome DC, as the display
// does (on palette indexes) in a colour one.
uint32_t dc_rop(const dc_object& dc, unsigned index, uint32_t p, uint32_t s, uint32_t d);

// Applies a raster operation without a source over a rectangle in surface coordinates,
// within `clip`.
void pattern_fill(dc_object& dc, const region& clip, const RECT& rect, const resolved_brush& brush,
                  unsigned index);

// Logical to surface coordinates.
inline RECT to_surface(const dc_object& dc, const RECT& r)
{
    return RECT{r.left + dc.origin.x, r.top + dc.origin.y, r.right + dc.origin.x,
                r.bottom + dc.origin.y};
}

inline RECT clip_rect(const RECT& a, const RECT& b)
{
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    return r;
}

inline bool rect_is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

} // namespace tolvar::gdi
