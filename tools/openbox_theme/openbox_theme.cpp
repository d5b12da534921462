// openbox_theme: the window manager's theme for the Tolvar session, taken from the stand-in's
// own drawing of a window frame, so that host programs' frames look like Tolvar's windows.
//
//   tolvar_openbox_theme DIRECTORY [SCALE]
//
// Draws an overlapped window (caption, system-menu box, minimise and maximise buttons, sizing
// border) on the headless desktop, active and inactive, with its buttons up and held down and
// maximised, reads the pixels back, and writes DIRECTORY/themerc and the button bitmaps
// (X bitmaps, one colour each) in openbox's theme format. With a SCALE (1 to 4, default 1)
// every width and picture is that many times larger, for a desktop shown at that scale.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "kernel/program_time.h"
#include "start/settings.h"
#include "user/desktop_life.h"
#include "user/event_loop.h"
#include "user/wm.h"

namespace {

using namespace tolvar;

constexpr int desk_w = 400, desk_h = 300;

LRESULT CALLBACK plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

void pump()
{
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

uint32_t pixel(int x, int y)
{
    const gdi::surface& s = user::framebuffer();
    return s.pixels[static_cast<size_t>(y) * s.stride + x] & 0x00FFFFFF;
}

std::string colour(uint32_t p)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", p & 0xFFFFFF);
    return text;
}

// A colour of the system's scheme, as the frame drawing takes it.
uint32_t sys_pixel(int index)
{
    COLORREF c = GetSysColor(index);
    return static_cast<uint32_t>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

std::string sys_colour(int index) { return colour(sys_pixel(index)); }

// One button picture: the pixels of one colour inside a box, as rows of bits.
struct picture {
    int width = 0, height = 0;
    std::vector<bool> bits;
};

picture take_picture(const RECT& box, uint32_t ink)
{
    picture p;
    p.width = box.right - box.left;
    p.height = box.bottom - box.top;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            p.bits.push_back(pixel(x, y) == ink);
    return p;
}

// The smallest box around the set bits, widened by the same margins the drawing had when the
// whole button is wanted: openbox centres the bitmap in its own button.
picture trimmed(const picture& p)
{
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.bits[static_cast<size_t>(y) * p.width + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    picture out;
    if (right < 0)
        return out;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            out.bits.push_back(p.bits[static_cast<size_t>(y) * p.width + x]);
    return out;
}

// A held-down picture: the same, one pixel lower and to the right, as the stand-in draws it.
picture shifted(const picture& p)
{
    picture out;
    out.width = p.width + 1;
    out.height = p.height + 1;
    out.bits.assign(static_cast<size_t>(out.width) * out.height, false);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            out.bits[static_cast<size_t>(y + 1) * out.width + x + 1] = p.bits[static_cast<size_t>(y) * p.width + x];
    return out;
}

// Each pixel `k` by `k` pixels.
picture enlarged(const picture& p, int k)
{
    picture out;
    out.width = p.width * k;
    out.height = p.height * k;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.bits.push_back(p.bits[static_cast<size_t>(y / k) * p.width + x / k]);
    return out;
}

int scale = 1;

bool write_xbm(const std::string& dir, const std::string& name, const picture& small)
{
    picture p = enlarged(small, scale);
    std::ofstream out(dir + "/" + name + ".xbm");
    std::string id = name;
    for (char& c : id)
        if (c == '-')
            c = '_';
    out << "#define " << id << "_width " << p.width << "\n#define " << id << "_height " << p.height
        << "\nstatic unsigned char " << id << "_bits[] = {\n";   // Xlib reads the values from the next line on
    int row_bytes = (p.width + 7) / 8;
    bool first = true;
    for (int y = 0; y < p.height; ++y)
        for (int b = 0; b < row_bytes; ++b) {
            unsigned v = 0;
            for (int i = 0; i < 8 && b * 8 + i < p.width; ++i)
                if (p.bits[static_cast<size_t>(y) * p.width + b * 8 + i])
                    v |= 1u << i;   // the leftmost pixel is the lowest bit
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x", v);
            out << (first ? "   " : ", ") << hex;
            first = false;
        }
    out << " };\n";
    return static_cast<bool>(out);
}

struct frame_facts {
    int border = 0;           // the sizing border's width
    int caption = 0;          // the caption bar's height
    uint32_t outline = 0;     // the frame colour: outer and inner lines, the line under the caption
    uint32_t border_colour = 0;
    uint32_t caption_colour = 0;
    uint32_t title_colour = 0;
};

// Reads a frame drawn at (x, y): the border's width and colours from the left edge at the
// window's middle height, the caption's height and colour from its top row down.
frame_facts read_frame(HWND hwnd)
{
    user::window* w = user::find(hwnd);
    RECT r = w->rect;
    RECT cap = user::caption_rect(w);
    frame_facts f;
    f.border = cap.left - r.left;
    f.caption = cap.bottom - cap.top;
    f.outline = pixel(r.left, (r.top + r.bottom) / 2);
    f.border_colour = pixel(r.left + 1, (r.top + r.bottom) / 2);
    // Left of the title's text, right of the system-menu box and its line.
    int box = GetSystemMetrics(SM_CXSIZE);
    f.caption_colour = pixel(cap.left + box + 3, cap.top + 2);
    f.title_colour = f.caption_colour;
    for (int y = cap.top; y < cap.bottom && f.title_colour == f.caption_colour; ++y)
        for (int x = cap.left + box + 1; x < cap.right - 2 * box - 1; ++x)
            if (pixel(x, y) != f.caption_colour) {
                f.title_colour = pixel(x, y);
                break;
            }
    return f;
}

RECT box_at(const RECT& cap, int index_from_right)
{
    int cx = GetSystemMetrics(SM_CXSIZE);
    if (index_from_right < 0)
        return RECT{cap.left, cap.top, cap.left + cx, cap.bottom};
    int right = cap.right - index_from_right * cx;
    return RECT{right - cx, cap.top, right, cap.bottom};
}

void repaint(HWND hwnd)
{
    RedrawWindow(hwnd, nullptr, 0, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pump();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && (std::atoi(argv[2]) < 1 || std::atoi(argv[2]) > 4))) {
        std::fprintf(stderr, "usage: tolvar_openbox_theme DIRECTORY [SCALE 1 to 4]\n");
        return 2;
    }
    std::string dir = argv[1];
    scale = argc == 3 ? std::atoi(argv[2]) : 1;
    kernel::use_scripted_time(true);
    user::start_desktop(desk_w, desk_h);
    start::connect_modules();

    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "Theme Sample";
    RegisterClass(&wc);
    // The title stays short so that the caption's colour shows beside it.
    HWND hwnd = CreateWindow("Theme Sample", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 240, 160, 0, 0, 0, nullptr);
    HWND other = CreateWindow("Theme Sample", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 200, 240, 60, 0, 0, 0, nullptr);
    if (!hwnd || !other) {
        std::fprintf(stderr, "tolvar_openbox_theme: the sample windows cannot be made\n");
        return 1;
    }
    SetActiveWindow(hwnd);
    pump();
    repaint(hwnd);
    repaint(other);
    frame_facts active = read_frame(hwnd), inactive = read_frame(other);

    user::window* w = user::find(hwnd);
    RECT cap = user::caption_rect(w);
    uint32_t ink = sys_pixel(COLOR_BTNTEXT);
    // The system-menu box: its framed bar, drawn in the frame colour.
    picture sysmenu = trimmed(take_picture(box_at(cap, -1), active.outline));
    picture minimise = trimmed(take_picture(box_at(cap, 1), ink));
    picture maximise = trimmed(take_picture(box_at(cap, 0), ink));
    ShowWindow(hwnd, SW_MAXIMIZE);
    pump();
    repaint(hwnd);
    w = user::find(hwnd);
    picture restore = trimmed(take_picture(box_at(user::caption_rect(w), 0), ink));

    bool ok = write_xbm(dir, "close", sysmenu) && write_xbm(dir, "close_pressed", sysmenu)
              && write_xbm(dir, "close_hover", sysmenu)
              && write_xbm(dir, "iconify", minimise) && write_xbm(dir, "iconify_pressed", shifted(minimise))
              && write_xbm(dir, "iconify_hover", minimise)
              && write_xbm(dir, "max", maximise) && write_xbm(dir, "max_pressed", shifted(maximise))
              && write_xbm(dir, "max_hover", maximise)
              && write_xbm(dir, "max_toggled", restore) && write_xbm(dir, "max_toggled_pressed", shifted(restore))
              && write_xbm(dir, "max_toggled_hover", restore);

    std::string face = sys_colour(COLOR_BTNFACE);
    std::ostringstream rc;
    rc << "# The Tolvar session's window frames, drawn like Tolvar's own windows.\n"
          "# Made by tolvar_openbox_theme from the stand-in's drawing of a frame; do not edit.\n\n"
       // The frame's outer line is openbox's border; the sizing border's colour inside it is the
       // client's padding at the sides and the handle at the bottom. The border also draws the
       // line under the title, as the frame line under the caption.
       << "border.width: " << scale << "\n"
       << "padding.width: 0\n"
       << "padding.height: " << scale << "\n"
       << "window.handle.width: " << (active.border - 1) * scale << "\n"
       << "window.client.padding.width: " << (active.border - 1) * scale << "\n"
       << "window.client.padding.height: 0\n"
          "window.label.text.justify: center\n"
       << "menu.border.width: " << scale << "\n"
       << "menu.overlap.x: 0\n"
          "menu.overlap.y: 0\n"
       << "menu.separator.width: " << scale << "\n"
       << "menu.separator.padding.width: " << scale << "\n"
       << "menu.separator.padding.height: " << 3 * scale << "\n\n";
    struct state { const char* name; const frame_facts* facts; };
    for (state s : {state{"active", &active}, state{"inactive", &inactive}}) {
        const frame_facts& f = *s.facts;
        std::string p = std::string("window.") + s.name + ".";
        rc << p << "border.color: " << colour(f.outline) << "\n"
           << p << "client.color: " << colour(f.border_colour) << "\n"
           << p << "title.separator.color: " << colour(f.outline) << "\n"
           << p << "title.bg: Flat Solid\n"
           << p << "title.bg.color: " << colour(f.caption_colour) << "\n"
           << p << "label.bg: Parentrelative\n"
           << p << "label.text.color: " << colour(f.title_colour) << "\n"
           << p << "handle.bg: Flat Solid\n"
           << p << "handle.bg.color: " << colour(f.border_colour) << "\n"
           << p << "grip.bg: Flat Solid\n"
           << p << "grip.bg.color: " << colour(f.border_colour) << "\n";
        for (const char* look : {"unpressed", "hover", "toggled.unpressed", "toggled.hover"})
            rc << p << "button." << look << ".bg: Raised Solid Bevel1 Border\n"
               << p << "button." << look << ".bg.color: " << face << "\n"
               << p << "button." << look << ".bg.border.color: " << colour(f.outline) << "\n"
               << p << "button." << look << ".image.color: " << colour(ink) << "\n";
        for (const char* look : {"pressed", "toggled.pressed"})
            rc << p << "button." << look << ".bg: Sunken Solid Bevel1 Border\n"
               << p << "button." << look << ".bg.color: " << face << "\n"
               << p << "button." << look << ".bg.border.color: " << colour(f.outline) << "\n"
               << p << "button." << look << ".image.color: " << colour(ink) << "\n";
        rc << p << "button.disabled.bg: Raised Solid Bevel1 Border\n"
           << p << "button.disabled.bg.color: " << face << "\n"
           << p << "button.disabled.bg.border.color: " << colour(f.outline) << "\n"
           << p << "button.disabled.image.color: " << sys_colour(COLOR_GRAYTEXT) << "\n\n";
    }
    // The window menu and the window switcher in the colours of Tolvar's menus.
    rc << "menu.border.color: " << sys_colour(COLOR_WINDOWFRAME) << "\n"
       << "menu.separator.color: " << sys_colour(COLOR_BTNSHADOW) << "\n"
       << "menu.title.bg: Flat Solid\n"
       << "menu.title.bg.color: " << colour(active.caption_colour) << "\n"
       << "menu.title.text.color: " << colour(active.title_colour) << "\n"
       << "menu.title.text.justify: center\n"
       << "menu.items.bg: Flat Solid\n"
       << "menu.items.bg.color: " << sys_colour(COLOR_MENU) << "\n"
       << "menu.items.text.color: " << sys_colour(COLOR_MENUTEXT) << "\n"
       << "menu.items.disabled.text.color: " << sys_colour(COLOR_GRAYTEXT) << "\n"
       << "menu.items.active.bg: Flat Solid\n"
       << "menu.items.active.bg.color: " << sys_colour(COLOR_HIGHLIGHT) << "\n"
       << "menu.items.active.text.color: " << sys_colour(COLOR_HIGHLIGHTTEXT) << "\n"
       << "menu.items.active.disabled.text.color: " << sys_colour(COLOR_GRAYTEXT) << "\n"
       << "osd.border.width: " << scale << "\n"
       << "osd.border.color: " << sys_colour(COLOR_WINDOWFRAME) << "\n"
       << "osd.bg: Flat Solid\n"
       << "osd.bg.color: " << face << "\n"
       << "osd.label.bg: Parentrelative\n"
       << "osd.label.text.color: " << sys_colour(COLOR_BTNTEXT) << "\n"
       << "osd.hilight.bg: Flat Solid\n"
       << "osd.hilight.bg.color: " << sys_colour(COLOR_HIGHLIGHT) << "\n"
       << "osd.unhilight.bg: Flat Solid\n"
       << "osd.unhilight.bg.color: " << face << "\n";
    std::ofstream out(dir + "/themerc");
    out << rc.str();
    ok = ok && static_cast<bool>(out);
    out.close();
    DestroyWindow(hwnd);
    DestroyWindow(other);
    user::stop_desktop();
    if (!ok) {
        std::fprintf(stderr, "tolvar_openbox_theme: cannot write the theme into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
