// Bitmap objects.
#include "gdi/bitmap.h"

#include <algorithm>
#include <cstring>

namespace tolvar::gdi {

bool bitmap_size_ok(int width, int height)
{
    constexpr int max_side = 16384;
    constexpr long long max_pixels = 64LL * 1024 * 1024;
    return width > 0 && height > 0 && width <= max_side && height <= max_side &&
           static_cast<long long>(width) * height <= max_pixels;
}

void unpack_bits(bitmap_object& bm, const uint8_t* bits, size_t count)
{
    size_t stride = row_bytes(bm.width, bm.bits_pixel);
    for (int y = 0; y < bm.height; ++y) {
        size_t row = static_cast<size_t>(y) * stride;
        uint32_t* out = bm.pixels.data() + static_cast<size_t>(y) * bm.width;
        for (int x = 0; x < bm.width; ++x) {
            if (bm.bits_pixel == 1) {
                size_t at = row + static_cast<size_t>(x / 8);
                if (at >= count)
                    return;
                out[x] = (bits[at] >> (7 - x % 8)) & 1 ? mono_white : 0;
            } else {
                size_t at = row + static_cast<size_t>(x) * 4;
                if (at + 4 > count)
                    return;
                uint32_t p;
                std::memcpy(&p, bits + at, 4);
                out[x] = p & 0x00FFFFFF;
            }
        }
    }
}

} // namespace tolvar::gdi

using namespace tolvar::gdi;

/* CreateBitmap: a bitmap of one plane, 1 bit per pixel (rows padded to 16 bits, 1 bits
 * white) or 32 bits per pixel (0x00RRGGBB words), filled from `bits` when given, else
 * black. 0 for other formats, a size of 0 or less, or a bitmap too large to make. */
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits)
{
    if (planes != 1 || (bitsPixel != 1 && bitsPixel != 32) || !bitmap_size_ok(width, height))
        return 0;
    bitmap_object bm;
    bm.width = width;
    bm.height = height;
    bm.bits_pixel = static_cast<int>(bitsPixel);
    bm.pixels.assign(static_cast<size_t>(width) * height, 0);
    if (bits)
        unpack_bits(bm, static_cast<const uint8_t*>(bits), row_bytes(width, bm.bits_pixel) * height);
    return bitmaps().add(std::move(bm));
}

/* CreateCompatibleBitmap: a black bitmap the DC can hold: monochrome for a memory DC that
 * holds a monochrome bitmap, otherwise 32 bits per pixel. 0 for a bad DC or size. */
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    dc_object* dc = find_dc(hdc);
    if (!dc)
        return 0;
    return CreateBitmap(width, height, 1, dc->mono ? 1 : 32, nullptr);
}

/* GetBitmapBits: copies up to `count` bytes of the bitmap's pixels in the CreateBitmap
 * layout. Returns the bytes copied, 0 for a bad bitmap. */
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits)
{
    bitmap_object* bm = bitmaps().find(bitmap);
    if (!bm || !bits || count <= 0)
        return 0;
    size_t stride = row_bytes(bm->width, bm->bits_pixel);
    std::vector<uint8_t> packed(stride * bm->height, 0);
    for (int y = 0; y < bm->height; ++y) {
        const uint32_t* in = bm->pixels.data() + static_cast<size_t>(y) * bm->width;
        uint8_t* row = packed.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < bm->width; ++x) {
            if (bm->bits_pixel == 1) {
                if (in[x] & 0x00FFFFFF)
                    row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            } else {
                std::memcpy(row + static_cast<size_t>(x) * 4, &in[x], 4);
            }
        }
    }
    size_t n = std::min(packed.size(), static_cast<size_t>(count));
    std::memcpy(bits, packed.data(), n);
    return static_cast<LONG>(n);
}

/* SetBitmapBits: sets the bitmap's pixels from up to `count` bytes in the CreateBitmap
 * layout. Returns the bytes used, 0 for a bad bitmap. */
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits)
{
    bitmap_object* bm = bitmaps().find(bitmap);
    if (!bm || !bits || bm->stock)
        return 0;
    size_t total = row_bytes(bm->width, bm->bits_pixel) * bm->height;
    size_t n = std::min(total, static_cast<size_t>(count));
    unpack_bits(*bm, static_cast<const uint8_t*>(bits), n);
    return static_cast<LONG>(n);
}
