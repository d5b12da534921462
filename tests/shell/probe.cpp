// A small program on the stand-in for the end-to-end tests of the shell services, started the
// way the real binary starts: a window that takes dropped files and reports them on standard
// output, starts Notepad on the key "n" and the clock on "w", and reports the end of the
// session.
#include <cstdio>
#include <filesystem>

#include <windows.h>
#include <shellapi.h>

#include "dos/drive_config.h"
#include "host/config.h"
#include "host/desktop_host.h"
#include "host/options.h"
#include "host/trace.h"
#include "kernel/kernel.h"

namespace {

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void report_drop(HDROP drop)
{
    std::string line = "drop";
    UINT count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[128];
        DragQueryFile(drop, i, name, sizeof name);
        line += ' ';
        line += name;
    }
    DragFinish(drop);
    say(line);
}

LRESULT CALLBACK probe_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DROPFILES:
        report_drop(static_cast<HDROP>(wParam));
        return 0;
    case WM_CHAR:
        if (wParam == 'n')
            say("notepad " + std::to_string(static_cast<UINT>(
                ShellExecute(hwnd, nullptr, "notepad.exe", "c:\\docs\\a.txt", "c:\\windows", SW_SHOW))));
        if (wParam == 'w')
            say("clock " + std::to_string(WinExec("clock.exe", SW_MINIMIZE)));
        return 0;
    case WM_QUERYENDSESSION:
        say("query");
        return 1;
    case WM_ENDSESSION:
        say("end " + std::to_string(wParam));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

int probe_main()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = probe_proc;
    wc.hInstance = 1;
    wc.lpszClassName = "ShellProbe";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("ShellProbe", "Probe", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, 0, 0, 1,
                             nullptr);
    DragAcceptFiles(hwnd, TRUE);
    SetFocus(hwnd);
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
    options given;
    std::string message;
    if (parse_options(argc, argv, given, message) != parse_outcome::run)
        return 2;
    set_current_options(given);
    host_config config;
    if (!load_config(given.config_path, config, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    set_current_config(config);
    tolvar::kernel::startup(config);
    std::string state = (std::filesystem::path(config.file_path).parent_path() / "state").string();
    if (!tolvar::dos::configure_drives(config, state))
        return 2;
    if (!given.trace_path.empty() && !open_trace(given.trace_path))
        return 2;
    int code = 0;
    if (!start_desktop_host(given, message, code)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return code;
    }
    code = probe_main();
    close_trace();
    return code;
}
