// BitBlt and StretchBlt: copies between DCs through a ternary raster operation, with the
// Windows colour rules between monochrome and colour surfaces and nearest-pixel sampling.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/raster.h"

using namespace tolvar::gdi;

namespace {

// How a source pixel reads in the destination: a monochrome source gives 0 bits in the
// destination's text colour and 1 bits in its background colour; a colour source read into
// a monochrome destination gives 1 where it has the source DC's background colour.
struct source_rule {
    enum { as_is, mono_to_colour, colour_to_mono } kind = as_is;
    uint32_t zero = 0, one = 0, background = 0;
    uint32_t operator()(uint32_t p) const
    {
        p &= 0x00FFFFFF;
        switch (kind) {
        case mono_to_colour: return p ? one : zero;
        case colour_to_mono: return p == background ? mono_white : 0;
        default: return p;
        }
    }
};

source_rule rule_for(const dc_object& dest, const dc_object& source)
{
    source_rule r;
    if (source.mono && !dest.mono) {
        r.kind = source_rule::mono_to_colour;
        r.zero = dc_pixel(dest, dest.state.text_colour);
        r.one = dc_pixel(dest, dest.state.bk_colour);
    } else if (!source.mono && dest.mono) {
        r.kind = source_rule::colour_to_mono;
        r.background = pixel_of(source.state.bk_colour);
    }
    return r;
}

// The source step sampled for destination step k of n, over m source steps: the one under
// the destination pixel's centre.
int sample(long long k, int n, int m, bool flip)
{
    if (flip)
        k = n - 1 - k;
    return static_cast<int>((2 * k + 1) * m / (2LL * n));
}

BOOL blit(HDC hdest, int x, int y, int width, int height, HDC hsource, int xs, int ys, int ws,
          int hs, DWORD rop)
{
    dc_object* dest = find_dc(hdest);
    if (!dest)
        return FALSE;
    unsigned index = rop_index(rop);
    if (!rop_uses_source(index)) {
        RECT r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
               std::max(y, y + height)};
        pattern_fill(*dest, effective_clip(*dest), to_surface(*dest, r),
                     resolve_brush(*dest, dest->state.brush), index);
        return TRUE;
    }
    dc_object* source = find_dc(hsource);
    if (!source)
        return FALSE;
    if (width == 0 || height == 0 || ws == 0 || hs == 0)
        return TRUE;

    bool flip_x = (width < 0) != (ws < 0);
    bool flip_y = (height < 0) != (hs < 0);
    RECT dr{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
            std::max(y, y + height)};
    int sx0 = std::min(xs, xs + ws) + source->origin.x;
    int sy0 = std::min(ys, ys + hs) + source->origin.y;
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    int sw = std::abs(ws), sh = std::abs(hs);
    RECT surface_rect = to_surface(*dest, dr);
    region clip = effective_clip(*dest);
    RECT visible = clip_rect(surface_rect, clip.bounds());
    if (rect_is_empty(visible))
        return TRUE;

    // The part of the source inside its surface, as it reads in the destination, taken
    // before any pixel is written so that a copy within one surface sees the old pixels.
    const surface& src = source->target;
    int bx0 = std::max(sx0, 0), by0 = std::max(sy0, 0);
    int bx1 = static_cast<int>(std::min<long long>(static_cast<long long>(sx0) + sw, src.width));
    int by1 = static_cast<int>(std::min<long long>(static_cast<long long>(sy0) + sh, src.height));
    if (bx1 <= bx0 || by1 <= by0)
        return TRUE;
    int bw = bx1 - bx0;
    source_rule rule = rule_for(*dest, *source);
    std::vector<uint32_t> sbuf(static_cast<size_t>(bw) * (by1 - by0));
    for (int sy = by0; sy < by1; ++sy) {
        const uint32_t* row = src.pixels + static_cast<ptrdiff_t>(sy) * src.stride;
        uint32_t* out = sbuf.data() + static_cast<size_t>(sy - by0) * bw;
        for (int sx = bx0; sx < bx1; ++sx)
            out[sx - bx0] = rule(row[sx]);
    }

    // Source columns and rows of the visible destination, -1 where they fall outside.
    std::vector<int> cols(static_cast<size_t>(visible.right - visible.left));
    for (int px = visible.left; px < visible.right; ++px) {
        int sx = sx0 + sample(px - surface_rect.left, dw, sw, flip_x);
        cols[static_cast<size_t>(px - visible.left)] = sx >= bx0 && sx < bx1 ? sx - bx0 : -1;
    }
    std::vector<int> rows(static_cast<size_t>(visible.bottom - visible.top));
    for (int py = visible.top; py < visible.bottom; ++py) {
        int sy = sy0 + sample(py - surface_rect.top, dh, sh, flip_y);
        rows[static_cast<size_t>(py - visible.top)] = sy >= by0 && sy < by1 ? sy - by0 : -1;
    }

    bool needs_pattern = rop_uses_pattern(index);
    resolved_brush brush;
    if (needs_pattern) {
        brush = resolve_brush(*dest, dest->state.brush);
        if (brush.null)
            return TRUE;
    }
    for (const RECT& c : clip.rects()) {
        RECT r = clip_rect(visible, c);
        if (rect_is_empty(r))
            continue;
        for (int py = r.top; py < r.bottom; ++py) {
            int j = rows[static_cast<size_t>(py - visible.top)];
            if (j < 0)
                continue;
            uint32_t* out = dest->target.pixels + static_cast<ptrdiff_t>(py) * dest->target.stride;
            const uint32_t* srow = sbuf.data() + static_cast<size_t>(j) * bw;
            for (int px = r.left; px < r.right; ++px) {
                int i = cols[static_cast<size_t>(px - visible.left)];
                if (i < 0)
                    continue;
                uint32_t p = needs_pattern ? brush.at(px, py) : 0;
                out[px] = dc_rop(*dest, index, p, srow[i], out[px] & 0x00FFFFFF);
            }
        }
    }
    return TRUE;
}

} // namespace

/* BitBlt: combines a rectangle of the source DC with the destination through a raster
 * operation (SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, and those without a source,
 * for which the source DC may be 0). Monochrome to colour: 0 bits draw in the destination's
 * text colour, 1 bits in its background colour. Colour to monochrome: the source DC's
 * background colour becomes 1, every other colour 0. Pixels outside the source surface are
 * left alone. FALSE for a bad DC. */
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD rop)
{
    return blit(dest, x, y, width, height, source, xSource, ySource, width, height, rop);
}

/* StretchBlt: BitBlt from a source rectangle of another size, each destination pixel taking
 * the source pixel nearest its centre; a negative width or height mirrors. FALSE for a bad
 * DC. */
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource,
                int ySource, int widthSource, int heightSource, DWORD rop)
{
    return blit(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop);
}
