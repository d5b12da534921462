// Icons and cursors: an AND mask and an XOR image, drawn as (screen AND mask) XOR image so
// that transparent (1, 0) and inverting (1, 1) pixels work.
#include "gdi/icon.h"

#include "gdi/bitmap.h"
#include "gdi/palette.h"
#include "gdi/raster.h"

namespace tolvar::gdi {

namespace {

struct icon_object {
    bool cursor = false;
    icon_image image;
};

handle_table<icon_object>& icons()
{
    static handle_table<icon_object> table(kind::icon);
    return table;
}

// Builds an icon or cursor from Win16 bits: the AND mask 1 bit per pixel with rows padded
// to 16 bits, the XOR image 1 or 32 bits per pixel as CreateBitmap takes them.
uint32_t make_icon(bool cursor, POINT hot, int width, int height, int planes, int bits_pixel,
                   const void* and_bits, const void* xor_bits)
{
    if (planes != 1 || (bits_pixel != 1 && bits_pixel != 32) || !and_bits || !xor_bits ||
        !bitmap_size_ok(width, height) || width > 256 || height > 256)
        return 0;
    bitmap_object mask;
    mask.width = width;
    mask.height = height;
    mask.bits_pixel = 1;
    mask.pixels.assign(static_cast<size_t>(width) * height, 0);
    unpack_bits(mask, static_cast<const uint8_t*>(and_bits), row_bytes(width, 1) * height);
    bitmap_object image;
    image.width = width;
    image.height = height;
    image.bits_pixel = bits_pixel;
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    unpack_bits(image, static_cast<const uint8_t*>(xor_bits), row_bytes(width, bits_pixel) * height);

    icon_object icon;
    icon.cursor = cursor;
    icon.image.width = width;
    icon.image.height = height;
    icon.image.hot_spot = hot;
    icon.image.and_mask.resize(mask.pixels.size());
    for (size_t i = 0; i < mask.pixels.size(); ++i)
        icon.image.and_mask[i] = mask.pixels[i] ? 1 : 0;
    icon.image.xor_pixels = std::move(image.pixels);
    return icons().add(std::move(icon));
}

} // namespace

bool cursor_image(HCURSOR cursor, icon_image& out)
{
    icon_object* c = icons().find(cursor);
    if (!c || !c->cursor)
        return false;
    out = c->image;
    return true;
}

bool is_cursor(HCURSOR cursor)
{
    icon_object* c = icons().find(cursor);
    return c && c->cursor;
}

bool is_icon(HICON icon)
{
    icon_object* i = icons().find(icon);
    return i && !i->cursor;
}

bool icon_image_of(HICON icon, icon_image& out)
{
    icon_object* i = icons().find(icon);
    if (!i || i->cursor)
        return false;
    out = i->image;
    return true;
}

} // namespace tolvar::gdi

using namespace tolvar::gdi;

/* CreateIcon: an icon from an AND mask (1 bit per pixel, rows padded to 16 bits) and an XOR
 * image (1 or 32 bits per pixel, as CreateBitmap takes them). 0 for other formats, missing
 * bits or a size outside 1 to 256. */
HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const void* andBits,
                 const void* xorBits)
{
    return make_icon(false, POINT{0, 0}, width, height, planes, bitsPixel, andBits, xorBits);
}

/* DestroyIcon: frees an icon. FALSE for a handle that is not an icon. */
BOOL DestroyIcon(HICON icon)
{
    icon_object* i = icons().find(icon);
    if (!i || i->cursor)
        return FALSE;
    return icons().remove(icon);
}

/* CreateCursor: a monochrome cursor with its hot spot; both masks 1 bit per pixel with rows
 * padded to 16 bits. 0 for missing bits or a bad size. */
HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int width, int height, const void* andBits,
                     const void* xorBits)
{
    return make_icon(true, POINT{xHotSpot, yHotSpot}, width, height, 1, 1, andBits, xorBits);
}

/* DestroyCursor: frees a cursor. FALSE for a handle that is not a cursor. */
BOOL DestroyCursor(HCURSOR cursor)
{
    icon_object* c = icons().find(cursor);
    if (!c || !c->cursor)
        return FALSE;
    return icons().remove(cursor);
}

/* DrawIcon: draws an icon (or cursor) with its top-left corner at (x, y): each pixel becomes
 * (pixel AND mask) XOR image. FALSE for a bad DC or icon. */
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon)
{
    dc_object* dc = find_dc(hdc);
    icon_object* i = icons().find(icon);
    if (!dc || !i)
        return FALSE;
    const icon_image& im = i->image;
    RECT where{x + dc->origin.x, y + dc->origin.y, x + dc->origin.x + im.width, y + dc->origin.y + im.height};
    region clip = effective_clip(*dc);
    const bool palette = !dc->mono && palette_size() > 0;
    for (const RECT& c : clip.rects()) {
        RECT r = clip_rect(where, c);
        if (rect_is_empty(r))
            continue;
        for (int py = r.top; py < r.bottom; ++py) {
            uint32_t* row = dc->target.pixels + static_cast<ptrdiff_t>(py) * dc->target.stride;
            size_t base = static_cast<size_t>(py - where.top) * im.width;
            for (int px = r.left; px < r.right; ++px) {
                size_t at = base + static_cast<size_t>(px - where.left);
                if (palette) {
                    // On a palette display the mask and the image combine palette indexes.
                    uint32_t keep = im.and_mask[at] ? static_cast<uint32_t>(palette_size() - 1) : 0;
                    uint32_t index = (static_cast<uint32_t>(nearest_index(row[px])) & keep) ^
                                     static_cast<uint32_t>(nearest_index(im.xor_pixels[at]));
                    row[px] = palette_entry(static_cast<int>(index & static_cast<uint32_t>(palette_size() - 1)));
                    continue;
                }
                uint32_t keep = im.and_mask[at] ? 0x00FFFFFF : 0;
                uint32_t image = dc->mono ? mono_of(im.xor_pixels[at]) : im.xor_pixels[at];
                row[px] = ((row[px] & keep) ^ image) & 0x00FFFFFF;
            }
        }
    }
    return TRUE;
}
