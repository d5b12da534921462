// Reader of the 32-bit .res form (see res_format.h).
#include "resources/res_format.h"

#include <cstring>

namespace tolvar::resources {

namespace {

// Turns a .res image into a list of entries, walking it from offset 0, one header and its data at
// a time. parse_res checks the sizes first, then read_id takes the type and name from within the
// header, and text passes through from_text so that comparisons ignore case. The u16 and u32
// readers assemble little-endian values without a bounds check, so callers must check first. Entry
// data are views into the image, which must outlive them.
uint16_t u16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }
uint32_t u32(std::span<const uint8_t> d, size_t at)
{
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Reads a type or name field at `at` within a header that ends at `end`; advances `at`.
bool read_id(std::span<const uint8_t> d, size_t& at, size_t end, resource_id& out)
{
    if (at + 2 > end)
        return false;
    // Bytes FF FF 0E 00 give the number 14 and move `at` on by four.
    if (u16(d, at) == 0xFFFF) {
        if (at + 4 > end)
            return false;
        out = resource_id::from_number(u16(d, at + 2));
        at += 4;
        return true;
    }
    std::string text;
    for (;;) {
        if (at + 2 > end)
            return false;
        uint16_t unit = u16(d, at);
        at += 2;
        if (unit == 0)
            break;
        // Units from 0x100 up all become '?', so names that differ only in such characters compare
        // equal.
        text.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    out = resource_id::from_text(std::move(text));
    return true;
}

size_t align4(size_t value) { return (value + 3) & ~size_t{3}; }

} // namespace

std::string upper_ascii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

resource_id resource_id::from_text(std::string value) { return { false, 0, upper_ascii(std::move(value)) }; }

bool parse_res(std::span<const uint8_t> image, std::vector<res_entry>& entries, std::string& error)
{
    entries.clear();
    const size_t size = image.size();
    size_t at = 0;
    bool first = true;
    while (at < size) {
        if (size - at < 8) {
            error = "entry header cut short at offset " + std::to_string(at);
            return false;
        }
        const uint64_t data_size = u32(image, at);
        const uint64_t header_size = u32(image, at + 4);
        // The header size is tested before it is subtracted, or the unsigned remainder could wrap
        // round. The minimum of 32 is 8 bytes of sizes, two 4-byte numeric ids and 16 bytes of
        // fixed fields.
        if (header_size < 32 || header_size > size - at || data_size > size - at - header_size) {
            error = "entry at offset " + std::to_string(at) + " runs past the end";
            return false;
        }
        const size_t header_end = at + static_cast<size_t>(header_size);
        size_t field = at + 8;
        res_entry entry;
        if (!read_id(image, field, header_end, entry.type) ||
            !read_id(image, field, header_end, entry.name)) {
            error = "damaged type or name at offset " + std::to_string(at);
            return false;
        }
        // A numeric type and the text name AB end at 8 + 4 + 6 = 18 within the entry, so the fixed
        // fields start at 20.
        field = align4(field);
        if (field + 16 > header_end) {
            error = "entry header too short at offset " + std::to_string(at);
            return false;
        }
        entry.memory_flags = u16(image, field + 4);
        entry.language = u16(image, field + 6);
        entry.data = image.subspan(header_end, static_cast<size_t>(data_size));
        if (first) {
            // The empty first entry is what tells the 32-bit form from the 16-bit one.
            if (data_size != 0 || !entry.type.is_number || entry.type.number != 0 ||
                !entry.name.is_number || entry.name.number != 0) {
                error = "not a 32-bit resource file (no empty first entry)";
                return false;
            }
            first = false;
        } else {
            entries.push_back(std::move(entry));
        }
        // May step past the end when the last entry has no padding; the loop condition then ends
        // the walk.
        at = align4(header_end + static_cast<size_t>(data_size));
    }
    if (first) {
        error = "empty resource file";
        return false;
    }
    return true;
}

} // namespace tolvar::resources
