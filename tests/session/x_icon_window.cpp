// x_icon_window: a small X client that starts minimised, with a UTF-8 title and an icon of its
// own (_NET_WM_ICON), for the session test of host programs' icons. It stays until it is asked
// to close (WM_DELETE_WINDOW) or its X connection ends.
//   x_icon_window TITLE
// The icon is 16 by 16: red, its top-left 4 by 4 pixels clear.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_icon_window TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 200, 100, 0, 0,
                                   WhitePixel(display, DefaultScreen(display)));
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(argv[1]), static_cast<int>(std::strlen(argv[1])));
    XStoreName(display, w, "x_icon_window");
    std::vector<unsigned long> icon{16, 16};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            icon.push_back(x < 4 && y < 4 ? 0x00000000ul : 0xFFFF0000ul);
    XChangeProperty(display, w, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, w, &delete_window, 1);
    XWMHints hints{};
    hints.flags = StateHint;
    hints.initial_state = IconicState;
    XSetWMHints(display, w, &hints);
    XMapWindow(display, w);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == delete_window)
            break;
    }
    XCloseDisplay(display);
    return 0;
}
