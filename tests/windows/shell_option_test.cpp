// End to end: --shell runs the real binary as the system shell while system.ini names another
// shell: the programs of win.ini's load and run lines start, closing the drive window asks
// whether to end the session, No keeps it and Yes ends it. Without the option none of it.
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

class ShellOption : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = fs::temp_directory_path() / ("tolvar-shell-" + std::to_string(::getpid()));
        fs::remove_all(tree);
        write_text(tree / "c/windows/win.ini", "[windows]\nload=clock.exe\nrun=notepad.exe calc.exe\n");
        write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
        write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
        // The drive window is closed twice: No to the question keeps it, Yes ends the session.
        write_text(tree / "run.script", "wait 100\n"
                                        "close Tolvar\nwait 100\nkey n\nwait 100\n"
                                        "close Tolvar\nwait 100\nkey y\nwait 100\n"
                                        "quit\n");
    }
    void TearDown() override { fs::remove_all(tree); }

    std::string run(bool shell)
    {
        std::vector<std::string> argv = { "tolvar", "--headless", "--no-exec", "--config", (tree / "host.ini").string(),
                                          "--script", (tree / "run.script").string(),
                                          "--trace", (tree / "trace").string() };
        if (shell)
            argv.push_back("--shell");
        fs::remove(tree / "trace");
        std::string output;
        EXPECT_TRUE(tolvar::host::run_for_output(TOLVAR_BINARY, argv, output, 30000, 1 << 20)) << output;
        return read_text(tree / "trace");
    }

    fs::path tree;
};

} // namespace

TEST_F(ShellOption, StartsTheLoadAndRunLinesAndAsksAtTheDriveWindowsClose)
{
    std::string trace = run(true);
    size_t clock = trace.find("winexec\tclock.exe\t");
    size_t notepad = trace.find("winexec\tnotepad.exe\t");
    size_t calc = trace.find("winexec\tcalc.exe\t");
    const std::string question = "box\tExit Windows\tAre you sure you want to exit Windows?\t";
    size_t no = trace.find(question);
    size_t yes = no == std::string::npos ? no : trace.find(question, no + 1);
    EXPECT_NE(clock, std::string::npos) << trace;
    EXPECT_LT(clock, notepad) << trace;
    EXPECT_LT(notepad, calc) << trace;
    ASSERT_NE(no, std::string::npos) << trace;
    ASSERT_NE(yes, std::string::npos) << trace;
    EXPECT_NE(trace.find("IDNO", no), std::string::npos);
    EXPECT_LT(trace.find("IDNO", no), yes) << "the first answer was No\n" << trace;
    EXPECT_NE(trace.find("IDYES", yes), std::string::npos) << trace;
    size_t exit = trace.find("exit\t0", yes);
    EXPECT_NE(exit, std::string::npos) << "Yes ended the session\n" << trace;
    EXPECT_EQ(trace.find("exit\t"), exit) << "No kept it\n" << trace;
    EXPECT_NE(read_text(tree / "c/windows/system.ini").find("shell=progman.exe"), std::string::npos)
        << "system.ini is never written";

    // Without the option system.ini's shell holds: nothing starts, the close asks nothing.
    trace = run(false);
    EXPECT_EQ(trace.find("winexec\t"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("box\tExit Windows"), std::string::npos) << trace;
    EXPECT_NE(trace.find("gone\tTolvar\tTolvar"), std::string::npos) << trace;
}
