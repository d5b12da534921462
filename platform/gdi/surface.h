// What a device context draws into: a block of 32-bit pixels (0x00RRGGBB), such as the
// desktop's framebuffer or a bitmap selected into a memory DC.
#pragma once

#include <cstdint>

namespace tolvar::gdi {

struct surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;   // pixels from one row to the next
};

} // namespace tolvar::gdi
