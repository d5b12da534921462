// Files dropped from other programs: the drop handle's file list as DragQueryFile gives it,
// and a host drop turned into WM_DROPFILES for the window under the pointer that accepts files.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "dos/drive_table.h"
#include "shell/drops.h"
#include "support.h"
#include "user/input.h"
#include "user/desktop_life.h"

using shell_test::temp_dir;

// Tests the life of a drop handle and the way a host drop reaches a window. The first test makes
// handles directly, reads them with DragQueryFile and ends them with DragFinish. The HostDrop
// tests map a temporary directory as drive c, put an accepting window on a desktop, hand host
// paths to deliver_drop and fetch the resulting WM_DROPFILES from the message queue.
TEST(DragQueryFile, CountLengthsAndBuffers)
{
    HDROP drop = tolvar::shell::make_drop({ "c:\\docs\\readme.txt", "d:\\x" }, POINT{ 3, 4 });
    ASSERT_NE(drop, 0u);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 2u);
    // Both the 16-bit and the 32-bit form of -1 ask for the number of files.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 18u) << "length with a null buffer";

    // The size includes the terminator: 19 bytes hold the 18 characters, and 18 bytes cut off the
    // last one. Size 0 with a real buffer gives 0, unlike the null buffer above, which gives the
    // length.
    struct {
        const char* context;
        UINT index;
        UINT size;
        UINT result;
        const char* text;   // what the buffer holds afterwards
    } cases[] = {
        { "room to spare", 0, 64, 18, "c:\\docs\\readme.txt" },
        { "exact fit", 0, 19, 18, "c:\\docs\\readme.txt" },
        { "one short", 0, 18, 17, "c:\\docs\\readme.tx" },
        { "one byte", 0, 1, 0, "" },
        { "no room", 0, 0, 0, "@@@@" },
        { "second file", 1, 64, 4, "d:\\x" },
        { "past the last", 2, 64, 0, "@@@@" },
    };
    for (const auto& c : cases) {
        char buffer[64];
        std::memset(buffer, '@', sizeof buffer);
        // Makes an untouched buffer read as "@@@@", so the rows expecting that text show nothing
        // was written.
        buffer[4] = '\0';
        EXPECT_EQ(DragQueryFile(drop, c.index, buffer, c.size), c.result) << c.context;
        EXPECT_STREQ(buffer, c.text) << c.context;
    }

    size_t open = tolvar::shell::unfinished_drops();
    DragFinish(drop);
    EXPECT_EQ(tolvar::shell::unfinished_drops(), open - 1);
    // A finished drop's handle is stale, also once its place in the table is used again.
    HDROP next = tolvar::shell::make_drop({ "c:\\y" }, POINT{});
    EXPECT_NE(next, drop);
    char buffer[8] = "@@@";
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "@@@");
    DragFinish(drop);   // harmless
    // The second finish of the old handle must not have closed the new drop.
    EXPECT_EQ(DragQueryFile(next, 0xFFFF, nullptr, 0), 1u);
    DragFinish(next);
    EXPECT_EQ(DragQueryFile(0, 0xFFFF, nullptr, 0), 0u);
}

namespace {

// Each test gets its own directory tree, drive table and desktop.
class HostDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(tree / "c/docs");
        shell_test::write_file(tree / "c/docs/readme.txt", "r");
        shell_test::write_file(tree / "c/docs/A Long Name.text", "l");
        tolvar::dos::clear_drives();
        tolvar::dos::add_drive('c', tree / "c", tolvar::dos::drive_kind::fixed);
        tolvar::dos::start_directories(2);

        tolvar::user::start_desktop(640, 480);
        WNDCLASS cls{};
        cls.lpfnWndProc = DefWindowProc;
        cls.lpszClassName = "DropTest";
        RegisterClass(&cls);
        // Covers x 100 to 299 and y 100 to 199, so the tests' point (150, 130) lies inside and
        // (500, 400) outside.
        target = CreateWindow("DropTest", "Target", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                              0, 0, 0, nullptr);
        ASSERT_NE(target, 0u);
        DragAcceptFiles(target, TRUE);
        MSG msg;
        // Empties the queue of messages left from creating the window.
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }

    void TearDown() override
    {
        tolvar::user::stop_desktop();
        tolvar::dos::clear_drives();
    }

    // The WM_DROPFILES waiting for the target, or 0.
    HDROP dropped()
    {
        // Takes everything out of the queue without dispatching it. The caller has to end the
        // returned handle with DragFinish; if several drops wait, only the last is returned.
        MSG msg;
        HDROP drop = 0;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            if (msg.message == WM_DROPFILES && msg.hwnd == target)
                drop = static_cast<HDROP>(msg.wParam);
        return drop;
    }

    std::vector<std::string> files(HDROP drop)
    {
        std::vector<std::string> names;
        UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // DragQueryFile would cut a longer path to 127 characters.
            char name[128];
            DragQueryFile(drop, i, name, sizeof name);
            names.push_back(name);
        }
        return names;
    }

    temp_dir tree;
    HWND target = 0;
};

} // namespace

// Four host paths give three names in the same order: the one outside the drives is left out, and
// a directory passes like a file.
TEST_F(HostDrop, BecomesDropFilesWithDosPaths)
{
    ASSERT_TRUE(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ASSERT_TRUE(tolvar::user::deliver_drop(POINT{ 150, 130 },
                                           { tree / "c/docs/readme.txt", "/outside/every/drive",
                                             tree / "c/docs/A Long Name.text", tree / "c/docs" }));
    HDROP drop = dropped();
    ASSERT_NE(drop, 0u);
    std::vector<std::string> names = files(drop);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "c:\\docs\\readme.txt");
    // The long name is seen through its short alias, which leads back to it.
    EXPECT_EQ(names[1].rfind("c:\\docs\\al~", 0), 0u) << names[1];
    // The x's stand for any five characters; only the length is compared. The stem becomes eight
    // characters and .text is cut to .tex.
    EXPECT_EQ(names[1].size(), std::string("c:\\docs\\al~xxxxx.tex").size()) << names[1];
    EXPECT_EQ(names[2], "c:\\docs");
    DragFinish(drop);
}

TEST_F(HostDrop, NothingOnAnyDriveIsIgnored)
{
    size_t open = tolvar::shell::unfinished_drops();
    tolvar::user::deliver_drop(POINT{ 150, 130 }, { "/outside/every/drive" });
    EXPECT_EQ(dropped(), 0u);
    // An equal count shows that no handle was left open for a drop without files.
    EXPECT_EQ(tolvar::shell::unfinished_drops(), open);
}

// Uses the point that works while the window accepts files, so only the cleared style can cause
// the refusal.
TEST_F(HostDrop, OnlyWindowsThatAcceptFiles)
{
    DragAcceptFiles(target, FALSE);
    EXPECT_FALSE(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(tolvar::user::deliver_drop(POINT{ 150, 130 }, { tree / "c/docs/readme.txt" }));
    EXPECT_EQ(dropped(), 0u);
}

TEST_F(HostDrop, TheBareDesktopGoesToAHiddenWindowThatAcceptsFiles)
{
    // Nothing hidden accepts files yet: a drop beside the target goes nowhere.
    EXPECT_FALSE(tolvar::user::deliver_drop(POINT{ 500, 400 }, { tree / "c/docs/readme.txt" }));
    // Has no WS_VISIBLE, so it can be reached only as the taker for the bare desktop.
    HWND owner = CreateWindow("DropTest", "Owner", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(owner, 0u);
    DragAcceptFiles(owner, TRUE);
    // Never calls DragAcceptFiles. It covers (450, 150), where the expected target is none rather
    // than the hidden owner.
    HWND refusing = CreateWindow("DropTest", "Refusing", WS_POPUP | WS_VISIBLE, 400, 100, 100, 100,
                                 0, 0, 0, nullptr);
    ASSERT_NE(refusing, 0u);

    struct {
        const char* context;
        POINT at;
        HWND expected;
    } cases[] = {
        { "the bare desktop", { 500, 400 }, owner },
        { "a window that accepts files", { 150, 130 }, target },
        { "a window that refuses them keeps them from the desktop's taker", { 450, 150 }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tolvar::user::drop_target_at(c.at), c.expected) << c.context;
    DestroyWindow(refusing);
    DestroyWindow(owner);
}
