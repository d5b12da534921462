// Device contexts as the window manager makes them: the window manager owns the framebuffer
// and the visible regions; GDI draws. A DC maps its logical (0, 0) to `origin` on the surface
// and clips everything it draws to `clip` (surface coordinates).
#pragma once

#include "gdi/region.h"
#include "gdi/surface.h"

namespace tolvar::gdi {

HDC create_surface_dc(surface* target, POINT origin, const region& clip);
void set_dc_origin(HDC dc, POINT origin);
void set_dc_clip(HDC dc, const region& clip);
void delete_surface_dc(HDC dc);

} // namespace tolvar::gdi
