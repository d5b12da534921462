// A small framebuffer with a surface DC over it, for drawing tests.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "gdi/dc.h"
#include "gdi/palette.h"

namespace gdi_test {

// The display at another depth for the life of the object, the 16-colour default after it.
// Tests of the raster operations' formulas on pixels run in true colour.
struct display_depth {
    explicit display_depth(tolvar::gdi::colour_depth depth) { tolvar::gdi::set_display_depth(depth); }
    ~display_depth() { tolvar::gdi::set_display_depth(tolvar::gdi::colour_depth::vga16); }
    display_depth(const display_depth&) = delete;
    display_depth& operator=(const display_depth&) = delete;
};

struct canvas {
    std::vector<uint32_t> pixels;
    tolvar::gdi::surface surface;
    HDC dc = 0;

    canvas(int width, int height, uint32_t fill = 0x00123456, POINT origin = {0, 0})
        : pixels(static_cast<size_t>(width) * height, fill)
    {
        surface = tolvar::gdi::surface{pixels.data(), width, height, width};
        dc = tolvar::gdi::create_surface_dc(&surface, origin,
                                            tolvar::gdi::region(RECT{0, 0, width, height}));
    }
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;
    ~canvas() { tolvar::gdi::delete_surface_dc(dc); }

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * surface.width + x]; }

    // The canvas as rows of characters, one per pixel, from a legend of pixel values.
    std::string picture(const std::vector<std::pair<uint32_t, char>>& legend) const
    {
        std::string out;
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                char c = '?';
                for (auto& [value, ch] : legend)
                    if (at(x, y) == value)
                        c = ch;
                out.push_back(c);
            }
            out.push_back('\n');
        }
        return out;
    }
};

} // namespace gdi_test
