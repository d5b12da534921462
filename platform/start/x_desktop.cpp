#include "start/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace tolvar::start {

namespace {

// Whether the root names a live check window that names itself, as EWMH asks of a window manager.
bool window_manager_running(Display* display, Atom check)
{
    auto check_window = [&](Window w, Window& out) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        out = 0;
        if (XGetWindowProperty(display, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success
            && data && count == 1 && format == 32)
            out = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
        if (data)
            XFree(data);
        return out != 0;
    };
    Window named = 0, self = 0;
    if (!check_window(DefaultRootWindow(display), named))
        return false;
    // A check window left behind by a window manager that ended raises BadWindow: ignore it.
    XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    bool alive = check_window(named, self) && self == named;
    XSync(display, False);
    XSetErrorHandler(old);
    return alive;
}

} // namespace

bool wait_for_window_manager(int seconds)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool running = window_manager_running(display, check);
    while (!running) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        // Wait for the root's properties to change, then look again.
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        if (!XPending(display) && poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        bool changed = false;
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == PropertyNotify && e.xproperty.atom == check)
                changed = true;
        }
        if (changed)
            running = window_manager_running(display, check);
    }
    XCloseDisplay(display);
    return running;
}

} // namespace tolvar::start
