// A small program on the stand-in for the end-to-end tests of the shell services, started the
// way the real binary starts: a window that takes dropped files and reports them on standard
// output, starts Notepad on the key "n" and the clock on "w", restarts the session on "r", and
// reports the end of the session.
#include <cstdio>
#include <filesystem>

#include <windows.h>
#include <shellapi.h>

#include "start/start.h"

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
        if (wParam == 'r')
            ExitWindows(EW_RESTARTWINDOWS, 0);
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

int PASCAL probe_entry(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return probe_main();
}

int main(int argc, char** argv)
{
    return tolvar::start::run_program(argc, argv, probe_entry, nullptr);
}
