// The object tables, the stock objects, and the entry points that work on any object.
#include "gdi/objects.h"

#include <algorithm>
#include <cstring>

#include "gdi/font.h"

namespace tolvar::gdi {

kind kind_of(uint32_t handle)
{
    uint32_t k = handle >> 28;
    return k >= 1 && k <= 6 ? static_cast<kind>(k) : kind::none;
}

handle_table<bitmap_object>& bitmaps()
{
    static handle_table<bitmap_object> table(kind::bitmap);
    return table;
}
handle_table<brush_object>& brushes()
{
    static handle_table<brush_object> table(kind::brush);
    return table;
}
handle_table<pen_object>& pens()
{
    static handle_table<pen_object> table(kind::pen);
    return table;
}
handle_table<font_object>& fonts()
{
    static handle_table<font_object> table(kind::font);
    return table;
}
handle_table<dc_object>& dcs()
{
    static handle_table<dc_object> table(kind::dc);
    return table;
}

dc_object* find_dc(HDC hdc) { return dcs().find(hdc); }

region effective_clip(const dc_object& dc)
{
    region r = dc.clip;
    r.intersect(RECT{0, 0, dc.target.width, dc.target.height});
    if (dc.state.has_user_clip) {
        region user = dc.state.user_clip;
        user.offset(dc.origin.x, dc.origin.y);
        r.intersect(user);
    }
    return r;
}

namespace {

uint32_t make_stock_brush(int style, COLORREF colour)
{
    brush_object b;
    b.style = style;
    b.colour = colour;
    b.stock = true;
    return brushes().add(b);
}

uint32_t make_stock_pen(int style, COLORREF colour)
{
    pen_object p;
    p.style = style;
    p.colour = colour;
    p.stock = true;
    return pens().add(p);
}

// A font that exists even when no .fon file can be read, so that DCs always hold one.
uint32_t make_empty_font()
{
    font_object f;
    f.stock = true;
    return fonts().add(std::move(f));
}

} // namespace

uint32_t stock_object(int id)
{
    static uint32_t objects[17] = {};
    if (id < 0 || id > 16 || id == 9 || id == 15)
        return 0;
    if (objects[id])
        return objects[id];
    uint32_t h = 0;
    switch (id) {
    case WHITE_BRUSH: h = make_stock_brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: h = make_stock_brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: h = make_stock_brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: h = make_stock_brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: h = make_stock_brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: h = make_stock_brush(BS_NULL, 0); break;
    case WHITE_PEN: h = make_stock_pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: h = make_stock_pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: h = make_stock_pen(PS_NULL, 0); break;
    case ANSI_VAR_FONT: h = font_for("MS Sans Serif", 8); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: h = font_for("Fixedsys", 9); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: h = font_for("System", 10); break;
    }
    if (!h && id >= OEM_FIXED_FONT) {
        // A missing font file still gives a usable font that draws nothing.
        static uint32_t empty = make_empty_font();
        h = empty;
    }
    objects[id] = h;
    return h;
}

uint32_t stock_mono_bitmap()
{
    static uint32_t handle = [] {
        bitmap_object b;
        b.width = 1;
        b.height = 1;
        b.bits_pixel = 1;
        b.pixels.assign(1, 0);
        b.stock = true;
        return bitmaps().add(std::move(b));
    }();
    return handle;
}

void retain_state(const dc_state& s)
{
    if (brush_object* b = brushes().find(s.brush))
        ++b->selected;
    if (pen_object* p = pens().find(s.pen))
        ++p->selected;
    if (font_object* f = fonts().find(s.font))
        ++f->selected;
}

void release_state(dc_state& s)
{
    if (brush_object* b = brushes().find(s.brush))
        --b->selected;
    if (pen_object* p = pens().find(s.pen))
        --p->selected;
    if (font_object* f = fonts().find(s.font))
        --f->selected;
}

const fnt::font* current_font(const dc_object& dc)
{
    if (const fnt::font* f = font_data(dc.state.font))
        return f;
    return font_data(stock_object(SYSTEM_FONT));
}

} // namespace tolvar::gdi

using namespace tolvar::gdi;

namespace {

// Selecting a bitmap makes it the memory DC's surface; it can be in one DC at a time.
HGDIOBJ select_bitmap(HDC hdc, dc_object& dc, HBITMAP handle, bitmap_object& bitmap)
{
    if (!dc.memory)
        return 0;
    // The stock 1 by 1 bitmap every new memory DC holds may be in any number of them.
    if (!bitmap.stock && bitmap.selected_in != 0 && bitmap.selected_in != hdc)
        return 0;
    HBITMAP old = dc.state.bitmap;
    if (bitmap_object* previous = bitmaps().find(old); previous && !previous->stock)
        previous->selected_in = 0;
    if (!bitmap.stock)
        bitmap.selected_in = hdc;
    dc.state.bitmap = handle;
    dc.target = bitmap.as_surface();
    dc.mono = bitmap.bits_pixel == 1;
    dc.origin = POINT{0, 0};
    dc.clip = region(RECT{0, 0, bitmap.width, bitmap.height});
    return old;
}

template <class T>
HGDIOBJ swap_selected(uint32_t& slot, uint32_t handle, T& object, handle_table<T>& table)
{
    uint32_t old = slot;
    if (old == handle)
        return old;
    if (T* previous = table.find(old))
        --previous->selected;
    ++object.selected;
    slot = handle;
    return old;
}

} // namespace

/* GetStockObject: the stock brush, pen or font with that id; 0 for an unknown id. */
HGDIOBJ GetStockObject(int object)
{
    return stock_object(object);
}

/* SelectObject: makes a brush, pen, font or (in a memory DC) bitmap the DC's current one.
 * Returns the object it replaces, or 0 when the DC or object is not valid or a bitmap is
 * already selected into another DC. */
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    switch (kind_of(object)) {
    case kind::brush:
        if (brush_object* b = brushes().find(object))
            return swap_selected(dc->state.brush, object, *b, brushes());
        return 0;
    case kind::pen:
        if (pen_object* p = pens().find(object))
            return swap_selected(dc->state.pen, object, *p, pens());
        return 0;
    case kind::font:
        if (font_object* f = fonts().find(object))
            return swap_selected(dc->state.font, object, *f, fonts());
        return 0;
    case kind::bitmap:
        if (bitmap_object* b = bitmaps().find(object))
            return select_bitmap(hdc, *dc, object, *b);
        return 0;
    default:
        return 0;
    }
}

/* DeleteObject: frees a brush, pen, font or bitmap. Fails (FALSE) for stock objects, for
 * objects selected into a DC and for handles that are not GDI objects. */
BOOL DeleteObject(HGDIOBJ object)
{
    switch (kind_of(object)) {
    case kind::brush: {
        brush_object* b = brushes().find(object);
        if (!b || b->stock || b->selected > 0)
            return FALSE;
        return brushes().remove(object);
    }
    case kind::pen: {
        pen_object* p = pens().find(object);
        if (!p || p->stock || p->selected > 0)
            return FALSE;
        return pens().remove(object);
    }
    case kind::font: {
        font_object* f = fonts().find(object);
        if (!f || f->stock || f->selected > 0)
            return FALSE;
        return fonts().remove(object);
    }
    case kind::bitmap: {
        bitmap_object* b = bitmaps().find(object);
        if (!b || b->stock || b->selected_in != 0)
            return FALSE;
        return bitmaps().remove(object);
    }
    default:
        return FALSE;
    }
}

namespace {

int copy_out(const void* from, int size, int buffer_size, void* buffer)
{
    if (!buffer)
        return size;
    int n = std::min(size, std::max(buffer_size, 0));
    std::memcpy(buffer, from, static_cast<size_t>(n));
    return n;
}

} // namespace

/* GetObject: copies the object's description (BITMAP, LOGBRUSH, LOGPEN or LOGFONT) into the
 * buffer, at most `size` bytes. Returns the bytes copied (the full size when the buffer is
 * null), 0 for a handle that is not a GDI object. */
int GetObject(HGDIOBJ object, int size, void* buffer)
{
    switch (kind_of(object)) {
    case kind::bitmap:
        if (bitmap_object* b = bitmaps().find(object)) {
            BITMAP bm{};
            bm.bmWidth = b->width;
            bm.bmHeight = b->height;
            bm.bmWidthBytes = b->bits_pixel == 1 ? (b->width + 15) / 16 * 2 : b->width * 4;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = static_cast<BYTE>(b->bits_pixel);
            return copy_out(&bm, sizeof bm, size, buffer);
        }
        return 0;
    case kind::brush:
        if (brush_object* b = brushes().find(object)) {
            LOGBRUSH lb{static_cast<UINT>(b->style), b->colour, 0};
            return copy_out(&lb, sizeof lb, size, buffer);
        }
        return 0;
    case kind::pen:
        if (pen_object* p = pens().find(object)) {
            LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->colour};
            return copy_out(&lp, sizeof lp, size, buffer);
        }
        return 0;
    case kind::font:
        if (font_object* f = fonts().find(object)) {
            LOGFONT lf{};
            if (f->face) {
                lf.lfHeight = f->face->pixel_height;
                lf.lfWidth = f->face->average_width;
                lf.lfWeight = f->face->weight;
                lf.lfItalic = f->face->italic;
                lf.lfUnderline = f->face->underline;
                lf.lfStrikeOut = f->face->strike_out;
                lf.lfCharSet = static_cast<BYTE>(f->face->charset);
                lf.lfPitchAndFamily = static_cast<BYTE>(f->face->pitch_and_family);
                std::strncpy(lf.lfFaceName, f->face->face.c_str(), LF_FACESIZE - 1);
            }
            return copy_out(&lf, sizeof lf, size, buffer);
        }
        return 0;
    default:
        return 0;
    }
}

/* UnrealizeObject: a brush's pattern is aligned afresh to the DC's brush origin at each
 * use here, so there is nothing to reset. TRUE for a brush, FALSE otherwise. */
BOOL UnrealizeObject(HGDIOBJ object)
{
    return brushes().find(object) ? TRUE : FALSE;
}

/* CreateSolidBrush: a brush of one colour. */
HBRUSH CreateSolidBrush(COLORREF colour)
{
    brush_object b;
    b.colour = colour & 0x00FFFFFF;
    return brushes().add(b);
}

/* CreateBrushIndirect: BS_SOLID and BS_NULL brushes; 0 for other styles. */
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return 0;
    if (lb->lbStyle == BS_SOLID)
        return CreateSolidBrush(lb->lbColor);
    if (lb->lbStyle == BS_NULL) {
        brush_object b;
        b.style = BS_NULL;
        return brushes().add(b);
    }
    return 0;
}

/* CreatePatternBrush: a brush tiled with the bitmap's top-left 8 by 8 pixels (a smaller
 * bitmap repeats). A monochrome bitmap's 0 bits draw in the text colour and its 1 bits in
 * the background colour of the DC drawn into. The bitmap may be deleted afterwards. */
HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    bitmap_object* bm = bitmaps().find(bitmap);
    if (!bm || bm->width <= 0 || bm->height <= 0)
        return 0;
    brush_object b;
    b.style = BS_PATTERN;
    b.mono_pattern = bm->bits_pixel == 1;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b.pattern[y * 8 + x] = bm->pixels[static_cast<size_t>((y % bm->height) * bm->width + x % bm->width)];
    return brushes().add(b);
}

/* CreatePen: a pen of a style, width (0 and 1 both mean one pixel) and colour. 0 for an
 * unknown style. */
HPEN CreatePen(int style, int width, COLORREF colour)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return 0;
    pen_object p;
    p.style = style;
    p.width = std::max(width, 1);
    p.colour = colour & 0x00FFFFFF;
    return pens().add(p);
}
