// Asks a top-level X window to close, as a window manager's close button does: a
// WM_DELETE_WINDOW client message to the window of the given title, which is waited for.
// Usage: x_close TITLE [SECONDS]. Exit 0 when the message was sent, 1 when no such window
// appeared in time, 2 without a display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

Window find_titled(Display* display, Window under, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, under, &name) && name) {
        bool same = title == name;
        XFree(name);
        if (same)
            return under;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = find_titled(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: x_close TITLE [SECONDS]\n");
        return 2;
    }
    int tenths = (argc > 2 ? std::atoi(argv[2]) : 10) * 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_close: no display\n");
        return 2;
    }
    Window target = 0;
    for (int i = 0; i < tenths && !target; ++i) {
        target = find_titled(display, DefaultRootWindow(display), argv[1]);
        if (!target)
            usleep(100000);
    }
    if (!target) {
        std::fprintf(stderr, "x_close: no window titled %s\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
