// A small program on the stand-in for the end-to-end tests: a main window that reports
// characters (WM_CHAR, WM_SYSCHAR), wheel turns, timer ticks and drops on standard output and puts up a message box on F2, and a
// 40-pixel button that moves with the system's move loop on a 20-pixel grid. It starts like the real binary.
#include <cstdio>

#include <windows.h>

#include "start/desktop_host.h"
#include "start/options.h"
#include "host/process.h"
#include "host/trace.h"
#include "user/input.h"

namespace {

int ticks = 0;

LRESULT CALLBACK main_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CHAR:
        std::printf("char %u\n", static_cast<unsigned>(wParam));
        std::fflush(stdout);
        return 0;
    case WM_SYSCHAR:
        std::printf("syschar %u\n", static_cast<unsigned>(wParam));
        std::fflush(stdout);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_TIMER:
        std::printf("tick %d\n", ++ticks);
        std::fflush(stdout);
        return 0;
    case WM_KEYDOWN:
        // F2 puts up a message box (the session may end while it is up).
        if (wParam == VK_F2) {
            MessageBox(hwnd, "Still open", "Probe", MB_OK);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL:
        std::printf("wheel %d at %d %d\n", GET_WHEEL_DELTA_WPARAM(wParam), (short)LOWORD(lParam),
                    (short)HIWORD(lParam));
        std::fflush(stdout);
        return 0;
    case WM_LBUTTONDBLCLK:
        std::printf("dblclk\n");
        std::fflush(stdout);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
        PostMessage(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        pos->x = pos->x / 20 * 20;
        pos->y = pos->y / 20 * 20;
        pos->flags |= SWP_NOZORDER | SWP_NOOWNERZORDER;
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void on_drop(HWND target, POINT at, const std::vector<std::string>& paths)
{
    std::printf("drop %d %d", at.x, at.y);
    for (const std::string& p : paths)
        std::printf(" %s", p.c_str());
    std::printf(" to %s\n", target == FindWindow(nullptr, "Probe") ? "Probe" : "other");
    std::fflush(stdout);
}

int probe_main()
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = main_proc;
    wc.hInstance = 1;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Probe";
    RegisterClass(&wc);
    wc.lpfnWndProc = button_proc;
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "ProbeButton";
    RegisterClass(&wc);
    HWND main = CreateWindowEx(WS_EX_ACCEPTFILES, "Probe", "Probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 75, 75,
                               375, 300, 0, 0, 1, nullptr);
    CreateWindowEx(WS_EX_NOPARENTNOTIFY, "ProbeButton", "Button", WS_POPUP | WS_VISIBLE, 500, 400, 40, 40, 0, 0, 1,
                   nullptr);
    SetTimer(main, 500, 1000, nullptr);
    SetFocus(main);
    tolvar::user::set_drop_handler(on_drop);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tolvar::host;
    using namespace tolvar::start;
    options given;
    std::string message;
    if (parse_options(argc, argv, given, message) != parse_outcome::run) {
        std::fputs(message.c_str(), stderr);
        return 2;
    }
    set_current_options(given);
    set_program_signal_dispositions();
    if (!given.trace_path.empty() && !open_trace(given.trace_path))
        return 2;
    int code = 0;
    if (!start_desktop_host(given, message, code)) {
        std::fprintf(stderr, "tolvar: %s\n", message.c_str());
        close_trace();
        return code;
    }
    code = probe_main();
    close_trace();
    return code;
}
