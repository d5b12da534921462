// dos_host_name: the host name behind a DOS path, converted to code page 1252.
#include <dos_host_name.h>

#include <cerrno>
#include <string>

#include "dos/resolve.h"

using namespace tolvar::dos;

namespace {

// Code page 1252 from UTF-8: ASCII and U+00A0..U+00FF map to themselves, the characters of
// 0x80..0x9F to their byte; anything else (and any malformed sequence) becomes '?'.
std::string to_code_page_1252(const std::string& utf8)
{
    static const unsigned short high[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
        0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
    };
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            i++;
            continue;
        }
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        unsigned code = length == 4 ? c & 0x07 : length == 3 ? c & 0x0F : c & 0x1F;
        bool valid = length > 1 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; k++) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        char mapped = '?';
        if (valid && code >= 0xA0 && code <= 0xFF)
            mapped = static_cast<char>(code);
        else if (valid)
            for (unsigned k = 0; k < 32; k++)
                if (high[k] && high[k] == code)
                    mapped = static_cast<char>(0x80 + k);
        out += mapped;
        i += valid ? length : 1;
    }
    return out;
}

} // namespace

int dos_host_name(const char* path, char* buffer, unsigned size)
{
    if (buffer && size)
        buffer[0] = 0;
    resolved_path resolved;
    if (!path || resolve_path(path, path_use::existing, resolved) || resolved.is_root
        || resolved.host_name.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::string name = to_code_page_1252(resolved.host_name);
    if (!buffer || name.size() + 1 > size) {
        errno = ERANGE;
        return -1;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    return 0;
}
