// Raster operations and clipped fills.
#include "gdi/raster.h"

#include <algorithm>

#include "gdi/palette.h"

namespace tolvar::gdi {

uint32_t apply_rop(unsigned index, uint32_t p, uint32_t s, uint32_t d)
{
    switch (index) {
    case 0x00: return 0;
    case 0xFF: return 0x00FFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s & 0x00FFFFFF;
    case 0x55: return ~d & 0x00FFFFFF;
    case 0x5A: return p ^ d;
    default: break;
    }
    // Each set bit of the index names one combination of pattern, source and destination
    // bits (bit 2 pattern, bit 1 source, bit 0 destination) whose result is 1.
    uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(index & (1u << i)))
            continue;
        uint32_t term = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
        result |= term;
    }
    return result & 0x00FFFFFF;
}

uint32_t dc_pixel(const dc_object& dc, COLORREF colour)
{
    uint32_t p = pixel_of(colour);
    return dc.mono ? mono_of(p) : device_pixel(p);
}

uint32_t dc_rop(const dc_object& dc, unsigned index, uint32_t p, uint32_t s, uint32_t d)
{
    return dc.mono ? apply_rop(index, p, s, d) : device_rop(index, p, s, d);
}

resolved_brush solid_brush(const dc_object& dc, COLORREF colour)
{
    resolved_brush r;
    r.null = false;
    r.solid = true;
    r.colour = dc_pixel(dc, colour);
    return r;
}

resolved_brush resolve_brush(const dc_object& dc, uint32_t handle)
{
    resolved_brush r;
    const brush_object* b = brushes().find(handle);
    if (!b || b->style == BS_NULL)
        return r;
    r.origin_x = dc.origin.x + dc.state.brush_origin.x;
    r.origin_y = dc.origin.y + dc.state.brush_origin.y;
    if (b->style != BS_PATTERN) {
        // A solid colour the display lacks is dithered; pens and text take the nearest.
        uint32_t p = pixel_of(b->colour);
        if (dc.mono || !dithered(p))
            return solid_brush(dc, b->colour);
        r.null = false;
        r.solid = false;
        dither_tile(p, r.tile);
        return r;
    }
    r.null = false;
    r.solid = false;
    uint32_t zero = dc_pixel(dc, dc.state.text_colour);
    uint32_t one = dc_pixel(dc, dc.state.bk_colour);
    for (int i = 0; i < 64; ++i) {
        uint32_t p = b->pattern[i];
        if (b->mono_pattern)
            r.tile[i] = p ? one : zero;
        else
            r.tile[i] = dc.mono ? mono_of(p) : device_pixel(p);
    }
    return r;
}

void pattern_fill(dc_object& dc, const region& clip, const RECT& rect, const resolved_brush& brush,
                  unsigned index)
{
    if (rect_is_empty(rect))
        return;
    bool needs_pattern = rop_uses_pattern(index);
    if (needs_pattern && brush.null)
        return;
    for (const RECT& c : clip.rects()) {
        RECT r = clip_rect(rect, c);
        if (rect_is_empty(r))
            continue;
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = dc.target.pixels + static_cast<ptrdiff_t>(y) * dc.target.stride;
            if (index == 0xF0 && brush.solid) {
                std::fill(row + r.left, row + r.right, brush.colour);
                continue;
            }
            // The tile row this line uses, from the rectangle's left edge on.
            uint32_t line[8];
            for (int k = 0; k < 8; ++k)
                line[k] = brush.null ? 0 : brush.at(r.left + k, y);
            if (index == 0xF0) {
                // One tile row, then copies of what is already written, doubling each time
                // (the period of 8 survives any copy whose length is a multiple of 8).
                int n = r.right - r.left;
                uint32_t* out = row + r.left;
                int done = std::min(n, 8);
                std::copy(line, line + done, out);
                while (done < n) {
                    int chunk = std::min(done, n - done);
                    std::copy(out, out + chunk, out + done);
                    done += chunk;
                }
                continue;
            }
            if (index == 0x55 && (dc.mono || display_depth() == colour_depth::true_colour)) {
                for (int x = r.left; x < r.right; ++x)
                    row[x] = (row[x] ^ 0x00FFFFFFu) & 0x00FFFFFF;
                continue;
            }
            for (int x = r.left; x < r.right; ++x)
                row[x] = dc_rop(dc, index, line[(x - r.left) & 7], 0, row[x] & 0x00FFFFFF);
        }
    }
}

} // namespace tolvar::gdi
