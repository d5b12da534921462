// A window class whose procedure writes down every message, for message-order tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "user/wm.h"

namespace user_tests {

struct logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

struct message_log {
    std::vector<logged> entries;
    // Lets a test answer a message itself: return true and set `result`.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)> hook;

    void clear() { entries.clear(); }
    // The names of the messages, optionally leaving out the noise a test does not look at.
    std::vector<std::string> names(HWND only = 0, std::vector<UINT> skip = {}) const;
    int count(UINT msg, HWND only = 0) const;
    const logged* last(UINT msg, HWND only = 0) const;
};

extern message_log log;
extern const char* const logged_class;   // "Logged": CS_DBLCLKS, 8 extra bytes, white brush
extern const char* const plain_class;    // "LoggedPlain": no class style, no brush
void register_logged_classes();
LRESULT CALLBACK logged_proc(HWND, UINT, WPARAM, LPARAM);

std::string join(const std::vector<std::string>& names);

} // namespace user_tests
