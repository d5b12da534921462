// Group directories and the choice of an image (see icon_group.h).
#include "resources/icon_group.h"

#include <cstdlib>

namespace tolvar::resources {

namespace {

// Neither helper checks bounds; parse_group() proves the size before it calls them.
uint16_t u16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }
uint32_t u32(std::span<const uint8_t> d, size_t at)
{
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

} // namespace

// Entries are cleared first, so a failure leaves the list empty. A count of 0 is a failure too.
bool parse_group(std::span<const uint8_t> data, group_form form, std::vector<group_entry>& entries)
{
    entries.clear();
    if (data.size() < 6 || u16(data, 0) != 0)
        return false;
    const uint16_t type = u16(data, 2);
    if (type != (form == group_form::cursor_resource ? 2 : 1))
        return false;
    const size_t count = u16(data, 4);
    const size_t entry_size = form == group_form::ico_file ? 16 : 14;
    // Dividing the remaining bytes avoids a product: 34 bytes leave 28, room for two resource
    // entries but only one .ico entry.
    if (count == 0 || (data.size() - 6) / entry_size < count)
        return false;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t at = 6 + i * entry_size;
        group_entry e;
        if (form == group_form::cursor_resource) {
            e.width = u16(data, at);
            // A cursor's stored height covers the picture and its mask, so 64 means 32.
            e.height = u16(data, at + 2) / 2;
            e.bits = u16(data, at + 6);
        } else {
            e.width = data[at] ? data[at] : 256;
            e.height = data[at + 1] ? data[at + 1] : 256;
            e.bits = u16(data, at + 6);
        }
        e.bytes = u32(data, at + 8);
        if (form == group_form::ico_file)
            e.offset = u32(data, at + 12);
        else
            e.id = u16(data, at + 12);
        entries.push_back(e);
    }
    return true;
}

// Judges images by their decoded size and depth, not by what the directory claims. `out` is left
// alone when no image can be decoded.
bool choose_icon(const std::vector<std::span<const uint8_t>>& images, icon_image& out, int shown_bits)
{
    bool found = false;
    icon_image best;
    // Ranks by exact size, then by distance from it, then by depth. 16 by 16 and 48 by 48 are both
    // 32 off, so depth decides between them. At 8 shown bits, 8 beats 4 and 32; at 1, 4 beats both
    // others.
    auto better = [shown_bits](const icon_image& a, const icon_image& b) {
        const bool a_exact = a.width == icon_size && a.height == icon_size;
        const bool b_exact = b.width == icon_size && b.height == icon_size;
        if (a_exact != b_exact)
            return a_exact;
        const int a_off = std::abs(a.width - icon_size) + std::abs(a.height - icon_size);
        const int b_off = std::abs(b.width - icon_size) + std::abs(b.height - icon_size);
        if (a_off != b_off)
            return a_off < b_off;
        // The most colours the display shows: an image within its depth beats one beyond
        // it; within, more bits win; beyond, fewer.
        const bool a_fits = a.source_bits <= shown_bits, b_fits = b.source_bits <= shown_bits;
        if (a_fits != b_fits)
            return a_fits;
        return a_fits ? a.source_bits > b.source_bits : a.source_bits < b.source_bits;
    };
    for (auto bytes : images) {
        if (is_png(bytes))
            continue;
        icon_image candidate;
        if (!decode_icon_image(bytes, candidate))
            continue;
        // Full ties keep the earlier image, as better() is then false.
        if (!found || better(candidate, best)) {
            best = std::move(candidate);
            found = true;
        }
    }
    if (!found)
        return false;
    out = (best.width == icon_size && best.height == icon_size) ? std::move(best)
                                                                : scale_icon(best, icon_size, icon_size);
    return true;
}

} // namespace tolvar::resources
