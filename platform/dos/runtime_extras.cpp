// The Borland run-time extras: itoa, ltoa, ultoa, strlwr, strupr.
#include <cstdint>

#include <dos_runtime.h>

#include "dos/code_page.h"

namespace {

char* unsigned_text(uint32_t value, char* string, int radix, bool negative)
{
    if (!string)
        return string;
    if (radix < 2 || radix > 36) {
        string[0] = 0;
        return string;
    }
    char digits[40];
    int count = 0;
    do {
        unsigned digit = value % static_cast<unsigned>(radix);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= static_cast<unsigned>(radix);
    } while (value != 0);
    char* out = string;
    if (negative)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    *out = 0;
    return string;
}

char* signed_text(int64_t value, char* string, int radix)
{
    // A minus sign only in decimal; other radices show the 32-bit pattern.
    if (radix == 10 && value < 0)
        return unsigned_text(static_cast<uint32_t>(-value), string, radix, true);
    return unsigned_text(static_cast<uint32_t>(value), string, radix, false);
}

} // namespace

// itoa, ltoa: the value as text in radix 2 to 36 (lower-case digits), with a minus sign only
// in radix 10. ultoa: the same, unsigned. Each gives `string`.
char* itoa(int value, char* string, int radix) { return signed_text(value, string, radix); }
char* ltoa(int32_t value, char* string, int radix) { return signed_text(value, string, radix); }
char* ultoa(uint32_t value, char* string, int radix) { return unsigned_text(value, string, radix, false); }

// strlwr, strupr: the letters of the string to lower or upper case, in place, by the code
// page 1252 rule the DOS services fold names with ("\xC9TUDES" and "\xE9tudes"). Each gives s.
char* strlwr(char* s)
{
    for (char* p = s; p && *p; ++p)
        *p = tolvar::dos::lower_1252(*p);
    return s;
}

char* strupr(char* s)
{
    for (char* p = s; p && *p; ++p)
        *p = tolvar::dos::upper_1252(*p);
    return s;
}
