// ChooseColor: the Windows 3.1 colour dialog. On the left the 48 basic colours and the 16
// custom colours; "Define Custom Colors..." widens it to the definer: the spectrum (hue
// across, saturation up), the luminosity bar, the chosen colour, the hue, saturation,
// luminosity, red, green and blue fields, and "Add to Custom Colors". OK gives the colour;
// Cancel leaves everything as it was.
// FIXME: the colour grids take the mouse only (no arrow keys), and CC_ENABLEHOOK and the
// template flags are not honoured.
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "commdlg/colour_space.h"
#include "user/dialog.h"
#include "user/wm.h"

namespace tolvar::commdlg {

namespace {

DWORD last_error = 0;

const COLORREF basic_colours[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Control identifiers.
enum : UINT {
    id_define = 719, id_add = 712, id_help = 1038,
    id_hue = 703, id_sat = 704, id_lum = 705, id_red = 706, id_green = 707, id_blue = 708,
};

// Places in dialog units.
constexpr int small_width = 144, full_width = 300, height = 172;
constexpr RECT basic_grid{4, 14, 140, 86};     // 8 by 6
constexpr RECT custom_grid{4, 102, 140, 126};  // 8 by 2
constexpr RECT spectrum_du{152, 4, 252, 86};
constexpr RECT lum_du{258, 4, 266, 86};
constexpr RECT preview_du{152, 92, 196, 120};

struct chooser {
    CHOOSECOLOR* cc = nullptr;
    COLORREF custom[16];
    COLORREF colour = 0;
    hls value;
    int basic_sel = -1, custom_sel = -1;
    int next_custom = 0;
    bool full = false;
    bool updating = false;
    int dragging = 0;   // 1 spectrum, 2 luminosity bar
};

RECT px(HWND dlg, RECT du)
{
    MapDialogRect(dlg, &du);
    return du;
}

RECT cell(HWND dlg, const RECT& grid, int cols, int rows, int i)
{
    RECT g = px(dlg, grid);
    int w = (g.right - g.left) / cols, h = (g.bottom - g.top) / rows;
    int x = g.left + (i % cols) * w, y = g.top + (i / cols) * h;
    return RECT{x, y, x + w, y + h};
}

int cell_at(HWND dlg, const RECT& grid, int cols, int rows, POINT p)
{
    for (int i = 0; i < cols * rows; ++i) {
        RECT c = cell(dlg, grid, cols, rows, i);
        if (PtInRect(&c, p))
            return i;
    }
    return -1;
}

void fill(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void frame(HDC dc, RECT r, COLORREF c, int width = 1)
{
    HBRUSH b = CreateSolidBrush(c);
    for (int i = 0; i < width; ++i) {
        FrameRect(dc, &r, b);
        InflateRect(&r, -1, -1);
    }
    DeleteObject(b);
}

void paint_swatch(HDC dc, RECT c, COLORREF colour, bool selected)
{
    InflateRect(&c, -2, -2);
    if (selected)
        frame(dc, RECT{c.left - 2, c.top - 2, c.right + 2, c.bottom + 2}, RGB(0, 0, 0), 2);
    frame(dc, c, RGB(128, 128, 128));
    InflateRect(&c, -1, -1);
    fill(dc, c, colour);
}

void paint(HWND dlg, chooser& ch)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dlg, &ps);
    for (int i = 0; i < 48; ++i)
        paint_swatch(dc, cell(dlg, basic_grid, 8, 6, i), basic_colours[i], i == ch.basic_sel);
    for (int i = 0; i < 16; ++i)
        paint_swatch(dc, cell(dlg, custom_grid, 8, 2, i), ch.custom[i], i == ch.custom_sel);
    if (ch.full) {
        RECT s = px(dlg, spectrum_du);
        frame(dc, s, RGB(0, 0, 0));
        int w = s.right - s.left - 2, h = s.bottom - s.top - 2;
        auto spectrum_at = [&](int x, int y) {
            return to_rgb(hls{x * (hls_max - 1) / std::max(w - 1, 1), hls_max / 2, hls_max - y * hls_max / std::max(h - 1, 1)});
        };
        if (GetDeviceCaps(dc, NUMCOLORS) == 16) {
            // A 16-colour display dithers: the spectrum is painted in blocks of one dither
            // cell, each with the brush of the colour at its middle.
            constexpr int block = 4;
            for (int y = 0; y < h; y += block)
                for (int x = 0; x < w; x += block) {
                    int bw = std::min(block, w - x), bh = std::min(block, h - y);
                    fill(dc, RECT{s.left + 1 + x, s.top + 1 + y, s.left + 1 + x + bw, s.top + 1 + y + bh},
                         spectrum_at(x + bw / 2, y + bh / 2));
                }
        } else {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    SetPixel(dc, s.left + 1 + x, s.top + 1 + y, spectrum_at(x, y));
        }
        // The cross-hair at the colour's hue and saturation.
        int cx = s.left + 1 + ch.value.hue * (w - 1) / (hls_max - 1);
        int cy = s.top + 1 + (hls_max - ch.value.sat) * (h - 1) / hls_max;
        for (int d = 3; d <= 7; ++d) {
            SetPixel(dc, cx - d, cy, 0);
            SetPixel(dc, cx + d, cy, 0);
            SetPixel(dc, cx, cy - d, 0);
            SetPixel(dc, cx, cy + d, 0);
        }
        RECT l = px(dlg, lum_du);
        frame(dc, l, RGB(0, 0, 0));
        int lh = l.bottom - l.top - 2;
        for (int y = 0; y < lh; ++y) {
            hls v{ch.value.hue, hls_max - y * hls_max / std::max(lh - 1, 1), ch.value.sat};
            fill(dc, RECT{l.left + 1, l.top + 1 + y, l.right - 1, l.top + 2 + y}, to_rgb(v));
        }
        // The arrow beside the bar at the luminosity.
        RECT beside{l.right + 1, l.top - 4, l.right + 9, l.bottom + 5};
        FillRect(dc, &beside, static_cast<HBRUSH>(tolvar::user::sys_color_brush(COLOR_WINDOW)));
        int ay = l.top + 1 + (hls_max - ch.value.lum) * (lh - 1) / hls_max;
        for (int i = 0; i < 5; ++i)
            fill(dc, RECT{l.right + 2 + i, ay - i, l.right + 3 + i, ay + i + 1}, RGB(0, 0, 0));
        // Color|Solid: the colour as its brush draws it (dithered where the display lacks it)
        // on the left, the nearest solid colour on the right.
        RECT p = px(dlg, preview_du);
        frame(dc, p, RGB(0, 0, 0));
        int mid = (p.left + p.right) / 2;
        fill(dc, RECT{p.left + 1, p.top + 1, mid, p.bottom - 1}, ch.colour);
        fill(dc, RECT{mid, p.top + 1, p.right - 1, p.bottom - 1}, GetNearestColor(dc, ch.colour));
    }
    EndPaint(dlg, &ps);
}

void set_number(HWND dlg, UINT id, int v)
{
    char t[8];
    std::snprintf(t, sizeof t, "%d", v);
    SetDlgItemText(dlg, static_cast<int>(id), t);
}

void show_fields(HWND dlg, chooser& ch)
{
    ch.updating = true;
    set_number(dlg, id_hue, ch.value.hue);
    set_number(dlg, id_sat, ch.value.sat);
    set_number(dlg, id_lum, ch.value.lum);
    set_number(dlg, id_red, GetRValue(ch.colour));
    set_number(dlg, id_green, GetGValue(ch.colour));
    set_number(dlg, id_blue, GetBValue(ch.colour));
    ch.updating = false;
}

void redraw_definer(HWND dlg)
{
    RECT r = px(dlg, RECT{spectrum_du.left, spectrum_du.top - 4, full_width, preview_du.bottom + 1});
    InvalidateRect(dlg, &r, TRUE);
}

void set_colour(HWND dlg, chooser& ch, COLORREF c, bool from_hls)
{
    ch.colour = c & 0x00FFFFFF;
    if (!from_hls)
        ch.value = to_hls(ch.colour);
    show_fields(dlg, ch);
    redraw_definer(dlg);
}

int field(HWND dlg, UINT id, int top)
{
    BOOL ok = FALSE;
    int v = static_cast<int>(GetDlgItemInt(dlg, static_cast<int>(id), &ok, FALSE));
    return ok ? std::min(v, top) : 0;
}

void expand(HWND dlg, chooser& ch)
{
    if (ch.full)
        return;
    ch.full = true;
    RECT w, c{0, 0, full_width, height};
    GetWindowRect(dlg, &w);
    MapDialogRect(dlg, &c);
    RECT frame{0, 0, c.right, c.bottom};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLong(dlg, GWL_EXSTYLE)));
    SetWindowPos(dlg, 0, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
    tolvar::user::move_onto_desktop(dlg);
    for (HWND h : tolvar::user::dialog_controls(dlg)) {
        RECT r;
        GetWindowRect(h, &r);
        POINT p{r.left, r.top};
        ScreenToClient(dlg, &p);
        RECT edge = px(dlg, RECT{spectrum_du.left - 2, 0, 0, 0});
        if (p.x >= edge.left)
            ShowWindow(h, SW_SHOWNA);
    }
    EnableWindow(GetDlgItem(dlg, static_cast<int>(id_define)), FALSE);
    SetFocus(GetDlgItem(dlg, static_cast<int>(id_red)));
    InvalidateRect(dlg, nullptr, TRUE);
}

void pick_in_definer(HWND dlg, chooser& ch, POINT p)
{
    if (ch.dragging == 1) {
        RECT s = px(dlg, spectrum_du);
        int w = s.right - s.left - 2, h = s.bottom - s.top - 2;
        int x = std::clamp<int>(p.x - s.left - 1, 0, w - 1), y = std::clamp<int>(p.y - s.top - 1, 0, h - 1);
        ch.value.hue = x * (hls_max - 1) / std::max(w - 1, 1);
        ch.value.sat = hls_max - y * hls_max / std::max(h - 1, 1);
        if (ch.value.lum == 0 || ch.value.lum == hls_max)
            ch.value.lum = hls_max / 2;
    } else {
        RECT l = px(dlg, lum_du);
        int lh = l.bottom - l.top - 2;
        int y = std::clamp<int>(p.y - l.top - 1, 0, lh - 1);
        ch.value.lum = hls_max - y * hls_max / std::max(lh - 1, 1);
    }
    set_colour(dlg, ch, to_rgb(ch.value), true);
}

BOOL CALLBACK chooser_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static std::map<HWND, chooser*> open;
    chooser* ch = open.count(dlg) ? open[dlg] : nullptr;
    switch (msg) {
    case WM_INITDIALOG: {
        ch = reinterpret_cast<chooser*>(lParam);
        open[dlg] = ch;
        // Centred over the owner (or the screen).
        RECT d, o;
        GetWindowRect(dlg, &d);
        HWND owner = ch->cc->hwndOwner;
        if (IsWindow(owner))
            GetWindowRect(owner, &o);
        else
            GetWindowRect(GetDesktopWindow(), &o);
        int x = o.left + ((o.right - o.left) - (d.right - d.left)) / 2;
        int y = o.top + ((o.bottom - o.top) - (d.bottom - d.top)) / 2;
        RECT screen;
        GetWindowRect(GetDesktopWindow(), &screen);
        x = std::clamp<int>(x, 0, std::max<int>(0, screen.right - (d.right - d.left)));
        y = std::clamp<int>(y, 0, std::max<int>(0, screen.bottom - (d.bottom - d.top)));
        MoveWindow(dlg, x, y, d.right - d.left, d.bottom - d.top, FALSE);
        for (int i = 0; i < 48; ++i)
            if (basic_colours[i] == ch->colour)
                ch->basic_sel = i;
        if (ch->basic_sel < 0)
            for (int i = 0; i < 16; ++i)
                if (ch->custom[i] == ch->colour) {
                    ch->custom_sel = i;
                    break;
                }
        set_colour(dlg, *ch, ch->colour, false);
        if (ch->cc->Flags & CC_PREVENTFULLOPEN)
            EnableWindow(GetDlgItem(dlg, static_cast<int>(id_define)), FALSE);
        if ((ch->cc->Flags & CC_FULLOPEN) && !(ch->cc->Flags & CC_PREVENTFULLOPEN))
            expand(dlg, *ch);
        else
            SetFocus(GetDlgItem(dlg, IDOK));
        return FALSE;
    }
    case WM_NCDESTROY:
        open.erase(dlg);
        return FALSE;
    case WM_PAINT:
        if (!ch)
            return FALSE;
        paint(dlg, *ch);
        return TRUE;
    case WM_LBUTTONDOWN: {
        if (!ch)
            return FALSE;
        POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        int b = cell_at(dlg, basic_grid, 8, 6, p), c = cell_at(dlg, custom_grid, 8, 2, p);
        if (b >= 0 || c >= 0) {
            ch->basic_sel = b;
            ch->custom_sel = c;
            if (c >= 0)
                ch->next_custom = c;
            set_colour(dlg, *ch, b >= 0 ? basic_colours[b] : ch->custom[c], false);
            RECT left = px(dlg, RECT{0, 0, small_width, custom_grid.bottom + 2});
            InvalidateRect(dlg, &left, TRUE);
            return TRUE;
        }
        RECT s = px(dlg, spectrum_du), l = px(dlg, lum_du);
        l.right += 10;
        if (ch->full && (PtInRect(&s, p) || PtInRect(&l, p))) {
            ch->dragging = PtInRect(&s, p) ? 1 : 2;
            SetCapture(dlg);
            pick_in_definer(dlg, *ch, p);
        }
        return TRUE;
    }
    case WM_MOUSEMOVE:
        if (ch && ch->dragging)
            pick_in_definer(dlg, *ch, POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
        return TRUE;
    case WM_LBUTTONUP:
        if (ch && ch->dragging) {
            ch->dragging = 0;
            ReleaseCapture();
        }
        return TRUE;
    case WM_COMMAND: {
        if (!ch)
            return FALSE;
        UINT id = LOWORD(wParam);
        switch (id) {
        case IDOK:
            ch->cc->rgbResult = ch->colour;
            if (ch->cc->lpCustColors)
                for (int i = 0; i < 16; ++i)
                    ch->cc->lpCustColors[i] = ch->custom[i];
            EndDialog(dlg, TRUE);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, FALSE);
            return TRUE;
        case id_define:
            expand(dlg, *ch);
            return TRUE;
        case id_add:
            ch->custom[ch->next_custom] = ch->colour;
            ch->custom_sel = ch->next_custom;
            ch->basic_sel = -1;
            ch->next_custom = (ch->next_custom + 1) % 16;
            InvalidateRect(dlg, nullptr, TRUE);
            return TRUE;
        case id_hue: case id_sat: case id_lum: case id_red: case id_green: case id_blue:
            if (HIWORD(wParam) != EN_CHANGE || ch->updating)
                return TRUE;
            ch->updating = true;
            if (id == id_red || id == id_green || id == id_blue) {
                ch->colour = RGB(field(dlg, id_red, 255), field(dlg, id_green, 255), field(dlg, id_blue, 255));
                ch->value = to_hls(ch->colour);
                set_number(dlg, id_hue, ch->value.hue);
                set_number(dlg, id_sat, ch->value.sat);
                set_number(dlg, id_lum, ch->value.lum);
            } else {
                ch->value = hls{field(dlg, id_hue, hls_max - 1), field(dlg, id_lum, hls_max), field(dlg, id_sat, hls_max)};
                ch->colour = to_rgb(ch->value);
                set_number(dlg, id_red, GetRValue(ch->colour));
                set_number(dlg, id_green, GetGValue(ch->colour));
                set_number(dlg, id_blue, GetBValue(ch->colour));
            }
            ch->updating = false;
            ch->basic_sel = ch->custom_sel = -1;
            InvalidateRect(dlg, nullptr, TRUE);
            return TRUE;
        default:
            return TRUE;
        }
    }
    default:
        return FALSE;
    }
}

user::dialog_template make_template(DWORD flags)
{
    user::dialog_template t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_ABSALIGN;
    t.caption = "Color";
    t.points = 8;
    t.face = "MS Sans Serif";
    t.cx = (flags & CC_FULLOPEN) && !(flags & CC_PREVENTFULLOPEN) ? full_width : small_width;
    t.cy = height;
    auto add = [&](const char* cls, const char* text, UINT id, DWORD style, int x, int y, int cx, int cy, bool left = true) {
        user::dialog_item_template i;
        i.cls = cls;
        i.text = text;
        i.id = id;
        i.style = style | (left ? WS_VISIBLE : 0);
        i.x = x;
        i.y = y;
        i.cx = cx;
        i.cy = cy;
        t.items.push_back(i);
    };
    add("STATIC", "&Basic Colors:", 0xFFFF, SS_LEFT, 4, 4, 100, 8);
    add("STATIC", "&Custom Colors:", 0xFFFF, SS_LEFT, 4, 92, 100, 8);
    add("BUTTON", "&Define Custom Colors...", id_define, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 4, 132, 136, 14);
    add("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 4, 152, 42, 14);
    add("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 51, 152, 42, 14);
    if (flags & CC_SHOWHELP)
        add("BUTTON", "&Help", id_help, BS_PUSHBUTTON | WS_TABSTOP, 98, 152, 42, 14);
    struct field_spec {
        const char* label;
        UINT id;
        int x, y;
    } fields[] = {
        {"Hu&e:", id_hue, 200, 92},  {"&Sat:", id_sat, 200, 106}, {"&Lum:", id_lum, 200, 120},
        {"&Red:", id_red, 250, 92}, {"&Green:", id_green, 250, 106}, {"Bl&ue:", id_blue, 250, 120},
    };
    for (const field_spec& f : fields) {
        add("STATIC", f.label, 0xFFFF, SS_RIGHT, f.x, f.y + 2, 24, 8, false);
        add("EDIT", "", f.id, WS_BORDER | WS_TABSTOP | WS_GROUP, f.x + 26, f.y, 20, 12, false);
    }
    add("STATIC", "Color|Sol&id", 0xFFFF, SS_CENTER, 152, 122, 44, 8, false);
    add("BUTTON", "&Add to Custom Colors", id_add, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 152, 152, 144, 14, false);
    return t;
}

} // namespace

} // namespace tolvar::commdlg

using namespace tolvar::commdlg;

/* ChooseColor: the colour dialog, modal to hwndOwner, starting from rgbResult when Flags has
 * CC_RGBINIT (else black), with the 16 custom colours of lpCustColors. CC_FULLOPEN opens it
 * with the custom-colour definer shown, CC_PREVENTFULLOPEN keeps it closed, CC_SHOWHELP adds
 * a Help button. OK stores the chosen colour in rgbResult and the custom colours back in
 * lpCustColors and gives non-zero; Cancel gives 0 and changes nothing. A structure of the
 * wrong size gives 0 with CDERR_STRUCTSIZE. */
BOOL WINAPI ChooseColor(LPCHOOSECOLOR lpcc)
{
    last_error = 0;
    if (!lpcc || lpcc->lStructSize != sizeof(CHOOSECOLOR)) {
        last_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    chooser ch;
    ch.cc = lpcc;
    for (int i = 0; i < 16; ++i)
        ch.custom[i] = lpcc->lpCustColors ? (lpcc->lpCustColors[i] & 0x00FFFFFF) : RGB(255, 255, 255);
    ch.colour = (lpcc->Flags & CC_RGBINIT) ? (lpcc->rgbResult & 0x00FFFFFF) : RGB(0, 0, 0);
    tolvar::user::dialog_template t = make_template(lpcc->Flags);
    int r = tolvar::user::run_modal_dialog(0, t, lpcc->hwndOwner, chooser_proc, reinterpret_cast<LPARAM>(&ch), "ChooseColor");
    if (r < 0) {
        last_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    return r ? TRUE : FALSE;
}

/* CommDlgExtendedError: why the last ChooseColor gave 0 (0 when the user cancelled). */
DWORD WINAPI CommDlgExtendedError(void) { return last_error; }
