// The real binary, headless: a DOS program double-clicked in a folder window runs in DOSBox on
// Tolvar's drives, and the file it writes shows in the same folder window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/process.h"
#include "support.h"

namespace fs = std::filesystem;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

TEST(ProgramsEndToEnd, ADosProgramDoubleClickedInAFolderWindowWritesAFileThatShowsThere)
{
    if (tolvar::host::find_program("dosbox").empty())
        GTEST_SKIP() << "dosbox is not installed";
    char pattern[] = "/tmp/tolvar-programs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path tree = pattern;
    fs::path d = tree / "d";
    write_text(tree / "c/windows/win.ini", "[extensions]\ntxt=notepad.exe ^.txt\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(d / "write.com", programs_test::write_tail_program());
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\nd=" + d.string() +
                                  "\n[paths]\nwindows=c:\\windows\n[programs]\nnotepad.exe=/bin/true\n");
    // Waits until DOSBox has run the program (at most a minute).
    write_text(tree / "wait.sh", "i=0; while [ ! -e '" + (d / "OUT.TXT").string() +
                                 "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n");
    // d: stands second in the drive window; in d:'s window icon 0 is write.com, and once the
    // program has run, OUT.TXT, which sorts first.
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 241 116\n"          // d: in the drive window
               "wait 600\n"
               "dblclick 188 141\n"          // write.com
               "wait 600\n"
               "host /bin/sh " + (tree / "wait.sh").string() + "\n"
               "sleep 200\nwait 2500\n"
               "dblclick 188 141\n"          // OUT.TXT, new in the window
               "wait 600\n"
               "quit\n");
    setenv("XDG_STATE_HOME", (tree / "state").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 120000, 1 << 20)) << output;
    std::string trace = read_text(tree / "trace");
    EXPECT_EQ(read_text(d / "OUT.TXT"), "") << "the program ran with no arguments";
    EXPECT_TRUE(fs::exists(d / "OUT.TXT")) << trace;
    size_t started = trace.find("exec\td:\\\\write.com\t");
    ASSERT_NE(started, std::string::npos) << trace;
    EXPECT_NE(trace.find("exec\td:\\\\out.txt\t", started), std::string::npos) << trace;
    EXPECT_EQ(trace.find("box\t"), std::string::npos) << "no message box\n" << trace;
    std::error_code ignored;
    fs::remove_all(tree, ignored);
}
