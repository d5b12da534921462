#include "start/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dos/code_page.h"
#include "gdi/palette.h"
#include "user/event_loop.h"
#include "user/host_programs.h"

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

namespace {

Display* dpy = nullptr;
Window root = 0;
x_placement where;
int wake_pipe[2] = {-1, -1};

struct atoms_t {
    Atom client_list, active, close, moveresize, state, hidden, skip_taskbar, max_vert, max_horz, name, utf8,
        icon, type, type_desktop, type_dock, frame_extents, check;
} atom;

struct client {
    bool listed = false;      // a host program (not ours, not the desktop, a dock or out of task lists)
    user::host_program program;
};
std::map<Window, client> clients;

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// Reads a property of 32-bit items (longs in Xlib) of at most `limit` items.
std::vector<unsigned long> longs(Window w, Atom property, Atom type, long limit = 1024)
{
    std::vector<unsigned long> out;
    Atom actual;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, limit, False, type, &actual, &format, &count, &after, &data) == Success
        && data && format == 32)
        out.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data)
        XFree(data);
    return out;
}

std::string text(Window w, Atom property, Atom type)
{
    std::string out;
    Atom actual;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) == Success
        && data && format == 8)
        out.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return out;
}

// A UTF-8 title in code page 1252: each character the code page lacks becomes "?".
std::string title_1252(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        std::string one;
        if (i + n <= utf8.size() && dos::host_to_1252(std::string_view(utf8).substr(i, n), one) && one.size() == 1
            && static_cast<unsigned char>(one[0]) >= 0x20)
            out += one;
        else
            out += '?';
        i += n;
    }
    return out;
}

std::string title_of(Window w)
{
    std::string name = text(w, atom.name, atom.utf8);
    if (!name.empty())
        return title_1252(name);
    // WM_NAME in Latin-1, which code page 1252 holds from 0xA0 up.
    std::string latin = text(w, XA_WM_NAME, XA_STRING);
    for (char& c : latin)
        if (static_cast<unsigned char>(c) < 0x20 || (static_cast<unsigned char>(c) >= 0x7F && static_cast<unsigned char>(c) < 0xA0))
            c = '?';
    return latin;
}

// The icon the program gives, nearest 32 by 32 (the smallest not below it, else the largest),
// scaled to 32 by 32 by the nearest pixel, each colour the display's nearest.
gdi::icon_image icon_of(Window w)
{
    gdi::icon_image out;
    std::vector<unsigned long> data = longs(w, atom.icon, XA_CARDINAL, 1 << 20);
    size_t best = 0;
    unsigned long best_size = 0;
    bool found = false;
    for (size_t i = 0; i + 2 <= data.size();) {
        unsigned long width = data[i], height = data[i + 1];
        if (width == 0 || height == 0 || width > 1024 || height > 1024 || i + 2 + width * height > data.size())
            break;
        unsigned long size = std::max(width, height);
        bool better = !found || (size >= 32 && (best_size < 32 || size < best_size)) || (best_size < 32 && size > best_size);
        if (better) {
            best = i;
            best_size = size;
            found = true;
        }
        i += 2 + width * height;
    }
    if (!found)
        return out;
    unsigned long width = data[best], height = data[best + 1];
    const unsigned long* pixels = data.data() + best + 2;
    out.width = out.height = 32;
    out.and_mask.assign(32 * 32, 1);
    out.xor_pixels.assign(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            unsigned long argb = pixels[(static_cast<unsigned long>(y) * height / 32) * width + static_cast<unsigned long>(x) * width / 32];
            if (((argb >> 24) & 0xFF) < 128)
                continue;
            out.and_mask[static_cast<size_t>(y) * 32 + x] = 0;
            out.xor_pixels[static_cast<size_t>(y) * 32 + x] = gdi::device_pixel(static_cast<uint32_t>(argb & 0xFFFFFF));
        }
    return out;
}

bool has(const std::vector<unsigned long>& list, Atom a) { return std::find(list.begin(), list.end(), a) != list.end(); }

RECT frame_rect(Window w)
{
    Window child;
    int x = 0, y = 0;
    Window r;
    int gx, gy;
    unsigned width = 0, height = 0, border, depth;
    if (!XGetGeometry(dpy, w, &r, &gx, &gy, &width, &height, &border, &depth)
        || !XTranslateCoordinates(dpy, w, root, 0, 0, &x, &y, &child))
        return RECT{0, 0, 0, 0};
    std::vector<unsigned long> e = longs(w, atom.frame_extents, XA_CARDINAL, 4);
    long l = 0, rt = 0, t = 0, b = 0;
    if (e.size() == 4) {
        l = static_cast<long>(e[0]);
        rt = static_cast<long>(e[1]);
        t = static_cast<long>(e[2]);
        b = static_cast<long>(e[3]);
    }
    auto dx = [](long v) { return static_cast<int>((v - where.left) / where.scale); };
    auto dy = [](long v) { return static_cast<int>((v - where.top) / where.scale); };
    return RECT{dx(x - l), dy(y - t), dx(x + static_cast<long>(width) + rt), dy(y + static_cast<long>(height) + b)};
}

void tell_user(Window w, client& c)
{
    if (c.listed)
        user::host_program_changed(c.program);
}

// Reads what a client's properties say now; `all` also reads its title and icon.
void read_client(Window w, client& c, bool state, bool name, bool icon)
{
    if (state) {
        std::vector<unsigned long> s = longs(w, atom.state, XA_ATOM);
        std::vector<unsigned long> t = longs(w, atom.type, XA_ATOM);
        bool was = c.listed;
        c.listed = w != where.window && !has(t, atom.type_desktop) && !has(t, atom.type_dock) && !has(s, atom.skip_taskbar);
        c.program.minimised = has(s, atom.hidden);
        if (was && !c.listed)
            user::host_program_gone(w);
    }
    if (name)
        c.program.title = title_of(w);
    if (icon)
        c.program.icon = icon_of(w);
    c.program.rect = frame_rect(w);
}

void read_client_list()
{
    std::vector<unsigned long> list = longs(root, atom.client_list, XA_WINDOW, 65536);
    for (auto it = clients.begin(); it != clients.end();) {
        if (!has(list, it->first)) {
            if (it->second.listed)
                user::host_program_gone(it->first);
            it = clients.erase(it);
        } else {
            ++it;
        }
    }
    for (unsigned long id : list) {
        Window w = static_cast<Window>(id);
        if (clients.count(w))
            continue;
        client& c = clients[w];
        c.program.id = w;
        XSelectInput(dpy, w, PropertyChangeMask);
        read_client(w, c, true, true, true);
        tell_user(w, c);
    }
}

// Whether Tolvar's window has the focus, as the window manager says: when another program's
// window is active, Tolvar's active window shows the inactive caption. No active window at all
// leaves the keys to the desktop, which is Tolvar's.
bool desktop_focused = true;

void follow_active_window()
{
    std::vector<unsigned long> active = longs(root, atom.active, XA_WINDOW, 1);
    bool focused = active.empty() || active[0] == 0 || active[0] == where.window;
    if (focused == desktop_focused)
        return;
    desktop_focused = focused;
    user::desktop_focus_changed(focused);
}

void handle_events()
{
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type != PropertyNotify)
            continue;
        Window w = e.xproperty.window;
        Atom a = e.xproperty.atom;
        if (w == root) {
            if (a == atom.client_list)
                read_client_list();
            if (a == atom.active)
                follow_active_window();
            continue;
        }
        auto it = clients.find(w);
        if (it == clients.end())
            continue;
        bool state = a == atom.state || a == atom.type, name = a == atom.name || a == XA_WM_NAME, icon = a == atom.icon;
        if (!state && !name && !icon)
            continue;
        read_client(w, it->second, state, name, icon);
        tell_user(w, it->second);
    }
}

// Xlib may have read events into its own queue during a call, where the descriptor no longer
// shows them: the loop is woken through the pipe to handle them.
void wake_for_queued_events()
{
    if (dpy && XEventsQueued(dpy, QueuedAlready) > 0 && wake_pipe[1] >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = write(wake_pipe[1], &b, 1);
    }
}

void send_to_root(Window about, Atom type, long a0, long a1, long a2, long a3 = 0, long a4 = 0)
{
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = about;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = a0;
    e.xclient.data.l[1] = a1;
    e.xclient.data.l[2] = a2;
    e.xclient.data.l[3] = a3;
    e.xclient.data.l[4] = a4;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy);
}

constexpr long from_pager = 2;   // the source indication of a pager or task list

void activate(user::host_window_id id)
{
    send_to_root(static_cast<Window>(id), atom.active, from_pager, CurrentTime, static_cast<long>(where.window));
}

void close_window(user::host_window_id id)
{
    send_to_root(static_cast<Window>(id), atom.close, CurrentTime, from_pager, 0);
}

void minimise(user::host_window_id id)
{
    XIconifyWindow(dpy, static_cast<Window>(id), DefaultScreen(dpy));
    XFlush(dpy);
}

void place(user::host_window_id id, const RECT& r)
{
    Window w = static_cast<Window>(id);
    // A maximised window is first made normal again, or the window manager keeps it as it is.
    send_to_root(w, atom.state, 0 /* remove */, static_cast<long>(atom.max_vert), static_cast<long>(atom.max_horz), from_pager);
    std::vector<unsigned long> e = longs(w, atom.frame_extents, XA_CARDINAL, 4);
    long l = 0, rt = 0, t = 0, b = 0;
    if (e.size() == 4) {
        l = static_cast<long>(e[0]);
        rt = static_cast<long>(e[1]);
        t = static_cast<long>(e[2]);
        b = static_cast<long>(e[3]);
    }
    long x = r.left * where.scale + where.left, y = r.top * where.scale + where.top;
    long width = std::max(1L, (r.right - r.left) * static_cast<long>(where.scale) - l - rt);
    long height = std::max(1L, (r.bottom - r.top) * static_cast<long>(where.scale) - t - b);
    // North-west gravity (the frame's corner is the point given), x, y, width and height given.
    long flags = NorthWestGravity | (0xF << 8) | (from_pager << 12);
    send_to_root(w, atom.moveresize, flags, x, y, width, height);
    wake_for_queued_events();
}

RECT frame_now(user::host_window_id id)
{
    RECT r = frame_rect(static_cast<Window>(id));
    wake_for_queued_events();
    return r;
}

void take_focus()
{
    send_to_root(where.window, atom.active, from_pager, CurrentTime, 0);
}

// The session ends: every host program is asked to close, and their end is awaited (the
// client list read as it changes) for at most five seconds.
void close_all_and_wait()
{
    int asked = 0;
    for (auto& [w, c] : clients)
        if (c.listed) {
            close_window(w);
            ++asked;
        }
    if (!asked)
        return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        handle_events();
        bool left = false;
        for (auto& [w, c] : clients)
            left = left || c.listed;
        if (!left)
            return;
        auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (rest.count() <= 0)
            return;
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, static_cast<int>(rest.count()));
    }
}

} // namespace

bool start_x_desktop(const x_placement& placement, bool desktop, bool session)
{
    if (dpy)
        return true;
    dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XSetErrorHandler(ignore_errors);
    where = placement;
    if (where.scale < 1)
        where.scale = 1;
    root = DefaultRootWindow(dpy);
    auto intern = [](const char* name) { return XInternAtom(dpy, name, False); };
    atom.client_list = intern("_NET_CLIENT_LIST");
    atom.active = intern("_NET_ACTIVE_WINDOW");
    atom.close = intern("_NET_CLOSE_WINDOW");
    atom.moveresize = intern("_NET_MOVERESIZE_WINDOW");
    atom.state = intern("_NET_WM_STATE");
    atom.hidden = intern("_NET_WM_STATE_HIDDEN");
    atom.skip_taskbar = intern("_NET_WM_STATE_SKIP_TASKBAR");
    atom.max_vert = intern("_NET_WM_STATE_MAXIMIZED_VERT");
    atom.max_horz = intern("_NET_WM_STATE_MAXIMIZED_HORZ");
    atom.name = intern("_NET_WM_NAME");
    atom.utf8 = intern("UTF8_STRING");
    atom.icon = intern("_NET_WM_ICON");
    atom.type = intern("_NET_WM_WINDOW_TYPE");
    atom.type_desktop = intern("_NET_WM_WINDOW_TYPE_DESKTOP");
    atom.type_dock = intern("_NET_WM_WINDOW_TYPE_DOCK");
    atom.frame_extents = intern("_NET_FRAME_EXTENTS");
    atom.check = intern("_NET_SUPPORTING_WM_CHECK");
    XSelectInput(dpy, root, PropertyChangeMask);
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;

    user::host_program_actions actions;
    actions.activate = activate;
    actions.close = close_window;
    actions.minimise = minimise;
    actions.place = place;
    actions.frame = frame_now;
    actions.take_focus = take_focus;
    if (session)
        actions.session_ends = close_all_and_wait;
    actions.desktop = desktop;
    user::set_host_program_actions(std::move(actions));

    read_client_list();
    handle_events();
    user::watch_descriptor(ConnectionNumber(dpy), [] { handle_events(); });
    if (wake_pipe[0] >= 0)
        user::watch_descriptor(wake_pipe[0], [] {
            char buffer[64];
            while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
            }
            handle_events();
        });
    return true;
}

void fit_window_manager_to_scale(int scale)
{
    const char* path = std::getenv("TOLVAR_OPENBOX_CONFIG");
    if (!dpy || scale < 2 || scale > 4 || !path || !*path)
        return;
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
        return;
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    // The theme of that scale, and every font size that many times larger.
    std::string scaled = "<name>Tolvar-" + std::to_string(scale) + "</name>";
    size_t at = text.find("<name>Tolvar</name>");
    if (at == std::string::npos)
        return;
    text.replace(at, std::strlen("<name>Tolvar</name>"), scaled);
    for (size_t from = 0; (at = text.find("<size>", from)) != std::string::npos;) {
        size_t end = text.find("</size>", at);
        if (end == std::string::npos)
            break;
        int points = std::atoi(text.c_str() + at + 6);
        std::string value = std::to_string(points * scale);
        text.replace(at + 6, end - at - 6, value);
        from = at + 6 + value.size();
    }
    std::string beside = std::string(path) + ".new";
    {
        std::ofstream out(beside, std::ios::trunc);
        out << text;
        if (!out)
            return;
    }
    if (std::rename(beside.c_str(), path) != 0)
        return;
    // openbox's own request to read its configuration again.
    send_to_root(root, XInternAtom(dpy, "_OB_CONTROL", False), 1, 0, 0);
}

} // namespace tolvar::start
