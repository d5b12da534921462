// End-to-end: the probe program driven by scripts, headless, with a trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct run_result {
    int exit_code = -1;
    std::string out, err, trace;
};

std::string read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Scripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("tolvar-script-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    run_result run(const std::string& script)
    {
        std::ofstream(dir / "run.script") << script;
        std::string command = std::string(DESKTOP_PROBE) + " --headless --script '" + (dir / "run.script").string() +
                              "' --trace '" + (dir / "trace").string() + "' >'" + (dir / "out").string() +
                              "' 2>'" + (dir / "err").string() + "'";
        int status = std::system(command.c_str());
        run_result r;
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read_all(dir / "out");
        r.err = read_all(dir / "err");
        r.trace = read_all(dir / "trace");
        return r;
    }

    fs::path dir;
};

TEST_F(Scripts, EndOfScriptEndsTheSession)
{
    run_result r = run("wait 2500\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Timers fire in program time, without real waiting.
    EXPECT_EQ(r.out, "tick 1\ntick 2\n");
    EXPECT_NE(r.trace.find("window\tProbe\tProbe\t75\t75\t375\t300\t79\t98\t367\t273\n"), std::string::npos)
        << r.trace;
    EXPECT_NE(r.trace.find("window\tProbeButton\tButton\t500\t400\t40\t40\t500\t400\t40\t40\n"), std::string::npos);
    EXPECT_EQ(r.trace.substr(r.trace.size() - 7), "exit\t0\n");
}

TEST_F(Scripts, InputThroughTheRealPath)
{
    run_result r = run("key ctrl+n\n"
                       "type Hi!\n"
                       "drag 510 410 555 475\n"
                       "dblclick 200 200\n"
                       "click left 300 300\n"
                       "click left 300 300   # twice at one point is a double click too\n"
                       "drop 200 200 /tmp/a \"/tmp/with blank\"\n"
                       "close Probe\n"
                       "wait 10\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "char 14\nchar 72\nchar 105\nchar 33\ndblclk\ndblclk\ndrop 200 200 /tmp/a /tmp/with blank to Probe\n");
    // The button moved once, at the release, snapped to the grid.
    EXPECT_NE(r.trace.find("window\tProbeButton\tButton\t540\t460\t40\t40\t540\t460\t40\t40\n"), std::string::npos)
        << r.trace;
    EXPECT_NE(r.trace.find("gone\tProbe\tProbe\n"), std::string::npos);
    // The program ended itself when its window closed; no session end was needed.
    EXPECT_EQ(r.trace.find("exit\t"), std::string::npos);
}

TEST_F(Scripts, TheWheelTurnsNotchesAtAPoint)
{
    run_result r = run("wheel 200 210 -2\n"
                       "wheel 210 200 1\n"
                       "close Probe\n"
                       "wait 10\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "wheel -240 at 200 210\nwheel 120 at 210 200\n");
}

TEST_F(Scripts, BadLinesStopTheRunWithExitCode2)
{
    struct row { const char* script; const char* message; } rows[] = {
        {"wait 10\nclick middle 1 2\n", "line 2: click needs left or right, then X Y"},
        {"jump 1\n", "line 1: unknown command 'jump'"},
        {"key ctrl+banana\n", "line 1: key needs a key name"},
        {"wait -5\n", "line 1: wait needs a number of milliseconds"},
        {"wheel 10 20\n", "line 1: wheel needs X Y and a number of notches"},
        {"# fine\n\nclose Nobody\n", "script line 3: no window titled 'Nobody'"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        run_result r = run(rows[i].script);
        EXPECT_EQ(r.exit_code, 2) << "row " << i;
        EXPECT_NE(r.err.find(rows[i].message), std::string::npos) << "row " << i << ": " << r.err;
    }
}

TEST_F(Scripts, ShotWritesThePicture)
{
    fs::path png = dir / "desk.png";
    run_result r = run("wait 10\nshot " + png.string() + "\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ASSERT_TRUE(fs::exists(png));
    std::string bytes = read_all(png);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

} // namespace

TEST_F(Scripts, EndingWithABoxUpLeavesNothingBehind)
{
    // The script ends, or quits, while the probe's message box is up: the session's end takes
    // the box with its controls (the sanitizer build reports anything left, with exit 1).
    for (const char* end : { "", "quit\n" }) {
        SCOPED_TRACE(*end ? "quit" : "the script ends");
        run_result r = run(std::string("key f2\nwait 100\n") + end);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
        size_t box = r.trace.find("window\t#32770\tProbe\t");
        size_t exit = r.trace.find("exit\t0\n");
        EXPECT_NE(box, std::string::npos) << r.trace;
        EXPECT_NE(exit, std::string::npos) << r.trace;
        EXPECT_LT(box, exit);
    }
}
