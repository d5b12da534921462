// The system's own icons and cursors (LoadIcon(NULL, IDI_...), LoadCursor(NULL, IDC_...)).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resources/dib.h"
#include "resources/icon_group.h"

namespace tolvar::resources {

struct system_art {
    uint16_t id;                // the IDI_ or IDC_ number
    int hot_x, hot_y;           // cursors
    const char* const* rows;    // top row first, ended by a null
};

const system_art* system_icon_art(uint16_t id);
const system_art* system_cursor_art(uint16_t id);
std::span<const system_art> all_system_icons();
std::span<const system_art> all_system_cursors();

// A 32 by 32 icon of the art.
icon_image art_icon(const system_art& art);
// The masks of a 32 by 32 cursor of the art (rows padded to 16 bits; XOR 1 is white).
void art_cursor(const system_art& art, std::vector<uint8_t>& and_mask, std::vector<uint8_t>& xor_plane);

} // namespace tolvar::resources
