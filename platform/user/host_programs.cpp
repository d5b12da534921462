// The host's other programs: their records, and the icon that stands on the desktop for each
// minimised one. The icon is a minimised top-level window of the class "Host Program", so it
// takes its place in the row of icons, its title, its system menu and its double click the way
// Tolvar's own minimised windows do; what it is asked to do goes to the host program.
#include "user/host_programs.h"

#include <algorithm>
#include <map>

#include "user/task_list.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

host_program_actions actions;
std::vector<host_program> programs;
std::map<host_window_id, HWND> icon_windows;
std::map<host_window_id, HICON> icons;

const char icon_class[] = "Host Program";

host_window_id program_of(HWND hwnd)
{
    for (const auto& [id, h] : icon_windows)
        if (h == hwnd)
            return id;
    return 0;
}

HICON make_icon(const gdi::icon_image& image)
{
    if (image.width <= 0 || image.height <= 0 || image.xor_pixels.size() != static_cast<size_t>(image.width) * image.height)
        return 0;
    int row_bytes = (image.width + 15) / 16 * 2;
    std::vector<uint8_t> mask(static_cast<size_t>(row_bytes) * image.height, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.and_mask[static_cast<size_t>(y) * image.width + x])
                mask[static_cast<size_t>(y) * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return CreateIcon(0, image.width, image.height, 1, 32, mask.data(), image.xor_pixels.data());
}

LRESULT CALLBACK host_icon_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    host_window_id id = program_of(hwnd);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        auto it = icons.find(id);
        HICON icon = it != icons.end() && it->second ? it->second : LoadIcon(0, IDI_APPLICATION);
        if (IsIconic(hwnd))
            DrawIcon(dc, 0, 0, icon);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_QUERYOPEN:
        // The program comes back, not this window: the icon goes when the window manager says so.
        if (id && actions.activate)
            actions.activate(id);
        return FALSE;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_RESTORE:
        case SC_MAXIMIZE:
            if (id && actions.activate)
                actions.activate(id);
            return 0;
        case SC_CLOSE:
            if (id && actions.close)
                actions.close(id);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        if (id && actions.close)
            actions.close(id);
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void forget_icon(host_window_id id)
{
    if (auto it = icons.find(id); it != icons.end()) {
        if (it->second)
            DestroyIcon(it->second);
        icons.erase(it);
    }
}

void drop_icon_window(host_window_id id)
{
    auto it = icon_windows.find(id);
    if (it == icon_windows.end())
        return;
    HWND h = it->second;
    icon_windows.erase(it);
    if (find(h))
        DestroyWindow(h);
}

void follow(const host_program& p)
{
    forget_icon(p.id);
    icons[p.id] = make_icon(p.icon);
    auto it = icon_windows.find(p.id);
    if (!p.minimised || !actions.desktop) {
        drop_icon_window(p.id);
        return;
    }
    if (it != icon_windows.end() && find(it->second)) {
        HWND h = it->second;
        if (window* w = find(h); w && w->title != p.title)
            SetWindowText(h, p.title.c_str());
        InvalidateRect(h, nullptr, TRUE);
        return;
    }
    add_system_class(icon_class, host_icon_proc, CS_DBLCLKS, 0);
    HWND h = CreateWindow(icon_class, p.title.c_str(),
                          WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_MINIMIZE,
                          0, 0, 200, 100, 0, 0, 0, nullptr);
    if (!h)
        return;
    icon_windows[p.id] = h;
    ShowWindow(h, SW_SHOWMINNOACTIVE);
}

} // namespace

void set_host_program_actions(host_program_actions a) { actions = std::move(a); }
const host_program_actions& host_actions() { return actions; }

void host_program_changed(const host_program& program)
{
    auto it = std::find_if(programs.begin(), programs.end(), [&](const host_program& p) { return p.id == program.id; });
    if (it == programs.end())
        programs.push_back(program);
    else
        *it = program;
    follow(program);
}

void host_program_gone(host_window_id id)
{
    programs.erase(std::remove_if(programs.begin(), programs.end(), [&](const host_program& p) { return p.id == id; }),
                   programs.end());
    drop_icon_window(id);
    forget_icon(id);
}

const std::vector<host_program>& host_programs() { return programs; }

void reset_host_programs()
{
    for (const auto& [id, h] : std::map<host_window_id, HWND>(icon_windows))
        drop_icon_window(id);
    for (const auto& [id, icon] : std::map<host_window_id, HICON>(icons))
        forget_icon(id);
    programs.clear();
}

bool is_host_icon(HWND hwnd) { return hwnd && program_of(hwnd) != 0; }

void desktop_focus_changed(bool focused)
{
    if (!actions.desktop)
        return;
    if (HWND h = active_window())
        send(h, WM_NCACTIVATE, focused ? TRUE : FALSE, 0);
}

std::vector<host_window_id> make_room_for(const RECT& screen)
{
    std::vector<host_window_id> minimised;
    if (!actions.desktop)
        return minimised;
    // A copy: minimising a program may change the list before this loop ends.
    std::vector<host_program> now = programs;
    for (const host_program& p : now) {
        if (p.minimised || !actions.minimise)
            continue;
        RECT r = actions.frame ? actions.frame(p.id) : p.rect;
        RECT meet;
        if (IntersectRect(&meet, &r, &screen)) {
            actions.minimise(p.id);
            minimised.push_back(p.id);
        }
    }
    if (actions.take_focus)
        actions.take_focus();
    return minimised;
}

} // namespace tolvar::user
