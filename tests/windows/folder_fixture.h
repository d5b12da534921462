// The fixture of the folder-window tests: a temporary host tree as drive c:, the headless
// desktop, the program's own resources and shared images, and the trace of the run (window,
// exec and menu lines), with helpers to reach records and to put files on the drive.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "dos/drive_table.h"
#include "start/options.h"
#include "host/trace.h"
#include "resources/registry.h"
#include "testing/answerers.h"
#include "testing/desktop.h"
#include "testing/host_tree.h"

#include "looks/looks.h"
#include "startup/tolvar.h"
#include "windows/folders.h"
#include "windows/procedures/procedures.h"

namespace folder_test {

namespace fs = std::filesystem;
using tolvar::user::mouse_button;

constexpr HINSTANCE program_instance = 1;

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.ready()) << tree.error();
        tolvar::start::options given;
        given.no_exec = true;
        tolvar::start::set_current_options(given);
        trace_path = tree.root() / "trace";
        ASSERT_TRUE(tolvar::host::open_trace(trace_path.string()));
        write_profile(profile_text());
        desk = std::make_unique<tolvar::testing::test_desktop>();
        // Every message box is answered with OK and recorded; the tests read the record.
        answers = std::make_unique<tolvar::testing::answerers>();
        for (const char* caption : { "Error", "Error!", "Note", "Timer" })
            answers->box(caption, "", IDOK, tolvar::testing::answerers::always);
        std::string error;
        ASSERT_TRUE(tolvar::resources::bind_instance(program_instance, "tolvar_core", &error)) << error;

        hInst = program_instance;
        hFirstWin = hLastWin = 0;
        DiskWin = DirWin = DropWin = 0;
        hDropWnd = 0;
        DragMouse = MoveIcon = CopyFile = 0;
        SBMargin = 0;
        TLWnd = 0;
        hDTWnd = GetDesktopWindow();
        ReadOptions();
        LoadImages(program_instance);
    }

    void TearDown() override
    {
        if (hFirstWin)
            Cleanup();
        hFirstWin = hLastWin = 0;
        answers.reset();
        desk.reset();
        tolvar::host::close_trace();
        tolvar::start::set_current_options(tolvar::start::options{});
    }

    // What tolvar.ini holds when the test starts (a test overrides it for other options).
    virtual std::string profile_text() { return ""; }

    void write_profile(const std::string& text)
    {
        tree.write_windows_file("tolvar.ini", text);
        // The profile service trusts a file's state for a moment; a write marks it changed.
        WritePrivateProfileString("tests", "touch", NULL, PROFILE);
    }

    // A file of `size` bytes on drive c: (path with slashes below the drive's root), written
    // `age_days` days ago at noon.
    fs::path file(const std::string& path, size_t size = 1, int age_days = 0)
    {
        fs::path host = tree.drive_c() / path;
        fs::create_directories(host.parent_path());
        std::ofstream(host, std::ios::binary) << std::string(size, 'x');
        if (age_days) {
            auto when = fs::last_write_time(host) - std::chrono::hours(24 * age_days);
            fs::last_write_time(host, when);
        }
        return host;
    }
    fs::path dir(const std::string& path)
    {
        fs::path host = tree.drive_c() / path;
        fs::create_directories(host);
        return host;
    }

    bool pump() { return desk->pump(); }

    // The message boxes shown so far, and the last of them.
    size_t box_count() const { return answers->boxes().size(); }
    tolvar::testing::box_record last_box() const
    {
        return answers->boxes().empty() ? tolvar::testing::box_record{} : answers->boxes().back();
    }

    // The drive window, made the way start-up makes it.
    HWND drive_window()
    {
        if (!TLWnd) {
            HWND made = CreateDiskWindow(program_instance);
            EXPECT_NE(made, (HWND)-1);
            TLWnd = made == (HWND)-1 ? 0 : made;
            EXPECT_TRUE(pump()) << desk->failure();
        }
        return TLWnd;
    }

    // Runs fn on the locked record of a window.
    void with_record(HWND hWnd, const std::function<void(LPWindowMem)>& fn)
    {
        LPWindowMem lpWin = LockWindow(hWnd);
        ASSERT_NE(lpWin, nullptr) << "the window has no record";
        fn(lpWin);
        UnlockWindow(hWnd);
    }
    WindowMem record(HWND hWnd)
    {
        WindowMem copy{};
        with_record(hWnd, [&](LPWindowMem lpWin) { copy = *lpWin; });
        return copy;
    }

    // The names of a window's icons, in list order, joined by blanks.
    std::string names(HWND hWnd)
    {
        std::string out;
        with_record(hWnd, [&](LPWindowMem lpWin) {
            for (HGLOBAL h = lpWin->hFirstIcon; h;) {
                auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
                out += (out.empty() ? "" : " ") + std::string(icon->Name);
                HGLOBAL next = icon->hNextIcon;
                GlobalUnlock(h);
                h = next;
            }
        });
        return out;
    }
    IconRecord icon(HWND hWnd, LONG n)
    {
        IconRecord copy{};
        with_record(hWnd, [&](LPWindowMem lpWin) {
            HGLOBAL h = GetIconHandle(lpWin, n);
            ASSERT_NE(h, 0u) << "no icon " << n;
            copy = *static_cast<LPIconRecord>(GlobalLock(h));
            GlobalUnlock(h);
        });
        return copy;
    }
    LONG index_of(HWND hWnd, const std::string& name)
    {
        LONG found = -1, n = 0;
        with_record(hWnd, [&](LPWindowMem lpWin) {
            for (HGLOBAL h = lpWin->hFirstIcon; h; n++) {
                auto* icon = static_cast<LPIconRecord>(GlobalLock(h));
                if (found < 0 && name == icon->Name)
                    found = n;
                HGLOBAL next = icon->hNextIcon;
                GlobalUnlock(h);
                h = next;
            }
        });
        return found;
    }
    // The selection from newest to oldest, joined by blanks.
    std::string selection(HWND hWnd)
    {
        std::string out;
        with_record(hWnd, [&](LPWindowMem lpWin) {
            for (HGLOBAL h = lpWin->hFirstSel; h;) {
                auto* sel = static_cast<LPSelEntry>(GlobalLock(h));
                out += (out.empty() ? "" : " ") + std::to_string(sel->IconIndex);
                HGLOBAL next = sel->hNextSel;
                GlobalUnlock(h);
                h = next;
            }
        });
        return out;
    }

    // Opens the folder window of icon `name` of window `from` (as a double click would).
    HWND open(HWND from, const std::string& name)
    {
        LONG n = index_of(from, name);
        EXPECT_GE(n, 0) << name << " is not shown";
        HWND made = 0;
        with_record(from, [&](LPWindowMem lpWin) { made = OpenDirWindow(lpWin, n); });
        EXPECT_TRUE(pump()) << desk->failure();
        return made;
    }
    // The folder window of c: opened from the drive window.
    HWND open_c() { return open(drive_window(), "c:"); }

    // Screen point of a client point of a window.
    POINT screen(HWND hWnd, int x, int y)
    {
        POINT p{ x, y };
        ClientToScreen(hWnd, &p);
        return p;
    }
    // The screen point inside icon n's image (its placed position plus 10, 10).
    POINT on_icon(HWND hWnd, LONG n)
    {
        IconRecord r = icon(hWnd, n);
        return screen(hWnd, r.IconX + 10, r.IconY + 10);
    }

    // Pixels that differ from a repaint of the whole screen, described; empty when none.
    std::string leftovers()
    {
        if (!pump())
            return "the desktop got stuck: " + desk->failure();
        const tolvar::gdi::surface& s = desk->screen();
        std::vector<uint32_t> before;
        for (int y = 0; y < s.height; y++)
            for (int x = 0; x < s.width; x++)
                before.push_back(desk->pixel(x, y));
        RedrawWindow(0, NULL, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (!pump())
            return "the desktop got stuck: " + desk->failure();
        int count = 0;
        RECT box{ s.width, s.height, -1, -1 };
        for (int y = 0; y < s.height; y++)
            for (int x = 0; x < s.width; x++)
                if (before[static_cast<size_t>(y) * s.width + x] != desk->pixel(x, y)) {
                    count++;
                    box = RECT{ std::min<int>(box.left, x), std::min<int>(box.top, y),
                                std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1) };
                }
        if (!count)
            return "";
        return std::to_string(count) + " pixels left over in " + std::to_string(box.left) + "," +
               std::to_string(box.top) + " to " + std::to_string(box.right) + "," + std::to_string(box.bottom);
    }

    std::vector<std::string> trace_lines(const std::string& event)
    {
        std::ifstream in(trace_path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(event + "\t", 0) == 0)
                out.push_back(line);
        return out;
    }

    tolvar::testing::host_tree tree{ "[programs]\nnotepad.exe=/bin/true\n" };
    std::unique_ptr<tolvar::testing::test_desktop> desk;
    std::unique_ptr<tolvar::testing::answerers> answers;
    fs::path trace_path;
};

} // namespace folder_test
