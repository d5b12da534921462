// Modal dialogs: made from a template (the compiled resources' bytes, or one built in memory
// for message boxes and the common dialogs), their modal loop, and DefDlgProc.
//
// Dialog units: the template's font gives the base units (see dialog_base_units); a
// horizontal unit is a quarter of the horizontal base, a vertical one an eighth of the
// vertical base, rounded to the nearest pixel as MulDiv rounds.
#include "user/dialog.h"
#include "user/host_programs.h"

#include <algorithm>
#include <map>
#include <strings.h>

#include "gdi/font.h"
#include "host/trace.h"
#include "resources/registry.h"
#include "user/controls/controls.h"
#include "user/event_loop.h"
#include "user/modal.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

struct dialog_state {
    DLGPROC proc = nullptr;
    HFONT font = 0;
    SIZE base{8, 16};
    bool ended = false;
    int result = 0;
    UINT def_id = 0;          // the template's default push button, or DM_SETDEFID's
    HWND shown_default = 0;   // the button that has the thick frame now
    HWND saved_focus = 0;     // where the focus goes back when the dialog is activated again
};

std::map<HWND, dialog_state>& states()
{
    static std::map<HWND, dialog_state> table;
    return table;
}

dialog_state* state(HWND hwnd)
{
    auto it = states().find(hwnd);
    return it == states().end() ? nullptr : &it->second;
}

int mul_div(int value, int numerator, int denominator)
{
    long long n = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(n >= 0 ? (n + half) / denominator : -((-n + half) / denominator));
}

bool is_push_button(HWND h)
{
    char cls[16] = {};
    GetClassName(h, cls, sizeof cls);
    if (strcasecmp(cls, "BUTTON") != 0)
        return false;
    DWORD kind = controls::style_of(h) & 0x0F;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

void show_as_default(dialog_state& s, HWND button)
{
    if (s.shown_default == button)
        return;
    if (s.shown_default && IsWindow(s.shown_default))
        SendMessage(s.shown_default, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    s.shown_default = button;
    if (button)
        SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

HWND first_tab_stop(HWND dlg)
{
    for (HWND c : dialog_controls(dlg)) {
        DWORD st = controls::style_of(c);
        if ((st & WS_TABSTOP) && (st & WS_VISIBLE) && !(st & WS_DISABLED))
            return c;
    }
    return 0;
}

void focus_first(HWND dlg, dialog_state* s)
{
    HWND target = s && s->saved_focus && IsChild(dlg, s->saved_focus) && IsWindowEnabled(s->saved_focus)
                      ? s->saved_focus
                      : first_tab_stop(dlg);
    if (target)
        SetFocus(target);
}

LRESULT CALLBACK dialog_class_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

void register_dialog_class()
{
    add_system_class("#32770", dialog_class_proc, CS_SAVEBITS | CS_DBLCLKS, DLGWINDOWEXTRA);
    controls::register_classes();
}

// Keeps the window on the screen where it fits.
void keep_on_screen(RECT& r)
{
    RECT screen = desktop()->rect;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (r.right > screen.right)
        r.left = screen.right - w;
    if (r.bottom > screen.bottom)
        r.top = screen.bottom - h;
    r.left = std::max<int>(r.left, 0);
    r.top = std::max<int>(r.top, 0);
    r.right = r.left + w;
    r.bottom = r.top + h;
}

} // namespace

void move_onto_desktop(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return;
    RECT r;
    GetWindowRect(hwnd, &r);
    RECT kept = r;
    keep_on_screen(kept);
    if (kept.left != r.left || kept.top != r.top)
        SetWindowPos(hwnd, 0, kept.left, kept.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

struct owner_guard {
    HWND owner = 0;
    bool reenable = false;
    ~owner_guard()
    {
        if (reenable && IsWindow(owner))
            EnableWindow(owner, TRUE);
    }
};

struct dialog_guard {
    HWND dlg = 0;
    HWND owner = 0;
    ~dialog_guard()
    {
        if (!IsWindow(dlg))
            return;
        bool was_active = GetActiveWindow() == dlg;
        DestroyWindow(dlg);
        if (was_active && IsWindow(owner) && IsWindowVisible(owner) && IsWindowEnabled(owner))
            SetActiveWindow(owner);
    }
};

HWND create_dialog(HINSTANCE instance, const dialog_template& tpl, HWND owner, DLGPROC proc, LPARAM param)
{
    register_dialog_class();
    bool custom = (tpl.style & DS_SETFONT) && !tpl.face.empty();
    // A template's font is drawn in its bold weight, and the base units come from that face.
    HFONT font = custom ? gdi::font_for(tpl.face.c_str(), tpl.points, true) : 0;
    if (!font) {
        font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        custom = false;
    }
    SIZE base = dialog_base_units(font, custom);
    auto px = [&](int v) { return tpl.in_pixels ? v : mul_div(v, base.cx, 4); };
    auto py = [&](int v) { return tpl.in_pixels ? v : mul_div(v, base.cy, 8); };

    DWORD style = tpl.style & ~WS_VISIBLE;
    if (!(style & WS_CHILD))
        style |= WS_POPUP;
    DWORD ex = tpl.ex_style;
    if (style & DS_MODALFRAME)
        ex |= WS_EX_DLGMODALFRAME;
    RECT r{0, 0, px(tpl.cx), py(tpl.cy)};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    POINT origin{0, 0};
    window* o = find(owner);
    if (o && !(tpl.style & DS_ABSALIGN))
        origin = POINT{o->client.left, o->client.top};
    RECT place{origin.x + px(tpl.x) + r.left, origin.y + py(tpl.y) + r.top, 0, 0};
    place.right = place.left + (r.right - r.left);
    place.bottom = place.top + (r.bottom - r.top);
    keep_on_screen(place);

    const char* cls = tpl.cls.empty() ? "#32770" : tpl.cls.c_str();
    HWND dlg = CreateWindowEx(ex, cls, tpl.caption.c_str(), style, place.left, place.top, place.right - place.left,
                              place.bottom - place.top, owner, 0, instance, nullptr);
    if (!dlg)
        return 0;
    dialog_state& s = states()[dlg];
    s.proc = proc;
    s.font = font;
    s.base = base;
    if (custom)
        SendMessage(dlg, WM_SETFONT, font, FALSE);
    for (const dialog_item_template& item : tpl.items) {
        DWORD cstyle = (item.style | WS_CHILD) & ~WS_POPUP;
        HWND c = CreateWindowEx(item.ex_style, item.cls.c_str(), item.text.c_str(), cstyle, px(item.x), py(item.y),
                                px(item.cx), py(item.cy), dlg, static_cast<HMENU>(item.id & 0xFFFF), instance, nullptr);
        if (!IsWindow(dlg))
            return 0;
        if (!c)
            continue;
        SendMessage(c, WM_SETFONT, font, FALSE);
        dialog_state* st = state(dlg);
        if (st && !st->def_id && is_push_button(c) && (controls::style_of(c) & 0x0F) == BS_DEFPUSHBUTTON) {
            st->def_id = item.id & 0xFFFF;
            st->shown_default = c;
        }
    }
    HWND first = first_tab_stop(dlg);
    LRESULT focus_it = SendMessage(dlg, WM_INITDIALOG, first, param);
    if (!IsWindow(dlg))
        return 0;
    // Wherever the procedure placed it, a dialog comes up wholly on the desktop, so that
    // every control can be reached.
    if (!(style & WS_CHILD))
        move_onto_desktop(dlg);
    if (focus_it && first) {
        if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessage(first, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        if (dialog_state* st = state(dlg))
            st->saved_focus = first;
    } else if (dialog_state* st = state(dlg)) {
        HWND f = GetFocus();
        if (f && IsChild(dlg, f))
            st->saved_focus = f;
    }
    return dlg;
}

} // namespace

SIZE dialog_base_units(HFONT font, bool custom_font)
{
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SIZE base{tm.tmAveCharWidth, tm.tmHeight};
    // A template's own font (DS_SETFONT) of variable pitch: the average width of the 52
    // letters, rounded; the System font's units are its average width and height.
    if (custom_font && (tm.tmPitchAndFamily & 1)) {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        int width = LOWORD(GetTextExtent(dc, letters, 52));
        base.cx = (width / 26 + 1) / 2;
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    if (base.cx <= 0)
        base.cx = 1;
    if (base.cy <= 0)
        base.cy = 1;
    return base;
}

bool is_dialog(HWND hwnd) { return state(hwnd) != nullptr; }

HFONT dialog_font(HWND dlg)
{
    dialog_state* s = state(dlg);
    return s ? s->font : 0;
}

std::vector<HWND> dialog_controls(HWND dlg)
{
    window* w = find(dlg);
    if (!w)
        return {};
    // Children are kept topmost first and each new one goes on top, so the template's
    // order is the reverse.
    return std::vector<HWND>(w->children.rbegin(), w->children.rend());
}

void dialog_control_focused(HWND control)
{
    HWND dlg = GetParent(control);
    dialog_state* s = state(dlg);
    if (!s)
        return;
    s->saved_focus = control;
    if (is_push_button(control)) {
        show_as_default(*s, control);
        return;
    }
    HWND def = s->def_id ? GetDlgItem(dlg, static_cast<int>(s->def_id)) : 0;
    show_as_default(*s, def && is_push_button(def) ? def : 0);
}

int run_modal_dialog(HINSTANCE instance, const dialog_template& tpl, HWND owner, DLGPROC proc, LPARAM param,
                     const std::string& name, const char* box_text, UINT box_style)
{
    if (!desktop())
        return -1;
    window* o = find(owner);
    if (owner && !o)
        return -1;
    owner_guard og;
    if (o) {
        owner = top_level_of(o)->handle;
        og.owner = owner;
        og.reenable = IsWindowEnabled(owner);
    }
    HWND dlg = create_dialog(instance, tpl, owner, proc, param);
    if (!dlg)
        return -1;
    dialog_guard dg{dlg, owner};
    // The owner takes no input while the dialog is open.
    if (og.reenable)
        EnableWindow(owner, FALSE);
    dialog_state* s = state(dlg);
    if (s && !s->ended) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        // A dialog or message box is never hidden under another program's window.
        if (window* w = find(dlg))
            make_room_for(w->rect);
        if ((s = state(dlg)) && GetFocus() != s->saved_focus && s->saved_focus && IsWindow(s->saved_focus))
            SetFocus(s->saved_focus);
        if (!box_text) {
            // The caption shown: the dialog may have set its own in WM_INITDIALOG.
            char shown[256] = "";
            GetWindowText(dlg, shown, sizeof(shown));
            host::trace("dialog", {shown});
        }
    }

    std::string caption = tpl.caption;
    modal_request request;
    request.kind = box_text ? "box" : "dialog";
    request.window = dlg;
    request.caption = caption.c_str();
    request.text = box_text ? box_text : name.c_str();
    request.style = box_style;
    for (;;) {
        s = state(dlg);
        if (!s || s->ended)
            break;
        MSG msg;
        if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (answer_modal(request)) {
                // An answerer that only lets the test's own steps drive leaves nothing to do.
                s = state(dlg);
                if (!s || s->ended || has_input() || anything_pending())
                    continue;
            }
            wait_for_events();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit stays for the program's own loop; the dialog ends as if cancelled.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    s = state(dlg);
    int result = s ? s->result : 0;
    // The owner is enabled before the dialog goes, so that it becomes the active window.
    if (og.reenable && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        og.reenable = false;
    }
    return result;
}

} // namespace tolvar::user

using namespace tolvar::user;

namespace {

int dialog_box(HINSTANCE hinst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    std::span<const uint8_t> bytes = tolvar::resources::resource_bytes(hinst, RT_DIALOG, name);
    if (bytes.empty())
        return -1;
    dialog_template tpl;
    std::string error;
    if (!parse_dialog_template(bytes, tpl, error))
        return -1;
    std::string label = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name);
    return run_modal_dialog(hinst, tpl, owner, proc, param, label);
}

} // namespace

/* DialogBoxParam: makes a modal dialog from the template resource `lpszTemplate` of the
 * instance, owned by hwndOwner (which takes no input until the dialog ends; other windows
 * still repaint), sends the procedure WM_INITDIALOG with lParamInit (a non-zero answer puts
 * the focus on the first tab stop) and runs until EndDialog. Gives EndDialog's result, or -1
 * when the template is missing or damaged or the dialog cannot be made. */
int WINAPI DialogBoxParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc, LPARAM lParamInit)
{
    return dialog_box(hinst, lpszTemplate, hwndOwner, dlgprc, lParamInit);
}

int WINAPI DialogBoxParam(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, FARPROC dlgprc, LPARAM lParamInit)
{
    return dialog_box(hinst, lpszTemplate, hwndOwner, reinterpret_cast<DLGPROC>(dlgprc), lParamInit);
}

/* DialogBox: DialogBoxParam with 0 as the WM_INITDIALOG parameter. */
int WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc)
{
    return dialog_box(hinst, lpszTemplate, hwndOwner, dlgprc, 0);
}

int WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszTemplate, HWND hwndOwner, FARPROC dlgprc)
{
    return dialog_box(hinst, lpszTemplate, hwndOwner, reinterpret_cast<DLGPROC>(dlgprc), 0);
}

/* DialogBoxIndirectParam: DialogBoxParam from compiled template bytes in memory (the form a
 * resource holds, at least as long as the template says). */
int WINAPI DialogBoxIndirectParam(HINSTANCE hinst, const void* lpTemplate, HWND hwndOwner, DLGPROC dlgprc,
                                  LPARAM lParamInit)
{
    if (!lpTemplate)
        return -1;
    // The template's length is not given; 64 KiB is the most a 16-bit template can hold, and
    // the reader stops at the template's own end.
    std::span<const uint8_t> bytes(static_cast<const uint8_t*>(lpTemplate), 0xFFFF);
    dialog_template tpl;
    std::string error;
    if (!parse_dialog_template(bytes, tpl, error))
        return -1;
    return run_modal_dialog(hinst, tpl, hwndOwner, dlgprc, lParamInit, "");
}

/* EndDialog: ends a modal dialog with a result once its procedure returns; DialogBox gives
 * that result. */
void WINAPI EndDialog(HWND hwndDlg, int nResult)
{
    if (dialog_state* s = state(hwndDlg)) {
        s->ended = true;
        s->result = nResult;
    }
}

/* DefDlgProc: the dialog class's procedure. The dialog procedure sees each message first; a
 * non-zero answer means it was handled (and for WM_CTLCOLOR, WM_INITDIALOG and the like it is
 * the result). Otherwise: the background in the brush of WM_CTLCOLOR, WM_CLOSE as IDCANCEL,
 * the focus kept on a control across activation, DM_GETDEFID and DM_SETDEFID, WM_NEXTDLGCTL,
 * and DefWindowProc for the rest. */
LRESULT WINAPI DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    dialog_state* s = state(hwnd);
    if (s && s->proc) {
        BOOL handled = s->proc(hwnd, msg, wParam, lParam);
        if (!IsWindow(hwnd))
            return handled;
        if (handled)
            return handled;
        s = state(hwnd);
    }
    switch (msg) {
    case WM_INITDIALOG:
        return 0;
    case WM_ERASEBKGND: {
        HDC dc = static_cast<HDC>(wParam);
        HBRUSH brush = static_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLOR, wParam, static_cast<LPARAM>(hwnd)));
        if (!brush)
            brush = sys_color_brush(COLOR_WINDOW);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, brush);
        return 1;
    }
    case WM_CLOSE:
        PostMessage(hwnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        return 0;
    case WM_ACTIVATE:
        if (!s)
            break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(hwnd, f))
                s->saved_focus = f;
        } else {
            HWND f = GetFocus();
            if (!f || !IsChild(hwnd, f))
                focus_first(hwnd, s);
        }
        return 0;
    case WM_SETFOCUS:
        if (s)
            focus_first(hwnd, s);
        return 0;
    case DM_GETDEFID:
        return s && s->def_id ? MAKELRESULT(s->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (s) {
            s->def_id = static_cast<UINT>(wParam);
            HWND f = GetFocus();
            if (!f || !IsChild(hwnd, f) || !is_push_button(f)) {
                HWND def = GetDlgItem(hwnd, static_cast<int>(wParam));
                show_as_default(*s, def && is_push_button(def) ? def : 0);
            }
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam) ? static_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target && IsChild(hwnd, target)) {
            if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(target, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            SetFocus(target);
        }
        return 0;
    }
    case WM_NCDESTROY:
        states().erase(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* MapDialogRect: converts a rectangle from the dialog's units to pixels. */
void WINAPI MapDialogRect(HWND hwndDlg, LPRECT lprc)
{
    dialog_state* s = state(hwndDlg);
    if (!s || !lprc)
        return;
    lprc->left = mul_div(lprc->left, s->base.cx, 4);
    lprc->right = mul_div(lprc->right, s->base.cx, 4);
    lprc->top = mul_div(lprc->top, s->base.cy, 8);
    lprc->bottom = mul_div(lprc->bottom, s->base.cy, 8);
}

/* GetDialogBaseUnits: the base units of dialogs in the System font: the average character
 * width in the low word, the height in the high word. */
DWORD WINAPI GetDialogBaseUnits(void)
{
    SIZE b = dialog_base_units(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), false);
    return static_cast<DWORD>(MAKELONG(b.cx, b.cy));
}
