/*
 * Checks a picture against a stored PNG pixel by pixel, with the top byte of each pixel ignored,
 * and answers as a gtest result. Two environment variables steer it: one gives the source root,
 * the other turns the call from comparing into writing the reference. A comparison reads the PNG,
 * checks the size, then counts differences and builds the difference picture in the same pass.
 * Output pictures are written after a mismatch, and a match leaves the disk untouched.
 */
#include "screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gdi/png.h"

namespace tolvar::testing {

::testing::AssertionResult matches_reference(const gdi::surface& image, const std::string& reference)
{
    namespace fs = std::filesystem;
    const char* source = std::getenv("TOLVAR_SOURCE_DIR");
    fs::path ref = fs::path(source ? source : ".") / "tests" / reference;
    std::string error;
    const char* update = std::getenv("TOLVAR_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        fs::create_directories(ref.parent_path());
        if (!gdi::write_png(ref.string(), image, error))
            return ::testing::AssertionFailure() << "cannot write " << ref << ": " << error;
        return ::testing::AssertionSuccess();
    }
    std::vector<uint32_t> expected;
    int w = 0, h = 0;
    if (!gdi::read_png(ref.string(), expected, w, h, error))
        return ::testing::AssertionFailure()
               << "no reference " << ref << " (" << error << "); TOLVAR_UPDATE_REFERENCES=1 makes it";
    long differing = 0;
    // Packed rows as wide as the image, white until the scan fills them; with unequal sizes the
    // buffer is never used.
    std::vector<uint32_t> diff(static_cast<size_t>(image.width) * image.height, 0x00FFFFFF);
    bool same_size = w == image.width && h == image.height;
    if (same_size) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The image steps by its stride and the reference by its width: with width 100 and
                // stride 104, pixel (3, 2) is at 211 in one and 203 in the other.
                uint32_t a = image.pixels[static_cast<size_t>(y) * image.stride + x] & 0x00FFFFFF;
                uint32_t b = expected[static_cast<size_t>(y) * w + x] & 0x00FFFFFF;
                if (a != b) {
                    ++differing;
                    diff[static_cast<size_t>(y) * image.width + x] = 0x00FF0000;
                } else {
                    // Unchanged pixels show faintly, so the differences stand out in place.
                    uint32_t g = ((a >> 16 & 0xFF) + (a >> 8 & 0xFF) + (a & 0xFF)) / 3 / 4 + 192;
                    // The grey stays between 192 and 255: black gives 192, white gives 63 + 192.
                    diff[static_cast<size_t>(y) * image.width + x] = g << 16 | g << 8 | g;
                }
            }
        if (!differing)
            return ::testing::AssertionSuccess();
    }
    fs::path out = fs::current_path() / "screenshots";
    fs::create_directories(out);
    std::string stem = fs::path(reference).stem().string();
    fs::path actual = out / (stem + ".actual.png");
    fs::path difference = out / (stem + ".diff.png");
    gdi::write_png(actual.string(), image, error);
    if (same_size) {
        gdi::surface d{diff.data(), image.width, image.height, image.width};
        gdi::write_png(difference.string(), d, error);
    }
    auto failure = ::testing::AssertionFailure();
    if (!same_size)
        failure << "size " << image.width << "x" << image.height << " against the reference's " << w << "x" << h;
    else
        failure << differing << " pixels differ from " << ref << " (see " << difference << ")";
    return failure << "; the actual picture is " << actual;
}

} // namespace tolvar::testing
