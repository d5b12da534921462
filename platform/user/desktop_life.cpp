#include "user/desktop_life.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/trace.h"
#include "win/shell_exec.h"
#include "user/dialog.h"
#include "user/event_loop.h"
#include "user/host_programs.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

session_end_fn on_end;

void default_end(unsigned)
{
    host::close_trace();
    std::fflush(nullptr);
    std::exit(0);
}

} // namespace

void start_desktop(int width, int height)
{
    if (desktop_exists())
        stop_desktop();
    create_desktop(width, height);
}

void stop_desktop()
{
    reset_host_programs();
    reset_windows();
    reset_focus();
    reset_timers();
    reset_input();
    reset_queue();
    reset_classes();
}

bool end_session(unsigned code)
{
    std::vector<HWND> tops = top_level_windows();
    std::vector<HWND> agreed;
    for (HWND h : tops) {
        if (!find(h))
            continue;
        if (!SendMessage(h, WM_QUERYENDSESSION, 0, 0)) {
            // The windows that had agreed learn that the session goes on after all.
            for (HWND a : agreed)
                if (find(a))
                    SendMessage(a, WM_ENDSESSION, FALSE, 0);
            return false;
        }
        agreed.push_back(h);
    }
    for (HWND h : tops)
        if (find(h))
            SendMessage(h, WM_ENDSESSION, TRUE, 0);
    // The session ends inside whatever loop is running, often a dialog's or a message box's:
    // the open dialogs go with their controls, topmost first, so that nothing of theirs is
    // left when the process ends. The program's own windows stay, as after WM_ENDSESSION.
    for (HWND h : top_level_windows())
        if (find(h) && is_dialog(h))
            DestroyWindow(h);
    // As the whole desktop, the end of the session is every other program's end too.
    if (code != EW_RESTARTWINDOWS && host_actions().session_ends)
        host_actions().session_ends();
    host::trace("exit", {std::to_string(code)});
    if (on_end)
        on_end(code);
    else
        default_end(code);
    return true;
}

session_end_fn set_session_end_handler(session_end_fn handler)
{
    session_end_fn old = std::move(on_end);
    on_end = std::move(handler);
    return old;
}

} // namespace tolvar::user
