// MessageBox: a small dialog made in memory in the Windows 3.1 look (the System font, the
// icon on the left, the text broken to a sensible width, the buttons centred below), centred
// on the screen and modal to its owner.
#include "user/msgbox.h"

#include <algorithm>

#include "host/trace.h"
#include "user/dialog.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

box_observer observer;

struct button_spec {
    int id;
    const char* text;
};

std::vector<button_spec> buttons_of(UINT style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:         return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:            return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:                  return {{IDOK, "OK"}};
    }
}

LPCSTR icon_of(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:        return IDI_HAND;
    case MB_ICONQUESTION:    return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK:    return IDI_ASTERISK;
    default:                 return nullptr;
    }
}

constexpr UINT text_id = 0xFFFF;
constexpr UINT icon_id = 0xFFFE;

struct box_context {
    UINT style = 0;
    int default_id = IDOK;
    bool has_cancel = false;
};
box_context* active = nullptr;

BOOL CALLBACK box_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* c = reinterpret_cast<box_context*>(lParam);
        active = c;
        if (LPCSTR icon = icon_of(c->style))
            SendDlgItemMessage(dlg, static_cast<int>(icon_id), STM_SETICON, LoadIcon(0, icon), 0);
        if (HWND def = GetDlgItem(dlg, c->default_id))
            SetFocus(def);
        return FALSE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDCANCEL && active && !active->has_cancel)
            return TRUE;   // no Cancel button: Escape and Close do nothing
        if (id >= IDOK && id <= IDNO && GetDlgItem(dlg, id))
            EndDialog(dlg, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

dialog_template layout(const std::string& caption, const std::string& text, UINT style, const std::vector<button_spec>& buttons,
                       int default_index)
{
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int cw = std::max(tm.tmAveCharWidth, 1), ch = std::max(tm.tmHeight, 1);
    RECT screen = desktop()->rect;
    int margin_x = cw * 2, margin_y = ch * 3 / 4;
    bool icon = icon_of(style) != nullptr;
    int icon_size = GetSystemMetrics(SM_CXICON);
    int max_text = std::max<int>(screen.right * 5 / 8 - (icon ? icon_size + margin_x : 0), cw * 10);
    RECT t{0, 0, max_text, 0};
    DrawText(dc, text.c_str(), -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    int text_w = std::max<int>(t.right - t.left, 1), text_h = std::max<int>(t.bottom - t.top, ch);
    int button_w = cw * 9, button_h = ch + ch * 5 / 8;
    for (const button_spec& b : buttons) {
        RECT r{0, 0, 0, 0};
        DrawText(dc, b.text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        button_w = std::max<int>(button_w, r.right + cw * 2);
    }
    RECT cap{0, 0, 0, 0};
    DrawText(dc, caption.c_str(), -1, &cap, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(0, dc);

    int gap = cw * 2;
    int row_w = static_cast<int>(buttons.size()) * button_w + (static_cast<int>(buttons.size()) - 1) * gap;
    int text_left = margin_x + (icon ? icon_size + margin_x : 0);
    int body_h = std::max(text_h, icon ? icon_size : 0);
    int client_w = std::max({text_left + text_w + margin_x, row_w + 2 * margin_x,
                             static_cast<int>(cap.right) + GetSystemMetrics(SM_CXSIZE) + cw * 4});
    int buttons_top = margin_y + body_h + margin_y;
    int client_h = buttons_top + button_h + margin_y;

    dialog_template tpl;
    tpl.in_pixels = true;
    tpl.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN |
                ((style & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);
    tpl.caption = caption;
    tpl.cx = client_w;
    tpl.cy = client_h;
    RECT frame{0, 0, client_w, client_h};
    AdjustWindowRectEx(&frame, tpl.style, FALSE, WS_EX_DLGMODALFRAME);
    int outer_w = frame.right - frame.left, outer_h = frame.bottom - frame.top;
    tpl.x = (screen.right - outer_w) / 2 - frame.left;
    tpl.y = (screen.bottom - outer_h) / 2 - frame.top;
    if (icon) {
        dialog_item_template i;
        i.cls = "STATIC";
        i.style = WS_VISIBLE | SS_ICON;
        i.x = margin_x;
        i.y = margin_y + (body_h - icon_size) / 2;
        i.cx = i.cy = icon_size;
        i.id = icon_id;
        tpl.items.push_back(i);
    }
    dialog_item_template label;
    label.cls = "STATIC";
    label.style = WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP;
    label.x = text_left;
    label.y = margin_y + (body_h - text_h) / 2;
    label.cx = text_w;
    label.cy = text_h;
    label.id = text_id;
    label.text = text;
    tpl.items.push_back(label);
    int x = (client_w - row_w) / 2;
    for (size_t k = 0; k < buttons.size(); ++k) {
        dialog_item_template b;
        b.cls = "BUTTON";
        b.style = WS_VISIBLE | WS_TABSTOP | (k == 0 ? WS_GROUP : 0) |
                  (static_cast<int>(k) == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        b.x = x;
        b.y = buttons_top;
        b.cx = button_w;
        b.cy = button_h;
        b.id = static_cast<UINT>(buttons[k].id);
        b.text = buttons[k].text;
        tpl.items.push_back(b);
        x += button_w + gap;
    }
    return tpl;
}

void finish(const std::string& caption, const std::string& text, UINT style, int answer)
{
    host::trace("box", {caption, text, std::to_string(style), answer_name(answer)});
    if (observer)
        observer(caption, text, style, answer);
}

} // namespace

box_observer set_box_observer(box_observer o)
{
    box_observer old = std::move(observer);
    observer = std::move(o);
    return old;
}

const char* answer_name(int answer)
{
    switch (answer) {
    case IDOK:     return "IDOK";
    case IDCANCEL: return "IDCANCEL";
    case IDABORT:  return "IDABORT";
    case IDRETRY:  return "IDRETRY";
    case IDIGNORE: return "IDIGNORE";
    case IDYES:    return "IDYES";
    case IDNO:     return "IDNO";
    default:       return "0";
    }
}

} // namespace tolvar::user

using namespace tolvar::user;

/* MessageBox: shows the text (broken into lines at words to a sensible width; tabs show as
 * blanks) under the caption ("Error" when none is given), with the icon MB_ICONHAND,
 * MB_ICONQUESTION, MB_ICONEXCLAMATION or MB_ICONASTERISK and the buttons of MB_OK,
 * MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO or MB_RETRYCANCEL ("OK",
 * "Cancel", "&Yes", "&No", ...), centred on the screen. With an owner, the owner takes no
 * input until the box closes. Enter presses the default button (the first, or the one
 * MB_DEFBUTTON2 or MB_DEFBUTTON3 names), Escape and Close give IDCANCEL where there is a
 * Cancel button and do nothing otherwise, the underlined letters press their buttons.
 * Gives the button's identifier (IDOK, IDCANCEL, IDYES, IDNO, ...), 0 when the box cannot
 * be shown. Each box writes the trace line `box` as it closes. */
int WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle)
{
    std::string text = lpszText ? lpszText : "";
    std::string caption = lpszTitle ? lpszTitle : "Error";
    if (!desktop()) {
        finish(caption, text, fuStyle, 0);
        return 0;
    }
    std::vector<button_spec> buttons = buttons_of(fuStyle);
    int def = static_cast<int>((fuStyle & MB_DEFMASK) >> 8);
    if (def >= static_cast<int>(buttons.size()))
        def = 0;
    box_context ctx;
    ctx.style = fuStyle;
    ctx.default_id = buttons[static_cast<size_t>(def)].id;
    for (const button_spec& b : buttons)
        ctx.has_cancel = ctx.has_cancel || b.id == IDCANCEL;
    box_context* outer = active;
    HWND owner = IsWindow(hwndParent) ? hwndParent : 0;
    int answer = 0;
    try {
        dialog_template tpl = layout(caption, text, fuStyle, buttons, def);
        answer = run_modal_dialog(0, tpl, owner, box_proc, reinterpret_cast<LPARAM>(&ctx), caption, text.c_str(), fuStyle);
    } catch (...) {
        active = outer;
        throw;
    }
    active = outer;
    if (answer < 0)
        answer = 0;
    finish(caption, text, fuStyle, answer);
    return answer;
}
