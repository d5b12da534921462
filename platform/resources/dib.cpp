// Decoding DIBs (see dib.h). Sizes are bounded so that damaged data cannot ask for a huge image.
#include "resources/dib.h"

#include <algorithm>
#include <cstring>

namespace tolvar::resources {

namespace {

constexpr uint32_t bi_rgb = 0;
constexpr uint32_t bi_bitfields = 3;
// Limits one side of an image. read_layout lets the stored height reach twice this, because an
// icon's height counts its colour rows and mask rows together; decode_bitmap then narrows it
// again.
constexpr int max_side = 16384;
constexpr int64_t max_pixels = 16 * 1024 * 1024;

// Both readers take little-endian values and do no bounds check, so the caller must have proved
// that the bytes exist.
uint16_t u16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }
uint32_t u32(std::span<const uint8_t> d, size_t at)
{
    // Each byte is widened before its shift; a byte of 0x80 or more shifted by 24 as a plain int
    // would not fit.
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Filled by read_layout and then used by both decoders and pixel. Masks stay zero for 24 bits and
// below, and the palette stays empty above 8 bits.
struct layout {
    int width = 0;
    int height = 0;          // as stored (negative: top-down)
    int bits = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha for 16 and 32 bits
    std::vector<uint32_t> palette;
    size_t pixels_at = 0;    // offset of the first row
    size_t stride = 0;
};

// Reads the header, masks and palette; checks nothing about the rows yet.
bool read_layout(std::span<const uint8_t> d, layout& out)
{
    // Twelve bytes cover the shortest header, including its last field at offsets 10 and 11.
    if (d.size() < 12)
        return false;
    const uint32_t header = u32(d, 0);
    uint32_t compression = bi_rgb;
    uint32_t colours_used = 0;
    size_t entry_size = 4;
    // This short form has unsigned 16-bit sizes, so its rows are always bottom-up, and its palette
    // entries take 3 bytes instead of 4.
    if (header == 12) {
        out.width = u16(d, 4);
        out.height = u16(d, 6);
        out.bits = u16(d, 10);
        entry_size = 3;
    } else if (header >= 40 && header <= d.size()) {
        // The sizes are signed here, and a negative height must survive the cast because it marks
        // top-down rows. The branch condition guarantees at least 40 bytes, enough for the last
        // field read, at offset 32.
        out.width = static_cast<int32_t>(u32(d, 4));
        out.height = static_cast<int32_t>(u32(d, 8));
        out.bits = u16(d, 14);
        compression = u32(d, 16);
        colours_used = u32(d, 32);
    } else {
        return false;
    }
    if (header > d.size())
        return false;
    size_t at = header;
    switch (out.bits) {
    case 1: case 4: case 8: case 24:
        if (compression != bi_rgb)
            return false;
        break;
    case 16:
    case 32:
        if (compression == bi_bitfields) {
            // The masks sit at offset 40 in all three cases when the header is 40 bytes long, but
            // only longer headers contain them. From 56 bytes on there is an alpha mask too;
            // otherwise it stays zero and pixels report alpha 0.
            if (header >= 56) {
                for (int i = 0; i < 4; ++i)
                    out.masks[i] = u32(d, 40 + 4 * i);
            } else if (header >= 52) {
                for (int i = 0; i < 3; ++i)
                    out.masks[i] = u32(d, 40 + 4 * i);
            } else {
                // Here the masks follow the header, so the position must move past their 12 bytes
                // or the pixel rows would be read from the wrong place.
                if (d.size() < at + 12)
                    return false;
                for (int i = 0; i < 3; ++i)
                    out.masks[i] = u32(d, at + 4 * i);
                at += 12;
            }
        } else if (compression == bi_rgb) {
            // Without explicit masks, 16-bit pixels hold 5 bits per colour and no alpha. For 32
            // bits the top byte is taken as alpha; decode_icon_image decides whether it means
            // anything, and decode_bitmap drops it.
            if (out.bits == 16) {
                out.masks[0] = 0x7C00; out.masks[1] = 0x03E0; out.masks[2] = 0x001F;
            } else {
                out.masks[0] = 0xFF0000; out.masks[1] = 0xFF00; out.masks[2] = 0xFF; out.masks[3] = 0xFF000000;
            }
        } else {
            return false;
        }
        break;
    default:
        return false;
    }
    // This range check must come before std::abs below, which cannot represent the absolute value
    // of the smallest int.
    if (out.width <= 0 || out.width > max_side || out.height == 0 || out.height < -max_side ||
        out.height > 2 * max_side)
        return false;
    // For an icon the doubled height counts here. At the full width of 16384, 1024 rows just pass
    // and 1025 fail.
    if (int64_t{out.width} * std::abs(out.height) > max_pixels)
        return false;
    if (out.bits <= 8) {
        // A colour count of zero means the full palette, such as 16 entries for 4 bits. A smaller
        // count is accepted, which is why pixel checks each index.
        size_t count = colours_used ? colours_used : (size_t{1} << out.bits);
        if (count > 256)
            return false;
        // The first test keeps the subtraction from wrapping, and dividing instead of multiplying
        // avoids overflow.
        if (d.size() < at || (d.size() - at) / entry_size < count)
            return false;
        out.palette.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = d.data() + at + i * entry_size;
            // Entries are stored blue, green, red; a fourth byte is ignored, so palette colours
            // have alpha 0.
            out.palette[i] = (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
        }
        at += count * entry_size;
    }
    out.pixels_at = at;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, or 15 bytes, and give 16.
    // Width and depth are nonzero by now, so rows_fit can divide by the result.
    out.stride = ((static_cast<size_t>(out.width) * static_cast<size_t>(out.bits) + 31) / 32) * 4;
    return true;
}

// Moves the masked field down to bit 0 and scales it to 0-255 with rounding. With mask 0x03E0,
// value 0x0200 gives field 16 of 31, and (16 * 255 + 15) / 31 is 132.
uint32_t take_mask(uint32_t value, uint32_t mask)
{
    // Covers forms without alpha, and keeps the loop below from searching for a set bit that does
    // not exist.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    uint32_t field = (value & mask) >> shift;
    uint32_t top = mask >> shift;
    return top ? (field * 255 + top / 2) / top : 0;
}

// One pixel as 0xAARRGGBB (alpha 0 when the form has none). Palette indexes past the palette
// read as black.
uint32_t pixel(const layout& l, const uint8_t* row, int x)
{
    switch (l.bits) {
    case 1: {
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        unsigned index = (row[x / 8] >> (7 - x % 8)) & 1;
        return index < l.palette.size() ? l.palette[index] : 0;
    }
    case 4: {
        // Even x takes the high half of the byte, odd x the low half.
        unsigned index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
        return index < l.palette.size() ? l.palette[index] : 0;
    }
    case 8:
        return row[x] < l.palette.size() ? l.palette[row[x]] : 0;
    case 24: {
        const uint8_t* p = row + 3 * x;
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    // Only 16 and 32 bits get here, since read_layout refuses other depths.
    default: {
        uint32_t value = l.bits == 16 ? uint32_t{static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8))}
                                      : (uint32_t{row[4 * x]} | (uint32_t{row[4 * x + 1]} << 8) |
                                         (uint32_t{row[4 * x + 2]} << 16) | (uint32_t{row[4 * x + 3]} << 24));
        return (take_mask(value, l.masks[3]) << 24) | (take_mask(value, l.masks[0]) << 16) |
               (take_mask(value, l.masks[1]) << 8) | take_mask(value, l.masks[2]);
    }
    }
}

// Whether that many whole rows lie in the data from the given offset. It divides so that a large
// stride times rows cannot overflow; the stride must not be zero.
bool rows_fit(std::span<const uint8_t> d, size_t at, size_t stride, int rows)
{
    return at <= d.size() && (d.size() - at) / stride >= static_cast<size_t>(rows);
}

} // namespace

bool is_png(std::span<const uint8_t> data)
{
    static const uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    return data.size() >= 8 && std::memcmp(data.data(), signature, 8) == 0;
}

// Zero means an unreadable header, as no accepted depth is 0. Success does not show that the pixel
// rows are present.
int dib_bits(std::span<const uint8_t> dib)
{
    layout l;
    return read_layout(dib, l) ? l.bits : 0;
}

// Everything is checked before the first write, so a failed call leaves the output as it was.
bool decode_bitmap(std::span<const uint8_t> dib, bitmap_image& out)
{
    layout l;
    if (!read_layout(dib, l))
        return false;
    const bool top_down = l.height < 0;
    const int height = std::abs(l.height);
    if (height > max_side || !rows_fit(dib, l.pixels_at, l.stride, height))
        return false;
    out.width = l.width;
    out.height = height;
    // The output is always top-down. In a bottom-up image of 10 rows, output row 0 comes from
    // stored row 9.
    auto row_of = [&](int y) { return dib.data() + l.pixels_at + l.stride * (top_down ? y : height - 1 - y); };

    // Only a 1-bit image with exactly black and white, in either order, stays monochrome; one with
    // other colours becomes 32-bit so that they are kept.
    const bool black_white = l.bits == 1 && l.palette.size() == 2 &&
        ((l.palette[0] == 0 && l.palette[1] == 0xFFFFFF) || (l.palette[0] == 0xFFFFFF && l.palette[1] == 0));
    if (black_white) {
        const bool inverted = l.palette[0] == 0xFFFFFF;
        const int stride = mono_stride(l.width);
        out.bits_pixel = 1;
        out.colour.clear();
        out.mono.assign(static_cast<size_t>(stride) * height, 0);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = row_of(y);
            uint8_t* target = out.mono.data() + static_cast<size_t>(stride) * y;
            for (int x = 0; x < l.width; ++x) {
                // A set output bit means white. When palette entry 0 is white, a stored 0 has to
                // become 1, hence the comparison with inverted.
                bool bit = ((row[x / 8] >> (7 - x % 8)) & 1) != inverted;
                if (bit)
                    target[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        return true;
    }
    out.bits_pixel = 32;
    out.mono.clear();
    out.colour.resize(static_cast<size_t>(l.width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = row_of(y);
        for (int x = 0; x < l.width; ++x)
            out.colour[static_cast<size_t>(y) * l.width + x] = pixel(l, row, x) & 0xFFFFFF;
    }
    return true;
}

bool decode_icon_image(std::span<const uint8_t> dib, icon_image& out)
{
    layout l;
    if (!read_layout(dib, l) || l.height < 0 || l.width > 1024)
        return false;
    // The stored height covers the colour image and the mask.
    const int height = l.height / 2;
    // A stored height of 64 gives a 32-row icon; a stored height of 1 halves to 0 and is refused
    // here.
    if (height <= 0 || height > 1024)
        return false;
    const int width = l.width;
    if (!rows_fit(dib, l.pixels_at, l.stride, height))
        return false;
    // The mask follows the colour rows directly, with 1 bit per pixel and its own 4-byte row
    // padding, whatever the colour depth.
    const size_t mask_at = l.pixels_at + l.stride * static_cast<size_t>(height);
    const size_t mask_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const bool has_mask = rows_fit(dib, mask_at, mask_stride, height);
    bool has_alpha = false;
    // Alpha counts only if some pixel has a nonzero value. An image whose fourth bytes are all
    // zero would otherwise turn out wholly transparent, so it uses the mask instead.
    if (l.bits == 32 && l.masks[3]) {
        for (int y = 0; y < height && !has_alpha; ++y) {
            const uint8_t* row = dib.data() + l.pixels_at + l.stride * static_cast<size_t>(y);
            for (int x = 0; x < width; ++x)
                if (pixel(l, row, x) >> 24) {
                    has_alpha = true;
                    break;
                }
        }
    }
    // One source of transparency is required. The loop below relies on this: mask_row is null only
    // when has_alpha is true, and then it is not read.
    if (!has_mask && !has_alpha)
        return false;

    out.width = width;
    out.height = height;
    out.source_bits = l.bits;
    const int stride = mono_stride(width);
    out.colour.assign(static_cast<size_t>(width) * height, 0);
    out.and_mask.assign(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        const int stored = height - 1 - y;
        const uint8_t* row = dib.data() + l.pixels_at + l.stride * static_cast<size_t>(stored);
        const uint8_t* mask_row = has_mask ? dib.data() + mask_at + mask_stride * static_cast<size_t>(stored) : nullptr;
        for (int x = 0; x < width; ++x) {
            uint32_t value = pixel(l, row, x);
            // Alpha is reduced to a yes or no: 127 is transparent, 128 opaque. A set mask bit
            // means transparent.
            bool transparent = has_alpha ? (value >> 24) < 128 : ((mask_row[x / 8] >> (7 - x % 8)) & 1) != 0;
            if (transparent)
                out.and_mask[static_cast<size_t>(stride) * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            // Under the mask the colour is XORed onto the screen (inverting pixels of cursors);
            // an alpha channel's transparent pixels carry no such meaning.
            if (!(transparent && has_alpha))
                out.colour[static_cast<size_t>(y) * width + x] = value & 0xFFFFFF;
        }
    }
    return true;
}

// Picks the nearest source pixel by integer scaling, without blending: going from 32 rows to 16,
// output row 5 copies row 10. Colour and mask use the same source position, so they stay aligned.
icon_image scale_icon(const icon_image& image, int width, int height)
{
    icon_image out;
    out.width = width;
    out.height = height;
    out.source_bits = image.source_bits;
    const int stride = mono_stride(width);
    const int source_stride = mono_stride(image.width);
    out.colour.assign(static_cast<size_t>(width) * height, 0);
    out.and_mask.assign(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        const int sy = y * image.height / height;
        for (int x = 0; x < width; ++x) {
            const int sx = x * image.width / width;
            out.colour[static_cast<size_t>(y) * width + x] = image.colour[static_cast<size_t>(sy) * image.width + sx];
            if ((image.and_mask[static_cast<size_t>(source_stride) * sy + sx / 8] >> (7 - sx % 8)) & 1)
                out.and_mask[static_cast<size_t>(stride) * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return out;
}

// Thresholds the colours into one bit per pixel, set for light ones, with rows laid out like
// and_mask. The mask itself is not consulted.
std::vector<uint8_t> monochrome_plane(const icon_image& image)
{
    const int stride = mono_stride(image.width);
    std::vector<uint8_t> plane(static_cast<size_t>(stride) * image.height, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint32_t c = image.colour[static_cast<size_t>(y) * image.width + x];
            // The weights add up to 100, so the result stays within 0-255. Pure green gives 150
            // and sets the bit; pure red gives 76 and does not.
            unsigned luminance = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
            if (luminance >= 128)
                plane[static_cast<size_t>(stride) * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    return plane;
}

} // namespace tolvar::resources
