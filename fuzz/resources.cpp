// libFuzzer target: the reader of compiled resources and the decoders behind LoadIcon,
// LoadCursor, LoadBitmap and LoadAccelerators, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resources/accelerators.h"
#include "resources/dib.h"
#include "resources/icon_group.h"
#include "resources/res_format.h"

using namespace tolvar::resources;

// Parses the input once as a resource file, then hands each entry with a numeric type to the
// decoder for that number. The decoded results are dropped, so a run tells something only by
// crashing, hanging or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<res_entry> entries;
    std::string error;
    if (!parse_res(std::span<const uint8_t>(data, size), entries, error))
        return 0;
    for (const res_entry& e : entries) {
        if (!e.type.is_number)
            continue;
        // Fresh outputs for each entry, so no decoder starts from what an earlier one left behind.
        icon_image icon;
        bitmap_image bitmap;
        std::vector<group_entry> group;
        std::vector<accelerator> keys;
        switch (e.type.number) {
        case 1:
            // subspan(4) on fewer than four bytes is undefined behaviour; exactly four give the
            // decoder an empty span.
            if (e.data.size() >= 4)
                decode_icon_image(e.data.subspan(4), icon);
            break;
        case 2:
            decode_bitmap(e.data, bitmap);
            break;
        case 3:
            decode_icon_image(e.data, icon);
            break;
        case 9:
            parse_accelerators(e.data, keys);
            break;
        case 12:
        case 14:
            if (parse_group(e.data, e.type.number == 12 ? group_form::cursor_resource : group_form::icon_resource, group)) {
                std::vector<std::span<const uint8_t>> images;
                // Type 3 entries are gathered for both group forms, in file order; with none,
                // choose_icon gets an empty list.
                for (const res_entry& other : entries)
                    if (other.type.is_number && other.type.number == 3)
                        images.push_back(other.data);
                choose_icon(images, icon);
            }
            break;
        default:
            break;
        }
    }
    return 0;
}
