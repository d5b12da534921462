// Test support: the System font replaced by a larger face for a while.
#include "fonts.h"

#include <windows.h>

#include "gdi/font.h"
#include "gdi/objects.h"

namespace tolvar::testing {

larger_system_font::larger_system_font(const char* face, int points)
{
    gdi::font_object* system = gdi::fonts().find(static_cast<HFONT>(gdi::stock_object(SYSTEM_FONT)));
    gdi::font_object* other = gdi::fonts().find(gdi::font_for(face, points));
    if (!system || !other || !other->face)
        return;
    old_ = system->face;
    system->face = other->face;
    height_ = other->face->pixel_height;
}

larger_system_font::~larger_system_font()
{
    if (!old_)
        return;
    if (gdi::font_object* system = gdi::fonts().find(static_cast<HFONT>(gdi::stock_object(SYSTEM_FONT))))
        system->face = old_;
}

} // namespace tolvar::testing
