#include "desktop.h"

#include "kernel/program_time.h"
#include "start/settings.h"
#include "user/event_loop.h"
#include "user/desktop_life.h"
#include "user/wm.h"

namespace tolvar::testing {

test_desktop::test_desktop(int width, int height)
{
    kernel::use_scripted_time(true);
    user::start_desktop(width, height);
    start::connect_modules();
    user::set_session_end_handler([](unsigned) { PostQuitMessage(0); });
    user::set_idle_handler([this] {
        if (next_step_ < steps_.size()) {
            auto step = steps_[next_step_++];
            step();
            return true;
        }
        // Timers that are due are not waiting; anything else is.
        uint32_t due;
        if (user::next_timer_due(due) && static_cast<int32_t>(due - kernel::program_time_ms()) <= 0)
            return true;
        throw desktop_stuck();
    });
    pump();
}

test_desktop::~test_desktop()
{
    user::set_idle_handler(nullptr);
    user::set_session_end_handler(nullptr);
    user::stop_desktop();
}

void dispatch_one(const MSG& msg)
{
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

bool test_desktop::pump()
{
    failure_.clear();
    try {
        MSG msg;
        for (int guard = 0; guard < 1000000; ++guard) {
            if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                if (next_step_ < steps_.size()) {
                    auto step = steps_[next_step_++];
                    step();
                    continue;
                }
                user::flush_display();
                return true;
            }
            if (msg.message == WM_QUIT)
                continue;
            dispatch_one(msg);
        }
        failure_ = "the desktop never became idle (a window that is never validated?)";
        return false;
    } catch (const desktop_stuck&) {
        failure_ = "a loop waited for input that no test step gives";
        return false;
    }
}

bool test_desktop::advance(uint32_t ms)
{
    uint32_t target = kernel::program_time_ms() + ms;
    if (!pump())
        return false;
    for (;;) {
        uint32_t due;
        uint32_t now = kernel::program_time_ms();
        if (user::next_timer_due(due) && static_cast<int32_t>(due - target) <= 0) {
            if (static_cast<int32_t>(due - now) > 0)
                kernel::advance_program_time(due - now);
        } else {
            if (static_cast<int32_t>(target - now) > 0)
                kernel::advance_program_time(target - now);
            return pump();
        }
        if (!pump())
            return false;
    }
}

void test_desktop::when_waiting(std::function<void()> step) { steps_.push_back(std::move(step)); }

void test_desktop::move(int x, int y) { user::inject_mouse_move(x, y); }

void test_desktop::press(user::mouse_button b, int x, int y)
{
    POINT p = user::pointer_position();
    if (p.x != x || p.y != y)
        user::inject_mouse_move(x, y);
    user::inject_button(b, true, x, y);
}

void test_desktop::release(user::mouse_button b, int x, int y)
{
    POINT p = user::pointer_position();
    if (p.x != x || p.y != y)
        user::inject_mouse_move(x, y);
    user::inject_button(b, false, x, y);
}

void test_desktop::click(int x, int y, user::mouse_button b)
{
    press(b, x, y);
    release(b, x, y);
}

void test_desktop::double_click(int x, int y)
{
    click(x, y);
    click(x, y);
}

void test_desktop::drag(int x1, int y1, int x2, int y2, int steps)
{
    press(user::mouse_button::left, x1, y1);
    for (int i = 1; i <= steps; ++i)
        user::inject_mouse_move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    user::inject_button(user::mouse_button::left, false, x2, y2);
}

void test_desktop::key(UINT vk, bool ctrl, bool shift, bool alt)
{
    if (ctrl) key_down(VK_CONTROL);
    if (shift) key_down(VK_SHIFT);
    if (alt) key_down(VK_MENU);
    key_down(vk);
    key_up(vk);
    if (alt) key_up(VK_MENU);
    if (shift) key_up(VK_SHIFT);
    if (ctrl) key_up(VK_CONTROL);
}

const gdi::surface& test_desktop::screen() const { return user::framebuffer(); }

uint32_t test_desktop::pixel(int x, int y) const
{
    const gdi::surface& s = screen();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0xFF000000;
    return s.pixels[static_cast<size_t>(y) * s.stride + x] & 0x00FFFFFF;
}

} // namespace tolvar::testing
