#include "answerers.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "user/input.h"
#include "user/menu.h"
#include "user/modal.h"
#include "user/msgbox.h"

namespace tolvar::testing {

struct answerers::registration {
    std::string kind;    // "box", "dialog", "menu", or "steps"
    std::string key;     // caption (box), caption or template name (dialog), item (menu)
    std::string text;    // a box's text; empty matches any
    int answer = 0;
    std::function<void(HWND)> act;
    int times = 1;
};

namespace {

answerers* installed = nullptr;

std::string describe(const user::modal_request& r)
{
    std::string kind = r.kind;
    std::string out = "nothing answers the " + kind;
    if (kind == "box")
        out += " \"" + std::string(r.caption) + "\" with the text \"" + r.text + "\"";
    else if (kind == "dialog")
        out += " \"" + std::string(r.caption) + "\" (template " + r.text + ")";
    else
        out += std::string(" with the items ") + r.text;
    return out;
}

} // namespace

answerers::answerers()
{
    installed = this;
    user::set_modal_answerer([this](const user::modal_request& r) {
        return take(r.kind, r.window, r.caption ? r.caption : "", r.text ? r.text : "", r.style);
    });
    user::set_unanswered_handler([](const user::modal_request& r) {
        std::string what = describe(r);
        ADD_FAILURE() << what;
        throw modal_unanswered(what);
    });
    user::set_box_observer([this](const std::string& caption, const std::string& text, UINT style, int answer) {
        boxes_.push_back(box_record{caption, text, style, answer});
    });
}

answerers::~answerers()
{
    user::set_modal_answerer(nullptr);
    user::set_unanswered_handler(nullptr);
    user::set_box_observer(nullptr);
    if (installed == this)
        installed = nullptr;
}

void answerers::box(std::string caption, std::string text, int answer, int times)
{
    registrations_.push_back(std::make_unique<registration>(registration{"box", std::move(caption), std::move(text), answer, nullptr, times}));
}

void answerers::dialog(std::string name, std::function<void(HWND)> act, int times)
{
    registrations_.push_back(std::make_unique<registration>(registration{"dialog", std::move(name), "", 0, std::move(act), times}));
}

void answerers::by_steps(std::string name)
{
    registrations_.push_back(std::make_unique<registration>(registration{"steps", std::move(name), "", 0, nullptr, always}));
}

void answerers::menu(std::string item, int times)
{
    registrations_.push_back(std::make_unique<registration>(registration{"menu", std::move(item), "", 0, nullptr, times}));
}

bool answerers::take(const char* kind, HWND window, const std::string& caption, const std::string& text, UINT)
{
    std::string k = kind;
    bool first_sight = std::find(seen_windows_.begin(), seen_windows_.end(), window) == seen_windows_.end();
    if (first_sight) {
        seen_windows_.push_back(window);
        if (k == "dialog")
            dialogs_.push_back(caption);
        else if (k == "menu")
            menus_.push_back(text);
    }
    for (const std::unique_ptr<registration>& r : registrations_) {
        if (r->times == 0)
            continue;
        bool match = false;
        if (r->kind == "steps")
            match = r->key == k || r->key == caption || (k == "dialog" && r->key == text);
        else if (r->kind != k)
            continue;
        else if (k == "box")
            match = r->key == caption && (r->text.empty() || r->text == text);
        else if (k == "dialog")
            match = r->key == caption || r->key == text;
        else
            match = true;
        if (!match)
            continue;
        if (r->times > 0)
            --r->times;
        if (r->kind == "steps")
            return true;
        if (k == "box") {
            HWND button = GetDlgItem(window, r->answer);
            if (!button) {
                ADD_FAILURE() << "the box \"" << caption << "\" has no button " << r->answer;
                throw modal_unanswered("a box without the button to press");
            }
            SendMessage(button, BM_CLICK, 0, 0);
        } else if (k == "dialog") {
            if (r->act)
                r->act(window);
        } else if (r->key.empty()) {
            user::inject_key(VK_ESCAPE, true);
            user::inject_key(VK_ESCAPE, false);
        } else {
            int index = user::popup_item_index(window, r->key.c_str());
            RECT rc;
            if (index < 0 || !user::popup_item_rect(window, index, rc)) {
                ADD_FAILURE() << "the menu " << text << " has no item \"" << r->key << "\"";
                throw modal_unanswered("a menu without the item to choose");
            }
            click_at((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        }
        return true;
    }
    return false;
}

void press_button(HWND dlg, int id)
{
    HWND b = GetDlgItem(dlg, id);
    EXPECT_TRUE(b) << "no button " << id;
    if (b)
        SendMessage(b, BM_CLICK, 0, 0);
}

void set_field(HWND dlg, int id, const char* text)
{
    HWND c = GetDlgItem(dlg, id);
    EXPECT_TRUE(c) << "no field " << id;
    if (c) {
        SetWindowText(c, text);
        SendMessage(dlg, WM_COMMAND, MAKELONG(id, EN_CHANGE), static_cast<LPARAM>(c));
    }
}

void choose_item(HWND dlg, int id, int index)
{
    HWND c = GetDlgItem(dlg, id);
    EXPECT_TRUE(c) << "no list " << id;
    if (c) {
        SendMessage(c, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessage(dlg, WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), static_cast<LPARAM>(c));
    }
}

void click_at(int x, int y)
{
    user::inject_mouse_move(x, y);
    user::inject_button(user::mouse_button::left, true, x, y);
    user::inject_button(user::mouse_button::left, false, x, y);
}

void click_control(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace tolvar::testing
