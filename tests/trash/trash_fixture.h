// The fixture of the Trashcan's tests: the folder-window fixture (a temporary drive c:, the
// headless desktop, the program's resources) with the Trashcan shown the way start-up shows it,
// and helpers to look at the can, fill the trash and select icons.
#pragma once

#include "tests/windows/folder_fixture.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <dos_runtime.h>

#include "changes/changes.h"
#include "resources/ids.h"
#include "fileops/fileops.h"
#include "trash/trash.h"

namespace trash_test {

using namespace folder_test;

// A pixel of the can's yellow note, which only the full can has: icon pixel (21, 8), drawn at
// (4, 4) in the window.
constexpr int note_x = 4 + 21, note_y = 4 + 8;
constexpr uint32_t yellow = 0xFFFF00;

class TrashTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        TrashWin = 0;
        TrashCount = 0;
        DFMoveFlag = 0;
        ReplaceFile = 3;
        // The file-change hook, as start-up installs it, so that the refresh repaints the can.
        FreeChangeList();
        FileChangeCount = LastChangeCount = DoneChangeCount = 0;
        InstallFileCdr(FILECDRPROC);
    }
    void TearDown() override
    {
        PutBackPrev();
        FolderTest::TearDown();
    }
    // The Trashcan, made as start-up makes it (after the drive window).
    HWND trash_window()
    {
        drive_window();
        HWND found = FindWindow("TLTrash", "Trash");
        if (!found) {
            EXPECT_EQ(ShowTrash(program_instance), 0);
            EXPECT_TRUE(pump()) << desk->failure();
            found = FindWindow("TLTrash", "Trash");
        }
        return found;
    }
    // Opens the Trashcan's menu with a right press and chooses an item (an empty one closes
    // the menu) before the button comes up, so that the release chooses nothing itself.
    void choose_from_menu(HWND trash, const std::string& item)
    {
        RECT r;
        GetWindowRect(trash, &r);
        answers->menu(item);
        desk->press(mouse_button::right, r.left + 10, r.top + 10);
        ASSERT_TRUE(pump()) << desk->failure();
        desk->release(mouse_button::right, r.left + 10, r.top + 10);
        ASSERT_TRUE(pump()) << desk->failure();
        ASSERT_TRUE(desk->advance(1000));   // no double click with what comes next
    }
    fs::path trash_host() const { return tree.windows() / "trash"; }
    fs::path in_trash(const std::string& name) const { return trash_host() / name; }
    // A file of the trash, made by another program.
    void trash_file(const std::string& name, const std::string& text = "x")
    {
        fs::create_directories(trash_host());
        std::ofstream(in_trash(name), std::ios::binary) << text;
    }
    bool full_can(HWND trash)
    {
        RECT r;
        GetWindowRect(trash, &r);
        return desk->pixel(r.left + note_x, r.top + note_y) == yellow;
    }
    // Selects the named icons of a window, the first named the oldest.
    void select(HWND w, const std::vector<std::string>& wanted)
    {
        with_record(w, [](LPWindowMem lpWin) { RemAllSelIcons(lpWin); });
        for (const auto& name : wanted) {
            LONG n = index_of(w, name);
            ASSERT_GE(n, 0) << name << " is not shown";
            with_record(w, [&](LPWindowMem lpWin) { SelectIcon(lpWin, n, SEL_ADD); });
        }
    }
    // Moves the selection of a window into the trash as a drop of its icons would.
    int move_selection(HWND w)
    {
        WindowMem source = record(w);
        int result = MoveSelToTrash(&source);
        EXPECT_TRUE(pump()) << desk->failure();
        return result;
    }
    // The folder window of c:\<path>, opened level by level.
    HWND folder(const std::vector<std::string>& levels)
    {
        HWND w = open_c();
        SendMessage(w, WM_COMMAND, CMD_UPDATE, 0);
        EXPECT_TRUE(pump());
        for (const auto& level : levels)
            w = open(w, level);
        return w;
    }
    std::vector<std::string> boxes_since(size_t from) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < answers->boxes().size(); i++)
            out.push_back(answers->boxes()[i].caption + ": " + answers->boxes()[i].text);
        return out;
    }
    std::string profile(const char* key)
    {
        char text[64];
        GetPrivateProfileString("options", key, "(none)", text, sizeof(text), PROFILE);
        return text;
    }
    bool exists(const fs::path& p) const { return fs::exists(fs::symlink_status(p)); }
};

} // namespace trash_test
