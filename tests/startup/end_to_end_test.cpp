// End to end: the real binary, headless, driven by a script. As the system shell it starts the
// load and run programs of win.ini and asks before the drive window's close ends Windows; and
// the programs it started keep running when its session ends by Restart or Exit Windows.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/process.h"
#include "testing/text_files.h"

namespace fs = std::filesystem;
using tolvar::testing::read_text;
using tolvar::testing::write_text;

namespace {

class Tree {
public:
    explicit Tree(const char* name)
        : root_(fs::temp_directory_path() / ("tolvar-" + std::string(name) + "-" + std::to_string(::getpid())))
    {
        fs::remove_all(root_);
    }
    ~Tree() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }
    fs::path operator/(const char* name) const { return root_ / name; }

    // Runs the binary on this tree's host.ini and run.script; gives its trace.
    std::string run(bool no_exec)
    {
        std::vector<std::string> argv = { "tolvar", "--headless", "--config", (root_ / "host.ini").string(),
                                          "--script", (root_ / "run.script").string(),
                                          "--trace", (root_ / "trace").string() };
        if (no_exec)
            argv.insert(argv.begin() + 2, "--no-exec");
        // Started programs keep our standard output, so the run is waited for as a process,
        // not read to the end of its output.
        tolvar::host::start_result started = tolvar::host::start_process(TOLVAR_BINARY, argv, "");
        EXPECT_EQ(started.error, 0);
        int status = -1;
        EXPECT_TRUE(tolvar::host::wait_for_child(started.pid, 30000, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return read_text(root_ / "trace");
    }

private:
    fs::path root_;
};

// The state letter of a process in /proc/PID/stat ('\0' when there is no such process).
char process_state(pid_t pid)
{
    std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

} // namespace

TEST(EndToEnd, AsTheShellItStartsLoadAndRunAndAsksBeforeTheEnd)
{
    Tree tree("shell-e2e");
    write_text(tree / "c/windows/win.ini", "[windows]\nload=clock.exe\nrun=notepad.exe  calc.exe\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=c:\\windows\\TOLVAR.EXE\n");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    write_text(tree / "run.script",
               "wait 100\n"
               "close Tolvar\n"      // the drive window: the question, answered No
               "wait 100\n"
               "key n\n"
               "wait 100\n"
               "close Tolvar\n"      // again, answered Yes
               "wait 100\n"
               "key y\n"
               "wait 100\n");
    std::string trace = tree.run(true);

    size_t clock = trace.find("winexec\tclock.exe\t6\n");
    size_t notepad = trace.find("winexec\tnotepad.exe\t5\n");
    size_t calc = trace.find("winexec\tcalc.exe\t5\n");
    std::string question = "box\tExit Windows\tAre you sure you want to exit Windows?\t36\t";
    size_t no = trace.find(question + "IDNO\n");
    size_t yes = trace.find(question + "IDYES\n");
    size_t exit = trace.find("exit\t0\n");
    ASSERT_NE(clock, std::string::npos) << trace;
    ASSERT_NE(notepad, std::string::npos) << trace;
    ASSERT_NE(calc, std::string::npos) << trace;
    ASSERT_NE(no, std::string::npos) << trace;
    ASSERT_NE(yes, std::string::npos) << trace;
    ASSERT_NE(exit, std::string::npos) << trace;
    EXPECT_LT(clock, notepad);
    EXPECT_LT(notepad, calc);
    EXPECT_LT(calc, no);
    EXPECT_LT(no, yes);
    EXPECT_LT(yes, exit);
    EXPECT_EQ(trace.find("winexec\t\t"), std::string::npos) << "no empty command\n" << trace;
    // After No the drive window was still there: it is gone only once, at the end.
    size_t gone = trace.find("gone\tTolvar\tTolvar\n");
    EXPECT_TRUE(gone == std::string::npos || gone > yes) << trace;
}

TEST(EndToEnd, StartedProgramsOutliveRestartAndExit)
{
    Tree tree("outlive-e2e");
    // Ctrl+N starts a host program that names its process and keeps running.
    write_text(tree / "keep.sh", "#!/bin/sh\necho $$ >> '" + (tree / "pids").string() + "'\nexec sleep 60\n");
    fs::permissions(tree / "keep.sh", fs::perms::owner_all);
    write_text(tree / "c/windows/win.ini", "[windows]\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n"
                                  "[programs]\nnotepad.exe=" + (tree / "keep.sh").string() + "\n");
    // The system menu ends with "Restart Windows" and "Exit Windows": Up from the top reaches
    // the last item.
    write_text(tree / "run.script",
               "wait 100\n"
               "key ctrl+n\n"
               "wait 300\n"
               "key alt+space\nwait 100\nkey up\nkey up\nkey enter\n"   // Restart Windows
               "wait 100\nkey y\nwait 100\n"
               "key alt+space\nwait 100\nkey up\nkey enter\n"           // Exit Windows
               "wait 100\nkey y\nwait 100\n");
    std::string trace = tree.run(false);

    size_t restart = trace.find("exit\t66\n");
    size_t exit = trace.find("exit\t0\n");
    ASSERT_NE(restart, std::string::npos) << trace;
    ASSERT_NE(exit, std::string::npos) << trace;
    EXPECT_LT(trace.find("exec\tnotepad.exe\t\tc:\\\\windows\t5\n"), restart) << trace;
    EXPECT_NE(trace.find("box\tRestart Windows\tAre you sure you want to restart Windows?\t36\tIDYES\n"),
              std::string::npos) << trace;

    // The program was started once, and still runs now that Tolvar has ended.
    std::string pids = read_text(tree / "pids");
    ASSERT_FALSE(pids.empty()) << "the program never started\n" << trace;
    pid_t pid = static_cast<pid_t>(std::stol(pids));
    EXPECT_EQ(pids, std::to_string(pid) + "\n");
    char state = process_state(pid);
    EXPECT_TRUE(state == 'S' || state == 'R') << "state " << (state ? state : '-');
    kill(pid, SIGTERM);
}

namespace {

// Runs the binary with `bin` first on PATH, its standard error kept in the tree's "stderr".
std::string run_with_path(const Tree& tree, const fs::path& bin)
{
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
    std::vector<std::string> argv = { "sh", "-c", "exec \"$0\" \"$@\" 2>\"$TOLVAR_STDERR\"", TOLVAR_BINARY,
                                      "--headless", "--config", (tree / "host.ini").string(),
                                      "--script", (tree / "run.script").string(),
                                      "--trace", (tree / "trace").string() };
    setenv("TOLVAR_STDERR", (tree / "stderr").c_str(), 1);
    tolvar::host::start_result started = tolvar::host::start_process("/bin/sh", argv, "");
    setenv("PATH", saved.c_str(), 1);
    unsetenv("TOLVAR_STDERR");
    EXPECT_EQ(started.error, 0);
    int status = -1;
    EXPECT_TRUE(tolvar::host::wait_for_child(started.pid, 30000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return read_text(tree / "trace");
}

} // namespace

// Help... in the drive window's pop-up menu starts the help viewer, which then fails (nothing
// on the host shows HTML files): the error comes once it has ended, the program having gone on
// meanwhile, and stderr names what is missing. A viewer that succeeds shows nothing.
TEST(EndToEnd, HelpThatStartsButFailsSaysSo)
{
    Tree tree("help-fails");
    write_text(tree / "c/windows/win.ini", "[windows]\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    fs::path bin = tree / "bin";
    write_text(bin / "xdg-open", "#!/bin/sh\nsleep 0.3\nexit \"$(cat '" + (tree / "status").string() + "')\"\n");
    write_text(bin / "xdg-mime", "#!/bin/sh\nexit 0\n");   // knows no program for any type
    chmod((bin / "xdg-open").c_str(), 0755);
    chmod((bin / "xdg-mime").c_str(), 0755);
    // Help... is the second last item of the drive window's menu; while the viewer runs, the
    // c: icon is double-clicked; the box that comes afterwards is answered with Enter.
    write_text(tree / "run.script",
               "wait 100\n"
               "click right 300 300\n"
               "wait 100\n"
               "key up\n"
               "key up\n"
               "key enter\n"
               "wait 100\n"
               "dblclick 131 116\n"
               "wait 600\n"
               "sleep 1500\n"
               "key enter\n"
               "wait 100\n"
               "quit\n");
    write_text(tree / "status", "4\n");
    std::string trace = run_with_path(tree, bin);
    size_t help = trace.find("exec\twinhelp.exe\ttolvar.hlp\t");
    size_t opened = trace.find("window\tDirectory\tc:\t");
    size_t box = trace.find("box\tError\tCould not execute help.\t");
    ASSERT_NE(help, std::string::npos) << trace;
    ASSERT_NE(box, std::string::npos) << trace;
    ASSERT_NE(opened, std::string::npos) << trace;
    EXPECT_LT(help, opened);
    EXPECT_LT(opened, box) << "the program went on while the viewer ran";
    std::string said = read_text(tree / "stderr");
    EXPECT_NE(said.find("the manual could not be shown: xdg-open ended with status 4"), std::string::npos) << said;
    EXPECT_NE(said.find("text/html"), std::string::npos) << said;

    write_text(tree / "status", "0\n");
    trace = run_with_path(tree, bin);
    EXPECT_NE(trace.find("exec\twinhelp.exe\ttolvar.hlp\t"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("box\t"), std::string::npos) << trace;
    EXPECT_EQ(read_text(tree / "stderr").find("manual"), std::string::npos);
}

// A second copy for the same Windows directory asks the running one to come to the front, says
// on stderr that Tolvar is already running, and ends with 0 without making a window.
TEST(EndToEnd, ASecondCopyRaisesTheFirstAndEnds)
{
    Tree tree("second-copy");
    write_text(tree / "c/windows/win.ini", "[windows]\n");
    write_text(tree / "c/windows/system.ini", "[boot]\nshell=progman.exe\n");
    write_text(tree / "host.ini", "[drives]\nc=" + (tree / "c").string() + "\n[paths]\nwindows=c:\\windows\n");
    write_text(tree / "second.sh", std::string("#!/bin/sh\n\"") + TOLVAR_BINARY + "\" --headless --config '" +
                                       (tree / "host.ini").string() + "' --trace '" + (tree / "second.trace").string() +
                                       "' 2>'" + (tree / "second.err").string() + "'\necho $? > '" +
                                       (tree / "second.code").string() + "'\n");
    chmod((tree / "second.sh").c_str(), 0755);
    write_text(tree / "run.script", "wait 100\nhost " + (tree / "second.sh").string() + "\nsleep 200\nquit\n");
    std::string trace = tree.run(true);
    EXPECT_EQ(read_text(tree / "second.code"), "0\n");
    EXPECT_NE(read_text(tree / "second.err").find("Tolvar is already running"), std::string::npos)
        << read_text(tree / "second.err");
    EXPECT_NE(trace.find("\nraise\n"), std::string::npos) << trace;
    EXPECT_EQ(read_text(tree / "second.trace").find("window\t"), std::string::npos) << "no window of its own";
}
