// Acts on a top-level X window as the window manager and the X server would, for tests of the
// SDL backend. The window of the given title is waited for.
//   x_input close TITLE [SECONDS]: a WM_DELETE_WINDOW client message, as a close button sends.
//   x_input wheel TITLE X Y NOTCHES [SECONDS]: the pointer moves to X, Y of the window, then a
//     press and a release of button 4 (NOTCHES > 0, away from the user) or 5 once a notch.
//   x_input colour TITLE FILE X Y [X Y ...]: writes the colour shown at each point of the
//     window, one "X Y RRGGBB" line a point, into FILE (what the X server shows, not what the
//     program drew into its own buffer).
// Exit 0 when the events were sent, 1 when no such window appeared in time, 2 on a bad command
// line or without a display.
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

// The window of that title, once it exists (and, with `viewable`, is on the screen); 0 when it
// did not appear within `seconds`.
Window wait_for(Display* display, const char* title, int seconds, bool viewable)
{
    for (int i = 0; i < seconds * 10; ++i) {
        Window target = find_titled(display, DefaultRootWindow(display), title);
        XWindowAttributes attributes;
        if (target && viewable && (!XGetWindowAttributes(display, target, &attributes) || attributes.map_state != IsViewable))
            target = 0;
        if (target)
            return target;
        usleep(100000);
    }
    return 0;
}

void send_close(Display* display, Window target)
{
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &e);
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

int usage()
{
    std::fprintf(stderr, "usage: x_input close TITLE [SECONDS] | x_input wheel TITLE X Y NOTCHES [SECONDS] | "
                         "x_input colour TITLE FILE X Y [X Y ...]\n");
    return 2;
}

int write_colours(Display* display, Window target, const char* file, int count, char** points)
{
    std::FILE* out = std::fopen(file, "w");
    if (!out)
        return 2;
    for (int i = 0; i + 1 < count; i += 2) {
        int x = std::atoi(points[i]), y = std::atoi(points[i + 1]);
        XImage* image = XGetImage(display, target, x, y, 1, 1, AllPlanes, ZPixmap);
        unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
        if (image)
            XDestroyImage(image);
        std::fprintf(out, "%d %d %06lx\n", x, y, pixel & 0xFFFFFF);
    }
    std::fclose(out);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    std::string command = argv[1];
    bool wheel = command == "wheel", colour = command == "colour";
    if ((!wheel && !colour && command != "close") || (wheel && argc < 6) || (colour && argc < 6))
        return usage();
    int seconds_at = wheel ? 6 : 3;
    int seconds = !colour && argc > seconds_at ? std::atoi(argv[seconds_at]) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_input: no display\n");
        return 2;
    }
    Window target = wait_for(display, argv[2], seconds, wheel);
    if (!target) {
        std::fprintf(stderr, "x_input: no window titled %s\n", argv[2]);
        XCloseDisplay(display);
        return 1;
    }
    if (colour) {
        int result = write_colours(display, target, argv[3], argc - 4, argv + 4);
        XCloseDisplay(display);
        return result;
    }
    if (wheel) {
        int x = std::atoi(argv[3]), y = std::atoi(argv[4]), notches = std::atoi(argv[5]);
        // The pointer goes to the point first, as a user's hand takes it there.
        XWarpPointer(display, None, target, 0, 0, 0, 0, x, y);
        XSync(display, False);
        unsigned button = notches > 0 ? 4 : 5;
        for (int i = 0; i < std::abs(notches); ++i) {
            send_button(display, target, ButtonPress, button, x, y);
            send_button(display, target, ButtonRelease, button, x, y);
        }
    } else {
        send_close(display, target);
    }
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
