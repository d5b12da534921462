// End to end: the real binary, headless. A file dragged from a folder window onto the
// Trashcan moves into the trash and the can turns full after the refresh; a double click
// opens the trash's folder window; the end of the session recycles the trash, automatic
// recycling being on and its delay run out by the date given.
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

namespace {

uint32_t pixel_of(const fs::path& png, int x, int y)
{
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(tolvar::gdi::read_png(png.string(), pixels, width, height, error)) << error;
    if (pixels.empty())
        return 0xFFFFFFFF;
    return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
}

bool run(const fs::path& tree, const std::string& script, const std::string& date, std::string& output)
{
    write_text(tree / "run.script", script);
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(), "--trace", (tree / "trace").string(),
                                      "--date", date };
    return tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 60000, 1 << 20);
}

struct Tree {
    fs::path root = fs::temp_directory_path() / ("tolvar-trash-" + std::to_string(::getpid()));
    Tree() { fs::remove_all(root); }
    ~Tree() { fs::remove_all(root); }
};

} // namespace

TEST(TrashEndToEnd, ADraggedFileFillsTheCanTheTrashOpensAndTheEndRecyclesIt)
{
    Tree t;
    const fs::path& tree = t.root;
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/windows/tolvar.ini", "[options]\nAutoRecycle=yes\nRecycleDelay=3\nLastRecycle=1\n"
                                              "LastRecycleDate=2027-03-01\n");
    write_text(tree / "c/docs/a.txt", "to the trash");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    // c: opens from the drive window at 131, 116; c:\docs from its icon 0 at 188, 141; a.txt,
    // the first icon after "..", stands at 323, 166. The Trashcan sits at 600, 440.
    std::string output;
    ASSERT_TRUE(run(tree,
                    "wait 100\n"
                    "shot " + (tree / "empty.png").string() + "\n"
                    "dblclick 131 116\n"
                    "wait 600\n"
                    "dblclick 188 141\n"
                    "wait 600\n"
                    "drag 323 166 615 455\n"
                    "wait 2500\n"
                    "shot " + (tree / "full.png").string() + "\n"
                    "dblclick 615 455\n"
                    "wait 600\n"
                    "quit\n",
                    "2027-03-05", output))
        << output;
    std::string trace = read_text(tree / "trace");

    // The can: empty first, full once the file is in and the refresh has repainted it.
    EXPECT_NE(pixel_of(tree / "empty.png", 625, 452), 0xFFFF00u);
    EXPECT_EQ(pixel_of(tree / "full.png", 625, 452), 0xFFFF00u);
    EXPECT_FALSE(fs::exists(tree / "c/docs/a.txt"));
    // The trash's folder window opened with the double click.
    EXPECT_NE(trace.find("window\tDirectory\tc:\\\\windows\\\\trash\t"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("box\t"), std::string::npos) << trace;
    // The end of the session recycled it, the delay of 3 days having run out on the 5th.
    EXPECT_TRUE(fs::is_directory(tree / "c/windows/trash"));
    EXPECT_TRUE(fs::is_empty(tree / "c/windows/trash"));
    std::string profile = read_text(tree / "c/windows/tolvar.ini");
    EXPECT_NE(profile.find("LastRecycle=5"), std::string::npos) << profile;
    EXPECT_NE(profile.find("LastRecycleDate=2027-03-05"), std::string::npos) << profile;
}

TEST(TrashEndToEnd, TheEndLeavesTheTrashWhileTheDelayRuns)
{
    Tree t;
    const fs::path& tree = t.root;
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/windows/tolvar.ini", "[options]\nAutoRecycle=yes\nRecycleDelay=7\nLastRecycle=28\n"
                                              "LastRecycleDate=2027-02-28\n");
    write_text(tree / "c/windows/trash/old.txt", "old");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    std::string output;
    // 3 March: 3 days since 28 February (the day of the month alone would say 6, or 3 + 31 - 28).
    ASSERT_TRUE(run(tree, "wait 100\nquit\n", "2027-03-03", output)) << output;
    EXPECT_TRUE(fs::exists(tree / "c/windows/trash/old.txt"));
}
