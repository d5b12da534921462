// Icon and cursor groups: the directory of a group resource (RT_GROUP_ICON, RT_GROUP_CURSOR)
// or of an .ico file, and the choice of one image from it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "resources/dib.h"

namespace tolvar::resources {

struct group_entry {
    int width = 0;        // as the directory gives it (0 means 256)
    int height = 0;
    int bits = 0;
    uint32_t bytes = 0;
    uint16_t id = 0;      // the RT_ICON / RT_CURSOR resource (groups)
    uint32_t offset = 0;  // where the image starts (.ico files)
};

enum class group_form { icon_resource, cursor_resource, ico_file };

// Reads a group directory: 6 bytes of header (reserved 0, type, count), then 14-byte entries
// (resources) or 16-byte entries (.ico files). False when the header is wrong or cut short.
bool parse_group(std::span<const uint8_t> data, group_form form, std::vector<group_entry>& entries);

// The image a 32 by 32 desktop shows of a group: the 32 by 32 one with the most colours a
// display of `shown_bits` per pixel shows (4 on a VGA display, 8 on an SVGA one; where every
// image has more, the one with the fewest), else the one closest in size, scaled. PNG images
// and damaged ones are passed over. False when none is left.
bool choose_icon(const std::vector<std::span<const uint8_t>>& images, icon_image& out, int shown_bits = 32);

constexpr int icon_size = 32;

} // namespace tolvar::resources
