// End to end: a long copy in the real binary, headless, driven by a script that goes on while
// the copy runs. Half a second of program time into it the progress window shows, painted,
// with the item at hand; its Cancel, clicked or given by Esc through the input path, stops the
// copy and leaves no half-copied file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "gdi/png.h"
#include "host/process.h"
#include "testing/text_files.h"

namespace fs = std::filesystem;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

struct CancelWay {
    const char* name;
    const char* line;   // the script line that cancels
};

void PrintTo(const CancelWay& way, std::ostream* out) { *out << way.name; }

class Progress : public ::testing::TestWithParam<CancelWay> {};

TEST_P(Progress, ALongCopyShowsItsWindowAndCancelStopsIt)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-progress-" + std::string(GetParam().name) + "-" +
                                                 std::to_string(::getpid()));
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    fs::create_directories(tree / "c/dst");
    fs::create_directories(tree / "c/src");
    // 256 MiB of written data (not a sparse file): the copy stops between its 16 MiB pieces.
    {
        std::ofstream big(tree / "c/src/big.bin", std::ios::binary);
        std::string block(1 << 20, 'x');
        for (int i = 0; i < 256; i++)
            big << block;
    }
    write_text(tree / "c/windows/tolvar.ini", "[options]\nStatusBar=no\n");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    // c: opens at 132, 100 (client 136, 123) and c:\src at 157, 125 (client 161, 148): its icon 1
    // (after "..") stands at 161 + 152, 148 + 8. The progress window, 300 by 100, is centred on
    // the 640 by 480 screen; its Cancel lies 150, 52 into its client area.
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 131 116\n"             // c: in the drive window
               "wait 600\n"
               "dblclick 298 141\n"             // src, icon 1 of c: (after dst)
               "wait 600\n"
               "click left 323 166\n"           // big.bin
               "wait 600\n"
               "click right 323 166\n"          // its pop-up menu
               "key down\nkey enter\n"          // Copy...
               "wait 300\n"
               "type c:\\dst\n"
               "key enter\n"                    // the copy begins; the script goes on meanwhile
               "wait 600\n"
               "shot " + (tree / "copying.png").string() + "\n"
               + std::string(GetParam().line) + "\n"
               "wait 600\n"
               "shot " + (tree / "after.png").string() + "\n"
               "quit\n");

    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 60000, 1 << 20)) << output;
    std::string trace = read_text(tree / "trace");
    size_t shown = trace.find("window\tTLProgress\tWorking...\t170\t190\t300\t100\t");
    EXPECT_NE(shown, std::string::npos) << trace;
    EXPECT_NE(trace.find("exit\t0\n"), std::string::npos) << trace;

    // Painted while the copy ran: the window's white client area with the item's name on it.
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(tolvar::gdi::read_png((tree / "copying.png").string(), pixels, width, height, error)) << error;
    ASSERT_EQ(width, 640);
    int white = 0, black = 0;
    for (int y = 215; y < 285; y++)
        for (int x = 175; x < 465; x++) {
            white += pixels[y * width + x] == 0xFFFFFFu;
            black += pixels[y * width + x] == 0x000000u;
        }
    EXPECT_GT(white, 10000) << "the progress window's client area";
    EXPECT_GT(black, 100) << "the item's name and the Cancel button";

    // Cancel stopped it: no copy of the whole file, the window gone.
    std::error_code ec;
    EXPECT_FALSE(fs::exists(tree / "c/dst/big.bin") && fs::file_size(tree / "c/dst/big.bin", ec) == (256u << 20))
        << "the copy ran to its end";
    EXPECT_FALSE(fs::exists(tree / "c/dst/big.bin")) << "a half-copied file stayed";
    EXPECT_EQ(fs::file_size(tree / "c/src/big.bin", ec), 256u << 20);
    EXPECT_NE(trace.find("gone\tTLProgress\tWorking..."), std::string::npos) << trace;
    fs::remove_all(tree);
}

INSTANTIATE_TEST_SUITE_P(Ways, Progress,
                         ::testing::Values(CancelWay{ "CancelButton", "click left 320 262" },
                                           CancelWay{ "Escape", "key escape" }),
                         [](const ::testing::TestParamInfo<CancelWay>& info) { return std::string(info.param.name); });
