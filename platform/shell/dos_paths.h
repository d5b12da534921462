// What the shell services need from the DOS services: DOS paths as host paths and back, and
// the current directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvar::shell {

struct host_location {
    int error = 0;        // 0, or the DOS error: 2 file not found, 3 path not found
    std::string host;     // the host path, when error is 0
};

// The host path a DOS path names (the last component need not exist), relative to the current
// drive and directory as DOS resolves it.
host_location host_path_of(std::string_view dos_path);

// The DOS path, with short names, of a host file; nothing when it lies outside every drive.
std::optional<std::string> dos_path_of(const std::string& host_path);

// The current drive's current directory, as a DOS path ("c:\windows").
std::string current_dos_directory();

} // namespace tolvar::shell
