// The fixture of the copy, move and delete tests: the folder-window fixture (a temporary host
// tree as drive c:, the headless desktop, the program's resources) with helpers to select icons,
// run commands through the window procedure, and read files back.
#pragma once

#include "tests/windows/folder_fixture.h"

#include <dos.h>

#include "fileops/fileops.h"
#include "resources/ids.h"

namespace fileops_test {

using namespace folder_test;
using tolvar::testing::answerers;

class FileOpsTest : public FolderTest {
protected:
    void SetUp() override
    {
        FolderTest::SetUp();
        ReplaceFile = 3;
    }

    // Selects the named icons of a window, dropping any other selection; the selection list
    // then holds them in the order given (it lists the newest first).
    void select(HWND hWnd, std::initializer_list<std::string> names)
    {
        std::vector<LONG> numbers;
        for (const auto& n : names) {
            numbers.push_back(index_of(hWnd, n));
            ASSERT_GE(numbers.back(), 0) << n << " is not shown";
        }
        with_record(hWnd, [&](LPWindowMem lpWin) {
            RemAllSelIcons(lpWin);
            for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
                SelectIcon(lpWin, *n, SEL_ADD);
        });
    }
    // A command as the pop-up menu gives it, then the loop until nothing is pending.
    void command(HWND hWnd, WORD id)
    {
        PostMessage(hWnd, WM_COMMAND, id, 0);
        ASSERT_TRUE(pump()) << desk->failure();
    }
    // The folder window of a directory of c: (path below the root, "" for the root).
    HWND folder(const std::string& path)
    {
        HWND w = open_c();
        std::string rest = path;
        while (!rest.empty()) {
            size_t cut = rest.find('/');
            w = open(w, rest.substr(0, cut));
            rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
        }
        return w;
    }
    // The Copy dialog's answer: the destination typed, then OK.
    void copy_to(const std::string& text)
    {
        answers->dialog("Copy_Dlg", [text](HWND dlg) {
            tolvar::testing::set_field(dlg, IDD_COPY_DEST, text.c_str());
            tolvar::testing::press_button(dlg, IDOK);
        });
    }
    std::string dialog_title;
    void move_to(const std::string& text)
    {
        answers->dialog("Copy_Dlg", [this, text](HWND dlg) {
            char title[64] = "";
            GetWindowText(dlg, title, sizeof title);
            dialog_title = title;
            tolvar::testing::set_field(dlg, IDD_COPY_DEST, text.c_str());
            tolvar::testing::press_button(dlg, IDOK);
        });
    }
    // The replace question, answered by its button.
    void replace(int button, int times = 1)
    {
        answers->dialog("Replace_Dlg", [button](HWND dlg) { tolvar::testing::press_button(dlg, button); }, times);
    }
    std::string text(const std::string& path)
    {
        std::ifstream in(tree.drive_c() / path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void put(const std::string& path, const std::string& contents)
    {
        fs::path host = tree.drive_c() / path;
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << contents;
    }
    bool exists(const std::string& path) { return fs::exists(fs::symlink_status(tree.drive_c() / path)); }
    // Every box shown, as "caption|text", in order.
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (const auto& b : answers->boxes())
            out.push_back(b.caption + "|" + b.text);
        return out;
    }
    // Temporary files of the copy left anywhere on the drive.
    int leftovers()
    {
        int n = 0;
        for (auto& e : fs::recursive_directory_iterator(tree.drive_c()))
            if (e.path().filename().string().rfind(".tolvar-copy-", 0) == 0)
                ++n;
        return n;
    }
};

} // namespace fileops_test
