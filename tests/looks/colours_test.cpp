// The display's colours end to end: the real binary with --colors and host.ini's [screen]
// colors, a desktop background the 16 colours lack, and the screenshot it takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "gdi/png.h"
#include "host/process.h"
#include "testing/text_files.h"

namespace fs = std::filesystem;
using tolvar::testing::write_text;

TEST(DisplayColours, OptionAndHostIniChooseTheDepth)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-colours-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    // An orange desktop: dithered on a VGA display, the cube's nearest at 256, itself in true colour.
    write_text(tree / "c/windows/win.ini", "[colors]\nBackground=255 128 64\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    // The Trashcan would sit in the corner that is sampled.
    write_text(tree / "c/windows/tolvar.ini", "[options]\nTrashcan=no\n");
    const std::string drives = "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n";
    struct {
        const char* name;
        const char* ini;       // [screen] section, or ""
        const char* option;    // --colors value, or nullptr
        int colours;           // distinct colours in an 8 by 8 corner of the desktop
        uint32_t corner;       // its top-left pixel (0xFFFFFFFF: not checked)
    } rows[] = {
        {"default", "", nullptr, 5, 0xFFFFFFFF},
        {"--colors 16", "", "16", 5, 0xFFFFFFFF},
        {"--colors 256", "", "256", 1, 0xFF9933},
        {"--colors true", "", "true", 1, 0xFF8040},
        {"host.ini true", "[screen]\ncolors=true\n", nullptr, 1, 0xFF8040},
        {"the option over host.ini", "[screen]\ncolors=true\n", "256", 1, 0xFF9933},
    };
    for (const auto& r : rows) {
        write_text(tree / "host.ini", drives + r.ini);
        const fs::path shot = tree / "shot.png";
        fs::remove(shot);
        write_text(tree / "run.script", "wait 100\nshot " + shot.string() + "\nquit\n");
        std::vector<std::string> argv = {"tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                         "--script", (tree / "run.script").string()};
        if (r.option) {
            argv.push_back("--colors");
            argv.push_back(r.option);
        }
        std::string output;
        ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << r.name << output;
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        std::string error;
        ASSERT_TRUE(tolvar::gdi::read_png(shot.string(), pixels, width, height, error)) << r.name << ": " << error;
        // The desktop's bottom-right corner, clear of windows and icons.
        std::set<uint32_t> seen;
        for (int y = height - 8; y < height; ++y)
            for (int x = width - 8; x < width; ++x)
                seen.insert(pixels[static_cast<size_t>(y) * width + x]);
        EXPECT_EQ(static_cast<int>(seen.size()), r.colours) << r.name;
        if (r.corner != 0xFFFFFFFF) {
            EXPECT_EQ(pixels[static_cast<size_t>(height - 8) * width + width - 8], r.corner) << r.name;
        }
    }

    // A wrong value is refused with a clear message (on standard error), and nothing starts.
    auto errors_of = [&](const std::string& arguments) {
        std::string output;
        tolvar::host::run_for_output("/bin/sh", {"sh", "-c", "\"$0\" " + arguments + " 2>&1", TOLVAR_BINARY}, output,
                                     30000, 1 << 20);
        return output;
    };
    std::string output = errors_of("--headless --colors 65536");
    EXPECT_NE(output.find("invalid number of colours '65536' for --colors"), std::string::npos) << output;
    write_text(tree / "host.ini", drives + "[screen]\ncolors=4096\n");
    output = errors_of("--headless --config '" + (tree / "host.ini").string() + "'");
    EXPECT_NE(output.find("'4096' is not a number of colours (16, 256 or true)"), std::string::npos) << output;
    fs::remove_all(tree);
}
