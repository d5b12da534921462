// End to end: the real binary, headless, driven by scripts. A file dragged from a folder window
// onto the bare desktop becomes a DeskFile, which is moved; the next run shows it where it was
// left, and a double click on it starts the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "host/process.h"
#include "testing/text_files.h"

namespace fs = std::filesystem;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

namespace {

// Runs the real program as a separate headless process on a temporary tree that serves as drive
// c:, and judges it by the trace it writes and the profile it leaves there. A test writes the tree
// and host.ini first; run then writes the script, starts the binary and hands back the text of the
// trace. Nothing but the tree carries over from one run to the next, so a second run on the same
// tree acts as a restart. The name passed to run keeps the script and trace of each run apart.
std::string run(const fs::path& tree, const std::string& name, const std::string& script)
{
    write_text(tree / (name + ".script"), script);
    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / (name + ".script")).string(),
                                      "--trace", (tree / (name + ".trace")).string() };
    // An EXPECT, since gtest's ASSERT macros need a function returning void. After a failed run
    // the trace is still read and the caller's checks still run.
    EXPECT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << output;
    return read_text(tree / (name + ".trace"));
}

} // namespace

TEST(DeskFileEndToEnd, ADeskFileIsAddedMovedAndFoundAgainAfterARestart)
{
    // The process id keeps test processes that run at the same time out of each other's trees; the
    // removal below clears what an earlier process with the same id may have left.
    fs::path tree = fs::temp_directory_path() / ("tolvar-df-e2e-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "[extensions]\ntxt=notepad.exe ^.txt\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/docs/a.txt", "x");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n"
                                  "[programs]\nnotepad.exe=/bin/true\n");
    // c: opens at 132, 100, c:\docs at 157, 125 (client 161, 148); a.txt, icon 1, at 323, 166.
    std::string first = run(tree, "first",
                            "wait 100\n"
                            "dblclick 131 116\n"
                            "wait 600\n"
                            "dblclick 188 141\n"
                            "wait 600\n"
                            "drag 323 166 570 440 6\n"     // onto the bare desktop: at 560, 440
                            "wait 300\n"
                            "drag 565 445 505 365 6\n"     // the button, by -60, -80
                            "wait 300\n"
                            "quit\n");
    EXPECT_NE(first.find("window\tDeskFile\ta.txt\t560\t440\t40\t40\t"), std::string::npos) << first;
    // The button is grabbed 5, 5 inside its corner at 560, 440, so moving by -60, -80 must put the
    // corner at 500, 360.
    EXPECT_NE(first.find("window\tDeskFile\ta.txt\t500\t360\t40\t40\t"), std::string::npos) << first;
    // The profile must hold the place after the second drag, not the first: the restart below has
    // nothing else to go by.
    EXPECT_NE(read_text(tree / "c/windows/tolvar.ini").find(
                       "a.txt=Name=a.txt Path=c:\\docs\\ Args=[] Icon=c:\\docs\\a.txt INum=0 Lock=OFF Cap=OFF X=500 Y=360"),
                   std::string::npos) << read_text(tree / "c/windows/tolvar.ini");

    // 520, 380 is the middle of the 40 by 40 button at 500, 360, so the double click hits only if
    // the place was restored.
    std::string second = run(tree, "second",
                             "wait 100\n"
                             "dblclick 520 380\n"
                             "wait 100\n"
                             "quit\n");
    size_t shown = second.find("window\tDeskFile\ta.txt\t500\t360\t40\t40\t");
    // The trace writes each backslash of a path doubled, while the profile above holds single
    // ones.
    size_t started = second.find("exec\tc:\\\\docs\\\\a.txt\t\tc:\\\\docs\\\\\t5\n");
    EXPECT_NE(shown, std::string::npos) << second;
    EXPECT_NE(started, std::string::npos) << second;
    EXPECT_LT(shown, started);
    // The checks above are all EXPECTs, so the tree is removed even when one of them fails.
    fs::remove_all(tree);
}

TEST(DeskFileEndToEnd, FilesDroppedFromAnotherProgramOntoTheBareDesktopBecomeDeskFiles)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-df-drop-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/docs/b.txt", "x");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    // Dropped where the other program's drag left the pointer; a file outside every drive is left out.
    std::string trace = run(tree, "drop",
                            "wait 100\n"
                            "drop 500 400 " + (tree / "c/docs/b.txt").string() + " /outside/every/drive\n"
                            "wait 300\n"
                            "quit\n");
    EXPECT_NE(trace.find("window\tDeskFile\tb.txt\t500\t400\t40\t40\t"), std::string::npos) << trace;
    // Searching from just past the first b.txt skips the window line matched above, so a further
    // DeskFile window would be one for the path outside the drives. Had b.txt not been found, npos
    // + 1 wraps to 0 and the whole trace is searched.
    EXPECT_EQ(trace.find("window\tDeskFile\t", trace.find("b.txt") + 1), std::string::npos) << trace;
    // Unlike the drag from a folder window, a drop is stored exactly at its point: 500, 400.
    EXPECT_NE(read_text(tree / "c/windows/tolvar.ini").find(
                       "b.txt=Name=b.txt Path=c:\\docs\\ Args=[] Icon=c:\\docs\\b.txt INum=0 Lock=OFF Cap=OFF X=500 Y=400"),
                   std::string::npos) << read_text(tree / "c/windows/tolvar.ini");
    fs::remove_all(tree);
}
