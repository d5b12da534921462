// Reading Windows bitmap fonts: FNT resources (versions 2 and 3) inside NE (.fon) files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvar::gdi::fnt {

struct font {
    std::string face;
    int points = 0;
    int vert_res = 0;
    int horiz_res = 0;
    int pixel_height = 0;
    int ascent = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int average_width = 0;
    int max_width = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    int charset = 0;
    int pitch_and_family = 0;
    int first_char = 0;
    int last_char = 0;
    int default_char = 0;   // absolute character code
    int break_char = 0;     // absolute character code

    struct glyph {
        int width = 0;
        uint32_t offset = 0;   // into bits: byte-wide columns of pixel_height bytes each
    };
    std::vector<glyph> glyphs;   // first_char .. last_char
    std::vector<uint8_t> bits;

    // The glyph drawn for a character: its own, else the default character's.
    const glyph& glyph_for(unsigned char c) const;
    int width_of(unsigned char c) const { return glyph_for(c).width; }
    bool pixel(const glyph& g, int x, int y) const
    {
        return (bits[g.offset + static_cast<uint32_t>(x / 8) * pixel_height + y] >> (7 - x % 8)) & 1;
    }
};

// Reads one FNT resource. False, with a reason in `error`, when it is damaged or is not a
// raster font of version 2 or 3.
bool read_fnt(const uint8_t* data, size_t size, font& out, std::string& error);

// Reads every FONT resource of an NE file. False, with a reason, when the file is damaged;
// a file with no fonts is damaged too.
bool read_fon(const uint8_t* data, size_t size, std::vector<font>& out, std::string& error);

// The bold weight of a light face as GDI makes it for raster fonts: every glyph one column
// wider, its pixels set where the light glyph has a pixel at the same place or one to the
// left (the glyph drawn twice, one pixel apart); the average and widest widths one more.
font embolden(const font& light);

bool read_fon_file(const std::string& path, std::vector<font>& out, std::string& error);

} // namespace tolvar::gdi::fnt
