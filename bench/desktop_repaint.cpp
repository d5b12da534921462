// The desktop's speed: a script of 1,000 input events run headless over five overlapping
// windows of 60 icons and labels each (the full repaint of the program's own windows is in
// folder_repaint.cpp).
#include <benchmark/benchmark.h>

#include <string>

#include <windows.h>

#include "start/script.h"
#include "kernel/program_time.h"
#include "user/event_loop.h"
#include "user/desktop_life.h"

namespace {

HICON icon = 0;

LRESULT CALLBACK icons_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_PAINT)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    for (int i = 0; i < 60; ++i) {
        int x = 42 + (i % 6) * 110, y = 8 + (i / 6) * 60;
        DrawIcon(dc, x, y, icon);
        RECT label{x - 42, y + 36, x + 68, y + 56};
        char name[16];
        std::snprintf(name, sizeof name, "file%02d.txt", i);
        DrawText(dc, name, -1, &label, DT_CENTER);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

HICON make_icon()
{
    static BYTE and_bits[32 * 4];
    static uint32_t xor_bits[32 * 32];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool inside = x >= 2 && x < 30 && y >= 2 && y < 30;
            if (!inside)
                and_bits[y * 4 + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            xor_bits[y * 32 + x] = inside ? 0x00C0C000u + static_cast<uint32_t>(x * 4) : 0;
        }
    return CreateIcon(1, 32, 32, 1, 32, and_bits, xor_bits);
}

void make_desktop()
{
    tolvar::kernel::use_scripted_time(true);
    tolvar::user::start_desktop(640, 480);
    if (!icon)
        icon = make_icon();
    WNDCLASS wc{};
    wc.lpfnWndProc = icons_proc;
    wc.hInstance = 1;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Icons";
    RegisterClass(&wc);
    for (int i = 0; i < 5; ++i)
        CreateWindow("Icons", "c:\\windows", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 20 + i * 50,
                     10 + i * 30, 375, 310, 0, 0, 1, nullptr);
}

void pump()
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

std::string thousand_events()
{
    // Clicks, drags and keys over the five windows: every line below is one or more events,
    // 1,000 in all.
    std::string s;
    int events = 0;
    for (int i = 0; events < 1000; ++i) {
        int x = 40 + (i * 37) % 500, y = 60 + (i * 53) % 380;
        switch (i % 4) {
        case 0: s += "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; events += 1; break;
        case 1: s += "click left " + std::to_string(x) + " " + std::to_string(y) + "\n"; events += 3; break;
        case 2: s += "key a\n"; events += 2; break;
        default: s += "wait 600\n"; break;
        }
    }
    return s;
}

void BM_ScriptOf1000InputEvents(benchmark::State& state)
{
    std::vector<tolvar::start::script_command> commands;
    std::string error;
    tolvar::start::parse_script(thousand_events(), commands, error);
    for (auto _ : state) {
        state.PauseTiming();
        make_desktop();
        pump();
        tolvar::user::set_session_end_handler([](unsigned) { PostQuitMessage(0); });
        tolvar::start::start_script(commands);
        state.ResumeTiming();
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        state.PauseTiming();
        tolvar::user::set_idle_handler(nullptr);
        tolvar::user::set_session_end_handler(nullptr);
        tolvar::user::stop_desktop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptOf1000InputEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
