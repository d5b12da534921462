// STATIC: text (left, centred or right, broken at words unless SS_LEFTNOWORDWRAP or
// SS_SIMPLE), an icon (SS_ICON, set by its resource name or STM_SETICON), and the filled
// rectangles and frames. A frame paints its border only, so that what the dialog draws
// inside it stays; the text and icon kinds ask the parent for their colours first.
#include "user/controls/controls.h"

namespace tolvar::user::controls {

namespace {

struct static_state {
    HICON icon = 0;
};

DWORD kind_of(HWND h) { return style_of(h) & 0x0F; }

void fit_icon(HWND h)
{
    SetWindowPos(h, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int colour_of_kind(DWORD kind)
{
    switch (kind) {
    case SS_BLACKRECT: case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:  case SS_GRAYFRAME:  return COLOR_BACKGROUND;
    default:                               return COLOR_WINDOW;
    }
}

void paint(HWND h)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    static_state* s = state_of<static_state>(h);
    if (!dc || !s) {
        EndPaint(h, &ps);
        return;
    }
    RECT r;
    GetClientRect(h, &r);
    DWORD kind = kind_of(h);
    switch (kind) {
    case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT:
        fill(dc, r, colour_of_kind(kind));
        break;
    case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME:
        frame(dc, r, colour_of_kind(kind));
        break;
    case SS_ICON: {
        HBRUSH background = parent_colours(h, dc);
        if (!IsWindow(h) || !(s = state_of<static_state>(h)))
            break;
        FillRect(dc, &r, background);
        if (s->icon)
            DrawIcon(dc, 0, 0, s->icon);
        break;
    }
    default: {
        HGDIOBJ old = SelectObject(dc, font_of(h));
        HBRUSH background = parent_colours(h, dc);
        if (!IsWindow(h))
            break;
        FillRect(dc, &r, background);
        UINT format = DT_EXPANDTABS;
        if (kind == SS_CENTER)
            format |= DT_CENTER | DT_WORDBREAK;
        else if (kind == SS_RIGHT)
            format |= DT_RIGHT | DT_WORDBREAK;
        else if (kind == SS_LEFT)
            format |= DT_WORDBREAK;
        else
            format |= DT_SINGLELINE;
        if (style_of(h) & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        std::string text = text_of(h);
        if (IsWindowEnabled(h))
            DrawText(dc, text.c_str(), -1, &r, format);
        else
            gray_text(dc, text.c_str(), r, format);
        SelectObject(dc, old);
        break;
    }
    }
    EndPaint(h, &ps);
}

} // namespace

LRESULT CALLBACK static_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static_state* s = state_of<static_state>(h);
    switch (msg) {
    case WM_NCCREATE: {
        set_state(h, new static_state);
        return DefWindowProc(h, msg, wParam, lParam);
    }
    case WM_CREATE: {
        if (kind_of(h) == SS_ICON && s) {
            auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (cs && cs->lpszName && cs->lpszName[0])
                s->icon = LoadIcon(cs->hInstance, cs->lpszName);
            fit_icon(h);
        }
        return 0;
    }
    case WM_NCDESTROY:
        drop_state<static_state>(h);
        forget_font(h);
        return 0;
    case WM_PAINT:
        paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT:
        DefWindowProc(h, msg, wParam, lParam);
        if (kind_of(h) != SS_ICON)
            InvalidateRect(h, nullptr, FALSE);
        return TRUE;
    case WM_ENABLE:
        return focus_or_enable_changed(h, msg);
    case STM_SETICON: {
        if (!s)
            return 0;
        HICON old = s->icon;
        s->icon = static_cast<HICON>(wParam);
        if (kind_of(h) == SS_ICON)
            fit_icon(h);
        InvalidateRect(h, nullptr, FALSE);
        return old;
    }
    case STM_GETICON:
        return s ? s->icon : 0;
    default:
        return default_control_proc(h, msg, wParam, lParam);
    }
}

} // namespace tolvar::user::controls
