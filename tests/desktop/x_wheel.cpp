// Turns the mouse wheel over a top-level X window, as the X server reports a wheel: the pointer
// moves to a point of the window, then a press and a release of button 4 (away from the user) or
// 5 (towards the user) follow, once a notch. The window of the given title is waited for.
// Usage: x_wheel TITLE X Y NOTCHES [SECONDS]; NOTCHES > 0 away from the user. Exit 0 when the
// events were sent, 1 when no such window appeared in time, 2 without a display.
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

void send_button(Display* display, Window target, int type, unsigned button, int x, int y)
{
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xbutton.type = type;
    e.xbutton.display = display;
    e.xbutton.window = target;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.time = CurrentTime;
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = button;
    e.xbutton.same_screen = True;
    XSendEvent(display, target, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: x_wheel TITLE X Y NOTCHES [SECONDS]\n");
        return 2;
    }
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]), notches = std::atoi(argv[4]);
    int tenths = (argc > 5 ? std::atoi(argv[5]) : 10) * 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_wheel: no display\n");
        return 2;
    }
    Window target = 0;
    // The window counts once it is on the screen.
    for (int i = 0; i < tenths && !target; ++i) {
        target = find_titled(display, DefaultRootWindow(display), argv[1]);
        XWindowAttributes attributes;
        if (target && (!XGetWindowAttributes(display, target, &attributes) || attributes.map_state != IsViewable))
            target = 0;
        if (!target)
            usleep(100000);
    }
    if (!target) {
        std::fprintf(stderr, "x_wheel: no window titled %s\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    // The pointer goes to the point first, as a user's hand takes it there.
    XWarpPointer(display, None, target, 0, 0, 0, 0, x, y);
    XSync(display, False);
    unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        send_button(display, target, ButtonPress, button, x, y);
        send_button(display, target, ButtonRelease, button, x, y);
    }
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
