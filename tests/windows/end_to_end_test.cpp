// End to end: the real binary, headless, driven by a script: a folder opened from the drive
// window, sorted by size through the caption's pop-up menu, and a document started by a
// double click; the trace shows each step.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(EndToEnd, OpenSortBySizeAndStartADocument)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-e2e-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "[extensions]\ntxt=notepad.exe ^.txt\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    for (const char* name : { "a.txt", "b.txt", "c.txt" })
        write_text(tree / "c/docs" / name, "x");
    write_text(tree / "c/docs/zbig.txt", std::string(5000, 'x'));   // last by name, first by size
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n"
                                  "[programs]\nnotepad.exe=/bin/true\n");
    // The drive window's client area starts at 79, 98; c: opens at 132, 100 (client 136, 123),
    // c:\docs at 157, 125 (client 161, 148, caption at y 137). Icon n of a folder window stands
    // at 42 + 110 * (n % 3), 8 + 60 * (n / 3) of its client area.
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 131 116\n"            // c: in the drive window
               "wait 600\n"
               "dblclick 188 141\n"            // docs, icon 0 of c:
               "wait 600\n"
               "click right 300 137\n"         // the caption of c:\docs: the window menu
               "key down\nkey down\nkey down\nkey enter\n"   // Sort by Size
               "wait 600\n"
               "dblclick 323 166\n"            // icon 1, after "..": the largest file
               "wait 100\n"
               "quit\n");

    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << output;
    std::string trace = read_text(tree / "trace");

    size_t drives = trace.find("window\tTolvar\tTolvar\t75\t75\t375\t300\t");
    size_t root = trace.find("window\tDirectory\tc:\t132\t100\t375\t310\t");
    size_t docs = trace.find("window\tDirectory\tc:\\\\docs\t157\t125\t375\t310\t");
    size_t menu = trace.find("menu\t*Sort by Name|Sort by Date|Sort by Size|Sort by Extension|-|Save Window|"
                             "Unsave Window|-|Preferences...|-|Help...|About...\n");
    size_t exec = trace.find("exec\tc:\\\\docs\\\\zbig.txt\t\tc:\\\\docs\\\\\t5\n");
    EXPECT_NE(drives, std::string::npos) << trace;
    EXPECT_NE(root, std::string::npos) << trace;
    EXPECT_NE(docs, std::string::npos) << trace;
    EXPECT_NE(menu, std::string::npos) << trace;
    EXPECT_NE(exec, std::string::npos) << "the largest file stands first after the sort\n" << trace;
    EXPECT_LT(drives, root);
    EXPECT_LT(root, docs);
    EXPECT_LT(docs, menu);
    EXPECT_LT(menu, exec);
    EXPECT_EQ(trace.find("box\t"), std::string::npos) << "no message box\n" << trace;
    EXPECT_NE(trace.find("exit\t0\n"), std::string::npos) << trace;
    fs::remove_all(tree);
}

TEST(EndToEnd, AltF4AndTheSystemMenuBoxCloseWithoutAMessage)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-e2e-close-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/docs/a.txt", "x");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    // c: opens at 132, 100 and c:\docs at 157, 125; the drive window's system-menu box is at
    // 79, 79 to 97, 97.
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 131 116\n"            // c: in the drive window
               "wait 600\n"
               "dblclick 188 141\n"            // docs, icon 0 of c:
               "wait 600\n"
               "key alt+f4\n"                  // closes c:\docs
               "wait 600\n"
               "dblclick 88 88\n"              // the drive window's system-menu box, c: still open
               "wait 600\n"
               "quit\n");

    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << output;
    std::string trace = read_text(tree / "trace");
    size_t docs = trace.find("gone\tDirectory\tc:\\\\docs\n");
    size_t drives = trace.find("gone\tTolvar\tTolvar\n");
    size_t root = trace.find("gone\tDirectory\tc:\n");
    EXPECT_NE(docs, std::string::npos) << trace;
    EXPECT_NE(drives, std::string::npos) << trace;
    EXPECT_NE(root, std::string::npos) << trace;
    EXPECT_LT(docs, drives);
    EXPECT_EQ(trace.find("#32770"), std::string::npos) << "no message box\n" << trace;
    EXPECT_EQ(trace.find("box\t"), std::string::npos) << "no message box\n" << trace;
    fs::remove_all(tree);
}
