// End to end: the real binary, headless, driven by a script that types as a keyboard with text
// input does: a long name with an accent and blanks typed into Create Directory becomes that host
// name; a name Linux refuses ("/") gets the dialog's own message and makes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "host/process.h"
#include "testing/text_files.h"

namespace fs = std::filesystem;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

TEST(TypedNamesEndToEnd, CreateDirectoryTakesTheNameAsTyped)
{
    fs::path tree = fs::temp_directory_path() / ("tolvar-e2e-names-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    write_text(tree / "c/windows/win.ini", "");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "c/docs/a.txt", "x");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    // c: opens at 132, 100 and c:\docs at 157, 125; 450, 380 is an empty spot of c:\docs, whose
    // pop-up menu has "Create Directory..." sixth.
    std::string to_create_directory = "click right 450 380\nwait 100\n"
                                      "key down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey enter\n"
                                      "wait 300\n";
    write_text(tree / "run.script",
               "wait 100\n"
               "dblclick 131 116\n"            // c: in the drive window
               "wait 600\n"
               "dblclick 188 141\n"            // docs, icon 0 of c:
               "wait 600\n" +
               to_create_directory +
               "type Caf\xC3\xA9 Tax Papers 2026\n"
               "key enter\n"
               "wait 600\n" +
               to_create_directory +
               "type AC/DC\n"
               "key enter\n"
               "wait 600\n"
               "quit\n");

    std::string output;
    std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    ASSERT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << output;
    std::string trace = read_text(tree / "trace");
    EXPECT_TRUE(fs::is_directory(tree / "c/docs/Caf\xC3\xA9 Tax Papers 2026")) << trace;
    EXPECT_FALSE(fs::exists(tree / "c/docs/AC")) << "no directory AC with DC in it";
    size_t error = trace.find("window\t#32770\tError!\t");
    EXPECT_NE(error, std::string::npos) << "the refusal is said\n" << trace;
    EXPECT_EQ(trace.find("window\t#32770\tError!\t"), trace.rfind("window\t#32770\tError!\t")) << "once\n" << trace;
    EXPECT_NE(trace.find("exit\t0\n"), std::string::npos) << trace;
    fs::remove_all(tree);
}
