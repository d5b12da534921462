// GDI objects and device contexts as the stand-in keeps them, shared by the files of gdi/.
//
// Handles: the top four bits give the kind, then an 8-bit generation, then a 20-bit slot
// index plus one. Each kind has its own table; a lookup checks kind, index and generation,
// so a stale or wrong-kind handle fails cleanly.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <windows.h>

#include "common/handle_table.h"
#include "gdi/fon.h"
#include "gdi/region.h"
#include "gdi/surface.h"

namespace tolvar::gdi {

enum class kind : uint32_t { none = 0, brush = 1, pen = 2, font = 3, bitmap = 4, icon = 5, dc = 6 };

kind kind_of(uint32_t handle);

template <class T>
class handle_table : public common::handle_table<T> {
public:
    explicit handle_table(kind k)
        : common::handle_table<T>(common::handle_encoding{ 20, 8, static_cast<uint32_t>(k) })
    {
    }
};

// Pixels are 0x00RRGGBB; COLORREFs are 0x00BBGGRR.
inline uint32_t pixel_of(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colour_of(uint32_t p)
{
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

constexpr uint32_t mono_white = 0x00FFFFFF;

// What a pixel becomes in a monochrome target: white (1) when it is light.
inline uint32_t mono_of(uint32_t p)
{
    unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return (r + g + b) >= 3 * 128 ? mono_white : 0;
}

struct bitmap_object {
    int width = 0;
    int height = 0;
    int bits_pixel = 32;            // 1 or 32
    std::vector<uint32_t> pixels;   // monochrome bitmaps hold 0 and mono_white
    uint32_t selected_in = 0;       // the memory DC it is selected into
    bool stock = false;
    surface as_surface()
    {
        return surface{pixels.data(), width, height, width};
    }
};

struct brush_object {
    int style = BS_SOLID;
    COLORREF colour = 0;
    bool mono_pattern = false;       // 0 bits in the text colour, 1 bits in the background
    uint32_t pattern[64] = {};       // 8 by 8; for a monochrome pattern 0 or mono_white
    int selected = 0;
    bool stock = false;
};

struct pen_object {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
    int selected = 0;
    bool stock = false;
};

struct font_object {
    std::shared_ptr<const fnt::font> face;   // null: the font could not be read
    int selected = 0;
    bool stock = false;
};

struct dc_state {
    uint32_t brush = 0;
    uint32_t pen = 0;
    uint32_t font = 0;
    uint32_t bitmap = 0;   // memory DCs only
    COLORREF text_colour = 0x000000;
    COLORREF bk_colour = 0xFFFFFF;
    int bk_mode = OPAQUE;
    POINT position{0, 0};
    POINT brush_origin{0, 0};
    region user_clip;      // device coordinates; used when has_user_clip
    bool has_user_clip = false;
};

struct dc_object {
    bool memory = false;
    surface target;
    bool mono = false;
    POINT origin{0, 0};
    region clip;           // where drawing may land (surface coordinates)
    dc_state state;
    std::vector<dc_state> saved;
};

handle_table<bitmap_object>& bitmaps();
handle_table<brush_object>& brushes();
handle_table<pen_object>& pens();
handle_table<font_object>& fonts();
handle_table<dc_object>& dcs();

dc_object* find_dc(HDC hdc);

// The region a DC's drawing may touch, in surface coordinates: its clip within the
// surface, narrowed by IntersectClipRect.
region effective_clip(const dc_object& dc);

// The stock objects, made on first use.
uint32_t stock_object(int id);
uint32_t stock_mono_bitmap();

// Releases the objects a state holds selected (for DeleteDC and RestoreDC).
void release_state(dc_state& state);
void retain_state(const dc_state& state);

// The DC's current font (the stock System font when none could be read), or null.
const fnt::font* current_font(const dc_object& dc);

} // namespace tolvar::gdi
