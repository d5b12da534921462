// End to end: the real binary, headless, driven by a script: two files dragged with Ctrl held
// onto a folder window's caption are copied into its folder, then a directory dragged onto a
// drive icon is moved into that drive's root. The files on disk and the trace show it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "gdi/png.h"
#include "host/process.h"
#include "testing/text_files.h"

namespace fs = std::filesystem;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

TEST(EndToEnd, DragCopiesWithCtrlAndMovesOntoADrive)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-e2e-copy-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/src/a.txt", "alpha");
    write_text(tree / "c/src/b.txt", "beta");
    write_text(tree / "c/src/sub/Inner File.txt", "inner");
    fs::create_directories(tree / "b");
    // Drive b: is the drive window's first icon, c: its second.
    write_text(tree / "host.ini", "[drives]\nb=" + (tree / "b").string() + "\nc=" + (tree / "c").string() +
                                      "\n[paths]\nwindows=c:\\windows\n");
    // The drive window's client area starts at 79, 98: b: at 121, 106, c: at 231, 106. The
    // first folder window opens at 132, 100 (client 136, 123), the next at 157, 125 (client
    // 161, 148). Icon n of a folder window stands at 42 + 110 * (n % 3), 8 + 60 * (n / 3) of
    // its client area.
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 241 116\n"          // c: in the drive window
               "wait 600\n"
               "dblclick 188 141\n"          // src, icon 0 of c:
               "wait 600\n"
               "click left 433 166\n"        // a.txt, icon 2 of c:\src (after ".." and sub)
               "keydown ctrl\n"
               "click left 213 226\n"        // b.txt, icon 3, added with Ctrl
               "wait 600\n"
               "drag 213 226 300 112 6\n"    // both onto the caption of c:, Ctrl still held
               "keyup ctrl\n"
               "wait 1200\n"
               "click left 520 300\n"        // the drag brought c: to the top: c:\\src back on top
               "drag 323 166 126 116 6\n"    // sub, icon 1, onto the drive icon b:
               "wait 1200\n"
               "quit\n");

    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << output;
    std::string trace = read_text(tree / "trace");

    EXPECT_NE(trace.find("window\tDirectory\tc:\t132\t100\t"), std::string::npos) << trace;
    EXPECT_NE(trace.find("window\tDirectory\tc:\\\\src\t157\t125\t"), std::string::npos) << trace;
    // Copied: both files arrive in c:\, both stay in c:\src.
    EXPECT_EQ(read_text(tree / "c/a.txt"), "alpha") << trace;
    EXPECT_EQ(read_text(tree / "c/b.txt"), "beta") << trace;
    EXPECT_EQ(read_text(tree / "c/src/a.txt"), "alpha");
    EXPECT_EQ(read_text(tree / "c/src/b.txt"), "beta");
    // Moved: the directory is in b:\ with its host names, and gone from c:\src.
    EXPECT_EQ(read_text(tree / "b/sub/Inner File.txt"), "inner") << trace;
    EXPECT_FALSE(fs::exists(tree / "c/src/sub"));
    // Nothing went wrong on the way: no message box at all.
    EXPECT_EQ(trace.find("box\t"), std::string::npos) << trace;
    fs::remove_all(tree);
}

namespace {

// On a 1024 by 768 screen c: opens at 132, 100 and c:\docs at 157, 125; c:\docs is moved away
// to 557, 390, where a.txt, its first icon after "..", stands at 727, 440. Between them lies
// bare desktop; the Trashcan sits at 984, 724. a.txt is dragged to target in the given moves.
std::string drop_a_file(const fs::path& tree, const std::string& target, int moves, const std::string& after)
{
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/docs/a.txt", "alpha");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 131 116\n"
               "wait 600\n"
               "dblclick 188 141\n"
               "wait 600\n"
               "drag 300 135 700 400 8\n"
               "wait 300\n"
               "drag 727 440 " + target + " " + std::to_string(moves) + "\n"
               "wait 1000\n" + after +
               "quit\n");
    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--screen", "1024x768",
                                      "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    EXPECT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 60000, 1 << 20)) << output;
    return read_text(tree / "trace");
}

} // namespace

// A quick drag, with few moves between press and release (a flick of the mouse), drops where
// the button is released; a single move is a click and moves nothing.
struct QuickDrag {
    const char* name;
    const char* target;   // where the drag ends, as the script's x y
    int moves;
    const char* landed;   // where a.txt ends up, under the tree
};

void PrintTo(const QuickDrag& drag, std::ostream* out) { *out << drag.name; }

class QuickDrop : public ::testing::TestWithParam<QuickDrag> {};

TEST_P(QuickDrop, DropsWhereTheButtonIsReleased)
{
    const QuickDrag& drag = GetParam();
    fs::path tree = fs::temp_directory_path() / ("tolvar-quick-drop-" + std::string(drag.name) + "-" +
                                                 std::to_string(::getpid()));
    std::string trace = drop_a_file(tree, drag.target, drag.moves, "");
    EXPECT_TRUE(fs::exists(tree / drag.landed)) << drag.landed << "\n" << trace;
    if (std::string(drag.landed) != "c/docs/a.txt")
        EXPECT_FALSE(fs::exists(tree / "c/docs/a.txt")) << trace;
    fs::remove_all(tree);
}

INSTANTIATE_TEST_SUITE_P(Moves, QuickDrop,
                         ::testing::Values(QuickDrag{ "TrashTwoMoves", "1000 740", 2, "c/windows/trash/a.txt" },
                                           QuickDrag{ "TrashFourMoves", "1000 740", 4, "c/windows/trash/a.txt" },
                                           QuickDrag{ "WindowTwoMoves", "400 300", 2, "c/a.txt" },
                                           QuickDrag{ "CaptionThreeMoves", "400 113", 3, "c/a.txt" },
                                           QuickDrag{ "OneMoveIsAClick", "400 300", 1, "c/docs/a.txt" }),
                         [](const ::testing::TestParamInfo<QuickDrag>& info) { return std::string(info.param.name); });

// The window a drop lands in becomes the active one, and the status bar goes with it: the
// update of the source window after the move leaves it there.
TEST(EndToEnd, TheStatusBarFollowsTheDropIntoAnotherWindow)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-drop-bar-" + std::to_string(::getpid()));
    std::string trace = drop_a_file(tree, "400 300", 8, "shot " + (tree / "dropped.png").string() + "\n");
    ASSERT_TRUE(fs::exists(tree / "c/a.txt")) << trace;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(tolvar::gdi::read_png((tree / "dropped.png").string(), pixels, width, height, error)) << error;
    ASSERT_EQ(width, 1024);
    // The bar's text: black on the bar along the bottom of c: (132, 100, 375 by 310), none
    // along the bottom of c:\docs (557, 390).
    auto black_in = [&](int left, int top) {
        int black = 0;
        for (int y = top; y < top + 12; y++)
            for (int x = left; x < left + 360; x++)
                black += (pixels[y * width + x] & 0xFFFFFFu) == 0;
        return black;
    };
    EXPECT_GT(black_in(140, 392), 50) << "no status bar in the active window c:";
    EXPECT_EQ(black_in(565, 682), 0) << "the status bar stayed in c:\\docs";
    fs::remove_all(tree);
}

// The trace names each dialog by the caption it shows: the destination dialog of a move says
// "Move", that of a copy "Copy".
TEST(EndToEnd, TheTraceNamesTheDestinationDialogByItsCaption)
{
    for (const auto& [downs, caption] : { std::pair{ "key down\n", "Copy" }, std::pair{ "key down\nkey down\n", "Move" } }) {
        fs::path tree = fs::temp_directory_path() / ("tolvar-dialog-caption-" + std::to_string(::getpid()));
        fs::remove_all(tree);
        write_text(tree / "c/windows/win.ini", "");
        write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
        write_text(tree / "c/docs/a.txt", "alpha");
        write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
        // c:\docs opens at 157, 125 over c:; a.txt stands at 323, 166.
        write_text(tree / "run.script", std::string("wait 100\n"
                                                    "dblclick 131 116\n"
                                                    "wait 600\n"
                                                    "dblclick 188 141\n"
                                                    "wait 600\n"
                                                    "click left 323 166\n"
                                                    "wait 600\n"
                                                    "click right 323 166\n") +
                                            downs + "key enter\nwait 300\nkey escape\nwait 300\nquit\n");
        std::string output;
        std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                          "--script", (tree / "run.script").string(),
                                          "--trace", (tree / "trace").string() };
        ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 60000, 1 << 20)) << output;
        std::string trace = read_text(tree / "trace");
        EXPECT_NE(trace.find(std::string("dialog\t") + caption + "\n"), std::string::npos) << caption << "\n" << trace;
        EXPECT_TRUE(fs::exists(tree / "c/docs/a.txt"));
        fs::remove_all(tree);
    }
}
