// Fuzzes the .fon reader: any input is refused or read whole, and a font read whole can be
// drawn from without reading past its glyph bits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/fon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tolvar::gdi::fnt::font;
    std::vector<font> fonts;
    std::string error;
    if (!tolvar::gdi::fnt::read_fon(data, size, fonts, error))
        return 0;
    unsigned sum = 0;
    for (const font& f : fonts)
        for (int c = 0; c < 256; ++c) {
            const font::glyph& g = f.glyph_for(static_cast<unsigned char>(c));
            for (int y = 0; y < f.pixel_height; ++y)
                for (int x = 0; x < g.width; ++x)
                    sum += f.pixel(g, x, y);
        }
    return static_cast<int>(sum & 0);
}
