// End to end: the real binary, headless, with a folder window open while another program
// (the script's host lines) creates, deletes and renames files in it. After each change the
// same place of the window is double-clicked; the trace shows which document stands there.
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

TEST(EndToEnd, AFolderWindowFollowsAnotherProgramsChanges)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-live-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    fs::path docs = tree / "c/docs";
    write_text(tree / "c/windows/win.ini", "[extensions]\ntxt=notepad.exe ^.txt\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(docs / "b.txt", "x");
    write_text(docs / "d.txt", "x");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n"
                                  "[programs]\nnotepad.exe=/bin/true\n");
    // c: opens from the drive window at 131, 116; c:\docs from icon 0 of c: at 188, 141; icon 1
    // of c:\docs (the first after "..") stands at 323, 166.
    std::string settle = "sleep 200\nwait 2500\n";
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 131 116\n"
               "wait 600\n"
               "dblclick 188 141\n"
               "wait 2500\n"
               "dblclick 323 166\n"                                           // b.txt
               "wait 600\n"
               "host /usr/bin/touch " + (docs / "a.txt").string() + "\n" + settle +
               "dblclick 323 166\n"                                           // a.txt, new
               "wait 600\n"
               "host /bin/rm " + (docs / "a.txt").string() + "\n" + settle +
               "dblclick 323 166\n"                                           // b.txt again
               "wait 600\n"
               "host /bin/mv " + (docs / "b.txt").string() + " " + (docs / "c.txt").string() + "\n" + settle +
               "dblclick 323 166\n"                                           // c.txt, renamed
               "wait 600\n"
               "host /bin/mkdir " + (docs / "aaa").string() + "\n" + settle +
               "dblclick 323 166\n"                                           // aaa: a folder opens
               "wait 600\n"
               "quit\n");

    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 60000, 1 << 20)) << output;
    std::string trace = read_text(tree / "trace");

    std::vector<std::string> expected = {
        "exec\tc:\\\\docs\\\\b.txt\t\tc:\\\\docs\\\\\t5\n",
        "exec\tc:\\\\docs\\\\a.txt\t\tc:\\\\docs\\\\\t5\n",
        "exec\tc:\\\\docs\\\\b.txt\t\tc:\\\\docs\\\\\t5\n",
        "exec\tc:\\\\docs\\\\c.txt\t\tc:\\\\docs\\\\\t5\n",
        "window\tDirectory\tc:\\\\docs\\\\aaa\t",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        size_t found = trace.find(line, at);
        EXPECT_NE(found, std::string::npos) << "after offset " << at << ": " << line << "\n" << trace;
        if (found == std::string::npos)
            break;
        at = found + line.size();
    }
    EXPECT_EQ(trace.find("box\t"), std::string::npos) << "no message box\n" << trace;
    fs::remove_all(tree);
}
