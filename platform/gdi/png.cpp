// PNG through libpng's simplified interface.
#include "gdi/png.h"

#include <png.h>

#include <cstring>

namespace tolvar::gdi {

// Converts between surfaces, whose pixels are 0x00RRGGBB words, and PNG files, passing through a
// packed buffer of three bytes per pixel, red first. Reading assigns the caller's pixels and size
// only after libpng has decoded the whole image, so a failure it reports leaves them untouched.
bool write_png(const std::string& path, const surface& image, std::string& error)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0) {
        error = "empty image";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        // The stride counts pixels, not bytes, and may differ from the width; the output rows are
        // packed without gaps.
        const uint32_t* row = image.pixels + static_cast<ptrdiff_t>(y) * image.stride;
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * image.width * 3;
        for (int x = 0; x < image.width; ++x) {
            // The casts keep the low byte: 0x00123456 gives 0x12, 0x34, 0x56.
            out[3 * x] = static_cast<uint8_t>(row[x] >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(row[x]);
        }
    }
    png_image png;
    // libpng needs the opaque pointer null and the version set before its first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool read_png(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
              std::string& error)
{
    constexpr png_uint_32 max_side = 16384;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // Checked before the buffer is sized: 16384 by 16384 at three bytes is 805306368, which still
    // fits 32 bits.
    if (png.width == 0 || png.height == 0 || png.width > max_side || png.height > max_side) {
        error = path + ": image too large";
        png_image_free(&png);
        return false;
    }
    // Replaces the file's own format, which the header read filled in; PNG_IMAGE_SIZE below
    // depends on it.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, rgb.data(), 0, nullptr)) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    return true;
}

} // namespace tolvar::gdi
