// End-to-end: the probe program started as the real binary is (--headless, --script, --trace,
// with and without --no-exec), receiving files dropped by the script, starting programs and
// ending its session.
#include <gtest/gtest.h>

#include "host/process.h"
#include "support.h"

using shell_test::temp_dir;
using shell_test::write_file;

namespace {

class ShellEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(tree / "c/windows");
        write_file(tree / "c/docs/a.txt", "a");
        write_file(tree / "c/docs/LongFileName.txt", "b");
        write_file(tree / "host.ini", "[drives]\nc=" + (tree / "c") + "\n[paths]\nwindows=c:\\windows\n"
                                      "[programs]\nnotepad.exe=" SHELL_RECORDER " --from-config\n"
                                      // None, whatever this machine has installed.
                                      "clock.exe=\n");
        write_file(tree / "run.script",
                   "drop 100 100 " + (tree / "c/docs/a.txt") + " /outside/every/drive " +
                       (tree / "c/docs/LongFileName.txt") + "\n"
                   "drop 100 100 /outside/every/drive\n"
                   "drop 10 10 " + (tree / "c/docs/a.txt") + "\n"   // on no window
                   "key n\nkey w\nquit\n");
        setenv("TOLVAR_RECORD", (tree / "record").c_str(), 1);
        setenv("XDG_STATE_HOME", (tree / "state").c_str(), 1);
    }

    std::string run(bool no_exec, const std::string& script = "run.script")
    {
        std::vector<std::string> argv = { "shell_probe", "--headless", "--config", tree / "host.ini",
                                          "--script", tree / script, "--trace", tree / "trace" };
        if (no_exec)
            argv.push_back("--no-exec");
        std::string output;
        EXPECT_TRUE(tolvar::host::run_for_output(SHELL_PROBE, argv, output, 20000, 1 << 20))
            << "the probe did not end with 0";
        return output;
    }

    temp_dir tree;
};

} // namespace

TEST_F(ShellEndToEnd, DropsStartsAndTheEndOfTheSession)
{
    std::string output = run(true);
    // One drop reaches the window, with the files on a drive only and the long name short.
    ASSERT_EQ(output.rfind("drop c:\\docs\\a.txt c:\\docs\\lo~", 0), 0u) << output;
    size_t line_end = output.find('\n');
    EXPECT_EQ(output.substr(line_end - 4, 4), ".txt") << output;
    EXPECT_EQ(output.substr(line_end + 1), "notepad 33\nclock 2\nquery\nend 1\n");
    EXPECT_EQ(shell_test::read_file(tree / "trace").find("exec\tnotepad.exe\tc:\\\\docs\\\\a.txt\t"
                                                         "c:\\\\windows\t5\nwinexec\tclock.exe\t6\n"
                                                         "exit\t0\n") != std::string::npos,
              true)
        << shell_test::read_file(tree / "trace");
    EXPECT_FALSE(std::filesystem::exists(tree / "record")) << "--no-exec started a program";

    // Without --no-exec the same run starts the configured program for real.
    run(false);
    auto runs = shell_test::wait_for_runs(tree / "record", 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{ tree / "c/windows", "--from-config", tree / "c/docs/a.txt" }));
}

TEST_F(ShellEndToEnd, ARestartedSessionGoesOnWithItsScriptAndTrace)
{
    // Run again from the top, the script would restart for ever.
    write_file(tree / "restart.script", "key r\nkey n\nquit\n");
    std::string output = run(true, "restart.script");
    EXPECT_EQ(output, "query\nend 1\nnotepad 33\nquery\nend 1\n");
    std::string trace = shell_test::read_file(tree / "trace");
    size_t restart = trace.find("\nexit\t66\n");
    ASSERT_NE(restart, std::string::npos) << trace;
    EXPECT_NE(trace.find("\nexec\tnotepad.exe\t", restart), std::string::npos) << trace;
    EXPECT_EQ(trace.substr(trace.size() - 7), "exit\t0\n") << trace;
}
