// PNG files of surfaces, for screenshots and their comparison in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/surface.h"

namespace tolvar::gdi {

// Writes the surface as an 8-bit RGB PNG. False, with a reason, when it cannot.
bool write_png(const std::string& path, const surface& image, std::string& error);

// Reads a PNG of any kind into 0x00RRGGBB pixels, rows top to bottom (alpha is dropped,
// composed over black). False, with a reason, for a missing, damaged or huge file.
bool read_png(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
              std::string& error);

} // namespace tolvar::gdi
