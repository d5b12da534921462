// Icon extraction from NE, PE (32 and 64 bit) and .ico samples: counts with index -1, each
// index's image, the 0 and 1 outcomes, directories and special files, damaged files; the
// groups agree with what wrestool and icotool list.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <windows.h>

#include "gdi/icon.h"
#include "icon_fixtures.h"
#include "resources/exe_icons.h"
#include "resources/res_format.h"
#include "samples.h"
#include "shell/extract_icon_host.h"

using namespace tolvar::fixtures;
using tolvar::resources::icon_file;
using tolvar::resources::icon_file_kind;
using tolvar::resources::memory_source;
using tolvar::shell::extract_icon_host;

namespace {

constexpr HINSTANCE instance = 0x6A01;
constexpr UINT count_index = 0xFFFF;

// The pictures the samples carry: group 0 has a 32x32 4-bit and a 16x16 8-bit image, group 1
// a 16x16 4-bit, a 32x32 32-bit and a PNG image, group 2 only 48x48, group 3 only PNG.
std::vector<std::vector<picture>> sample_groups()
{
    return { { make_picture(32, 32, 4, 1), make_picture(16, 16, 8, 2) },
             { make_picture(16, 16, 4, 3), make_picture(32, 32, 32, 4), make_picture(256, 256, 32, 5) },
             { make_picture(48, 48, 8, 6) },
             { make_picture(256, 256, 32, 7) } };
}

// The picture each index shows and the size it was stored in; -1 for none.
struct expected_icon { int group, picture, size; };
const expected_icon expected_icons[] = { { 0, 0, 32 }, { 1, 1, 32 }, { 2, 0, 48 }, { 3, -1, 0 } };

int differences(HICON icon, const picture& p, int size)
{
    tolvar::gdi::icon_image image;
    if (!tolvar::gdi::icon_image_of(icon, image) || image.width != 32 || image.height != 32)
        return -1;
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int sx = x * size / 32, sy = y * size / 32;
            const size_t i = static_cast<size_t>(y) * 32 + x;
            wrong += (image.and_mask[i] != 0) != p.transparent_at(sx, sy) || image.xor_pixels[i] != p.colour_at(sx, sy);
        }
    return wrong;
}

// `order` gives the sample group at each index: NE files keep the table's order, PE files list
// named groups before numbered ones.
void expect_sample_icons(const std::string& path, const std::vector<int>& order, const char* context)
{
    const auto groups = sample_groups();
    EXPECT_EQ(extract_icon_host(instance, path.c_str(), count_index), 4u) << context;
    EXPECT_EQ(extract_icon_host(instance, path.c_str(), 0xFFFFFFFFu), 4u) << context;
    for (size_t index = 0; index < order.size(); ++index) {
        const expected_icon& e = expected_icons[order[index]];
        HICON icon = extract_icon_host(instance, path.c_str(), static_cast<UINT>(index));
        if (e.picture < 0) {
            EXPECT_EQ(icon, 0u) << context << " index " << index << ": only PNG";
            continue;
        }
        ASSERT_GT(icon, 1u) << context << " index " << index;
        EXPECT_EQ(differences(icon, groups[e.group][e.picture], e.size), 0) << context << " index " << index;
        DestroyIcon(icon);
    }
    EXPECT_EQ(extract_icon_host(instance, path.c_str(), 4), 0u) << context << ": past the last icon";
}

std::string write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(write_file(path, bytes)) << path;
    return path;
}

} // namespace

TEST(ExtractIcon, NeLibrary)
{
    const std::string dir = samples::scratch_dir("ne");
    const std::string path = write(dir, "icons.dll", ne_icon_library(sample_groups(), { "", "Named" }));
    expect_sample_icons(path, { 0, 1, 2, 3 }, "NE");

    std::vector<uint8_t> bytes = ne_icon_library(sample_groups(), { "", "Named" });
    memory_source source(bytes.data(), bytes.size());
    icon_file file(source);
    ASSERT_EQ(file.kind(), icon_file_kind::ne);
    int count = 0;
    std::vector<std::string> listed = samples::wrestool_groups(path, count);
    ASSERT_EQ(count, 4) << "wrestool -l";
    for (std::string& name : listed)   // wrestool shows NE names as stored; Windows compares them in upper case
        name = tolvar::resources::upper_ascii(name);
    const std::vector<std::string> ours_expected = { "1", "'NAMED'", "3", "4" };
    EXPECT_EQ(listed, ours_expected);
    auto names = file.group_names();
    ASSERT_EQ(names.size(), 4u);
    EXPECT_FALSE(names[1].is_number);
    EXPECT_EQ(names[1].text, "NAMED");
    EXPECT_EQ(names[2].number, 3);
}

TEST(ExtractIcon, PeLibraries32And64)
{
    for (bool pe64 : { false, true }) {
        const char* context = pe64 ? "PE32+" : "PE32";
        const std::string dir = samples::scratch_dir(pe64 ? "pe64" : "pe32");
        const std::string path = samples::make_pe(dir, "icons", pe64, sample_groups(), { "", "Named" });
        if (path.empty())
            GTEST_SKIP() << "windres or ld could not make a PE sample";
        expect_sample_icons(path, { 1, 0, 2, 3 }, context);
        int count = 0;
        std::vector<std::string> listed = samples::wrestool_groups(path, count);
        EXPECT_EQ(count, 4) << context << ": wrestool -l";
        // Both list named groups first, then numbers in order.
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat info;
        ::fstat(fd, &info);
        tolvar::resources::descriptor_source source(fd, static_cast<uint64_t>(info.st_size));
        icon_file file(source);
        EXPECT_EQ(file.kind(), icon_file_kind::pe) << context;
        std::vector<std::string> ours;
        for (auto& n : file.group_names())
            ours.push_back(n.is_number ? std::to_string(n.number) : "'" + n.text + "'");
        EXPECT_EQ(ours, listed) << context;
        ::close(fd);
    }
}

TEST(ExtractIcon, IcoFiles)
{
    const std::string dir = samples::scratch_dir("ico");
    const auto groups = sample_groups();
    const std::string path = write(dir, "two.ico", ico_file(groups[1]));
    EXPECT_EQ(extract_icon_host(instance, path.c_str(), count_index), 1u) << "an icon file holds one icon";
    HICON icon = extract_icon_host(instance, path.c_str(), 0);
    ASSERT_GT(icon, 1u);
    EXPECT_EQ(differences(icon, groups[1][1], 32), 0) << "the 32x32 image with the most colours";
    DestroyIcon(icon);
    EXPECT_EQ(extract_icon_host(instance, path.c_str(), 1), 0u);
    const std::string png = write(dir, "png.ico", ico_file(groups[3]));
    EXPECT_EQ(extract_icon_host(instance, png.c_str(), count_index), 1u);
    EXPECT_EQ(extract_icon_host(instance, png.c_str(), 0), 0u) << "only a PNG image";
    const std::string cursor = write(dir, "arrow.cur", ico_file({ make_picture(32, 32, 1, 1) }, true));
    EXPECT_EQ(extract_icon_host(instance, cursor.c_str(), 0), 1u) << "a cursor file is no icon file";
}

TEST(ExtractIcon, OutcomesForOtherFiles)
{
    const std::string dir = samples::scratch_dir("other");
    std::vector<uint8_t> dos_program(64, 0);
    dos_program[0] = 'M';
    dos_program[1] = 'Z';
    std::vector<uint8_t> bad_new_header = dos_program;
    bad_new_header[0x3C] = 0xF0;   // the new header lies past the end
    std::vector<uint8_t> ne = ne_icon_library(sample_groups());
    std::vector<uint8_t> ne_cut(ne.begin(), ne.begin() + 0x90);   // the resource table cut short
    std::vector<uint8_t> pe_no_resources(512, 0);
    pe_no_resources[0] = 'M';
    pe_no_resources[1] = 'Z';
    pe_no_resources[0x3C] = 0x40;
    std::memcpy(&pe_no_resources[0x40], "PE\0\0", 4);
    pe_no_resources[0x40 + 24] = 0x0B;
    pe_no_resources[0x40 + 25] = 0x01;

    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/socket", dir.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory(dir + "/sub");
    std::filesystem::create_symlink(dir + "/sub", dir + "/link_to_dir");
    std::filesystem::create_symlink(write(dir, "real.ico", ico_file({ make_picture(32, 32, 4, 1) })), dir + "/link.ico");

    struct { std::string path; HICON first, count; } cases[] = {
        /* 0 */ { write(dir, "readme.txt", { 'h', 'e', 'l', 'l', 'o', '\n' }), 1, 1 },
        /* 1 */ { write(dir, "empty.exe", {}), 1, 1 },
        /* 2 */ { write(dir, "tiny.exe", { 'M', 'Z', 0 }), 1, 1 },
        /* 3 */ { write(dir, "dos.exe", dos_program), 0, 0 },
        /* 4 */ { write(dir, "badnew.exe", bad_new_header), 0, 0 },
        /* 5 */ { write(dir, "cut.dll", ne_cut), 0, 0 },
        /* 6 */ { write(dir, "plain.dll", pe_no_resources), 0, 0 },
        /* 7 */ { write(dir, "zeros.ico", std::vector<uint8_t>(6, 0)), 1, 1 },
        /* 8 */ { dir + "/sub", 0, 0 },
        /* 9 */ { dir + "/link_to_dir", 0, 0 },
        /* 10 */ { dir + "/fifo", 1, 1 },
        /* 11 */ { dir + "/socket", 1, 1 },
        /* 12 */ { "/dev/null", 1, 1 },
        /* 13 */ { dir + "/missing.exe", 1, 1 },
        /* 14 */ { dir + "/link.ico", 2, 1 },   // 2: an icon
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        HICON first = extract_icon_host(instance, cases[i].path.c_str(), 0);
        if (cases[i].first == 2)
            EXPECT_GT(first, 1u) << "case " << i << " " << cases[i].path;
        else
            EXPECT_EQ(first, cases[i].first) << "case " << i << " " << cases[i].path;
        if (first > 1)
            DestroyIcon(first);
        EXPECT_EQ(extract_icon_host(instance, cases[i].path.c_str(), count_index), cases[i].count)
            << "case " << i << " " << cases[i].path;
    }
    ::close(sock);
}

// The status comes from the lookup; a regular file that became a FIFO before the open is
// still answered with 1 at once (a FIFO opened without O_NONBLOCK would wait for a writer).
TEST(ExtractIcon, FileReplacedByFifoAfterLookup)
{
    const std::string dir = samples::scratch_dir("race");
    const std::string path = write(dir, "was_text.txt", { 't', 'e', 'x', 't', '.', '\n' });
    struct stat looked_up;
    ASSERT_EQ(::lstat(path.c_str(), &looked_up), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(::rename((dir + "/fifo").c_str(), path.c_str()), 0);
    EXPECT_EQ(tolvar::shell::extract_icon_entry(instance, path.c_str(), looked_up, 0), 1u);
    EXPECT_EQ(tolvar::shell::extract_icon_entry(instance, path.c_str(), looked_up, count_index), 1u);
}

// Files found to be no icon file are answered from memory while their status is unchanged;
// any change that shows in the status (size, inode, times) has the file read again.
TEST(ExtractIcon, RememberedPlainFilesAreReadAgainWhenChanged)
{
    struct trust_everything {
        trust_everything() { tolvar::shell::forget_plain_files(); tolvar::shell::set_plain_file_trust_age(0); }
        ~trust_everything() { tolvar::shell::forget_plain_files(); tolvar::shell::set_plain_file_trust_age(2'100'000'000); }
    } guard;
    const std::string dir = samples::scratch_dir("remembered");
    const std::vector<uint8_t> icon = ico_file({ make_picture(32, 32, 4, 1) });
    const std::vector<uint8_t> text = { 'n', 'o', ' ', 'i', 'c', 'o', 'n', '\n' };

    struct { const char* name; void (*change)(const std::string& path, const std::vector<uint8_t>& icon); } cases[] = {
        /* 0 */ { "rewritten", [](const std::string& path, const std::vector<uint8_t>& icon) {
                     ASSERT_TRUE(write_file(path, icon)); } },
        /* 1 */ { "replaced", [](const std::string& path, const std::vector<uint8_t>& icon) {
                     ASSERT_TRUE(write_file(path + ".new", icon));
                     ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0); } },
        /* 2 */ { "grown", [](const std::string& path, const std::vector<uint8_t>& icon) {
                     // The same inode, the icon written over the text from its first byte.
                     const int fd = ::open(path.c_str(), O_WRONLY);
                     ASSERT_EQ(::pwrite(fd, icon.data(), icon.size(), 0), static_cast<ssize_t>(icon.size()));
                     ::close(fd); } },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string path = write(dir, cases[i].name, text);
        EXPECT_EQ(extract_icon_host(instance, path.c_str(), 0), 1u) << "case " << i;
        EXPECT_EQ(extract_icon_host(instance, path.c_str(), count_index), 1u) << "case " << i << ": remembered";
        cases[i].change(path, icon);
        HICON result = extract_icon_host(instance, path.c_str(), 0);
        EXPECT_GT(result, 1u) << "case " << i << " " << cases[i].name;
        DestroyIcon(result);
    }
}

// A file changed just now may change again within the same tick of its file system's clock,
// which its status would not show: it is read every time until it has aged.
TEST(ExtractIcon, FreshFilesAreNotRemembered)
{
    tolvar::shell::forget_plain_files();
    const std::string dir = samples::scratch_dir("fresh");
    std::vector<uint8_t> bytes = ico_file({ make_picture(32, 32, 4, 1) });
    bytes[2] = 'X';   // no icon file
    const std::string path = write(dir, "flip.ico", bytes);
    EXPECT_EQ(extract_icon_host(instance, path.c_str(), 0), 1u);
    // The same size and inode, one byte changed: perhaps the same times too.
    const int fd = ::open(path.c_str(), O_WRONLY);
    const uint8_t one = 1;
    ASSERT_EQ(::pwrite(fd, &one, 1, 2), 1);
    ::close(fd);
    HICON result = extract_icon_host(instance, path.c_str(), 0);
    EXPECT_GT(result, 1u);
    DestroyIcon(result);
}

// Every cut and many single-byte changes of the samples give 0, 1 or an icon, never a crash,
// and never more icons than the whole file has.
TEST(ExtractIcon, DamagedSamples)
{
    const std::vector<uint8_t> samples_bytes[] = { ne_icon_library(sample_groups(), { "", "Named" }),
                                                   ico_file(sample_groups()[1]) };
    for (const auto& bytes : samples_bytes) {
        for (size_t cut = 0; cut < bytes.size(); cut += 7) {
            memory_source source(bytes.data(), cut);
            icon_file file(source);
            EXPECT_LE(file.count(), 4u) << "cut " << cut;
            tolvar::resources::icon_image image;
            for (unsigned i = 0; i < file.count(); ++i)
                file.image(i, image);
        }
        for (size_t at = 0; at < std::min<size_t>(bytes.size(), 0x400); ++at) {
            std::vector<uint8_t> copy = bytes;
            copy[at] ^= 0xA5;
            memory_source source(copy.data(), copy.size());
            icon_file file(source);
            tolvar::resources::icon_image image;
            for (unsigned i = 0; i < file.count() && i < 8; ++i)
                file.image(i, image);
        }
    }
}

namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    put16(b, at, static_cast<uint16_t>(v));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// One resource type of a PE file whose tables share their parts: the type is listed `repeat`
// times in the type directory, every listing leads to one directory of `names` numbered
// entries (1, 2, ...), and all of those to one language directory and one piece of data.
struct shared_type {
    uint16_t type;
    unsigned repeat, names;
    std::vector<uint8_t> data;
};

// Each table is small, but walked as a tree it holds repeat * names resources of each type.
std::vector<uint8_t> shared_table_pe(const std::vector<shared_type>& types)
{
    unsigned listed = 0;
    for (const shared_type& t : types)
        listed += t.repeat;
    uint32_t size = 16 + 8 * listed;
    std::vector<uint32_t> names_at;
    for (const shared_type& t : types) {
        names_at.push_back(size);
        size += 16 + 8 * t.names + 24 + 16 + static_cast<uint32_t>(t.data.size());
    }
    constexpr size_t res = 0x200;
    std::vector<uint8_t> b(res + size, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, 0x40);
    std::memcpy(&b[0x40], "PE\0\0", 4);
    put16(b, 0x46, 1);        // one section
    put16(b, 0x54, 224);      // the optional header's size
    put16(b, 0x58, 0x10B);    // PE32
    put32(b, 0x58 + 92, 16);  // data directories
    put32(b, 0x58 + 96 + 16, 0x1000);
    put32(b, 0x58 + 96 + 20, size);
    const size_t section = 0x58 + 224;
    put32(b, section + 8, size);
    put32(b, section + 12, 0x1000);
    put32(b, section + 16, size);
    put32(b, section + 20, res);
    put16(b, res + 14, static_cast<uint16_t>(listed));
    size_t entry = res + 16;
    for (size_t k = 0; k < types.size(); ++k) {
        const shared_type& t = types[k];
        for (unsigned i = 0; i < t.repeat; ++i, entry += 8) {
            put32(b, entry, t.type);
            put32(b, entry + 4, 0x80000000u | names_at[k]);
        }
        const uint32_t names = names_at[k], language = names + 16 + 8 * t.names, data = language + 24;
        put16(b, res + names + 14, static_cast<uint16_t>(t.names));
        for (unsigned i = 0; i < t.names; ++i) {
            put32(b, res + names + 16 + 8 * i, i + 1);
            put32(b, res + names + 20 + 8 * i, 0x80000000u | language);
        }
        put16(b, res + language + 14, 1);
        put32(b, res + language + 16, 0x409);
        put32(b, res + language + 20, data);
        put32(b, res + data, 0x1000 + data + 16);
        put32(b, res + data + 4, static_cast<uint32_t>(t.data.size()));
        std::copy(t.data.begin(), t.data.end(), b.begin() + static_cast<std::ptrdiff_t>(res + data + 16));
    }
    return b;
}

} // namespace

// Tables that point many times at the same bytes: a file holds no more resources, and no more
// image bytes, than it has room for, so such files are read about as quickly as honest ones
// of their size, however their tables multiply.
TEST(ExtractIcon, SharedTablesDoNotMultiply)
{
    const std::vector<uint8_t> one_image = icon_dib(make_picture(32, 32, 4, 1));
    // A group directory of 65,535 entries naming icons 1 to 65,535.
    std::vector<uint8_t> big_group(6 + 14 * 65535, 0);
    put16(big_group, 2, 1);
    put16(big_group, 4, 65535);
    for (size_t i = 0; i < 65535; ++i) {
        big_group[6 + 14 * i] = 32;
        big_group[6 + 14 * i + 1] = 32;
        put32(big_group, 6 + 14 * i + 8, static_cast<uint32_t>(one_image.size()));
        put16(big_group, 6 + 14 * i + 12, static_cast<uint16_t>(i + 1));
    }
    // An .ico file of 65,535 entries that all name the same 4 MB.
    const uint32_t piece = 4 * 1024 * 1024, data = 6 + 16 * 65535;
    std::vector<uint8_t> ico(data + piece, 0);
    put16(ico, 2, 1);
    put16(ico, 4, 65535);
    for (size_t i = 0; i < 65535; ++i) {
        ico[6 + 16 * i] = 32;
        ico[6 + 16 * i + 1] = 32;
        put32(ico, 6 + 16 * i + 8, piece);
        put32(ico, 6 + 16 * i + 12, data);
    }
    std::copy(one_image.begin(), one_image.end(), ico.begin() + data);

    struct { const char* context; std::vector<uint8_t> bytes; unsigned most_icons; bool shows; } cases[] = {
        { "65,535 icon types of 65,535 icons", shared_table_pe({ { 3, 65535, 65535, one_image } }), 0, false },
        { "65,535 group types of 65,535 groups", shared_table_pe({ { 14, 65535, 65535, big_group } }), 65535, false },
        { "a group of 65,535 of 65,535 icons", shared_table_pe({ { 14, 1, 1, big_group }, { 3, 1, 65535, one_image } }), 1, true },
        { "an .ico file naming one piece 65,535 times", ico, 1, true },
    };
    for (const auto& c : cases) {
        memory_source source(c.bytes.data(), c.bytes.size());
        icon_file file(source);
        EXPECT_LE(file.count(), c.most_icons) << c.context;
        tolvar::resources::icon_image image;
        for (unsigned i = 0; i < file.count() && i < 4; ++i)
            EXPECT_EQ(file.image(i, image), c.shows) << c.context << " index " << i;
    }
}
