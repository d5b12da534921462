// Test support for everything modal: answerers that a test registers for message boxes (by
// caption and text), dialogs (by caption or template name) and pop-up menus (by the item to
// choose), acting through the ordinary interface as a user would; and a record of every
// message box shown. While an `answerers` object lives, a message box, dialog or menu that no
// registration takes fails the test at once with its caption and text, instead of waiting.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "desktop.h"

namespace tolvar::testing {

struct box_record {
    std::string caption;
    std::string text;
    UINT style = 0;
    int answer = 0;
};

// Thrown out of the modal loop when nothing answers what appeared.
struct modal_unanswered : desktop_stuck {
    explicit modal_unanswered(std::string what) : what_(std::move(what)) {}
    const char* what() const noexcept override { return what_.c_str(); }
    std::string what_;
};

class answerers {
public:
    answerers();
    ~answerers();
    answerers(const answerers&) = delete;
    answerers& operator=(const answerers&) = delete;

    static constexpr int always = -1;

    // A message box with this caption and text (an empty text matches any) is answered by
    // pressing its button `answer` (IDOK, IDCANCEL, IDYES, IDNO, ...).
    void box(std::string caption, std::string text, int answer, int times = 1);
    // A dialog with this caption or template name: `act` runs with the dialog window each
    // time the dialog would wait (set fields, press buttons: see the helpers below).
    void dialog(std::string caption_or_name, std::function<void(HWND dlg)> act, int times = 1);
    // A dialog, message box or menu left to the test's own input steps (when_waiting).
    void by_steps(std::string caption_or_name_or_kind);
    // The next pop-up menu: the item with this text (as given, or without its & prefixes) is
    // clicked; an empty text dismisses the menu with Escape.
    void menu(std::string item, int times = 1);

    const std::vector<box_record>& boxes() const { return boxes_; }
    const std::vector<std::string>& dialogs_seen() const { return dialogs_; }   // captions
    const std::vector<std::string>& menus_seen() const { return menus_; }       // as the trace shows them

private:
    struct registration;
    bool take(const char* kind, HWND window, const std::string& caption, const std::string& text, UINT style);
    std::vector<std::unique_ptr<registration>> registrations_;
    std::vector<box_record> boxes_;
    std::vector<std::string> dialogs_;
    std::vector<std::string> menus_;
    std::vector<HWND> seen_windows_;
};

// Acting on a dialog as a user would.
void press_button(HWND dlg, int id);                   // BM_CLICK
void set_field(HWND dlg, int id, const char* text);    // the control's text, as if typed
void choose_item(HWND dlg, int id, int index);         // a combo box's item, with CBN_SELCHANGE
void click_at(int x, int y);                           // a left click through the input path
void click_control(HWND control);                      // a left click at the control's centre

} // namespace tolvar::testing
