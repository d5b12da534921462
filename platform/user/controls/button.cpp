// BUTTON: push and default push buttons, check boxes (plain, automatic, three-state and
// automatic three-state, states 0, 1 and 2), radio and automatic radio buttons, group boxes.
// Pressed by the mouse (it follows the pointer while held) or the space bar; BM_CLICK
// presses it from the program. Drawn in the Windows 3.1 look, focus rectangle included.
#include "user/controls/controls.h"
#include "user/dialog.h"

#include <strings.h>

namespace tolvar::user::controls {

namespace {

struct button_state {
    UINT check = 0;
    bool pushed = false;
    bool tracking = false;   // the left button went down on it
    bool space = false;      // the space bar is held on it
};

DWORD kind_of(HWND h) { return style_of(h) & 0x0F; }
bool is_push(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON || k == BS_OWNERDRAW; }
bool is_check(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool is_radio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool three_state(DWORD k) { return k == BS_3STATE || k == BS_AUTO3STATE; }

void redraw(HWND h) { InvalidateRect(h, nullptr, FALSE); }

void set_check(HWND h, button_state& s, UINT state)
{
    DWORD k = kind_of(h);
    if (!is_check(k) && !is_radio(k))
        return;
    UINT v = three_state(k) ? (state > 2 ? 2 : state) : (state ? 1 : 0);
    if (v != s.check) {
        s.check = v;
        redraw(h);
    }
}

// An automatic radio button clears the other automatic radio buttons of its group.
void clear_group(HWND h)
{
    HWND parent = GetParent(h);
    std::vector<HWND> all = dialog_controls(parent);
    size_t at = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == h)
            at = i;
    size_t first = at;
    while (first > 0 && !(style_of(all[first]) & WS_GROUP))
        --first;
    for (size_t i = first; i < all.size(); ++i) {
        if (i > first && (style_of(all[i]) & WS_GROUP))
            break;
        if (all[i] == h)
            continue;
        char cls[16] = {};
        GetClassName(all[i], cls, sizeof cls);
        if (strcasecmp(cls, "BUTTON") == 0 && kind_of(all[i]) == BS_AUTORADIOBUTTON)
            SendMessage(all[i], BM_SETCHECK, 0, 0);
    }
}

void click(HWND h)
{
    button_state* s = state_of<button_state>(h);
    if (!s)
        return;
    switch (kind_of(h)) {
    case BS_AUTOCHECKBOX:
        set_check(h, *s, s->check ? 0 : 1);
        break;
    case BS_AUTO3STATE:
        set_check(h, *s, (s->check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        set_check(h, *s, 1);
        clear_group(h);
        break;
    default:
        break;
    }
    if (IsWindow(h))
        notify(h, BN_CLICKED);
}

void set_pushed(HWND h, button_state& s, bool pushed)
{
    if (s.pushed == pushed)
        return;
    s.pushed = pushed;
    redraw(h);
}

// ---- drawing

RECT text_rect_for(HDC dc, const std::string& text, const RECT& area, UINT format)
{
    RECT r = area;
    DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | (format & (DT_NOPREFIX | DT_SINGLELINE)));
    int w = r.right - r.left, hgt = r.bottom - r.top;
    RECT out{area.left, area.top, area.left + w, area.top + hgt};
    if (format & DT_CENTER)
        out.left = area.left + (area.right - area.left - w) / 2;
    if (format & DT_VCENTER)
        out.top = area.top + (area.bottom - area.top - hgt) / 2;
    out.right = out.left + w;
    out.bottom = out.top + hgt;
    return out;
}

void draw_label(HWND h, HDC dc, const std::string& text, RECT area, UINT format, bool with_focus)
{
    bool enabled = IsWindowEnabled(h);
    SetBkMode(dc, TRANSPARENT);
    if (enabled)
        DrawText(dc, text.c_str(), -1, &area, format);
    else
        gray_text(dc, text.c_str(), area, format);
    if (with_focus && has_focus(h) && !text.empty()) {
        RECT t = text_rect_for(dc, text, area, format);
        InflateRect(&t, 1, 1);
        RECT c;
        GetClientRect(h, &c);
        t = intersect_rect(t, c);
        focus_rect(dc, t);
    }
}

void paint_push(HWND h, HDC dc, const button_state& s, HBRUSH background)
{
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, background);
    bool def = kind_of(h) == BS_DEFPUSHBUTTON;
    // The outline: black, its corners left out.
    fill(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + 1}, COLOR_WINDOWFRAME);
    fill(dc, RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, COLOR_WINDOWFRAME);
    fill(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, COLOR_WINDOWFRAME);
    fill(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, COLOR_WINDOWFRAME);
    RECT face{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (def) {
        frame(dc, face, COLOR_WINDOWFRAME);
        InflateRect(&face, -1, -1);
    }
    fill(dc, face, COLOR_BTNFACE);
    int shift = 0;
    if (s.pushed) {
        fill(dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
        fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
        shift = 1;
    } else {
        fill(dc, RECT{face.left, face.top, face.right - 1, face.top + 1}, COLOR_BTNHIGHLIGHT);
        fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom - 1}, COLOR_BTNHIGHLIGHT);
        fill(dc, RECT{face.left + 1, face.bottom - 2, face.right, face.bottom}, COLOR_BTNSHADOW);
        fill(dc, RECT{face.right - 2, face.top + 1, face.right, face.bottom}, COLOR_BTNSHADOW);
        fill(dc, RECT{face.left, face.bottom - 1, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
        fill(dc, RECT{face.right - 1, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    }
    SetTextColor(dc, sys_color(COLOR_BTNTEXT));
    RECT text = offset_rect(face, shift, shift);
    draw_label(h, dc, text_of(h), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true);
}

// A check box's square: 13 pixels, an X when checked, grey inside when undetermined.
void paint_box(HDC dc, int x, int y, UINT check, bool pushed)
{
    RECT box{x, y, x + 13, y + 13};
    frame(dc, box, COLOR_WINDOWFRAME);
    RECT inside{x + 1, y + 1, x + 12, y + 12};
    fill(dc, inside, check == 2 ? COLOR_BTNFACE : COLOR_WINDOW);
    if (pushed)
        frame(dc, inside, COLOR_WINDOWFRAME);
    if (check == 1 || check == 2) {
        COLORREF ink = sys_color(check == 2 ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
        for (int i = 0; i < 11; ++i) {
            SetPixel(dc, x + 1 + i, y + 1 + i, ink);
            SetPixel(dc, x + 11 - i, y + 1 + i, ink);
        }
    }
}

void paint_radio(HDC dc, int x, int y, UINT check, bool pushed)
{
    static const char* art[] = {
        "....####....", "..##oooo##..", ".#oooooooo#.", ".#oooooooo#.", "#oooooooooo#", "#oooooooooo#",
        "#oooooooooo#", "#oooooooooo#", ".#oooooooo#.", ".#oooooooo#.", "..##oooo##..", "....####....",
    };
    static const char* dot[] = {".##.", "####", "####", ".##."};
    COLORREF black = sys_color(COLOR_WINDOWFRAME), white = sys_color(COLOR_WINDOW);
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 12; ++col) {
            char c = art[row][col];
            if (c == '#' || (pushed && c == 'o' && (art[row][col > 0 ? col - 1 : col] == '#' || art[row][col < 11 ? col + 1 : col] == '#')))
                SetPixel(dc, x + col, y + row, black);
            else if (c == 'o')
                SetPixel(dc, x + col, y + row, white);
        }
    if (check)
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                if (dot[row][col] == '#')
                    SetPixel(dc, x + 4 + col, y + 4 + row, sys_color(COLOR_WINDOWTEXT));
}

void paint_check_or_radio(HWND h, HDC dc, const button_state& s, HBRUSH background)
{
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, background);
    bool radio = is_radio(kind_of(h));
    int size = radio ? 12 : 13;
    bool left_text = style_of(h) & BS_LEFTTEXT;
    int by = (r.bottom - r.top - size) / 2;
    int bx = left_text ? r.right - size : r.left;
    if (radio)
        paint_radio(dc, bx, by, s.check, s.pushed);
    else
        paint_box(dc, bx, by, s.check, s.pushed);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int gap = std::max(tm.tmAveCharWidth / 2, 2);
    RECT text = left_text ? RECT{r.left + 1, r.top, bx - gap, r.bottom} : RECT{bx + size + gap, r.top, r.right, r.bottom};
    draw_label(h, dc, text_of(h), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, true);
}

void paint_group(HWND h, HDC dc, HBRUSH background)
{
    RECT r;
    GetClientRect(h, &r);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    std::string text = text_of(h);
    int top = tm.tmHeight / 2;
    // Only the frame and the label: the inside belongs to the controls in the group.
    frame(dc, RECT{r.left, r.top + top, r.right, r.bottom}, COLOR_WINDOWFRAME);
    if (text.empty())
        return;
    RECT t{r.left + tm.tmAveCharWidth, r.top, r.right - tm.tmAveCharWidth, r.top + tm.tmHeight};
    RECT size = t;
    DrawText(dc, text.c_str(), -1, &size, DT_CALCRECT | DT_SINGLELINE);
    RECT behind{t.left - 2, t.top, std::min<int>(size.right + 2, t.right), t.bottom};
    FillRect(dc, &behind, background);
    draw_label(h, dc, text, t, DT_LEFT | DT_SINGLELINE, false);
}

void paint(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    button_state* s = state_of<button_state>(h);
    if (dc && s) {
        HGDIOBJ old = SelectObject(dc, font_of(h));
        HBRUSH background = parent_colours(h, dc);
        if (IsWindow(h) && (s = state_of<button_state>(h))) {
            DWORD k = kind_of(h);
            if (k == BS_GROUPBOX)
                paint_group(h, dc, background);
            else if (is_check(k) || is_radio(k))
                paint_check_or_radio(h, dc, *s, background);
            else
                paint_push(h, dc, *s, background);
        }
        SelectObject(dc, old);
    }
    EndPaint(h, &ps);
}

UINT dialog_code(HWND h)
{
    DWORD k = kind_of(h);
    if (k == BS_GROUPBOX)
        return DLGC_STATIC;
    if (k == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (is_push(k))
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (is_radio(k))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

} // namespace

LRESULT CALLBACK button_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    button_state* s = state_of<button_state>(h);
    switch (msg) {
    case WM_NCCREATE:
        set_state(h, new button_state);
        return TRUE;
    case WM_NCDESTROY:
        drop_state<button_state>(h);
        forget_font(h);
        return 0;
    case WM_PAINT:
        paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return dialog_code(h);
    case WM_SETFONT:
        set_font(h, static_cast<HFONT>(wParam));
        if (lParam)
            redraw(h);
        return 0;
    case WM_SETTEXT:
        DefWindowProc(h, msg, wParam, lParam);
        redraw(h);
        return TRUE;
    case WM_ENABLE:
    case WM_SETFOCUS:
        return focus_or_enable_changed(h, msg);
    case WM_KILLFOCUS:
        if (s) {
            s->space = false;
            if (s->tracking && GetCapture() == h)
                ReleaseCapture();
            s->tracking = false;
            set_pushed(h, *s, false);
        }
        return focus_or_enable_changed(h, msg);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!s || kind_of(h) == BS_GROUPBOX)
            return 0;
        SetFocus(h);
        if (!(s = state_of<button_state>(h)))
            return 0;
        SetCapture(h);
        s->tracking = true;
        set_pushed(h, *s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s && s->tracking) {
            RECT r;
            GetClientRect(h, &r);
            POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            set_pushed(h, *s, PtInRect(&r, p));
        }
        return 0;
    case WM_LBUTTONUP:
        if (s && s->tracking) {
            s->tracking = false;
            ReleaseCapture();
            bool was = s->pushed;
            set_pushed(h, *s, false);
            if (was)
                click(h);
        }
        return 0;
    case WM_KEYDOWN:
        if (s && wParam == VK_SPACE && kind_of(h) != BS_GROUPBOX) {
            s->space = true;
            set_pushed(h, *s, true);
        }
        return 0;
    case WM_KEYUP:
        if (s && wParam == VK_SPACE && s->space) {
            s->space = false;
            set_pushed(h, *s, false);
            click(h);
        }
        return 0;
    case WM_CHAR:
        return 0;
    case BM_CLICK:
        if (kind_of(h) != BS_GROUPBOX && IsWindowEnabled(h))
            click(h);
        return 0;
    case BM_GETCHECK:
        return s ? s->check : 0;
    case BM_SETCHECK:
        if (s)
            set_check(h, *s, static_cast<UINT>(wParam));
        return 0;
    case BM_GETSTATE:
        return s ? (s->check | (s->pushed ? BST_PUSHED : 0) | (has_focus(h) ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
        if (s)
            set_pushed(h, *s, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        if (window* w = find(h)) {
            w->style = (w->style & ~0x0FUL) | (wParam & 0x0F);
            if (lParam)
                redraw(h);
        }
        return 0;
    default:
        return default_control_proc(h, msg, wParam, lParam);
    }
}

} // namespace tolvar::user::controls
