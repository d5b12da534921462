// Host processes: argument vectors reach the program untouched, the working directory is the
// one asked for, and every ended process is collected.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>

#include "host/process.h"
#include "support.h"

using namespace tolvar::host;
using shell_test::temp_dir;

namespace {

// A process that has ended but has not been waited for keeps its /proc entry, so this is also true
// for a zombie. It turns false only once the process has been collected.
bool process_exists(pid_t pid)
{
    return std::filesystem::exists("/proc/" + std::to_string(pid));
}

} // namespace

TEST(HostProcess, ArgumentsReachTheProgramAsGiven)
{
    temp_dir dir;
    std::string record = dir / "record";
    setenv("TOLVAR_RECORD", record.c_str(), 1);
    std::filesystem::create_directory(dir / "work place");

    // Words a shell would act on: none of them may do anything but arrive.
    std::vector<std::string> argv = { "recorder", "two words", "; touch " + (dir / "x"),
                                      "$(touch " + (dir / "y") + ")", "*", "`id`", "", "-" };
    // The program to run is given apart from argv, so argv[0] is just the name the child sees.
    start_result started = start_process(SHELL_RECORDER, argv, dir / "work place");
    ASSERT_EQ(started.error, 0);
    int status = -1;
    ASSERT_TRUE(wait_for_child(started.pid, 5000, &status));
    // The recorder exits with 3 when TOLVAR_RECORD is not set and 4 when it cannot open the file.
    // The printed status is the raw wait status, so an exit code of 3 shows as 768.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    auto runs = shell_test::recorded_runs(record);
    ASSERT_EQ(runs.size(), 1u);
    // The recorder writes its working directory first and then its arguments from index 1, so
    // "recorder" itself is missing from the run: one directory and seven words, the empty one
    // included.
    std::vector<std::string> expected = { dir / "work place" };
    expected.insert(expected.end(), argv.begin() + 1, argv.end());
    EXPECT_EQ(runs[0], expected);
    // These files could only appear if a shell had read the two "touch" words.
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "y"));
}

TEST(HostProcess, StartErrorsAreErrnoValues)
{
    temp_dir dir;
    shell_test::write_file(dir / "plain", "not a program\n", 0644);
    shell_test::write_file(dir / "noshebang", "echo hi\n", 0755);

    struct {
        const char* context;
        std::string program;
        std::string directory;
        int error;
    } cases[] = {
        { "missing program", dir / "absent", "", ENOENT },
        { "no execute bit", dir / "plain", "", EACCES },
        // No shell steps in for a file the kernel cannot run.
        { "script without #!", dir / "noshebang", "", ENOEXEC },
        { "missing directory", SHELL_RECORDER, dir / "absent", ENOENT },
    };
    for (const auto& c : cases) {
        // A missing program and a missing directory both give ENOENT, so the number alone does not
        // tell a caller which one was absent.
        start_result started = start_process(c.program, { "x" }, c.directory);
        EXPECT_EQ(started.error, c.error) << c.context;
        EXPECT_EQ(started.pid, -1) << c.context;
    }
}

TEST(HostProcess, EndedProcessesAreCollected)
{
    temp_dir dir;
    setenv("TOLVAR_RECORD", (dir / "record").c_str(), 1);
    int descriptor = child_descriptor();
    ASSERT_GE(descriptor, 0);

    // Ended children left over from earlier tests in this process are collected first.
    reap_children();
    std::vector<pid_t> pids;
    for (int i = 0; i < 3; ++i) {
        start_result started = start_process(SHELL_RECORDER, { "recorder" }, "");
        ASSERT_EQ(started.error, 0);
        pids.push_back(started.pid);
    }

    // The descriptor wakes a waiting loop until every ended process is collected.
    while (unreaped_children() > 0) {
        // Several children may end before one wake-up, so the loop goes by the number still
        // uncollected and does not expect three separate wake-ups.
        pollfd waiting{ descriptor, POLLIN, 0 };
        ASSERT_EQ(poll(&waiting, 1, 5000), 1) << "no wake-up for an ended process";
        reap_children();
    }
    for (pid_t pid : pids)
        EXPECT_FALSE(process_exists(pid)) << "zombie " << pid;
    pollfd waiting{ descriptor, POLLIN, 0 };
    // A timeout of 0 only looks at the descriptor. If it stayed readable, a loop waiting on it
    // would wake again and again with no work.
    EXPECT_EQ(poll(&waiting, 1, 0), 0) << "the descriptor stays readable with nothing to collect";
}

TEST(HostProcess, ChildrenGetDefaultSignalsAndNoStandardInput)
{
    temp_dir dir;
    std::string out = dir / "out";
    // The child reports its ignored-signal mask and what reading standard input gives.
    signal(SIGPIPE, SIG_IGN);
    // An ignored signal stays ignored across exec, unlike a caught one, so the child has default
    // signals only if starting it resets them.
    tolvar::host::set_program_signal_dispositions();   // SIGXFSZ ignored, as the program has it
    // With empty input, cat adds nothing and "eof" follows the mask line directly. If the child
    // had inherited an open terminal, cat would block and the wait below would fail.
    std::string script = "#!/bin/sh\ngrep SigIgn /proc/self/status > '" + out + "'\n"
                         "cat >> '" + out + "'\necho eof >> '" + out + "'\n";
    shell_test::write_file(dir / "probe", script, 0755);
    start_result started = start_process(dir / "probe", { "probe" }, "");
    ASSERT_EQ(started.error, 0);
    ASSERT_TRUE(wait_for_child(started.pid, 5000));
    // The dispositions belong to the whole test process, so they are put back for the tests that
    // follow.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    std::string text = shell_test::read_file(out);
    size_t at = text.find("SigIgn:\t");
    ASSERT_NE(at, std::string::npos) << text;
    // The 8 skips "SigIgn:" and its tab; the mask after it is hexadecimal.
    unsigned long long ignored = std::strtoull(text.c_str() + at + 8, nullptr, 16);
    // Signal n is bit n - 1 of the mask: SIGPIPE is 13, so its bit is 0x1000.
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << text;
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << text;
    EXPECT_NE(text.find("\neof\n"), std::string::npos) << text;
}

TEST(HostProcess, FindProgramLooksOnlyInAbsolutePathEntries)
{
    temp_dir dir;
    shell_test::write_file(dir / "bin/tool", "#!/bin/sh\n", 0755);
    shell_test::write_file(dir / "bin/data", "text\n", 0644);
    std::filesystem::create_directory(dir / "bin/folder");
    const char* saved = std::getenv("PATH");
    std::string saved_path = saved ? saved : "";
    // This makes three entries: a relative one, an empty one, which by convention means the
    // working directory, and the absolute bin directory.
    setenv("PATH", ("relative::" + (dir / "bin")).c_str(), 1);
    // The empty entry now points at the directory that holds "here". Without this step the "here"
    // case would pass even if empty entries were searched.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    shell_test::write_file(dir / "here", "#!/bin/sh\n", 0755);

    struct {
        const char* name;
        std::string expected;
    } cases[] = {
        { "tool", dir / "bin/tool" },
        { "data", "" },        // not executable
        { "folder", "" },      // not a file
        { "here", "" },        // only the working directory has it
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_program(c.name), c.expected) << c.name;
    // A name with a slash is not looked up in PATH and comes back unchanged, even when relative,
    // but it must still be executable: bin/data gives an empty result.
    EXPECT_EQ(find_program(dir / "bin/tool"), dir / "bin/tool");
    EXPECT_EQ(find_program("./here"), "./here");
    EXPECT_EQ(find_program(dir / "bin/data"), "");
    setenv("PATH", saved_path.c_str(), 1);
}

TEST(HostProcess, RunForOutput)
{
    std::string output;
    EXPECT_TRUE(run_for_output("/bin/echo", { "echo", "a b" }, output, 5000));
    EXPECT_EQ(output, "a b\n");
    // The last argument limits the output kept: echo writes 11 bytes, the first 4 remain, and the
    // run still counts as a success. The text of the call before is replaced, not added to.
    EXPECT_TRUE(run_for_output("/bin/echo", { "echo", "0123456789" }, output, 5000, 4));
    EXPECT_EQ(output, "0123");
    // A program that runs but exits with a code other than 0 gives false, just as one that cannot
    // be started does.
    EXPECT_FALSE(run_for_output("/bin/false", { "false" }, output, 5000));
    EXPECT_FALSE(run_for_output("/nonexistent", { "x" }, output, 5000));
    // A program that does not end is killed at the deadline, and collected.
    EXPECT_FALSE(run_for_output("/bin/sleep", { "sleep", "30" }, output, 100));
}
