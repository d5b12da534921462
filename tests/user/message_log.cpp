/*
 * Keeps one shared log of the messages that reach windows of two test classes, and answers
 * questions about it. The procedure appends an entry, offers the message to the hook, and passes
 * it to DefWindowProc when the hook declines. Queries filter by window, with 0 standing for every
 * window. Entries pile up until a test clears them.
 */
#include "message_log.h"

#include <algorithm>

namespace user_tests {

message_log log;
const char* const logged_class = "Logged";
const char* const plain_class = "LoggedPlain";

LRESULT CALLBACK logged_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Stored before the message is handled, so messages sent during its handling come after it in
    // the log.
    log.entries.push_back(logged{hwnd, msg, wParam, lParam});
    LRESULT result = 0;
    if (log.hook && log.hook(hwnd, msg, wParam, lParam, result))
        return result;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void register_logged_classes()
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = logged_proc;
    wc.cbWndExtra = 8;
    wc.hInstance = 1;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = logged_class;
    RegisterClass(&wc);
    WNDCLASS plain{};
    plain.lpfnWndProc = logged_proc;
    plain.hInstance = 1;
    plain.lpszClassName = plain_class;
    RegisterClass(&plain);
}

std::vector<std::string> message_log::names(HWND only, std::vector<UINT> skip) const
{
    std::vector<std::string> out;
    for (const logged& e : entries) {
        if (only && e.hwnd != only)
            continue;
        if (std::find(skip.begin(), skip.end(), e.msg) != skip.end())
            continue;
        out.push_back(tolvar::user::message_name(e.msg));
    }
    return out;
}

int message_log::count(UINT msg, HWND only) const
{
    int n = 0;
    for (const logged& e : entries)
        if (e.msg == msg && (!only || e.hwnd == only))
            ++n;
    return n;
}

// Searches from the newest entry back. The pointer refers into `entries`, so the next logged
// message or a clear can invalidate it.
const logged* message_log::last(UINT msg, HWND only) const
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->msg == msg && (!only || it->hwnd == only))
            return &*it;
    return nullptr;
}

std::string join(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

} // namespace user_tests
