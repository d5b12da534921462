// Profile files on fuzzed contents: reads, key lists, numbers and writes in a temporary Windows
// directory. A write that succeeds must read back as written; one that fails must leave the
// file as it was.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>

#include "kernel/kernel.h"
#include "kernel/profile_file.h"

namespace {

namespace fs = std::filesystem;

// Made before the removal below is registered, so it is still there when the removal runs (a
// function's own static made in the same breath would be destroyed first).
std::string windows_root;

void remove_windows_directory() { fs::remove_all(windows_root); }

const fs::path& windows_directory()
{
    static const fs::path dir = [] {
        char pattern[] = "/tmp/tolvar-fuzz-profile-XXXXXX";
        fs::path made = mkdtemp(pattern);
        tolvar::kernel::set_windows_directory("c:\\windows", made.string());
        windows_root = made.string();
        std::atexit(remove_windows_directory);
        return made;
    }();
    return dir;
}

std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A short name: often one of a few that the file is likely to hold, so reads and writes meet.
std::string pick_name(FuzzedDataProvider& data)
{
    static const char* const common[] = {"a", "A", "options", "Key", " key ", "x"};
    if (data.ConsumeBool())
        return common[data.ConsumeIntegralInRange<size_t>(0, std::size(common) - 1)];
    return data.ConsumeRandomLengthString(16).c_str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const fs::path file = windows_directory() / "fuzz.ini";
    int operations = data.ConsumeIntegralInRange(1, 8);
    std::string contents = data.ConsumeRandomLengthString(size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << contents;
    }
    tolvar::kernel::profile::forget_profiles();

    char buffer[300];
    for (int i = 0; i < operations && data.remaining_bytes() > 0; ++i) {
        std::string section = pick_name(data);
        std::string key = pick_name(data);
        int buffer_size = data.ConsumeIntegralInRange(0, int(sizeof buffer));
        switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0:
            GetPrivateProfileString(section.c_str(), key.c_str(), "default", buffer, buffer_size, "fuzz.ini");
            break;
        case 1: {
            int n = GetPrivateProfileString(section.c_str(), nullptr, nullptr, buffer, buffer_size, "fuzz.ini");
            if (buffer_size > 0 && (n < 0 || n >= buffer_size))
                std::abort();
            break;
        }
        case 2:
            GetPrivateProfileInt(section.c_str(), key.c_str(), 7, "fuzz.ini");
            break;
        case 3: {
            std::string value = data.ConsumeRandomLengthString(64).c_str();
            std::string before = file_text(file);
            if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), "fuzz.ini")) {
                if (file_text(file) != before)
                    std::abort();
                break;
            }
            // Blanks at the ends and quotes around the value survive: the writer quotes them.
            GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer, "fuzz.ini");
            if (value != buffer)
                std::abort();
            break;
        }
        case 4: {
            bool whole_section = data.ConsumeBool();
            if (!WritePrivateProfileString(section.c_str(), whole_section ? nullptr : key.c_str(), nullptr, "fuzz.ini"))
                break;
            GetPrivateProfileString(section.c_str(), key.c_str(), "gone", buffer, sizeof buffer, "fuzz.ini");
            if (std::strcmp(buffer, "gone") != 0)
                std::abort();
            break;
        }
        }
    }
    return 0;
}
