#include "shell/dos_paths.h"

#include "dos/drive_table.h"
#include "dos/resolve.h"

namespace tolvar::shell {

host_location host_path_of(std::string_view dos_path)
{
    std::string path(dos_path);
    // "c:" alone names the current directory of drive c, as "c:." does.
    if (path.size() == 2 && path[1] == ':')
        path += '.';
    dos::resolved_path resolved;
    dos::failure failure = dos::resolve_path(path.c_str(), dos::path_use::create, resolved);
    if (failure)
        return { failure.code == dos::dos_path_not_found ? dos::dos_path_not_found
                                                         : dos::dos_file_not_found, {} };
    return { 0, resolved.host };
}

std::optional<std::string> dos_path_of(const std::string& host_path)
{
    std::string dos;
    if (!dos::host_to_dos(host_path, dos))
        return std::nullopt;
    return dos;
}

std::string current_dos_directory()
{
    int drive = dos::current_drive();
    const dos::drive_info* info = dos::find_drive(drive);
    if (!info)
        return {};
    std::string path(1, static_cast<char>('a' + drive));
    path += ':';
    path += info->directory.empty() ? "\\" : info->directory;
    return path;
}

} // namespace tolvar::shell
