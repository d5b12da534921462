// The compiled resource form that GNU windres writes with "-O res": the 32-bit .res layout.
//
// Each entry is a header (data size, header size, type, name, then version, memory flags,
// language, version and characteristics) followed by its data, both aligned to 4 bytes. Type
// and name are either 0xFFFF and a 16-bit number or a NUL-terminated UTF-16 string. The file
// starts with an empty entry (32 bytes, type and name 0) that marks the 32-bit form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolvar::resources {

// A type or a name: a number, or a string kept in upper case (lookups ignore case).
struct resource_id {
    bool is_number = true;
    uint16_t number = 0;
    std::string text;

    static resource_id from_number(uint16_t value) { return { true, value, {} }; }
    static resource_id from_text(std::string value);
    bool operator==(const resource_id&) const = default;
};

struct res_entry {
    resource_id type;
    resource_id name;
    uint16_t language = 0;
    uint16_t memory_flags = 0;
    std::span<const uint8_t> data;
};

// Reads a whole .res image. Damaged data (a size or an offset that leaves the image, a string
// without its terminator, a missing first entry) gives false and a message, never a partial set.
bool parse_res(std::span<const uint8_t> image, std::vector<res_entry>& entries, std::string& error);

// Upper-cases ASCII letters, as resource names are compared.
std::string upper_ascii(std::string text);

} // namespace tolvar::resources
