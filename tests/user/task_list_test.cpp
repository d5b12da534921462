// The Task List on the headless desktop: Ctrl+Esc and "Switch To..." of the system menu open
// it, it lists the desktop's own windows, and its buttons switch, end, cascade and tile. (The
// host's other programs in it are tried on a real X server: tests/session.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/answerers.h"
#include "testing/desktop.h"
#include "user/task_list.h"

using tolvar::testing::answerers;
using tolvar::testing::test_desktop;

namespace {

int escapes_seen = 0;
int closes_seen = 0;

LRESULT CALLBACK plain_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE)
        ++escapes_seen;
    if (msg == WM_CLOSE) {
        ++closes_seen;
        return 0;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

struct task_list_test : ::testing::Test {
    test_desktop desktop;
    answerers answers;

    void SetUp() override
    {
        escapes_seen = closes_seen = 0;
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = plain_proc;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Task Sample";
        RegisterClass(&wc);
    }

    HWND make(const char* title, int x, int y, DWORD extra = 0)
    {
        HWND h = CreateWindow("Task Sample", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | extra, x, y, 200, 150, 0, 0, 0,
                              nullptr);
        desktop.pump();
        return h;
    }

    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (const tolvar::user::task_entry& e : tolvar::user::task_entries())
            out.push_back(e.title);
        return out;
    }

    // Keys typed into the Task List once it waits.
    void answer_with(std::vector<UINT> keys)
    {
        answers.dialog("Task List", [keys](HWND) {
            for (UINT k : keys) {
                tolvar::user::inject_key(k, true);
                tolvar::user::inject_key(k, false);
            }
        });
    }

    RECT place(HWND h)
    {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
};

TEST_F(task_list_test, CtrlEscOpensItAndTheWindowNeverSeesTheKey)
{
    HWND first = make("First", 10, 10);
    HWND second = make("Second", 60, 60);
    answer_with({VK_ESCAPE});
    SetActiveWindow(second);
    desktop.key(VK_ESCAPE, true);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    ASSERT_EQ(answers.dialogs_seen(), std::vector<std::string>{"Task List"});
    EXPECT_EQ(escapes_seen, 0) << "Ctrl+Esc is the system's, not the window's";
    // Cancel (Escape) changes nothing.
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_TRUE(IsWindowVisible(first));
}

TEST_F(task_list_test, SwitchToOnTheSystemMenuListsTheWindowsTopmostFirstAndSwitches)
{
    HWND first = make("First", 10, 10);
    HWND second = make("Second", 60, 60);
    ShowWindow(first, SW_MINIMIZE);
    desktop.pump();
    // An owned window and a window without a caption are not tasks.
    CreateWindow("Task Sample", "Owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, second, 0, 0, nullptr);
    CreateWindow("Task Sample", "Plain", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
    SetActiveWindow(second);
    desktop.pump();
    std::vector<std::string> seen;
    answers.menu("S&witch To...\tCtrl+Esc");
    answers.dialog("Task List", [&](HWND) {
        seen = titles();
        // The second line: the minimised window.
        for (UINT k : {VK_DOWN, VK_RETURN}) {
            tolvar::user::inject_key(k, true);
            tolvar::user::inject_key(k, false);
        }
    });
    desktop.key(VK_SPACE, false, false, true);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_EQ(seen, (std::vector<std::string>{"Second", "First"}));
    EXPECT_FALSE(IsIconic(first)) << "Switch To restores a minimised window";
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(task_list_test, EndTaskClosesTheChosenWindow)
{
    make("First", 10, 10);
    HWND second = make("Second", 60, 60);
    answer_with({VK_HOME, 'E'});
    SetActiveWindow(second);
    desktop.key(VK_ESCAPE, true);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    EXPECT_EQ(closes_seen, 1);
}

TEST_F(task_list_test, TileKeepsTheIconRowFreeAndCascadeStepsByACaption)
{
    HWND a = make("A", 10, 10);
    HWND b = make("B", 30, 30);
    HWND c = make("C", 50, 50);
    ShowWindow(c, SW_MINIMIZE);
    desktop.pump();
    int row = GetSystemMetrics(SM_CYICONSPACING);
    answer_with({'T'});
    desktop.key(VK_ESCAPE, true);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    // Two windows side by side, each half the width, above the row of icons; the topmost left.
    RECT ra = place(a), rb = place(b);
    RECT left = ra.left == 0 ? ra : rb, right = ra.left == 0 ? rb : ra;
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(right.left, 320);
    EXPECT_EQ(left.bottom, 480 - row);
    EXPECT_EQ(right.right, 640);
    EXPECT_TRUE(IsIconic(c)) << "a minimised window stays so";

    answer_with({'C'});
    desktop.key(VK_ESCAPE, true);
    ASSERT_TRUE(desktop.pump()) << desktop.failure();
    ra = place(a);
    rb = place(b);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(std::abs(rb.left - ra.left), step);
    EXPECT_EQ(std::abs(rb.top - ra.top), step);
    EXPECT_EQ(ra.right - ra.left, rb.right - rb.left);
}

} // namespace
