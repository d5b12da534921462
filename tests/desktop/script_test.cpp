// End-to-end: the probe program driven by scripts, headless, with a trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <signal.h>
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
        return launch("", "--headless --script '" + (dir / "run.script").string() + "' --trace '" +
                              (dir / "trace").string() + "'");
    }

    // The probe with `arguments` under `env` (its arguments change the environment); a run that
    // would wait for input it never gets is ended after a while.
    run_result launch(const std::string& env, const std::string& arguments)
    {
        std::string command = "timeout -s KILL 30 env " + env + " " + std::string(DESKTOP_PROBE) + " " + arguments +
                              " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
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

TEST_F(Scripts, TypeTakesUtf8TextThroughTextInput)
{
    // "Café", a blank, a Japanese character (no code page 1252 character: refused with a beep),
    // the euro sign (0x80 in code page 1252); then a mnemonic and the control keys.
    run_result r = run("type Caf\xC3\xA9 \xE6\x97\xA5\xE2\x82\xAC\n"
                       "key alt+x\n"
                       "key enter\n"
                       "key escape\n"
                       "key tab\n"
                       "key backspace\n"
                       "key ctrl+a\n"
                       "close Probe\n"
                       "wait 10\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "char 67\nchar 97\nchar 102\nchar 233\nchar 32\nchar 128\nsyschar 120\n"
                     "char 13\nchar 27\nchar 9\nchar 8\nchar 1\n");
    EXPECT_NE(r.trace.find("beep\t0\n"), std::string::npos) << r.trace;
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

// A script that is no readable file stops the start: running it as an empty script would end
// at once with 0 as if it had done its work.
TEST_F(Scripts, AScriptThatCannotBeReadStopsTheStart)
{
    fs::create_directories(dir / "folder");
    struct row { std::string path, reason; } rows[] = {
        {(dir / "folder").string(), "it is a directory"},
        {(dir / "missing").string(), "No such file or directory"},
        {"/dev/null", "it is not a regular file"},
    };
    for (const row& r : rows) {
        run_result got = launch("", "--headless --script '" + r.path + "'");
        EXPECT_EQ(got.exit_code, 2) << r.path;
        EXPECT_EQ(got.err, "tolvar: cannot read the script '" + r.path + "': " + r.reason + "\n");
    }
}

// Without a display and without a script there is nothing to show and nothing to drive: the
// start says why and how to run without one. A script runs headless all the same.
TEST_F(Scripts, NoDisplayWithoutAScriptSaysWhy)
{
    struct row { const char* env; const char* reason; } rows[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        // SDL starts D-Bus, whose own allocations LeakSanitizer would report at the exit.
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:7391 ASAN_OPTIONS=detect_leaks=0",
         "SDL cannot open the display DISPLAY=:7391: "},
    };
    for (const row& r : rows) {
        run_result got = launch(r.env, "");
        EXPECT_EQ(got.exit_code, 2) << r.env;
        EXPECT_EQ(got.err.rfind(std::string("tolvar: cannot open a display: ") + r.reason, 0), 0u) << got.err;
        EXPECT_NE(got.err.find("\n(tolvar --headless --script FILE runs without one)\n"), std::string::npos)
            << got.err;
    }
    std::ofstream(dir / "run.script") << "wait 1500\n";
    run_result scripted = launch("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                 "--script '" + (dir / "run.script").string() + "'");
    EXPECT_EQ(scripted.exit_code, 0) << scripted.err;
    EXPECT_EQ(scripted.out, "tick 1\n");
}

// The script's host programs start as the desktop's own do: no signal the program ignores (it
// ignores SIGXFSZ) stays ignored in them, and they get none of its descriptors.
TEST_F(Scripts, HostProgramsStartCleanly)
{
    std::string report = (dir / "report").string();
    // ls lists its own descriptors: the three standard ones and the listing it reads.
    run_result r = run("host /bin/sh -c \"grep '^SigIgn' /proc/self/status >" + report +
                       "; exec ls /proc/self/fd >>" + report + "\"\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::istringstream lines(read_all(report));
    std::string label, fds, fd;
    unsigned long long ignored = ~0ull;
    lines >> label >> std::hex >> ignored >> std::dec;
    EXPECT_EQ(label, "SigIgn:");
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << "SIGXFSZ is ignored in the host program";
    while (lines >> fd)
        fds += fd + " ";
    EXPECT_EQ(fds, "0 1 2 3 ") << "descriptors of the desktop reached the host program";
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
