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
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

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
