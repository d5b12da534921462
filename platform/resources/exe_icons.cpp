// Icons inside NE, PE and .ico files (see exe_icons.h).
#include "resources/exe_icons.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "resources/res_format.h"

namespace tolvar::resources {

namespace {

// No icon image or group directory of a real file comes near this; larger ones are damage.
constexpr uint64_t max_piece = 4 * 1024 * 1024;
// Both program readers stop adding groups at this number; the icons they collect are not counted
// against it.
constexpr size_t max_groups = 65535;

// Failure is sticky: once one read fails, ok stays false and each later read gives 0 without
// asking the source. Callers can therefore do several reads in a row and test ok once, but they
// must test it before trusting a value as a count or an offset.
struct reader {
    const byte_source& source;
    bool ok = true;

    uint8_t u8(uint64_t at)
    {
        uint8_t v = 0;
        ok = ok && source.read(at, &v, 1);
        return v;
    }
    uint16_t u16(uint64_t at)
    {
        uint8_t b[2] = {};
        ok = ok && source.read(at, b, 2);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    uint32_t u32(uint64_t at)
    {
        uint8_t b[4] = {};
        ok = ok && source.read(at, b, 4);
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
};

// Compares by subtraction, because offset + length could wrap around. With a size of 100, offset
// 90 and length 20 fail, since only 10 bytes remain; offset 100 with length 0 passes.
bool fits(const byte_source& source, uint64_t offset, uint64_t length)
{
    return offset <= source.size() && length <= source.size() - offset;
}

} // namespace

bool memory_source::read(uint64_t offset, void* out, size_t length) const
{
    if (offset > size_ || length > size_ - offset)
        return false;
    std::memcpy(out, data_ + offset, length);
    return true;
}

// pread may deliver fewer bytes than asked, so the loop goes on until the range is complete. An
// error or an early end of file gives false, and the buffer may then be partly written. The
// descriptor's own file position is not moved.
bool descriptor_source::read(uint64_t offset, void* out, size_t length) const
{
    if (offset > size_ || length > size_ - offset)
        return false;
    auto* target = static_cast<uint8_t*>(out);
    while (length > 0) {
        ssize_t n = ::pread(fd_, target, length, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        target += n;
        offset += static_cast<uint64_t>(n);
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Keeps a reference to the source, which must outlive this object because image() reads from it
// later. Nothing is reported as an error: a file that can't be read through simply ends with the
// kind and the icons found up to that point.
icon_file::icon_file(const byte_source& source) : source_(source)
{
    // The kind of file shows in its first 64 bytes; nothing else is read of other files.
    uint8_t head[64] = {};
    const size_t head_size = static_cast<size_t>(std::min<uint64_t>(sizeof head, source.size()));
    if (head_size < shortest_icon_file || !source.read(0, head, head_size))
        return;
    if (head[0] == 'M' && head[1] == 'Z') {
        kind_ = icon_file_kind::dos;
        // The offset of the new header is the 32-bit value at 0x3C, the last four of these 64
        // bytes; a shorter file can't hold it and stays a plain DOS program.
        if (head_size < 64)
            return;
        const uint32_t header = static_cast<uint32_t>(head[0x3C]) | (static_cast<uint32_t>(head[0x3D]) << 8) |
                                (static_cast<uint32_t>(head[0x3E]) << 16) | (static_cast<uint32_t>(head[0x3F]) << 24);
        uint8_t signature[4] = {};
        if (!source.read(header, signature, 4))
            return;
        if (signature[0] == 'N' && signature[1] == 'E') {
            kind_ = icon_file_kind::ne;
            // The kind is already set here, so a program with a damaged resource table is still
            // NE, with the groups gathered before the damage.
            read_ne(header);
        } else if (std::memcmp(signature, "PE\0\0", 4) == 0) {
            kind_ = icon_file_kind::pe;
            read_pe(header);
        }
        // Groups may name thousands of icons: they are looked up by number, the first of a
        // number winning as before.
        std::stable_sort(icons_.begin(), icons_.end(), [](const icon& a, const icon& b) { return a.id < b.id; });
        return;
    }
    if (head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0) {
        const uint16_t count = static_cast<uint16_t>(head[4] | (head[5] << 8));
        // Checked before the directory is allocated, so the count alone can't cause a large
        // allocation. A count of 3 needs 48 bytes after the 6-byte header.
        if (count == 0 || !fits(source, 6, 16ull * count))
            return;
        std::vector<uint8_t> directory(6 + 16ull * count);
        if (!source.read(0, directory.data(), directory.size()) ||
            !parse_group(directory, group_form::ico_file, ico_entries_))
            return;
        // Set only once the directory has parsed; until then the kind is `other`, for which
        // count() gives 0.
        kind_ = icon_file_kind::ico;
    }
}

void icon_file::read_ne(uint64_t header)
{
    reader r{ source_ };
    // Both offsets are relative to the NE header, not to the start of the file.
    const uint64_t table = header + r.u16(header + 0x24);
    const uint64_t resident = header + r.u16(header + 0x26);
    if (!r.ok || resident <= table)
        return;   // no resource table
    // The table's first word is a shift count: the offsets and lengths below are stored in units
    // of 1 << shift bytes.
    const unsigned shift = r.u16(table);
    if (!r.ok || shift > 16)
        return;
    // The table ends where the resident names begin; nothing in it is read past that.
    const uint64_t end = std::min<uint64_t>(resident, source_.size());
    uint64_t at = table + 2;
    while (at + 2 <= end && groups_.size() < max_groups) {
        const uint16_t type = r.u16(at);
        if (!r.ok || type == 0)
            break;
        const uint16_t count = r.u16(at + 2);
        // A type block starts with 8 bytes: type, count and 4 bytes not used here. This step may
        // pass the end, hence the min() below, which keeps the subtraction from wrapping.
        at += 8;
        if (!r.ok || (end - std::min(end, at)) / 12 < count)
            break;
        for (unsigned i = 0; i < count; ++i, at += 12) {
            // With a shift of 4, a stored offset of 0x0123 becomes 0x1230. Widening to 64 bits
            // first keeps the high bits.
            location data{ uint64_t{r.u16(at)} << shift, uint64_t{r.u16(at + 2)} << shift };
            const uint16_t id = r.u16(at + 6);
            if (!r.ok)
                return;
            // The high bit marks a type given by number: 0x800E is type 14, an icon group, and
            // 0x8003 is type 3, a single icon image.
            if (type == 0x800E) {
                group g;
                g.data = data;
                if (id & 0x8000) {
                    g.name.number = id & 0x7FFF;
                } else {
                    // A name is a length-prefixed string at that offset into the table.
                    g.name.is_number = false;
                    const uint8_t length = r.u8(table + id);
                    std::string text(length, '\0');
                    if (!r.ok || !source_.read(table + id + 1, text.data(), length))
                        return;
                    g.name.text = upper_ascii(std::move(text));
                }
                groups_.push_back(std::move(g));
            } else if (type == 0x8003 && (id & 0x8000)) {
                // Icons with string names are left out, since group entries refer to their images
                // by number only.
                icons_.push_back({ static_cast<uint16_t>(id & 0x7FFF), data });
            }
        }
    }
}

// Goes from the optional header to the resource directory's address, then down three directory
// levels: type, name, language. Addresses are turned into file offsets through the section table,
// so that table has to be read before the lambdas below are used.
void icon_file::read_pe(uint64_t header)
{
    reader r{ source_ };
    const unsigned sections = r.u16(header + 6);
    const unsigned optional_size = r.u16(header + 20);
    const uint64_t optional = header + 24;
    const uint16_t magic = r.u16(optional);
    if (!r.ok || (magic != 0x10B && magic != 0x20B))
        return;
    // The 64-bit form (0x20B) has a longer optional header, so its data directories start 16 bytes
    // later than in the 32-bit form (0x10B). The directory count is the 4 bytes just before them.
    const uint64_t directories = optional + (magic == 0x10B ? 96 : 112);
    const uint32_t directory_count = r.u32(optional + (magic == 0x10B ? 92 : 108));
    if (!r.ok || directory_count < 3 || directories + 24 > optional + optional_size)
        return;
    // Resources are the third data directory, 8 bytes each, hence offset 16 and the 24 bytes
    // required above.
    const uint32_t resource_rva = r.u32(directories + 16);
    if (!r.ok || resource_rva == 0)
        return;

    struct section {
        uint32_t address, virtual_size, raw_size, raw_offset;
    };
    std::vector<section> table;
    const uint64_t section_table = optional + optional_size;
    for (unsigned i = 0; i < sections && i < 96; ++i) {
        const uint64_t s = section_table + 40ull * i;
        table.push_back({ r.u32(s + 12), r.u32(s + 8), r.u32(s + 16), r.u32(s + 20) });
        if (!r.ok)
            return;
    }
    // An address inside the file, with `length` bytes of the section's file data behind it.
    auto file_offset = [&](uint64_t rva, uint64_t length, uint64_t& out) {
        for (const section& s : table) {
            // The first section covering the address decides. One with address 0x3000 and raw
            // offset 0x1200 maps 0x3010 to 0x1210. An address past the section's raw data exists
            // only in memory, so it fails below.
            if (rva < s.address || rva - s.address >= std::max(s.virtual_size, s.raw_size))
                continue;
            const uint64_t into = rva - s.address;
            if (into > s.raw_size || length > s.raw_size - into || !fits(source_, s.raw_offset + into, length))
                return false;
            out = s.raw_offset + into;
            return true;
        }
        return false;
    };

    struct entry {
        uint32_t name;   // high bit: a string at that offset
        uint32_t target; // high bit: a subdirectory at that offset
    };
    // Directories may point at each other's bytes, so that a tree walk of a small file would
    // meet billions of resources. Each entry of an honest file has 8 bytes of its own, so no
    // walk reads more entries than the file has room for.
    uint64_t entries_left = source_.size() / 8;
    // The entries of a directory at an offset into the resource data.
    auto directory = [&](uint32_t offset, std::vector<entry>& out) {
        out.clear();
        uint64_t at;
        // Checked twice: first for the 16-byte header, which holds the counts of named and
        // numbered entries, then for the header with all its entries. Three entries need 16 + 24 =
        // 40 bytes.
        if (!file_offset(uint64_t{resource_rva} + offset, 16, at))
            return false;
        const unsigned count = r.u16(at + 12) + r.u16(at + 14);
        if (!r.ok || count > entries_left || !file_offset(uint64_t{resource_rva} + offset, 16 + 8ull * count, at))
            return false;
        entries_left -= count;
        for (unsigned i = 0; i < count; ++i)
            out.push_back({ r.u32(at + 16 + 8ull * i), r.u32(at + 20 + 8ull * i) });
        return r.ok;
    };
    // The data of the first language of a named resource.
    auto first_language = [&](uint32_t target, location& data) {
        std::vector<entry> languages;
        if (!(target & 0x80000000u) || !directory(target & 0x7FFFFFFF, languages) || languages.empty() ||
            (languages[0].target & 0x80000000u))
            return false;
        uint64_t at;
        if (!file_offset(uint64_t{resource_rva} + languages[0].target, 16, at))
            return false;
        // The data's address is relative to the loaded image, unlike the directory offsets, which
        // are relative to the resource data.
        const uint32_t rva = r.u32(at), size = r.u32(at + 4);
        if (!r.ok || !file_offset(rva, size, data.offset))
            return false;
        data.length = size;
        return true;
    };
    // The name is a 16-bit length and that many UTF-16 units, appended to `text`, so the caller
    // passes an empty string. Units from 0x100 up become '?'.
    auto string_name = [&](uint32_t offset, std::string& text) {
        uint64_t at;
        if (!file_offset(uint64_t{resource_rva} + offset, 2, at))
            return false;
        const unsigned length = r.u16(at);
        if (!r.ok || !file_offset(uint64_t{resource_rva} + offset + 2, 2ull * length, at))
            return false;
        for (unsigned i = 0; i < length; ++i) {
            const uint16_t unit = r.u16(at + 2ull * i);
            text.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
        }
        return r.ok;
    };

    std::vector<entry> types, names;
    if (!directory(0, types))
        return;
    for (const entry& type : types) {
        // Types may come in any order: groups and icons are only matched later, by find_icon().
        if ((type.name & 0x80000000u) || !(type.target & 0x80000000u) || (type.name != 14 && type.name != 3))
            continue;
        if (!directory(type.target & 0x7FFFFFFF, names))
            continue;
        for (const entry& name : names) {
            location data;
            if (!first_language(name.target, data))
                continue;
            if (type.name == 3) {
                if (!(name.name & 0x80000000u))
                    icons_.push_back({ static_cast<uint16_t>(name.name), data });
                continue;
            }
            group g;
            g.data = data;
            if (name.name & 0x80000000u) {
                g.name.is_number = false;
                if (!string_name(name.name & 0x7FFFFFFF, g.name.text))
                    continue;
                g.name.text = upper_ascii(std::move(g.name.text));
            } else {
                g.name.number = static_cast<uint16_t>(name.name);
            }
            if (groups_.size() < max_groups)
                groups_.push_back(std::move(g));
        }
    }
}

unsigned icon_file::count() const
{
    switch (kind_) {
    case icon_file_kind::ne:
    case icon_file_kind::pe:
        return static_cast<unsigned>(groups_.size());
    case icon_file_kind::ico:
        return 1;
    default:
        return 0;
    }
}

// The limits are tested before the resize, so a damaged length can't cause a huge allocation. An
// empty piece counts as a failure.
bool icon_file::fetch(location where, std::vector<uint8_t>& out) const
{
    if (where.length == 0 || where.length > max_piece || !fits(source_, where.offset, where.length))
        return false;
    out.resize(static_cast<size_t>(where.length));
    return source_.read(where.offset, out.data(), out.size());
}

// The binary search depends on the constructor having sorted icons_ by id; among equal ids it
// finds the first.
const icon_file::icon* icon_file::find_icon(uint16_t id) const
{
    auto found = std::lower_bound(icons_.begin(), icons_.end(), id, [](const icon& i, uint16_t v) { return i.id < v; });
    return found != icons_.end() && found->id == id ? &*found : nullptr;
}

bool icon_file::image(unsigned index, icon_image& out, int shown_bits) const
{
    std::vector<std::vector<uint8_t>> pieces;
    // Entries may all name the same bytes. The images of an honest file do not overlap, so
    // together they are not larger than the file (twice that leaves room for sizes overstated).
    uint64_t bytes_left = 2 * source_.size();
    // False means only that the budget is spent, which ends the collection; a piece that can't be
    // read is skipped without charge. For a 1000-byte file the budget is 2000: two images of 900
    // bytes are taken, and a third stops the loop.
    auto take = [&](location where) {
        if (where.length > bytes_left)
            return false;
        pieces.emplace_back();
        if (!fetch(where, pieces.back())) {
            pieces.pop_back();
            return true;
        }
        bytes_left -= where.length;
        return true;
    };
    if (kind_ == icon_file_kind::ico) {
        if (index != 0)
            return false;
        for (const group_entry& e : ico_entries_)
            if (!take({ e.offset, e.bytes }))
                break;
    } else if (kind_ == icon_file_kind::ne || kind_ == icon_file_kind::pe) {
        if (index >= groups_.size())
            return false;
        std::vector<uint8_t> directory;
        std::vector<group_entry> entries;
        if (!fetch(groups_[index].data, directory) || !parse_group(directory, group_form::icon_resource, entries))
            return false;
        for (const group_entry& e : entries) {
            const icon* found = find_icon(e.id);
            if (found && !take(found->data))
                break;
        }
    } else {
        return false;
    }
    // The spans point into `pieces`, which must stay unchanged until choose_icon() returns.
    std::vector<std::span<const uint8_t>> images(pieces.begin(), pieces.end());
    return choose_icon(images, out, shown_bits);
}

// The order is that of groups_, which is never sorted, so position i here is the icon that
// image(i) gives. An .ico file has no names, though count() gives 1.
std::vector<group_name> icon_file::group_names() const
{
    std::vector<group_name> names;
    for (const group& g : groups_)
        names.push_back(g.name);
    return names;
}

} // namespace tolvar::resources
