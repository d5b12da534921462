// Real files with icons from Debian packages, fetched with apt-get download and unpacked with
// dpkg -x (never installed): nsis-common's .ico files and libwine's x86_64-windows programs
// and libraries. The counts and image lists must agree with icoutils; without the packages the
// cross-check is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include "gdi/icon.h"
#include "gdi/palette.h"
#include "resources/dib.h"
#include "resources/exe_icons.h"
#include "samples.h"
#include "shell/extract_icon_host.h"

namespace fs = std::filesystem;

namespace {

constexpr HINSTANCE instance = 0x6B01;

// The PE files the cross-check reads: every program, and every twentieth library in name
// order (the rest of libwine is removed after unpacking, to keep the cache small).
std::vector<fs::path> chosen_pe_files(const fs::path& folder)
{
    std::vector<fs::path> programs, libraries, chosen;
    for (auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            (e.path().extension() == ".exe" ? programs : libraries).push_back(e.path());
    std::sort(programs.begin(), programs.end());
    std::sort(libraries.begin(), libraries.end());
    chosen = programs;
    for (size_t i = 0; i < libraries.size(); i += 20)
        if (libraries[i].extension() == ".dll")
            chosen.push_back(libraries[i]);
    return chosen;
}

fs::path pe_folder(const fs::path& root)
{
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_directory() && e.path().filename() == "x86_64-windows")
            return e.path();
    return {};
}

void keep_only_chosen(const fs::path& root)
{
    const fs::path folder = pe_folder(root);
    std::vector<fs::path> chosen = folder.empty() ? std::vector<fs::path>{} : chosen_pe_files(folder);
    std::vector<fs::path> doomed;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && std::find(chosen.begin(), chosen.end(), e.path()) == chosen.end())
            doomed.push_back(e.path());
    for (const fs::path& p : doomed)
        fs::remove(p);
}

// The unpacked package, kept below the build directory between runs; empty when it cannot be had.
fs::path unpacked(const std::string& package)
{
    const fs::path cache = fs::path(TOLVAR_BUILD_DIR) / "debian-samples";
    const fs::path target = cache / package;
    if (fs::exists(target / ".done"))
        return target;
    fs::create_directories(cache);
    // Tests running side by side unpack one at a time: the first fetches, the others wait
    // and find it done.
    struct cache_lock {
        int fd;
        explicit cache_lock(const fs::path& path) : fd(::open(path.c_str(), O_RDWR | O_CREAT, 0644))
        {
            if (fd >= 0)
                ::flock(fd, LOCK_EX);
        }
        ~cache_lock()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } lock(cache / ".lock");
    if (fs::exists(target / ".done"))
        return target;
    std::error_code ignored;
    for (auto& e : fs::directory_iterator(cache, ignored))
        if (e.path().filename().string().rfind(package + "_", 0) == 0)
            fs::remove(e.path(), ignored);
    if (samples::run({ "apt-get", "download", "-qq", package }, nullptr, cache.string()) != 0)
        return {};
    for (auto& e : fs::directory_iterator(cache)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(package + "_", 0) == 0 && e.path().extension() == ".deb") {
            fs::remove_all(target);
            if (samples::run({ "dpkg", "-x", e.path().string(), target.string() }) != 0)
                return {};
            fs::remove(e.path());
            if (package == "libwine")
                keep_only_chosen(target);
            std::ofstream(target / ".done") << "unpacked\n";
            return target;
        }
    }
    return {};
}

struct opened {
    int fd;
    tolvar::resources::descriptor_source source;
    tolvar::resources::icon_file file;
    explicit opened(const fs::path& path)
        : fd(::open(path.c_str(), O_RDONLY)), source(fd, fs::file_size(path)), file(source) {}
    ~opened() { ::close(fd); }
};

} // namespace

TEST(RealFiles, NsisIconsAgreeWithIcotool)
{
    const fs::path root = unpacked("nsis-common");
    if (root.empty())
        GTEST_SKIP() << "nsis-common could not be fetched (apt-get download failed): cross-check skipped";
    const fs::path icons = root / "usr/share/nsis/Contrib/Graphics/Icons";
    ASSERT_TRUE(fs::is_directory(icons)) << icons;
    int checked = 0;
    for (auto& e : fs::directory_iterator(icons)) {
        if (e.path().extension() != ".ico")
            continue;
        std::string listing;
        ASSERT_EQ(samples::run({ "icotool", "-l", e.path().string() }, &listing), 0) << e.path();
        std::vector<std::string> theirs, ours;
        std::istringstream lines(listing);
        std::string line;
        while (std::getline(lines, line)) {
            auto field = [&](const char* key) {
                size_t at = line.find(key);
                return at == std::string::npos ? std::string() : line.substr(at + std::strlen(key), line.find(' ', at) - at - std::strlen(key));
            };
            theirs.push_back(field("--width=") + "x" + field("--height=") + "x" + field("--bit-depth="));
        }
        opened f(e.path());
        ASSERT_EQ(f.file.kind(), tolvar::resources::icon_file_kind::ico) << e.path();
        // The directory's bit counts may be 0; icotool, like the chooser, reads the image's own.
        std::ifstream in(e.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t i = 0; i < f.file.ico_entries().size(); ++i) {
            const auto& entry = f.file.ico_entries()[i];
            ASSERT_LE(uint64_t{entry.offset} + entry.bytes, bytes.size()) << e.path();
            std::span<const uint8_t> image(bytes.data() + entry.offset, entry.bytes);
            std::string size = std::to_string(entry.width) + "x" + std::to_string(entry.height);
            if (tolvar::resources::is_png(image))
                theirs[i] = theirs[i].substr(0, theirs[i].rfind('x'));   // PNG depths are not ours to read
            else
                size += "x" + std::to_string(tolvar::resources::dib_bits(image));
            ours.push_back(size);
        }
        EXPECT_EQ(ours, theirs) << e.path();
        EXPECT_EQ(tolvar::shell::extract_icon_host(instance, e.path().c_str(), 0xFFFF), 1u) << e.path();
        HICON icon = tolvar::shell::extract_icon_host(instance, e.path().c_str(), 0);
        EXPECT_GT(icon, 1u) << e.path();
        DestroyIcon(icon);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(RealFiles, WinePeFilesAgreeWithWrestool)
{
    const fs::path root = unpacked("libwine");
    if (root.empty())
        GTEST_SKIP() << "libwine could not be fetched (apt-get download failed): cross-check skipped";
    const fs::path folder = pe_folder(root);
    ASSERT_FALSE(folder.empty()) << "no x86_64-windows folder in libwine";
    int with_icons = 0;
    for (const fs::path& path : chosen_pe_files(folder)) {
        int count = 0;
        samples::wrestool_groups(path.string(), count);
        opened f(path);
        ASSERT_EQ(f.file.kind(), tolvar::resources::icon_file_kind::pe) << path;
        if (count < 0)
            count = 0;   // wrestool refuses a file with no resources at all
        EXPECT_EQ(static_cast<int>(tolvar::shell::extract_icon_host(instance, path.c_str(), 0xFFFF)), count) << path;
        if (count > 0) {
            ++with_icons;
            HICON icon = tolvar::shell::extract_icon_host(instance, path.c_str(), 0);
            EXPECT_GT(icon, 1u) << path;
            DestroyIcon(icon);
        } else {
            EXPECT_EQ(tolvar::shell::extract_icon_host(instance, path.c_str(), 0), 0u) << path;
        }
    }
    EXPECT_GT(with_icons, 5);
}

namespace {

// The bit depths of the 32 by 32 entries icotool lists for an .ico file.
std::vector<int> icotool_depths_32(const std::string& ico)
{
    std::vector<int> depths;
    std::string listing;
    if (samples::run({ "icotool", "-l", ico }, &listing) != 0)
        return depths;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        auto field = [&](const char* key) {
            size_t at = line.find(key);
            return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + std::strlen(key));
        };
        if (field("--width=") == 32 && field("--height=") == 32)
            depths.push_back(field("--bit-depth="));
    }
    return depths;
}

// The depth a display of `shown` bits takes from those: the most within it, else the fewest.
int expected_depth(const std::vector<int>& depths, int shown)
{
    int within = -1, beyond = -1;
    for (int d : depths) {
        if (d <= shown)
            within = std::max(within, d);
        else if (beyond < 0 || d < beyond)
            beyond = d;
    }
    return within >= 0 ? within : beyond;
}

// Checks the entry of icon 0 at each display depth against icotool's list; gives whether the
// choice differed between depths. ExtractIcon itself is run at each depth too: its icon has
// the pixels of the entry chosen.
bool check_depths(const fs::path& path, const std::string& ico, const std::string& context)
{
    const std::vector<int> depths = icotool_depths_32(ico);
    if (depths.empty())
        return false;
    struct {
        tolvar::gdi::colour_depth depth;
        int shown;
    } rows[] = {
        {tolvar::gdi::colour_depth::vga16, 4},
        {tolvar::gdi::colour_depth::palette256, 8},
        {tolvar::gdi::colour_depth::true_colour, 32},
    };
    std::vector<int> chosen;
    for (const auto& r : rows) {
        tolvar::gdi::set_display_depth(r.depth);
        opened f(path);
        tolvar::resources::icon_image image;
        EXPECT_TRUE(f.file.image(0, image, r.shown)) << context;
        EXPECT_EQ(image.source_bits, expected_depth(depths, r.shown)) << context << " at " << r.shown << " bits";
        chosen.push_back(image.source_bits);
        HICON icon = tolvar::shell::extract_icon_host(instance, path.c_str(), 0);
        tolvar::gdi::icon_image drawn;
        EXPECT_TRUE(tolvar::gdi::icon_image_of(icon, drawn)) << context;
        EXPECT_EQ(drawn.xor_pixels.size(), image.colour.size()) << context;
        size_t differ = 0;
        for (size_t i = 0; i < std::min(drawn.xor_pixels.size(), image.colour.size()); ++i)
            differ += (drawn.xor_pixels[i] & 0xFFFFFF) != (image.colour[i] & 0xFFFFFF) && !drawn.and_mask[i];
        EXPECT_EQ(differ, 0u) << context << " at " << r.shown << " bits: ExtractIcon's icon is that entry";
        DestroyIcon(icon);
    }
    tolvar::gdi::set_display_depth(tolvar::gdi::colour_depth::vga16);
    return chosen.front() != chosen.back();
}

} // namespace

// ExtractIcon takes the entry with the most colours the display shows: the 16-colour one on a
// VGA display, the 256-colour one on an SVGA display, the most colours in true colour.
TEST(RealFiles, EntryChosenAtEachDepthAgreesWithIcotool)
{
    int differing = 0, checked = 0;
    if (const fs::path root = unpacked("nsis-common"); !root.empty()) {
        for (auto& e : fs::directory_iterator(root / "usr/share/nsis/Contrib/Graphics/Icons"))
            if (e.path().extension() == ".ico") {
                differing += check_depths(e.path(), e.path().string(), e.path().string());
                ++checked;
            }
    }
    if (const fs::path root = unpacked("libwine"); !root.empty()) {
        const std::string dir = samples::scratch_dir("depths");
        for (const fs::path& path : chosen_pe_files(pe_folder(root))) {
            int count = 0;
            std::vector<std::string> groups = samples::wrestool_groups(path.string(), count);
            if (groups.empty())
                continue;
            std::string name = groups.front();
            if (name.size() > 1 && name.front() == '\'')
                name = name.substr(1, name.size() - 2);
            const std::string ico = dir + "/" + path.filename().string() + ".ico";
            if (samples::run({ "wrestool", "-x", "--type=14", "--name=" + name, "-o", ico, path.string() }) != 0)
                continue;
            differing += check_depths(path, ico, path.string() + " group " + name);
            ++checked;
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "neither nsis-common nor libwine could be fetched: cross-check skipped";
    EXPECT_GT(differing, 3) << "files whose entry depends on the depth";
}
