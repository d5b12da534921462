// DOS names and aliases. Exactly one short-name generator: every listing, lookup and report
// takes its short names from here (through the name cache).
#include "dos/short_names.h"

#include <cstdint>
#include <cstring>

#include "dos/code_page.h"

namespace tolvar::dos {

namespace {

char lower(char c) { return lower_1252(c); }

// Characters an alias is built from: plain ASCII only, so that an alias reads the same in
// every code page, and no "~", which marks the alias itself.
bool is_alias_char(unsigned char c)
{
    return c < 0x80 && c != '~' && is_dos_name_char(c);
}

uint64_t fnv1a(std::string_view bytes, uint64_t hash)
{
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// What an alias's hash is taken of: the code page 1252 form folded to lower case, or, for a
// name that has none, its bytes with ASCII letters folded.
std::string hash_key(std::string_view host_name)
{
    std::string key;
    if (!host_to_1252(host_name, key)) {
        key.assign(host_name);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return key;
    }
    for (char& c : key)
        c = lower(c);
    return key;
}

void spread_83(std::string_view name, char out[11], bool pattern)
{
    std::memset(out, ' ', 11);
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto fill = [pattern](std::string_view part, char* place, size_t size) {
        for (size_t i = 0; i < part.size() && i < size; ++i) {
            if (pattern && part[i] == '*') {
                std::memset(place + i, '?', size - i);
                return;
            }
            place[i] = lower(part[i]);
        }
    };
    fill(base, out, 8);
    fill(ext, out + 8, 3);
}

} // namespace

bool is_dos_name_char(unsigned char c)
{
    if (c >= 0x80)
        return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

bool is_reserved_device(std::string_view name)
{
    std::string_view base = name.substr(0, name.find('.'));
    if (base.size() != 3 && base.size() != 4)
        return false;
    static const char* const devices[] = { "con", "nul", "prn", "aux", "com1", "com2", "com3",
                                           "com4", "lpt1", "lpt2", "lpt3" };
    for (const char* device : devices)
        if (equal_folded(base, device))
            return true;
    return false;
}

std::string fold(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool equal_folded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool plain_dos_name(std::string_view host_name, std::string& shown)
{
    std::string cut;
    return host_to_1252(host_name, shown) && dos_component(shown, false, cut) == name_status::ok &&
           cut == shown && !is_reserved_device(shown);
}

bool is_plain_83(std::string_view host_name)
{
    std::string shown;
    return plain_dos_name(host_name, shown);
}

std::string default_short_name(std::string_view host_name)
{
    std::string shown;
    return plain_dos_name(host_name, shown) ? shown : alias_for(host_name, 0);
}

bool is_lower_case(std::string_view dos_name)
{
    for (char c : dos_name)
        if (lower(c) != c)
            return false;
    return true;
}

std::string alias_for(std::string_view host_name, unsigned counter)
{
    size_t dot = host_name.rfind('.');
    if (dot == 0)
        dot = std::string_view::npos;  // ".profile" is all base
    std::string_view base = host_name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : host_name.substr(dot + 1);

    std::string alias;
    for (unsigned char c : base) {
        if (alias.size() == 2)
            break;
        if (is_alias_char(c))
            alias += lower(static_cast<char>(c));
    }
    uint64_t hash = fnv1a(hash_key(host_name), 0xcbf29ce484222325ull);
    if (counter > 0) {
        char salt[16];
        std::memcpy(salt, &counter, sizeof counter);
        hash = fnv1a(std::string_view(salt, sizeof counter), hash ^ 0x9e3779b97f4a7c15ull);
    }
    alias += '~';
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t value = hash % (36ull * 36 * 36 * 36 * 36);
    char code[5];
    for (int i = 4; i >= 0; --i) {
        code[i] = digits[value % 36];
        value /= 36;
    }
    alias.append(code, 5);
    std::string extension;
    for (unsigned char c : ext) {
        if (extension.size() == 3)
            break;
        if (is_alias_char(c))
            extension += lower(static_cast<char>(c));
    }
    if (!extension.empty())
        alias += '.' + extension;
    return alias;
}

name_status dos_component(std::string_view component, bool wildcards, std::string& out)
{
    if (component.empty())
        return name_status::empty;
    size_t dot = component.find('.');
    if (dot != std::string_view::npos && component.find('.', dot + 1) != std::string_view::npos)
        return name_status::invalid;
    std::string_view base = component.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
    if (base.empty())
        return name_status::invalid;
    auto valid = [wildcards](std::string_view part) {
        for (unsigned char c : part)
            if (!is_dos_name_char(c) && !(wildcards && (c == '*' || c == '?')))
                return false;
        return true;
    };
    if (!valid(base) || !valid(ext))
        return name_status::invalid;
    out.assign(base.substr(0, 8));
    if (!ext.empty()) {
        out += '.';
        out.append(ext.substr(0, 3));
    }
    return name_status::ok;
}

bool has_wildcards(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

bool matches_83(std::string_view pattern, std::string_view name)
{
    char want[11], have[11];
    spread_83(pattern, want, true);
    spread_83(name, have, false);
    for (int i = 0; i < 11; ++i)
        if (want[i] != '?' && want[i] != have[i])
            return false;
    return true;
}

} // namespace tolvar::dos
