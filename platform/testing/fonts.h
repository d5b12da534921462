// Test support for other displays' fonts: while a `larger_system_font` lives, the stock System
// font measures and draws as another face does (12-point MS Sans Serif, 20 pixels high, by
// default), as on a display whose System font is taller than VGA's 16 pixels.
#pragma once

#include <memory>

namespace tolvar::gdi::fnt {
struct font;
}

namespace tolvar::testing {

class larger_system_font {
public:
    explicit larger_system_font(const char* face = "MS Sans Serif", int points = 12);
    ~larger_system_font();
    larger_system_font(const larger_system_font&) = delete;
    larger_system_font& operator=(const larger_system_font&) = delete;

    // The pixel height the System font now has (0 when the face could not be found).
    int height() const { return height_; }

private:
    std::shared_ptr<const gdi::fnt::font> old_;
    int height_ = 0;
};

} // namespace tolvar::testing
