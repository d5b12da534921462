// Icons and cursors as GDI keeps them, for the backends (the pointer's shape), the window
// manager (minimised windows) and tests.
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

namespace tolvar::gdi {

struct icon_image {
    int width = 0;
    int height = 0;
    POINT hot_spot{0, 0};            // cursors only
    std::vector<uint8_t> and_mask;   // one per pixel, rows top to bottom: 1 keeps the screen
    std::vector<uint32_t> xor_pixels;   // 0x00RRGGBB, combined by exclusive or
};

// The image of a cursor, or of an icon. False for a handle of the other kind or a stale one.
bool cursor_image(HCURSOR cursor, icon_image& out);
bool icon_image_of(HICON icon, icon_image& out);
// Whether a handle is a live cursor, or a live icon, without copying its image.
bool is_cursor(HCURSOR cursor);
bool is_icon(HICON icon);

} // namespace tolvar::gdi
