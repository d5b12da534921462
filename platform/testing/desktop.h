// Test support: a headless desktop for one test, with input through the real input path,
// pumping until idle, program time under the test's control, and exact screenshot
// comparison against reference PNGs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "gdi/surface.h"
#include "user/input.h"

namespace tolvar::testing {

// Thrown out of the message loop when it would wait for input that no test step will give
// (a modal loop left waiting), so that a test fails instead of hanging.
struct desktop_stuck : std::exception {
    const char* what() const noexcept override { return "the desktop waits for input that never comes"; }
};

class test_desktop {
public:
    explicit test_desktop(int width = 640, int height = 480);
    ~test_desktop();
    test_desktop(const test_desktop&) = delete;
    test_desktop& operator=(const test_desktop&) = delete;

    // Runs the loop until nothing is pending: posted messages, input, WM_PAINT, due timers.
    // Gives false when the loop got stuck or never became idle (see failure()).
    bool pump();
    // Advances program time by ms, the loop running, so that timers fire in order.
    bool advance(uint32_t ms);
    // A step that runs when a nested loop (move loop, dialog, menu) waits for input.
    void when_waiting(std::function<void()> step);

    // Input, as a user gives it; nothing is delivered until pump().
    void move(int x, int y);
    void press(user::mouse_button b, int x, int y);
    void release(user::mouse_button b, int x, int y);
    void click(int x, int y, user::mouse_button b = user::mouse_button::left);
    void double_click(int x, int y);
    void drag(int x1, int y1, int x2, int y2, int steps = 4);
    void key_down(UINT vk) { user::inject_key(vk, true); }
    void key_up(UINT vk) { user::inject_key(vk, false); }
    void key(UINT vk, bool ctrl = false, bool shift = false, bool alt = false);

    // What went wrong in the last pump() or advance() that gave false.
    const std::string& failure() const { return failure_; }

    const gdi::surface& screen() const;
    uint32_t pixel(int x, int y) const;   // 0x00RRGGBB

private:
    std::vector<std::function<void()>> steps_;
    size_t next_step_ = 0;
    std::string failure_;
};

// A message loop step as the program's own loop does it (translate, dispatch).
void dispatch_one(const MSG& msg);

} // namespace tolvar::testing
