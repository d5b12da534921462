// ExitWindows: every top-level window is asked, one refusal keeps the session, and otherwise
// the program ends or starts itself again with the same arguments.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "host/process.h"
#include "host/trace.h"
#include "support.h"
#include "user/desktop_life.h"

using shell_test::temp_dir;

namespace {

std::vector<std::string> heard;   // "<title> <message> <wParam>", in order
bool refuse_in_b = true;

LRESULT CALLBACK listener(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_QUERYENDSESSION || msg == WM_ENDSESSION) {
        char title[16] = "";
        GetWindowText(hwnd, title, sizeof title);
        std::string line = std::string(title) + (msg == WM_QUERYENDSESSION ? " query" : " end") + " " +
                           std::to_string(wParam);
        heard.push_back(line);
        std::fprintf(stderr, "%s\n", line.c_str());
        if (msg == WM_QUERYENDSESSION)
            return refuse_in_b && title[0] == 'B' ? 0 : 1;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class EndSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        heard.clear();
        tolvar::user::start_desktop(640, 480);
        WNDCLASS cls{};
        cls.lpfnWndProc = listener;
        cls.lpszClassName = "SessionTest";
        RegisterClass(&cls);
        // B is made first, so A lies above it and is asked first; the hidden C is asked too.
        for (const char* title : { "C", "B", "A" })
            CreateWindow("SessionTest", title, title[0] == 'C' ? WS_POPUP : WS_POPUP | WS_VISIBLE,
                         0, 0, 50, 50, 0, 0, 0, nullptr);
        ASSERT_TRUE(tolvar::host::open_trace(trace));
    }

    void TearDown() override
    {
        tolvar::host::close_trace();
        tolvar::user::stop_desktop();
    }

    temp_dir dir;
    std::string trace = dir / "trace";
};

} // namespace

TEST_F(EndSession, OneRefusalKeepsTheSession)
{
    refuse_in_b = true;
    EXPECT_FALSE(ExitWindows(0, 0));
    EXPECT_FALSE(ExitWindows(EW_RESTARTWINDOWS, 0));
    // The hidden window C is never asked: B's refusal ends the round, and A, which had
    // agreed, hears that the session goes on.
    EXPECT_EQ(heard, (std::vector<std::string>{ "A query 0", "B query 0", "A end 0",
                                                "A query 0", "B query 0", "A end 0" }));
    tolvar::host::close_trace();
    EXPECT_EQ(shell_test::read_file(trace), "") << "no exit line";
}

TEST_F(EndSession, AgreementEndsTheProgram)
{
    refuse_in_b = false;
    EXPECT_EXIT(ExitWindows(0, 0), ::testing::ExitedWithCode(0),
                "A query 0\nB query 0\nC query 0\nA end 1\nB end 1\nC end 1\n");
    EXPECT_EQ(shell_test::read_file(trace), "exit\t0\n");
}

TEST_F(EndSession, AnInstalledHandlerDecidesHowARestartEnds)
{
    refuse_in_b = false;
    unsigned ended_with = 0;
    auto previous = tolvar::user::set_session_end_handler([&](unsigned code) { ended_with = code; });
    EXPECT_TRUE(ExitWindows(EW_RESTARTWINDOWS, 0));
    tolvar::user::set_session_end_handler(previous);
    EXPECT_EQ(ended_with, 66u);
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_EQ(shell_test::read_file(trace), "exit\t66\n");
}

TEST(ExitWindows, RestartStartsTheSameProgramAgain)
{
    temp_dir dir;
    std::string record = dir / "record";
    std::string trace = dir / "trace";
    // The first run restarts, the one after it ends with a DOS return code (the exit code is
    // 0 all the same).
    std::vector<std::string> argv = { "session_helper", record, trace, "0x42", "7" };
    tolvar::host::start_result started = tolvar::host::start_process(SHELL_SESSION_HELPER, argv, "");
    ASSERT_EQ(started.error, 0);
    int status = -1;
    ASSERT_TRUE(tolvar::host::wait_for_child(started.pid, 10000, &status));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The same process started again, with the same arguments; the first run's trace ended
    // with its exit line, and the program it had started was collected after the restart.
    std::string run = "run " + std::to_string(started.pid) + " " + record + " " + trace + " 0x42 7";
    EXPECT_EQ(shell_test::read_file(record),
              run + "\n" + run + "\ntrace exit\t66\ntook over 1, left 0\n");
    EXPECT_EQ(shell_test::read_file(trace), "exit\t7\n");
}
