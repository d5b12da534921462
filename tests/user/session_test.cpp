// The session's end while a message box waits in its own loop: the box and its controls go,
// and the loop ends with its dialog gone.
#include <gtest/gtest.h>

#include "testing/answerers.h"
#include "testing/desktop.h"
#include "user/desktop_life.h"

using tolvar::testing::test_desktop;

namespace {

TEST(SessionEnd, DestroysTheOpenMessageBox)
{
    test_desktop desktop;
    tolvar::testing::answerers answers;
    answers.by_steps("Question");
    HWND box = 0, button = 0;
    bool ended = false, gone = false;
    desktop.when_waiting([&] {
        box = FindWindow("#32770", "Question");
        button = box ? GetDlgItem(box, IDOK) : 0;
        ended = tolvar::user::end_session(0);
        // The process would end here: the box must be gone already.
        gone = !IsWindow(box) && !IsWindow(button);
    });
    int answer = MessageBox(0, "Still there?", "Question", MB_OK);
    EXPECT_TRUE(ended);
    ASSERT_NE(box, 0u) << "the box was up when the session ended";
    ASSERT_NE(button, 0u);
    EXPECT_TRUE(gone) << "the box and its controls were still there when the session ended";
    EXPECT_NE(answer, IDOK) << "nobody pressed OK";
    MSG msg;
    bool quit = false;
    for (int guard = 0; !quit && guard < 1000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); guard++)
        quit = msg.message == WM_QUIT;
    EXPECT_TRUE(quit) << "the session-end handler ran";
}

} // namespace
