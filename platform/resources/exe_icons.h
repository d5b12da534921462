// Icons inside files: Windows 3.x NE programs and libraries, PE programs and libraries (32 and
// 64 bit), and .ico files. The reader asks its source only for the bytes it needs (the first
// 64 to tell the kind of file), checks every size and offset it reads against the file, and
// never loops on what it reads: a damaged file has fewer icons or none, never more.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/dib.h"
#include "resources/icon_group.h"

namespace tolvar::resources {

// Random access to a file's bytes. read() is false when the range leaves the file.
class byte_source {
public:
    virtual ~byte_source() = default;
    virtual uint64_t size() const = 0;
    virtual bool read(uint64_t offset, void* out, size_t length) const = 0;
};

class memory_source final : public byte_source {
public:
    memory_source(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, void* out, size_t length) const override;

private:
    const uint8_t* data_;
    size_t size_;
};

// An open host descriptor; the size is taken once, when the source is made.
class descriptor_source final : public byte_source {
public:
    descriptor_source(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, void* out, size_t length) const override;

private:
    int fd_;
    uint64_t size_;
};

// A file shorter than this is of no kind the reader knows (an .ico header is 6 bytes).
constexpr uint64_t shortest_icon_file = 6;

enum class icon_file_kind {
    other,     // not a program, library or icon file
    dos,       // an MZ program with no new header: a program without icons
    ne,
    pe,
    ico,
};

// One icon group of a program, as a cross-check with other tools names it: its number, or its
// name in upper case.
struct group_name {
    bool is_number = true;
    uint16_t number = 0;
    std::string text;
};

class icon_file {
public:
    explicit icon_file(const byte_source& source);

    icon_file_kind kind() const { return kind_; }
    // The number of icons: icon groups of a program, 1 for an .ico file, 0 for anything else.
    unsigned count() const;
    // The image shown for icon `index` on a display of `shown_bits` per pixel (see
    // choose_icon). False when there is none.
    bool image(unsigned index, icon_image& out, int shown_bits = 32) const;

    std::vector<group_name> group_names() const;
    // The directory of an .ico file.
    const std::vector<group_entry>& ico_entries() const { return ico_entries_; }

private:
    struct location {
        uint64_t offset = 0;
        uint64_t length = 0;
    };
    struct group {
        group_name name;
        location data;
    };
    struct icon {
        uint16_t id;
        location data;
    };

    void read_ne(uint64_t header);
    void read_pe(uint64_t header);
    bool fetch(location where, std::vector<uint8_t>& out) const;
    const icon* find_icon(uint16_t id) const;

    const byte_source& source_;
    icon_file_kind kind_ = icon_file_kind::other;
    std::vector<group> groups_;
    std::vector<icon> icons_;
    std::vector<group_entry> ico_entries_;
};

} // namespace tolvar::resources
