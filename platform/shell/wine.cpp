#include "shell/wine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "dos/drive_table.h"
#include "dos/resolve.h"
#include "host/process.h"
#include "shell/command_line.h"

namespace tolvar::shell {
namespace {

constexpr int drive_d = 3;
constexpr int drive_y = 24;

bool own_letter(int drive)
{
    return drive >= drive_d && drive <= drive_y;
}

std::string data_home()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

// Why a host name cannot stand in a Windows path, or "" when it can.
std::string unusable_in_windows(std::string_view name)
{
    for (unsigned char c : name) {
        if (c < 0x20)
            return "holds control characters";
        if (std::string_view("\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return std::string("holds \"") + static_cast<char>(c) + "\", which Windows names cannot hold";
    }
    return {};
}

// Points `link` at `target`, replacing a link that points elsewhere.
int make_link(const std::string& link, const std::string& target)
{
    char current[4096];
    ssize_t length = readlink(link.c_str(), current, sizeof current);
    if (length >= 0 && std::string_view(current, static_cast<size_t>(length)) == target)
        return 0;
    struct stat info;
    if (length < 0 && lstat(link.c_str(), &info) == 0)
        return EEXIST;   // not a link: something of the user's, left as it is
    std::string temporary = link + ".new" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0)
        return errno;
    if (rename(temporary.c_str(), link.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        return error;
    }
    return 0;
}

bool wine_lacks_its_32_bit_half(const std::string& wine)
{
    // Debian's wine runs the 64-bit loader alone when the i386 package is missing, and that
    // one starts no 32-bit or 16-bit program.
    std::error_code error;
    std::string real = std::filesystem::canonical(wine, error).string();
    if (error || real.rfind("/usr/bin/", 0) != 0)
        return false;
    return access("/usr/lib/wine/wine64", X_OK) == 0 && access("/usr/lib/wine/wine", X_OK) != 0;
}

} // namespace

std::string wine_prefix_path()
{
    return data_home() + "/tolvar/wine";
}

std::string wine_path(std::string_view dos_path, std::string& refusal)
{
    refusal.clear();
    std::string path(dos_path);
    dos::resolved_path resolved;
    const dos::drive_info* drive = nullptr;
    if (dos::resolve_path(path.c_str(), dos::path_use::create, resolved) ||
        !(drive = dos::find_drive(resolved.drive))) {
        refusal = "the path cannot be found";
        return {};
    }
    std::string host = resolved.host;
    std::string result;
    std::string relative;
    if (own_letter(resolved.drive) && host.compare(0, drive->host_root.size(), drive->host_root) == 0) {
        result = std::string(1, static_cast<char>('A' + resolved.drive)) + ":";
        relative = host.substr(drive->host_root == "/" ? 0 : drive->host_root.size());
    } else {
        // Wine's z: is the host's root.
        result = "Z:";
        relative = host;
    }
    if (relative.empty())
        relative = "/";
    size_t at = 0;
    while (at < relative.size()) {
        size_t end = relative.find('/', at + 1);
        if (end == std::string::npos)
            end = relative.size();
        std::string_view name = std::string_view(relative).substr(at + 1, end - at - 1);
        if (std::string why = unusable_in_windows(name); !why.empty()) {
            refusal = "the host name \"" + std::string(name) + "\" " + why;
            return {};
        }
        result += '\\';
        result += name;
        at = end;
    }
    return result;
}

int link_wine_drives(const std::string& prefix)
{
    std::string devices = prefix + "/dosdevices";
    std::error_code error;
    std::filesystem::create_directories(devices, error);
    if (error)
        return error.value();
    // A new prefix gets Wine's own c: ready, so that Wine fills it when it first runs.
    std::filesystem::create_directories(prefix + "/drive_c", error);
    struct stat info;
    if (lstat((devices + "/c:").c_str(), &info) != 0)
        if (int failed = make_link(devices + "/c:", "../drive_c"))
            return failed;
    if (int failed = make_link(devices + "/z:", "/"))
        return failed;
    for (int drive = drive_d; drive <= drive_y; ++drive) {
        std::string link = devices + "/" + static_cast<char>('a' + drive) + ":";
        if (const dos::drive_info* mapped = dos::find_drive(drive)) {
            if (int failed = make_link(link, mapped->host_root))
                return failed;
        } else if (lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            unlink(link.c_str());
        }
    }
    return 0;
}

start_plan plan_in_wine(std::string_view dos_program, program_kind kind, std::string_view parameters)
{
    std::string wine = host::find_program("wine");
    if (wine.empty())
        return refused_start("Windows programs run through Wine, which is not installed (Debian's "
                             "package wine, with wine32 from the i386 architecture for 16-bit and "
                             "32-bit programs)");
    if (kind != program_kind::windows_64 && wine_lacks_its_32_bit_half(wine))
        return refused_start(std::string(kind == program_kind::windows_16 ? "16-bit" : "32-bit") +
                             " Windows programs need Debian's wine32 package from the i386 "
                             "architecture (dpkg --add-architecture i386, then apt-get install "
                             "wine32:i386)");
    std::string program(dos_program);
    dos::resolved_path resolved;
    if (dos::resolve_path(program.c_str(), dos::path_use::existing, resolved))
        return refused_start("cannot find " + program);

    start_plan plan;
    plan.result = started_program;
    plan.program = wine;
    plan.argv = { "wine", resolved.host };
    for (std::string& word : split_words(parameters)) {
        if (begins_with_drive(word) && dos::find_drive((word[0] | 0x20) - 'a')) {
            std::string refusal;
            std::string translated = wine_path(word, refusal);
            if (translated.empty())
                return refused_start("cannot start " + program + " through Wine with " + word + ": " +
                                     refusal);
            word = translated;
        }
        plan.argv.push_back(std::move(word));
    }
    std::string prefix = wine_prefix_path();
    // Wine's .NET and HTML runtimes are left out: Wine would otherwise offer to download them
    // when it makes the prefix, and the machine may have no network.
    std::string overrides = "WINEDLLOVERRIDES=mscoree,mshtml=";
    if (const char* given = std::getenv("WINEDLLOVERRIDES"); given && *given)
        overrides += std::string(";") + given;
    plan.environment = { "WINEPREFIX=" + prefix, overrides };
    plan.prepare = [prefix] { return link_wine_drives(prefix); };
    return plan;
}

} // namespace tolvar::shell
