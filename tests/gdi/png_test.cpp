// PNG files: a surface written and read back is the same, and bad files are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "gdi/png.h"

using namespace tolvar::gdi;

TEST(png, round_trip_and_bad_files)
{
    auto dir = std::filesystem::temp_directory_path() / ("tolvar-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A surface with a stride wider than its width: the padding must not be written.
    std::vector<uint32_t> pixels(5 * 3, 0x00DEAD00);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[static_cast<size_t>(y) * 5 + x] = static_cast<uint32_t>(x * 0x10203 + y * 0x300000);
    surface s{pixels.data(), 4, 3, 5};
    std::string path = (dir / "a.png").string(), error;
    ASSERT_TRUE(write_png(path, s, error)) << error;
    std::vector<uint32_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(path, back, w, h, error)) << error;
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(back[static_cast<size_t>(y) * 4 + x], pixels[static_cast<size_t>(y) * 5 + x]) << x << "," << y;

    // Missing, truncated and non-PNG files give an error, not a crash.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct {
        const char* name;
        std::string content;
    } bad[] = {{"empty.png", ""}, {"text.png", "not a png at all"}, {"cut.png", bytes.substr(0, bytes.size() / 2)}};
    for (const auto& b : bad) {
        std::string p = (dir / b.name).string();
        std::ofstream(p, std::ios::binary) << b.content;
        error.clear();
        EXPECT_FALSE(read_png(p, back, w, h, error)) << b.name;
        EXPECT_FALSE(error.empty()) << b.name;
    }
    EXPECT_FALSE(read_png((dir / "missing.png").string(), back, w, h, error));
    EXPECT_FALSE(write_png((dir / "no" / "such" / "dir.png").string(), s, error));
    std::filesystem::remove_all(dir);
}
