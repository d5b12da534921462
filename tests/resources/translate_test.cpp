// TranslateAccelerator with a real window: a matching key sends WM_COMMAND (the command in the
// low word of wParam, 1 in the high word, lParam 0) and gives 1; anything else gives 0 and
// sends nothing. Shift states come from the keyboard as GetKeyState reports it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "desktop.h"
#include "resources/registry.h"

namespace {

// Calls TranslateAccelerator with hand-made messages and watches what reaches a window whose
// procedure appends each WM_COMMAND to the shared commands vector. Modifier keys are pressed on
// the test desktop and pumped before each call, then released and pumped again, so that a case
// starts with no keys held.
constexpr HINSTANCE keys_instance = 0x5C01;

struct command { WPARAM wParam; LPARAM lParam; };
// Global because a window procedure has no parameter for the test's own state. It is cleared
// before each call.
std::vector<command> commands;

// Everything but WM_COMMAND has to go on to DefWindowProc, or creating the window would fail.
LRESULT CALLBACK record_commands(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        commands.push_back({ wParam, lParam });
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST(Accelerators, test_TranslateAccelerator)
{
    tolvar::testing::test_desktop desktop;
    std::string error;
    ASSERT_TRUE(tolvar::resources::bind_instance(keys_instance, "test_resources", &error)) << error;
    WNDCLASS wc{};
    wc.lpfnWndProc = record_commands;
    wc.hInstance = keys_instance;
    wc.lpszClassName = "AccelTarget";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND target = CreateWindow("AccelTarget", "Target", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, 0, 0, keys_instance, nullptr);
    ASSERT_NE(target, 0u);
    HACCEL keys = LoadAccelerators(keys_instance, "TLKeys");
    ASSERT_NE(keys, 0u);

    // The last row has a wParam of 16, the character of command 101, but a mouse message: the kind
    // of message is checked too.
    struct { UINT message; WPARAM key; bool ctrl, shift; int result; WORD command; } cases[] = {
        /* 0 */ { WM_CHAR, 16, true, false, 1, 101 },
        /* 1 */ { WM_CHAR, 4, false, false, 1, 102 },
        /* 2 */ { WM_CHAR, 'q', false, false, 0, 0 },
        /* 3 */ { WM_KEYDOWN, 0x70, false, false, 1, 201 },
        /* 4 */ { WM_KEYDOWN, 0x70, true, true, 1, 202 },
        /* 5 */ { WM_KEYDOWN, 0x70, true, false, 0, 0 },
        /* 6 */ { WM_KEYUP, 0x70, false, false, 0, 0 },
        /* 7 */ { WM_LBUTTONDOWN, 16, false, false, 0, 0 },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].ctrl)
            desktop.key_down(VK_CONTROL);
        if (cases[i].shift)
            desktop.key_down(VK_SHIFT);
        // The call takes no modifier states, so the key presses have to be processed before it.
        ASSERT_TRUE(desktop.pump()) << desktop.failure();
        commands.clear();
        MSG msg{};
        msg.hwnd = target;
        msg.message = cases[i].message;
        msg.wParam = cases[i].key;
        EXPECT_EQ(TranslateAccelerator(target, keys, &msg), cases[i].result) << "case " << i;
        if (cases[i].result) {
            // The command is sent, not posted, so it is already recorded when the call returns.
            ASSERT_EQ(commands.size(), 1u) << "case " << i;
            EXPECT_EQ(LOWORD(commands[0].wParam), cases[i].command) << "case " << i;
            EXPECT_EQ(HIWORD(commands[0].wParam), 1) << "case " << i;
            EXPECT_EQ(commands[0].lParam, 0) << "case " << i;
        } else {
            EXPECT_TRUE(commands.empty()) << "case " << i;
        }
        // A Ctrl left down would spoil a later case: 0x70 alone gives 201, but with Ctrl it gives
        // nothing.
        if (cases[i].ctrl)
            desktop.key_up(VK_CONTROL);
        if (cases[i].shift)
            desktop.key_up(VK_SHIFT);
        ASSERT_TRUE(desktop.pump()) << desktop.failure();
    }
    // This message matches command 101 when table and window are given, so each 0 below comes from
    // the missing argument.
    MSG msg{ target, WM_CHAR, 16, 0, 0, { 0, 0 } };
    EXPECT_EQ(TranslateAccelerator(target, 0, &msg), 0) << "no table";
    EXPECT_EQ(TranslateAccelerator(0, keys, &msg), 0) << "no window";
    DestroyWindow(target);
}
