// LoadIcon, LoadCursor and LoadBitmap: images from the instance's resources, or the system's own.
#include <windows.h>

#include <map>

#include "gdi/icon.h"
#include "resources/dib.h"
#include "resources/icon_group.h"
#include "resources/registry.h"
#include "resources/system_images.h"

namespace tolvar::resources {

namespace {

constexpr uint16_t rt_cursor = 1, rt_bitmap = 2, rt_icon = 3, rt_group_cursor = 12, rt_group_icon = 14;

HICON make_icon(HINSTANCE instance, const icon_image& image)
{
    return CreateIcon(instance, image.width, image.height, 1, 32, image.and_mask.data(), image.colour.data());
}

// The system's images are shared: every LoadIcon(NULL, IDI_HAND) gives the same handle, made
// again only if someone destroyed it.
HICON system_icon(uint16_t id)
{
    static std::map<uint16_t, HICON> made;
    const system_art* art = system_icon_art(id);
    if (!art)
        return 0;
    auto known = made.find(id);
    if (known != made.end() && gdi::is_icon(known->second))
        return known->second;
    HICON icon = make_icon(0, art_icon(*art));
    made[id] = icon;
    return icon;
}

HCURSOR system_cursor(uint16_t id)
{
    static std::map<uint16_t, HCURSOR> made;
    const system_art* art = system_cursor_art(id);
    if (!art)
        return 0;
    auto known = made.find(id);
    if (known != made.end() && gdi::is_cursor(known->second))
        return known->second;
    std::vector<uint8_t> and_mask, xor_plane;
    art_cursor(*art, and_mask, xor_plane);
    HCURSOR cursor = CreateCursor(0, art->hot_x, art->hot_y, icon_size, icon_size, and_mask.data(), xor_plane.data());
    made[id] = cursor;
    return cursor;
}

} // namespace

} // namespace tolvar::resources

using namespace tolvar::resources;

/* LoadIcon: an icon from the instance's resources (the group's 32 by 32 image with the most
 * colours, or its image nearest in size, scaled), or with a NULL instance one of the system's
 * IDI_ icons, which are shared. Returns 0 when there is no such icon or no image in it that
 * can be shown (PNG images are passed over). */
HICON WINAPI LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (!lpIconName)
        return 0;
    if (!hInstance)
        return IS_INTRESOURCE(lpIconName) ? system_icon(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(lpIconName))) : 0;
    const res_entry* group = find_entry(hInstance, resource_id::from_number(rt_group_icon), id_from_param(lpIconName));
    std::vector<group_entry> entries;
    if (!group || !parse_group(group->data, group_form::icon_resource, entries))
        return 0;
    std::vector<std::span<const uint8_t>> images;
    for (const group_entry& e : entries)
        if (const res_entry* image = find_entry(hInstance, resource_id::from_number(rt_icon), resource_id::from_number(e.id)))
            images.push_back(image->data);
    icon_image chosen;
    if (!choose_icon(images, chosen))
        return 0;
    return make_icon(hInstance, chosen);
}

/* LoadCursor: a monochrome cursor from the instance's resources (the 32 by 32 image if the group
 * has one), or with a NULL instance one of the system's IDC_ cursors, which are shared.
 * Returns 0 when there is no such cursor. */
HCURSOR WINAPI LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (!lpCursorName)
        return 0;
    if (!hInstance)
        return IS_INTRESOURCE(lpCursorName) ? system_cursor(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(lpCursorName))) : 0;
    const res_entry* group = find_entry(hInstance, resource_id::from_number(rt_group_cursor), id_from_param(lpCursorName));
    std::vector<group_entry> entries;
    if (!group || !parse_group(group->data, group_form::cursor_resource, entries))
        return 0;
    bool found = false;
    icon_image best;
    int hot_x = 0, hot_y = 0;
    for (const group_entry& e : entries) {
        const res_entry* image = find_entry(hInstance, resource_id::from_number(rt_cursor), resource_id::from_number(e.id));
        // A cursor image starts with its hot spot, then the DIB.
        if (!image || image->data.size() < 4)
            continue;
        icon_image candidate;
        if (!decode_icon_image(image->data.subspan(4), candidate))
            continue;
        const bool exact = candidate.width == icon_size && candidate.height == icon_size;
        if (found && !exact)
            continue;
        best = std::move(candidate);
        hot_x = image->data[0] | (image->data[1] << 8);
        hot_y = image->data[2] | (image->data[3] << 8);
        found = true;
        if (exact)
            break;
    }
    if (!found)
        return 0;
    if (best.width != icon_size || best.height != icon_size) {
        hot_x = hot_x * icon_size / best.width;
        hot_y = hot_y * icon_size / best.height;
        best = scale_icon(best, icon_size, icon_size);
    }
    std::vector<uint8_t> plane = monochrome_plane(best);
    return CreateCursor(hInstance, hot_x, hot_y, icon_size, icon_size, best.and_mask.data(), plane.data());
}

/* LoadBitmap: a bitmap from the instance's resources: monochrome when it is a 1-bit DIB of
 * black and white, a colour bitmap otherwise. Returns 0 when there is no such bitmap or its
 * data is damaged. */
HBITMAP WINAPI LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName)
{
    if (!lpBitmapName || !hInstance)
        return 0;
    const res_entry* entry = find_entry(hInstance, resource_id::from_number(rt_bitmap), id_from_param(lpBitmapName));
    bitmap_image bitmap;
    if (!entry || !decode_bitmap(entry->data, bitmap))
        return 0;
    const void* bits = bitmap.bits_pixel == 1 ? static_cast<const void*>(bitmap.mono.data())
                                              : static_cast<const void*>(bitmap.colour.data());
    return CreateBitmap(bitmap.width, bitmap.height, 1, static_cast<UINT>(bitmap.bits_pixel), bits);
}
