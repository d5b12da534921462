// Types on a top-level X window through the X server's own keyboard (XTEST), so that the
// server's keyboard layout, dead keys and the client's input method all take part, for tests of
// the SDL backend's text input. The window of the given title is waited for and given the focus.
//   x_keys TITLE SECONDS CHORD...: each chord is keysym names joined by '+' ("eacute",
//   "ISO_Level3_Shift+agrave", "Alt_L+a"): every key is pressed in order, then released in the
//   reverse order. A keysym is found on whatever key the current layout has it.
// Exit 0 when the keys were sent, 1 when no such window appeared in time, 2 on a bad command
// line, without a display or XTEST, or for a keysym no key of the layout gives.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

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

Window wait_for_viewable(Display* display, const char* title, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        Window target = find_titled(display, DefaultRootWindow(display), title);
        XWindowAttributes attributes;
        if (target && XGetWindowAttributes(display, target, &attributes) && attributes.map_state == IsViewable)
            return target;
        usleep(100000);
    }
    return 0;
}

// The key codes of a chord, or false when a keysym is unknown or on no key.
bool chord_keys(Display* display, const std::string& chord, std::vector<KeyCode>& keys)
{
    size_t start = 0;
    while (start <= chord.size()) {
        size_t end = chord.find('+', start);
        if (end == std::string::npos)
            end = chord.size();
        std::string name = chord.substr(start, end - start);
        KeySym sym = XStringToKeysym(name.c_str());
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code) {
            std::fprintf(stderr, "x_keys: no key gives %s\n", name.c_str());
            return false;
        }
        keys.push_back(code);
        start = end + 1;
    }
    return true;
}

void settle(Display* display)
{
    XSync(display, False);
    usleep(20000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: x_keys TITLE SECONDS CHORD...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int event_base, error_base, major, minor;
    if (!display || !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        std::fprintf(stderr, "x_keys: no display with XTEST\n");
        return 2;
    }
    Window target = wait_for_viewable(display, argv[1], std::atoi(argv[2]));
    if (!target) {
        std::fprintf(stderr, "x_keys: no window titled %s\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    std::vector<std::vector<KeyCode>> chords;
    for (int i = 3; i < argc; ++i) {
        chords.emplace_back();
        if (!chord_keys(display, argv[i], chords.back())) {
            XCloseDisplay(display);
            return 2;
        }
    }
    // The pointer over the window and the focus in it, as a user's click would leave them.
    XWarpPointer(display, None, target, 0, 0, 0, 0, 20, 20);
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    settle(display);
    for (const auto& keys : chords) {
        for (KeyCode code : keys) {
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            settle(display);
        }
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
            settle(display);
        }
    }
    XCloseDisplay(display);
    return 0;
}
