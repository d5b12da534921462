// The message queue of the one task: posted messages, the quit flag, then input, WM_PAINT
// and WM_TIMER, in that order; sent messages are plain calls, since there is one thread.
#include <deque>

#include "kernel/program_time.h"
#include "user/event_loop.h"
#include "user/wm.h"

namespace tolvar::user {

namespace {

std::deque<MSG> posted;
bool quit_pending = false;
int quit_code = 0;
DWORD last_pos = 0;
LONG last_time = 0;
int send_depth = 0;

bool in_range(UINT msg, UINT min, UINT max)
{
    if (min == 0 && max == 0)
        return true;
    return msg >= min && msg <= max;
}

// Whether a filter range takes any message that input becomes (so that a loop peeking
// for WM_PAINT alone does not hit-test every queued event).
bool range_has_input(UINT min, UINT max)
{
    if (min == 0 && max == 0)
        return true;
    auto overlaps = [&](UINT lo, UINT hi) { return min <= hi && max >= lo; };
    return overlaps(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK) || overlaps(WM_KEYFIRST, WM_KEYLAST) ||
           overlaps(WM_MOUSEFIRST, WM_MOUSELAST) || overlaps(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
}

bool for_window(HWND msg_hwnd, HWND filter)
{
    return !filter || msg_hwnd == filter || IsChild(filter, msg_hwnd);
}

void stamp(MSG& m)
{
    if (!m.time)
        m.time = kernel::program_time_ms();
    POINT p = cursor_pos();
    m.pt = p;
}

bool peek(MSG& out, HWND filter, UINT min, UINT max, bool remove)
{
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        if (!in_range(it->message, min, max) || !for_window(it->hwnd, filter))
            continue;
        out = *it;
        if (remove)
            posted.erase(it);
        return true;
    }
    if (quit_pending) {
        out = MSG{};
        out.message = WM_QUIT;
        out.wParam = static_cast<WPARAM>(quit_code);
        stamp(out);
        if (remove)
            quit_pending = false;
        return true;
    }
    if (has_input() && range_has_input(min, max) && next_raw_input(out, remove, filter, min, max))
        return true;
    if (in_range(WM_PAINT, min, max))
        if (window* w = next_to_paint(filter)) {
            out = MSG{};
            out.hwnd = w->handle;
            out.message = WM_PAINT;
            stamp(out);
            return true;
        }
    if (in_range(WM_TIMER, min, max) && take_due_timer(out, filter, remove)) {
        stamp(out);
        return true;
    }
    return false;
}

} // namespace

bool message_matches(const MSG& m, HWND filter, UINT min, UINT max)
{
    return for_window(m.hwnd, filter) && in_range(m.message, min, max);
}

void post_input_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MSG m{hwnd, msg, wParam, lParam, 0, {}};
    stamp(m);
    posted.push_back(m);
}

void post_front(const MSG& m) { posted.push_front(m); }

void purge_posted(HWND hwnd)
{
    // One pass: erasing each from the middle moved the rest of the queue once per message.
    std::erase_if(posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

bool anything_pending()
{
    MSG m;
    return peek(m, 0, 0, 0, false);
}

void reset_queue()
{
    posted.clear();
    quit_pending = false;
    quit_code = 0;
}

} // namespace tolvar::user

using namespace tolvar::user;

/* SendMessage: calls the window's procedure at once and gives its result (0 for a stale handle). */
LRESULT WINAPI SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ++send_depth;
    LRESULT r = send(hwnd, msg, wParam, lParam);
    --send_depth;
    return r;
}

/* InSendMessage: always FALSE, since every sent message comes from the task itself. */
BOOL WINAPI InSendMessage(void) { return FALSE; }

/* PostMessage: puts a message at the end of the queue (hwnd 0: a message for the task;
 * 0xFFFF: every top-level window). FALSE for a stale window. */
BOOL WINAPI PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == 0xFFFF) {
        for (HWND h : top_level_windows())
            PostMessage(h, msg, wParam, lParam);
        return TRUE;
    }
    if (hwnd && !find(hwnd))
        return FALSE;
    MSG m{hwnd, msg, wParam, lParam, 0, {}};
    stamp(m);
    posted.push_back(m);
    return TRUE;
}

/* PostQuitMessage: GetMessage gives WM_QUIT with this code once the posted messages before it are taken. */
void WINAPI PostQuitMessage(int nExitCode)
{
    quit_pending = true;
    quit_code = nExitCode;
}

/* PeekMessage: the next message as GetMessage would take it, without waiting; PM_REMOVE
 * takes it out of the queue (WM_PAINT stays until the window is validated). FALSE when
 * there is none. */
BOOL WINAPI PeekMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax, UINT fuRemove)
{
    MSG m{};
    bool remove = (fuRemove & PM_REMOVE) != 0;
    // Nothing queued: what the screen needs is shown and the backend's input taken in, so a
    // program that only peeks between pieces of long work still paints and hears its input.
    if (!peek(m, hwnd, uMsgFilterMin, uMsgFilterMax, remove)) {
        poll_without_waiting();
        if (!peek(m, hwnd, uMsgFilterMin, uMsgFilterMax, remove))
            return FALSE;
    }
    if (fuRemove & PM_REMOVE) {
        last_pos = static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
        last_time = static_cast<LONG>(m.time);
    }
    if (lpmsg)
        *lpmsg = m;
    return TRUE;
}

/* GetMessage: takes the next message, waiting (without using the processor) until there is
 * one: posted messages first, then input, then WM_PAINT, then WM_TIMER. FALSE for WM_QUIT. */
BOOL WINAPI GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax)
{
    MSG m{};
    while (!PeekMessage(&m, hwnd, uMsgFilterMin, uMsgFilterMax, PM_REMOVE))
        wait_for_something();
    if (lpmsg)
        *lpmsg = m;
    return m.message != WM_QUIT;
}

/* WaitMessage: waits until a message is there. */
void WINAPI WaitMessage(void)
{
    if (!anything_pending())
        wait_for_something();
}

/* GetMessagePos, GetMessageTime: the pointer position and time of the last message taken. */
DWORD WINAPI GetMessagePos(void) { return last_pos; }
LONG WINAPI GetMessageTime(void) { return last_time; }

/* DispatchMessage: passes a message to its window's procedure (a WM_TIMER with a timer
 * procedure goes to that procedure) and gives the result. */
LRESULT WINAPI DispatchMessage(const MSG* lpmsg)
{
    if (!lpmsg)
        return 0;
    if (lpmsg->message == WM_TIMER && lpmsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpmsg->lParam);
        proc(lpmsg->hwnd, WM_TIMER, static_cast<UINT>(lpmsg->wParam), lpmsg->time);
        return 0;
    }
    if (!find(lpmsg->hwnd))
        return 0;
    return send(lpmsg->hwnd, lpmsg->message, lpmsg->wParam, lpmsg->lParam);
}

namespace {

// The character a key gives with the shift states, as on a US keyboard; 0 for none.
int key_char(UINT vk, bool shift, bool ctrl, bool caps)
{
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return static_cast<int>(vk - 'A' + 1);
        bool upper = shift != caps;
        return upper ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    if (ctrl) {
        switch (vk) {
        case VK_RETURN: return 10;
        case VK_BACK:   return 127;
        case VK_ESCAPE: return 27;
        case VK_SPACE:  return ' ';
        default:        return 0;
        }
    }
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<int>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<int>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE:  return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK:   return 8;
    case VK_TAB:    return 9;
    case 0xBA: return shift ? ':' : ';';
    case 0xBB: return shift ? '+' : '=';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '_' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    case 0xC0: return shift ? '~' : '`';
    case 0xDB: return shift ? '{' : '[';
    case 0xDC: return shift ? '|' : '\\';
    case 0xDD: return shift ? '}' : ']';
    case 0xDE: return shift ? '"' : '\'';
    case VK_MULTIPLY: return '*';
    case VK_ADD:      return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL:  return '.';
    case VK_DIVIDE:   return '/';
    default: return 0;
    }
}

} // namespace

/* TranslateMessage: for WM_KEYDOWN and WM_SYSKEYDOWN of a key that gives a character (with
 * the shift, Ctrl and Caps Lock states of the message), puts WM_CHAR or WM_SYSCHAR first in
 * the queue. Ctrl with a letter gives 1 to 26. A key whose printable character comes as text
 * of its own (bit 25 of lParam, set by the input path) makes no WM_CHAR: only the control
 * characters (Enter, Escape, Tab, Backspace, Ctrl with a letter) and WM_SYSCHAR. TRUE when a
 * character was made. */
BOOL WINAPI TranslateMessage(const MSG* lpmsg)
{
    if (!lpmsg || (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN))
        return FALSE;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    int ch = key_char(lpmsg->wParam, shift, ctrl, caps);
    if (!ch)
        return FALSE;
    bool text_follows = (static_cast<uint32_t>(lpmsg->lParam) & (1u << 25)) != 0;
    if (text_follows && lpmsg->message == WM_KEYDOWN && ch >= 0x20 && ch != 0x7F)
        return FALSE;
    MSG m = *lpmsg;
    m.message = lpmsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    m.wParam = static_cast<WPARAM>(ch);
    post_front(m);
    return TRUE;
}
