// Bitmaps from the Win16 bit layouts: 1 bit per pixel with rows padded to 16 bits (1 is
// white), or 32 bits per pixel as 0x00RRGGBB words.
#pragma once

#include "gdi/objects.h"

namespace tolvar::gdi {

// Bytes in one row of a bitmap in the Win16 layout.
inline size_t row_bytes(int width, int bits_pixel)
{
    return bits_pixel == 1 ? static_cast<size_t>((width + 15) / 16 * 2) : static_cast<size_t>(width) * 4;
}

// Whether a bitmap of that size can be made (positive, and not absurdly large).
bool bitmap_size_ok(int width, int height);

// Fills a bitmap's pixels from bits in the Win16 layout (as many bytes as `count` holds).
void unpack_bits(bitmap_object& bm, const uint8_t* bits, size_t count);

} // namespace tolvar::gdi
