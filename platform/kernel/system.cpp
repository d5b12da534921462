// The kernel's start-up, the Windows and system directories, and the error mode.
#include <cstring>
#include <string>

#include <windows.h>

#include "kernel/kernel.h"

namespace tolvar::kernel {
namespace {

std::string windows_dos = "c:\\windows";
std::string windows_host;
dos_path_resolver resolver = nullptr;
UINT error_mode = 0;

// Copies a directory into the caller's buffer. Gives its length, or, when the buffer is too
// small, the size it needs (with the NUL) and leaves the buffer alone.
UINT copy_directory(const std::string& path, LPSTR buffer, UINT size)
{
    if (!buffer || path.size() + 1 > size)
        return static_cast<UINT>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<UINT>(path.size());
}

} // namespace

void startup(const std::string& windows_dos_path, const std::string& windows_host_path)
{
    set_windows_directory(windows_dos_path, windows_host_path);
    GetModuleHandle("KERNEL");
    GetCurrentTask();
}

void set_windows_directory(const std::string& dos_path, const std::string& host_path)
{
    windows_dos = dos_path;
    windows_host = host_path;
}

const std::string& windows_dos_path()
{
    return windows_dos;
}

const std::string& windows_host_path()
{
    return windows_host;
}

void set_dos_path_resolver(dos_path_resolver resolve)
{
    resolver = resolve;
}

dos_path_resolver current_dos_path_resolver()
{
    return resolver;
}

} // namespace tolvar::kernel

using namespace tolvar::kernel;

/* SetErrorMode: sets how critical errors are handled (SEM_FAILCRITICALERRORS: the call fails
 * instead of asking the user, which is all this stand-in ever does) and gives the previous mode. */
UINT WINAPI SetErrorMode(UINT fuErrorMode)
{
    UINT previous = error_mode;
    error_mode = fuErrorMode;
    return previous;
}

/* GetWindowsDirectory: the Windows directory as a DOS path, without a trailing backslash unless
 * it is a root. Gives its length; when the buffer is too small, the size needed, copying
 * nothing. */
UINT WINAPI GetWindowsDirectory(LPSTR lpszSysPath, UINT cbSysPath)
{
    return copy_directory(windows_dos, lpszSysPath, cbSysPath);
}

/* GetSystemDirectory: the "system" directory inside the Windows directory, as GetWindowsDirectory
 * gives its path. */
UINT WINAPI GetSystemDirectory(LPSTR lpszSysPath, UINT cbSysPath)
{
    std::string system = windows_dos;
    if (system.empty() || system.back() != '\\')
        system += '\\';
    system += "system";
    return copy_directory(system, lpszSysPath, cbSysPath);
}
