// EDIT, single line: typing (ES_UPPERCASE and ES_LOWERCASE convert what is entered), the text
// limit, the caret and the selection with the mouse and Shift with the arrows, Home and End,
// Backspace and Delete, cut, copy and paste through the host clipboard, ES_AUTOHSCROLL.
// Every change repaints the field, and every paint first asks the parent for its colours.
// FIXME: the caret does not blink, and ES_MULTILINE edits are shown on one line.
#include <algorithm>

#include "dos/code_page.h"
#include "host/backend.h"
#include "user/controls/controls.h"
#include "user/dialog.h"
#include "user/event_loop.h"

namespace tolvar::user::controls {

namespace {

// Implements the one-line edit field on top of the window's own title, which holds the text;
// edit_state keeps only positions in it, the limit and flags. edit_proc turns keys, mouse and
// messages into two kinds of step: moves, which end in moved, and edits, which go through
// replace_selection and end in changed. Both bring the caret into view and ask for a repaint.
// WM_SETTEXT alone writes the text without replace_selection. Edits notify the parent, which may
// destroy the control, so the state must not be used after them.
constexpr size_t default_limit = 30000;
// The gap in pixels left of the text and again at the right; measuring, hit testing and painting
// must all use the same value.
constexpr int margin = 2;

// Positions are character indexes into the title. The selection runs between anchor, the end that
// stays, and caret, the end that moves, in either order; when they are equal nothing is selected.
struct edit_state {
    size_t caret = 0;
    size_t anchor = 0;
    size_t first = 0;     // the first character shown
    size_t limit = default_limit;
    bool modified = false;
    bool selecting = false;
};

// Without a backend the text stays here, in the host's form (UTF-8) like a host clipboard.
std::string fallback_clipboard;

// A live reference to the title, so it ends with the window. Without a window, callers get one
// shared string instead of a null to check for.
std::string& text_ref(HWND h)
{
    static std::string none;
    window* w = find(h);
    return w ? w->title : none;
}

std::string shown(HWND h, const std::string& text)
{
    // One asterisk for each character, so an index into the real text also fits the shown one.
    return (style_of(h) & ES_PASSWORD) ? std::string(text.size(), '*') : text;
}

size_t sel_start(const edit_state& s) { return std::min(s.caret, s.anchor); }
size_t sel_end(const edit_state& s) { return std::max(s.caret, s.anchor); }

// Measures what is shown, so a password is as wide as its asterisks. `from` must lie within the
// text; an empty or reversed range is 0 wide.
int width_of(HWND h, const std::string& text, size_t from, size_t to)
{
    if (to <= from)
        return 0;
    std::string t = shown(h, text);
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, font_of(h));
    int w = LOWORD(GetTextExtent(dc, t.c_str() + from, static_cast<int>(to - from)));
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    return w;
}

int room(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    return std::max<int>(r.right - 2 * margin, 1);
}

// Brings the positions back inside the text first, since the title can shrink without them, then
// moves `first` until the caret is visible. Without ES_AUTOHSCROLL the text stays at its start.
void scroll_to_caret(HWND h, edit_state& s)
{
    const std::string& text = text_ref(h);
    s.caret = std::min(s.caret, text.size());
    s.anchor = std::min(s.anchor, text.size());
    if (s.first > text.size())
        s.first = text.size();
    if (!(style_of(h) & ES_AUTOHSCROLL)) {
        s.first = 0;
        return;
    }
    if (s.caret < s.first) {
        // Going left, show a quarter of the field before the caret, as far as there is text.
        size_t back = s.caret;
        // With 100 pixels of room and characters 8 wide, the loop goes on while the width is under
        // 25: from caret 10 it steps back to 7, which shows 24 pixels before the caret.
        while (back > 0 && width_of(h, text, back - 1, s.caret) < room(h) / 4)
            --back;
        s.first = back;
    }
    // Going right, drops characters from the left until the caret fits. With the same sizes and
    // the caret at 20, 12 characters (96 pixels) fit within 99, so first ends at 8.
    while (s.first < s.caret && width_of(h, text, s.first, s.caret) > room(h) - 1)
        ++s.first;
}

void changed(HWND h, edit_state& s)
{
    s.modified = true;
    scroll_to_caret(h, s);
    InvalidateRect(h, nullptr, FALSE);
    notify(h, EN_UPDATE);
    // The parent's EN_UPDATE handler may have destroyed the field, so the window is checked before
    // the second notice, and s is not used again.
    if (IsWindow(h))
        notify(h, EN_CHANGE);
}

void moved(HWND h, edit_state& s)
{
    scroll_to_caret(h, s);
    InvalidateRect(h, nullptr, FALSE);
}

std::string convert_case(HWND h, std::string text)
{
    DWORD st = style_of(h);
    for (char& c : text) {
        if (st & ES_UPPERCASE)
            c = dos::upper_1252(c);
        else if (st & ES_LOWERCASE)
            c = dos::lower_1252(c);
    }
    return text;
}

// Replaces the selection; false (and a beep, and EN_MAXTEXT) when the result would pass the
// limit or, without ES_AUTOHSCROLL, the field's width.
bool replace_selection(HWND h, edit_state& s, std::string insert, bool typed)
{
    // Typing, pasting, cutting and deleting all come through here, so this one test covers them
    // for a read-only field.
    if (style_of(h) & ES_READONLY)
        return false;
    // Pasted text counts as typed and is converted too; EM_REPLACESEL passes false and keeps its
    // case.
    if (typed)
        insert = convert_case(h, std::move(insert));
    // One line: a pasted text stops at its first line break.
    insert = insert.substr(0, insert.find_first_of("\r\n"));
    std::string& text = text_ref(h);
    size_t a = sel_start(s), b = sel_end(s);
    // The length that remains once the selection is gone, so replaced characters make room for new
    // ones.
    size_t after = text.size() - (b - a);
    if (after + insert.size() > s.limit) {
        // Keeps as much as fits. With 10 characters, 4 of them selected, and a limit of 12, 6
        // remain, so 9 new ones are cut to 6. If none fit, the selection is left as it was.
        insert.resize(s.limit > after ? s.limit - after : 0);
        MessageBeep(0);
        notify(h, EN_MAXTEXT);
        if (!IsWindow(h) || insert.empty())
            return false;
    }
    std::string result = text.substr(0, a) + insert + text.substr(b);
    // Here nothing is cut: the whole result fits or the edit is refused. An empty insert passes,
    // so deleting works even when the text is already too wide.
    if (!(style_of(h) & ES_AUTOHSCROLL) && width_of(h, result, 0, result.size()) > room(h) && !insert.empty()) {
        MessageBeep(0);
        notify(h, EN_MAXTEXT);
        return false;
    }
    text_ref(h) = result;
    // Puts the caret behind the new text with nothing selected; this must come before changed,
    // which scrolls to the caret.
    s.caret = s.anchor = a + insert.size();
    changed(h, s);
    return true;
}

// The host clipboard holds UTF-8, the field code page 1252: what is pasted is converted, and
// a text with a character the code page lacks is refused whole (false, and a beep) rather than
// pasted with that character turned into another or left out. A single-line field takes the
// first line only, so only that line has to convert.
bool clipboard_text(std::string& out)
{
    std::string t;
    if (host::backend* b = current_backend()) {
        if (!b->get_clipboard_text(t))
            t.clear();
    } else {
        t = fallback_clipboard;
    }
    t.resize(std::min(t.size(), t.find_first_of("\r\n")));
    if (!dos::host_to_1252(t, out)) {
        MessageBeep(0);
        return false;
    }
    return true;
}

void paste(HWND h, edit_state& s)
{
    std::string t;
    if (clipboard_text(t))
        replace_selection(h, s, t, true);
}

// False (and a beep, the clipboard as it was) when the text holds one of the bytes code page
// 1252 leaves undefined, which UTF-8 cannot show.
bool set_clipboard(const std::string& t)
{
    std::string utf8;
    if (!dos::from_1252(t, utf8)) {
        MessageBeep(0);
        return false;
    }
    if (host::backend* b = current_backend())
        b->set_clipboard_text(utf8);
    else
        fallback_clipboard = utf8;
    return true;
}

// False when the selection could not go to the clipboard: a cut then leaves the text alone.
bool copy(HWND h, edit_state& s)
{
    // A password is never copied out.
    if (sel_end(s) > sel_start(s) && !(style_of(h) & ES_PASSWORD))
        return set_clipboard(text_ref(h).substr(sel_start(s), sel_end(s) - sel_start(s)));
    return true;
}

// Gives the character boundary nearest to a client x. With characters 8 wide and first at 0, the
// first one spans 2 to 10, so x = 5 gives 0 and x = 7 gives 1. Past the text it gives the end.
size_t index_at(HWND h, edit_state& s, int x)
{
    const std::string& text = text_ref(h);
    // Left of the margin it gives the character before the first one shown, so dragging there
    // scrolls left by way of scroll_to_caret.
    if (x < margin)
        return s.first > 0 ? s.first - 1 : 0;
    for (size_t i = s.first; i < text.size(); ++i) {
        int left = margin + width_of(h, text, s.first, i);
        int right = margin + width_of(h, text, s.first, i + 1);
        if (x < (left + right) / 2)
            return i;
    }
    return text.size();
}

void paint(HWND h)
{
    PAINTSTRUCT ps;
    HGDIOBJ old;
    HBRUSH background;
    edit_state* s = begin_control_paint<edit_state>(h, ps, old, background);
    if (!s)
        return;
    HDC dc = ps.hdc;
    // Done again at paint time because the title, font or size can have changed since the last
    // move, and the indexes below must lie within the text.
    scroll_to_caret(h, *s);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, background);
    std::string text = shown(h, text_ref(h));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int y = std::max<int>((r.bottom - tm.tmHeight) / 2, 0);
    bool enabled = IsWindowEnabled(h);
    bool focused = has_focus(h);
    // Read now, while the DC still holds the colour the parent chose; run changes it for selected
    // text.
    COLORREF ink = enabled ? GetTextColor(dc) : sys_color(COLOR_GRAYTEXT);
    size_t a = sel_start(*s), b = sel_end(*s);
    bool show_sel = (focused || (style_of(h) & ES_NOHIDESEL)) && b > a;
    int x = margin;
    SetBkMode(dc, TRANSPARENT);
    // Draws one stretch and moves x past it, so the stretches must be drawn from left to right.
    auto run = [&](size_t from, size_t to, bool selected) {
        if (to <= from)
            return;
        int w = LOWORD(GetTextExtent(dc, text.c_str() + from, static_cast<int>(to - from)));
        if (selected) {
            fill(dc, RECT{x, y, x + w, y + tm.tmHeight}, COLOR_HIGHLIGHT);
            SetTextColor(dc, sys_color(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, ink);
        }
        TextOut(dc, x, y, text.c_str() + from, static_cast<int>(to - from));
        x += w;
    };
    size_t first = std::min(s->first, text.size());
    if (show_sel) {
        // Three stretches, before, in and after the selection, each cut at the first character
        // shown. With first 3 and a selection from 1 to 6 in 10 characters, they are empty, 3 to 6
        // and 6 to 10.
        run(first, std::max(first, std::min(a, text.size())), false);
        run(std::max(first, a), std::max(first, b), true);
        run(std::max(first, b), text.size(), false);
    } else {
        run(first, text.size(), false);
    }
    if (focused && s->caret >= first) {
        // Inverted after the text is drawn, so the one-pixel caret shows over plain and
        // highlighted text alike.
        int cx = margin + LOWORD(GetTextExtent(dc, text.c_str() + first, static_cast<int>(s->caret - first)));
        RECT caret{cx - 1, y, cx, y + tm.tmHeight};
        InvertRect(dc, &caret);
    }
    SelectObject(dc, old);
    EndPaint(h, &ps);
}

// Only blanks and tabs part words, so punctuation is selected along with the word it touches.
bool is_word_char(char c) { return c != ' ' && c != '\t'; }

void key_down(HWND h, edit_state& s, WPARAM key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    const std::string& text = text_ref(h);
    auto go = [&](size_t to) {
        s.caret = to;
        if (!shift)
            s.anchor = to;
        moved(h, s);
    };
    switch (key) {
    case VK_LEFT:
        if (!shift && sel_end(s) > sel_start(s))
            go(sel_start(s));
        else
            go(s.caret > 0 ? s.caret - 1 : 0);
        break;
    case VK_RIGHT:
        if (!shift && sel_end(s) > sel_start(s))
            go(sel_end(s));
        else
            go(std::min(s.caret + 1, text.size()));
        break;
    case VK_HOME:
        go(0);
        break;
    case VK_END:
        go(text.size());
        break;
    case VK_DELETE:
        if (shift) {
            if (copy(h, s))
                replace_selection(h, s, "", false);
        } else if (sel_end(s) > sel_start(s)) {
            replace_selection(h, s, "", false);
        } else if (s.caret < text.size()) {
            s.anchor = s.caret + 1;
            replace_selection(h, s, "", false);
        }
        break;
    case VK_INSERT:
        if (ctrl)
            copy(h, s);
        else if (shift)
            paste(h, s);
        break;
    default:
        break;
    }
}

void character(HWND h, edit_state& s, unsigned char c)
{
    switch (c) {
    case 8:   // Backspace
        if (sel_end(s) == sel_start(s)) {
            if (s.caret == 0)
                return;
            s.anchor = s.caret - 1;
        }
        replace_selection(h, s, "", false);
        return;
    case 3:   // Ctrl+C
        copy(h, s);
        return;
    case 24:  // Ctrl+X
        if (copy(h, s) && !(style_of(h) & ES_PASSWORD))
            replace_selection(h, s, "", false);
        return;
    case 22:  // Ctrl+V
        paste(h, s);
        return;
    default:
        if (c >= 32 && c != 127)
            replace_selection(h, s, std::string(1, static_cast<char>(c)), true);
        return;
    }
}

LPARAM point_of(LPARAM lp) { return lp; }
// Signed, because a drag with the capture can go left of the field: 0xFFFB has to read as -5.
int x_of(LPARAM lp) { return static_cast<int16_t>(LOWORD(point_of(lp))); }

} // namespace

LRESULT CALLBACK edit_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    edit_state* s = state_of<edit_state>(h);
    switch (msg) {
    case WM_NCCREATE:
        set_state(h, new edit_state);
        return DefWindowProc(h, msg, wParam, lParam);
    case WM_NCDESTROY:
        drop_state<edit_state>(h);
        forget_font(h);
        return 0;
    case WM_PAINT:
        paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        if (!s)
            return FALSE;
        text_ref(h) = lParam ? reinterpret_cast<const char*>(lParam) : "";
        s->caret = s->anchor = s->first = 0;
        s->modified = false;
        InvalidateRect(h, nullptr, FALSE);
        notify(h, EN_UPDATE);
        if (IsWindow(h))
            notify(h, EN_CHANGE);
        return TRUE;
    case WM_ENABLE:
        return focus_or_enable_changed(h, msg);
    case WM_SETFOCUS:
        return focus_or_enable_changed(h, msg, EN_SETFOCUS);
    case WM_KILLFOCUS:
        if (s && s->selecting) {
            s->selecting = false;
            if (GetCapture() == h)
                ReleaseCapture();
        }
        return focus_or_enable_changed(h, msg, EN_KILLFOCUS);
    case WM_LBUTTONDOWN:
        if (!s)
            return 0;
        SetFocus(h);
        if (!(s = state_of<edit_state>(h)))
            return 0;
        s->caret = index_at(h, *s, x_of(lParam));
        if (!(wParam & MK_SHIFT))
            s->anchor = s->caret;
        s->selecting = true;
        SetCapture(h);
        moved(h, *s);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (s) {
            const std::string& text = text_ref(h);
            size_t at = std::min(index_at(h, *s, x_of(lParam)), text.size());
            size_t a = at, b = at;
            while (a > 0 && is_word_char(text[a - 1]))
                --a;
            while (b < text.size() && is_word_char(text[b]))
                ++b;
            s->anchor = a;
            s->caret = b;
            moved(h, *s);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (s && s->selecting) {
            s->caret = index_at(h, *s, x_of(lParam));
            moved(h, *s);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s && s->selecting) {
            s->selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_KEYDOWN:
        if (s)
            key_down(h, *s, wParam);
        return 0;
    case WM_CHAR:
        if (s)
            character(h, *s, static_cast<unsigned char>(wParam));
        return 0;
    case WM_CUT:
        if (s && copy(h, *s))
            replace_selection(h, *s, "", false);
        return 0;
    case WM_COPY:
        if (s)
            copy(h, *s);
        return 0;
    case WM_PASTE:
        if (s)
            paste(h, *s);
        return 0;
    case WM_CLEAR:
        if (s)
            replace_selection(h, *s, "", false);
        return 0;
    case EM_GETSEL:
        return s ? MAKELRESULT(sel_start(*s), sel_end(*s)) : 0;
    case EM_SETSEL:
        if (s) {
            // The start and end in the low and high words; 0xFFFF (or -1) for the end.
            size_t size = text_ref(h).size();
            auto pos = [&](WORD v) { return v == 0xFFFF ? size : std::min<size_t>(v, size); };
            s->anchor = pos(LOWORD(lParam));
            s->caret = pos(HIWORD(lParam));
            moved(h, *s);
        }
        return 0;
    case EM_REPLACESEL:
        if (s)
            replace_selection(h, *s, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
        return 0;
    case EM_LIMITTEXT:
        if (s)
            s->limit = wParam ? static_cast<size_t>(wParam) : 0xFFFF;
        return 0;
    case EM_GETMODIFY:
        return s && s->modified;
    case EM_SETMODIFY:
        if (s)
            s->modified = wParam != 0;
        return 0;
    case EM_LINELENGTH:
        return static_cast<LRESULT>(text_ref(h).size());
    case EM_SETREADONLY:
        if (window* w = find(h))
            w->style = wParam ? (w->style | ES_READONLY) : (w->style & ~static_cast<DWORD>(ES_READONLY));
        return TRUE;
    default:
        return default_control_proc(h, msg, wParam, lParam);
    }
}

} // namespace tolvar::user::controls
