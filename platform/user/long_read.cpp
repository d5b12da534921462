// Painting while a program reads a large directory.
//
// The program reads a folder in one go on its one thread, so nothing would be drawn until the
// read ends. The DOS search calls paint_during_read every so many entries. It takes the host's
// events into the queue as waiting would, but delivers only painting: input stays queued until
// the program asks for it again. A window whose procedure is running at that moment (the one
// being read among them) is in the middle of a change, so it gets only its frame and background
// and keeps its update region for the full WM_PAINT after the read; every other window is
// painted as UpdateWindow paints it. The screen is then shown with the current cursor (the
// hourglass the program set for the read).
#include <vector>

#include "host/backend.h"
#include "user/event_loop.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

void paint_now(window* w)
{
    HWND h = w->handle;
    if (!is_visible(w))
        return;
    if (!procedure_running(h)) {
        update_tree(w);
        return;
    }
    send_nc_and_erase(w);
    if (!(w = find(h)))
        return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (window* c = find(k))
            paint_now(c);
}

} // namespace

void paint_during_read()
{
    if (!desktop_exists())
        return;
    if (host::backend* display = current_backend())
        display->wait(nullptr, 0, 0);
    window* d = desktop();
    if (!d)
        return;
    HWND desk = d->handle;
    if (!d->update.empty() && !procedure_running(desk)) {
        send_nc_and_erase(d);
        if ((d = find(desk)) && !d->update.empty())
            send(desk, WM_PAINT, 0, 0);
        if (!(d = find(desk)))
            return;
    }
    std::vector<HWND> tops = d->children;
    for (HWND h : tops)
        if (window* w = find(h))
            paint_now(w);
    flush_display();
}

} // namespace tolvar::user
