// The fixture of the DeskFile tests: the folder-window fixture (a temporary drive c:, the
// headless desktop, the program's resources) with the hidden owner of the DeskFiles made as
// start-up makes it, and helpers to read entries and to find buttons.
#pragma once

#include "tests/windows/folder_fixture.h"

#include <string>

#include <shellapi.h>

#include "deskfiles/deskfiles.h"
#include "resources/ids.h"

namespace deskfile_test {

using namespace folder_test;

class DeskTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        DFPwnd = 0;
        PalWin = CapWin = QLWin = 0;
        QLwnd = 0;
        DFMoveFlag = 0;
        DFOptionsOpen = 0;
        hDFWnd = 0;
        DFAddCount = 0;
        InitDeskFiles = 0;
        ASSERT_EQ(OpenDFPWindow(program_instance), 0);
    }
    void TearDown() override
    {
        RemoveQuickLabel();
        FolderTest::TearDown();
        DestroyDFParent();
    }

    // The value of an entry of [deskfiles], "" when there is none.
    std::string entry(const std::string& key)
    {
        char value[512];
        GetPrivateProfileString(DF_SECTION, key.c_str(), "", value, sizeof(value), PROFILE);
        return value;
    }
    // The keys of [deskfiles] in file order, joined by "|".
    std::string keys()
    {
        char list[2048];
        std::string out;
        GetPrivateProfileString(DF_SECTION, nullptr, "", list, sizeof(list), PROFILE);
        for (const char* k = list; *k; k += strlen(k) + 1)
            out += (out.empty() ? "" : "|") + std::string(k);
        return out;
    }
    // The DeskFile window whose key is `key`, or 0.
    HWND button(const std::string& key)
    {
        for (HGLOBAL h = hFirstWin; h;) {
            auto* w = static_cast<LPWindowMem>(GlobalLock(h));
            HGLOBAL next = w->hNextWin;
            HWND found = (w->Type == WIN_DFPROGRAM || w->Type == WIN_DFFOLDER) && key == w->Path ? w->hWnd : 0;
            GlobalUnlock(h);
            if (found)
                return found;
            h = next;
        }
        return 0;
    }
    int buttons()
    {
        int n = 0;
        for (HGLOBAL h = hFirstWin; h;) {
            auto* w = static_cast<LPWindowMem>(GlobalLock(h));
            HGLOBAL next = w->hNextWin;
            n += w->Type == WIN_DFPROGRAM || w->Type == WIN_DFFOLDER;
            GlobalUnlock(h);
            h = next;
        }
        return n;
    }
    RECT place(HWND hWnd)
    {
        RECT r{};
        GetWindowRect(hWnd, &r);
        return r;
    }
    // A DeskFile made as "Add to Desktop" would make it, at (x, y).
    HWND make(const std::string& key, const std::string& name, const std::string& path,
              const std::string& args = "", int x = 100, int y = 100, const std::string& icon = "",
              bool cap = false, bool lock = false)
    {
        DeskFileData data{};
        strcpy(data.Name, name.c_str());
        strcpy(data.Caption, key.c_str());
        strcpy(data.Path, path.c_str());
        strcpy(data.Args, args.c_str());
        strcpy(data.Icon, (icon.empty() ? path + name : icon).c_str());
        strcpy(data.Lock, lock ? "ON" : "OFF");
        strcpy(data.Cap, cap ? "ON" : "OFF");
        data.X = static_cast<short>(x);
        data.Y = static_cast<short>(y);
        EXPECT_EQ(CreateDFWindow(program_instance, key.c_str(), &data), 0) << key;
        EXPECT_TRUE(pump()) << desk->failure();
        return button(key);
    }
    std::vector<std::string> execs() { return trace_lines("exec"); }
};

} // namespace deskfile_test
