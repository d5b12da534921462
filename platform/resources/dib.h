// Device-independent bitmaps as resources and icon files hold them, turned into the forms that
// the GDI calls take: CreateBitmap (1 bit per pixel with 16-bit rows, or 0x00RRGGBB words),
// CreateIcon and CreateCursor (a 1-bit AND mask with 16-bit rows, 1 meaning "screen shows
// through"). Every size and count is checked against the bytes given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvar::resources {

// A bitmap, top row first. Either monochrome (bits_pixel 1: `mono` with rows padded to 16 bits,
// a 1 bit white) or colour (bits_pixel 32: `colour` as 0x00RRGGBB, width * height words).
struct bitmap_image {
    int width = 0;
    int height = 0;
    int bits_pixel = 32;
    std::vector<uint8_t> mono;
    std::vector<uint32_t> colour;
};

// An icon or cursor picture, top row first: the colour image (0x00RRGGBB) and the AND mask
// (rows padded to 16 bits). Where the mask is 1 the colour is XORed onto what lies below.
struct icon_image {
    int width = 0;
    int height = 0;
    int source_bits = 0;   // bits per pixel of the stored image, to rank the images of a group
    std::vector<uint32_t> colour;
    std::vector<uint8_t> and_mask;
};

// Bytes per row of a 1-bit image whose rows are padded to 16 bits.
inline int mono_stride(int width) { return ((width + 15) / 16) * 2; }

// A DIB as a BITMAP resource holds it (header, palette, bits). A 1-bit DIB whose two colours
// are black and white gives a monochrome bitmap; anything else gives colour.
bool decode_bitmap(std::span<const uint8_t> dib, bitmap_image& out);

// A DIB as an icon or cursor image holds it: the header's height counts the colour image and
// the AND mask below it. A 32-bit image with an alpha channel takes its mask from the alpha.
bool decode_icon_image(std::span<const uint8_t> dib, icon_image& out);

// The bits per pixel a DIB header gives, or 0 when the header is not one we read.
int dib_bits(std::span<const uint8_t> dib);

// Nearest-pixel scaling, for icons stored only in sizes other than 32 by 32.
icon_image scale_icon(const icon_image& image, int width, int height);

// The 1-bit colour plane of a cursor (rows padded to 16 bits, 1 white): light pixels are white.
std::vector<uint8_t> monochrome_plane(const icon_image& image);

// True when the bytes start with the PNG signature (the 256 by 256 entries of icon groups).
bool is_png(std::span<const uint8_t> data);

} // namespace tolvar::resources
