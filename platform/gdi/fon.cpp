// The .fon reader. Everything read from the file is bounds-checked before use: a damaged
// file is refused as a whole, never half-read.
#include "gdi/fon.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tolvar::gdi::fnt {

namespace {

// Turns the bytes of a .fon file into font structs with self-contained glyph bitmaps.
// read_fon_file loads the file into memory and passes it to read_fon, which follows the MZ header
// to the NE header and its resource table, then hands each font resource to read_fnt. Offsets
// inside a resource count from its own start, so read_fnt gets a pointer to that start and its own
// reader. The reader's accessors do no checking themselves: a has() call covering the bytes must
// succeed first. embolden works later, on a font already read.
class reader {
public:
    reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
    unsigned byte(size_t offset) const { return data_[offset]; }
    unsigned word(size_t offset) const { return data_[offset] | (data_[offset + 1] << 8); }
    uint32_t dword(size_t offset) const
    {
        return word(offset) | (static_cast<uint32_t>(word(offset + 2)) << 16);
    }

private:
    const uint8_t* data_;
    size_t size_;
};

// Both header sizes lie past the last fixed field read (the dword at 105 ends at byte 108), so one
// has() check covers all the field reads in read_fnt.
constexpr size_t v2_header = 118;
constexpr size_t v3_header = 148;
constexpr int max_glyph_width = 255;
constexpr unsigned rt_font = 0x8008;

} // namespace

// Needs a font filled by read_fnt, which guarantees at least one glyph and a default_char inside
// the range. With first_char 32 and default_char 46, a character out of range gets glyphs[14].
const font::glyph& font::glyph_for(unsigned char c) const
{
    if (c >= first_char && c <= last_char)
        return glyphs[c - first_char];
    return glyphs[default_char - first_char];
}

// Builds into a local font and moves it to `out` only at the end, so a failure leaves `out` as it
// was.
bool read_fnt(const uint8_t* data, size_t size, font& out, std::string& error)
{
    reader r(data, size);
    if (!r.has(0, v2_header)) {
        error = "font resource too short";
        return false;
    }
    unsigned version = r.word(0);
    if (version != 0x200 && version != 0x300) {
        error = "unknown font version";
        return false;
    }
    if (r.word(66) & 1) {
        error = "vector fonts are not supported";
        return false;
    }
    font f;
    f.points = static_cast<int>(r.word(68));
    f.vert_res = static_cast<int>(r.word(70));
    f.horiz_res = static_cast<int>(r.word(72));
    f.ascent = static_cast<int>(r.word(74));
    f.internal_leading = static_cast<int>(r.word(76));
    f.external_leading = static_cast<int>(r.word(78));
    f.italic = r.byte(80) != 0;
    f.underline = r.byte(81) != 0;
    f.strike_out = r.byte(82) != 0;
    f.weight = static_cast<int>(r.word(83));
    f.charset = static_cast<int>(r.byte(85));
    f.pixel_height = static_cast<int>(r.word(88));
    f.pitch_and_family = static_cast<int>(r.byte(90));
    f.average_width = static_cast<int>(r.word(91));
    f.max_width = static_cast<int>(r.word(93));
    f.first_char = static_cast<int>(r.byte(95));
    f.last_char = static_cast<int>(r.byte(96));
    // Stored relative to first_char: with first_char 32, a byte of 14 means character 46. It can't
    // fall below first_char, so only the upper end is checked later.
    f.default_char = f.first_char + static_cast<int>(r.byte(97));
    f.break_char = f.first_char + static_cast<int>(r.byte(98));
    uint32_t face_offset = r.dword(105);

    // With the width limit, this keeps a glyph to at most 32 * 255 = 8160 bytes.
    if (f.pixel_height <= 0 || f.pixel_height > 255) {
        error = "bad pixel height";
        return false;
    }
    if (f.ascent > f.pixel_height || f.internal_leading > f.pixel_height) {
        error = "bad ascent or leading";
        return false;
    }
    // Guarantees a count of at least 1, which the average width below divides by.
    if (f.last_char < f.first_char) {
        error = "bad character range";
        return false;
    }
    if (f.default_char > f.last_char) {
        error = "default character out of range";
        return false;
    }
    // Two bytes can add up to 510. Unlike default_char, this never indexes the glyphs here, so a
    // bad value is replaced instead of refused.
    if (f.break_char > 255)
        f.break_char = ' ';

    size_t table = version == 0x300 ? v3_header : v2_header;
    size_t entry = version == 0x300 ? 6 : 4;
    // Characters 32 to 126 give 95 glyphs, so the table must hold 96 entries: 384 bytes in version
    // 2, 576 in version 3.
    size_t count = static_cast<size_t>(f.last_char - f.first_char + 1);
    // The table holds one entry more than there are characters (the absolute-space glyph).
    if (!r.has(table, (count + 1) * entry)) {
        error = "character table out of bounds";
        return false;
    }

    f.glyphs.resize(count);
    std::vector<uint8_t> bits;
    for (size_t i = 0; i < count; ++i) {
        size_t at = table + i * entry;
        int width = static_cast<int>(r.word(at));
        uint32_t offset = entry == 6 ? r.dword(at + 2) : r.word(at + 2);
        if (width > max_glyph_width) {
            error = "glyph too wide";
            return false;
        }
        // One byte per row for each started group of 8 pixels: width 10 and height 13 take 2 * 13
        // = 26 bytes.
        size_t length = static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(f.pixel_height);
        if (!r.has(offset, length)) {
            error = "glyph out of bounds";
            return false;
        }
        f.glyphs[i].width = width;
        // The offset now counts from the start of `bits`, no longer from the resource, as
        // font::pixel expects.
        f.glyphs[i].offset = static_cast<uint32_t>(bits.size());
        bits.insert(bits.end(), data + offset, data + offset + length);
    }
    f.bits = std::move(bits);

    // An offset of 0 or past the end leaves the name empty, which is refused just below. The copy
    // stops at a NUL, the end of the data or 64 characters.
    if (face_offset != 0 && face_offset < size) {
        for (size_t i = face_offset; i < size && data[i] != 0 && f.face.size() < 64; ++i)
            f.face.push_back(static_cast<char>(data[i]));
    }
    if (f.face.empty()) {
        error = "font has no face name";
        return false;
    }
    if (f.average_width <= 0 || f.max_width <= 0) {
        // Some fonts leave these out; work them out from the glyphs.
        int total = 0, widest = 0;
        for (const font::glyph& g : f.glyphs) {
            total += g.width;
            widest = std::max(widest, g.width);
        }
        if (f.average_width <= 0)
            f.average_width = total / static_cast<int>(count);
        if (f.max_width <= 0)
            f.max_width = widest;
    }
    out = std::move(f);
    return true;
}

// Clears `out` first and appends as it goes; one bad font fails the whole call, so use `out` only
// when this returns true.
bool read_fon(const uint8_t* data, size_t size, std::vector<font>& out, std::string& error)
{
    reader r(data, size);
    out.clear();
    if (!r.has(0, 0x40) || r.word(0) != 0x5A4D) {
        error = "not an MZ executable";
        return false;
    }
    size_t ne = r.dword(0x3C);
    if (!r.has(ne, 0x40) || r.word(ne) != 0x454E) {
        error = "no NE header";
        return false;
    }
    size_t table = ne + r.word(ne + 0x24);
    if (!r.has(table, 2)) {
        error = "resource table out of bounds";
        return false;
    }
    unsigned shift = r.word(table);
    // Keeps the shifted 16-bit words below within 32 bits.
    if (shift > 16) {
        error = "bad resource alignment";
        return false;
    }
    size_t at = table + 2;
    for (;;) {
        if (!r.has(at, 2)) {
            error = "resource table runs past the end";
            return false;
        }
        // A zero type ends the table and takes only two bytes, so the full 8-byte block header is
        // checked after this test.
        unsigned type = r.word(at);
        if (type == 0)
            break;
        if (!r.has(at, 8)) {
            error = "resource table runs past the end";
            return false;
        }
        size_t count = r.word(at + 2);
        at += 8;
        if (!r.has(at, count * 12)) {
            error = "resource table runs past the end";
            return false;
        }
        // `at` advances in the loop header so that skipped entries are stepped over too, leaving
        // it at the next type block.
        for (size_t i = 0; i < count; ++i, at += 12) {
            if (type != rt_font)
                continue;
            size_t offset = static_cast<size_t>(r.word(at)) << shift;
            size_t length = static_cast<size_t>(r.word(at + 2)) << shift;
            // Must come before the clamp: an offset past the end would make size - offset wrap
            // around.
            if (!r.has(offset, 0)) {
                error = "font resource out of bounds";
                return false;
            }
            // The length is rounded up to the alignment and may run past the end of the file.
            if (!r.has(offset, length))
                length = size - offset;
            font f;
            if (!read_fnt(data + offset, length, f, error))
                return false;
            out.push_back(std::move(f));
        }
    }
    if (out.empty()) {
        error = "no fonts in file";
        return false;
    }
    return true;
}

font embolden(const font& light)
{
    font bold = light;
    bold.weight = 700;
    bold.average_width = light.average_width + 1;
    bold.max_width = light.max_width + 1;
    bold.bits.clear();
    const int h = light.pixel_height;
    for (size_t i = 0; i < light.glyphs.size(); ++i) {
        const font::glyph& g = light.glyphs[i];
        font::glyph& b = bold.glyphs[i];
        b.width = g.width + 1;
        // Offsets are rebuilt because a glyph may need another byte column: width 8 becomes 9,
        // which takes two.
        b.offset = static_cast<uint32_t>(bold.bits.size());
        int columns = (b.width + 7) / 8;
        bold.bits.resize(bold.bits.size() + static_cast<size_t>(columns) * static_cast<size_t>(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < b.width; ++x) {
                // The bounds keep both lookups inside the light glyph. A lit pixel at x = 7 of an
                // 8-wide glyph sets x = 7 and x = 8, the latter as bit 0x80 of the second column.
                bool on = (x < g.width && light.pixel(g, x, y)) || (x > 0 && light.pixel(g, x - 1, y));
                if (on)
                    bold.bits[b.offset + static_cast<uint32_t>(x / 8) * static_cast<uint32_t>(h) +
                              static_cast<uint32_t>(y)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
    }
    return bold;
}

bool read_fon_file(const std::string& path, std::vector<font>& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    // The extra parentheses around the first argument stop this from being parsed as a function
    // declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!read_fon(data.data(), data.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace tolvar::gdi::fnt
