// Fonts by face name and size, for the stock fonts and the dialog manager.
#pragma once

#include <windows.h>

#include "gdi/fon.h"

namespace tolvar::gdi {

// The shared HFONT of a face ("MS Sans Serif", "System", ...) at a point size: the nearest
// size the face has at 96 dpi, in its bold weight when asked (made from the light face where
// the file has no bold one). 0 when no installed font has that face. The handle belongs to
// GDI: DeleteObject leaves it alone.
HFONT font_for(const char* face, int points, bool bold = false);

// The font behind an HFONT, or null.
const fnt::font* font_data(HFONT font);

} // namespace tolvar::gdi
