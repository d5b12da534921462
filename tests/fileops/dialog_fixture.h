// The fixture of the rename, create directory and attribute tests: a folder window on a
// temporary drive c:, its selection made through the record, and the commands run through the
// window procedure with their real dialogs answered as a user would answer them.
#pragma once

#include "tests/windows/folder_fixture.h"

#include <string>
#include <vector>

#include <dos_runtime.h>

#include "fileops/fileops.h"
#include "resources/ids.h"

namespace fileops_test {

using namespace folder_test;
using tolvar::testing::press_button;
using tolvar::testing::set_field;

class DialogTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        answers->box("Rename Directory", "", IDOK, tolvar::testing::answerers::always);
    }
    // The folder window of c:\<name>, at a fixed place.
    HWND folder(const std::string& name)
    {
        HWND c = open_c();
        SendMessage(c, WM_COMMAND, CMD_UPDATE, 0);   // c: read again: the folder may be new
        EXPECT_TRUE(pump());
        HWND w = open(c, name);
        MoveWindow(w, 160, 100, 330, 250, TRUE);
        EXPECT_TRUE(pump());
        return w;
    }
    // Selects the named icons, the first named becoming the oldest entry.
    void select(HWND w, const std::vector<std::string>& names)
    {
        with_record(w, [](LPWindowMem lpWin) { RemAllSelIcons(lpWin); });
        for (const auto& name : names) {
            LONG n = index_of(w, name);
            ASSERT_GE(n, 0) << name << " is not shown";
            with_record(w, [&](LPWindowMem lpWin) { SelectIcon(lpWin, n, SEL_ADD); });
        }
    }
    // Runs a command of the folder window's pop-up menu.
    void command(HWND w, WORD id)
    {
        SendMessage(w, WM_COMMAND, id, 0);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    // Answers the next dialog with this caption by typing into field 101 and pressing OK.
    void type_into(const std::string& caption, const std::string& text)
    {
        answers->dialog(caption, [text](HWND dlg) {
            set_field(dlg, IDC_NAMEFIELD, text.c_str());
            press_button(dlg, IDOK);
        });
    }
    // The boxes shown since `from`, as "caption: text".
    std::vector<std::string> boxes_since(size_t from) const
    {
        std::vector<std::string> out;
        for (size_t i = from; i < answers->boxes().size(); i++)
            out.push_back(answers->boxes()[i].caption + ": " + answers->boxes()[i].text);
        return out;
    }
    bool exists(const std::string& path) const { return fs::exists(fs::symlink_status(tree.drive_c() / path)); }
    unsigned attributes(const char* dos_path)
    {
        unsigned attrib = 0xFFFF;
        EXPECT_EQ(_dos_getfileattr(dos_path, &attrib), 0u) << dos_path;
        return attrib;
    }
};

} // namespace fileops_test
