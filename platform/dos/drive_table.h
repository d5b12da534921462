// The drive table: which host directory stands behind each DOS drive letter, its kind, and
// the current drive and per-drive current directories of DOS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar::dos {

// The values GetDriveType gives for a mapped drive.
enum class drive_kind : uint8_t { removable = 2, fixed = 3, remote = 4, cdrom = 5 };

struct drive_info {
    std::string host_root;    // absolute, without a trailing "/" (except "/" itself)
    drive_kind kind = drive_kind::fixed;
    std::string remote_name;  // for remote drives: the mount source, or the host path
    std::string directory;    // the drive's current directory: "\" or "\dir\sub" (8.3 names)
};

constexpr int drive_count = 26;

// Empties the table (no drive mapped, A: current).
void clear_drives();
// Maps `letter` (a to z, either case) onto an absolute host directory. A remote drive
// without a remote name takes the host path as its name. False for a bad letter or path.
bool add_drive(char letter, const std::string& host_root, drive_kind kind,
               const std::string& remote_name = {});

struct mount_point {
    std::string path;     // where it is mounted
    std::string fs_type;  // as mountinfo gives it ("ext4", "iso9660", "fuse.sshfs", ...)
    std::string source;   // the mount source
};
// The mount points listed in /proc/self/mountinfo text, in its order.
std::vector<mount_point> parse_mountinfo(std::string_view text);

// The default mapping: c: the given host directory, d: the home directory, z: the host's
// root, and the mounts under /media, /run/media and /mnt from the next free letter, each
// keeping the letter it was first given (remembered in state_dir/drives.ini). The kind of a
// mount comes from its file system type. `mountinfo` is the text to read mounts from; empty
// means /proc/self/mountinfo.
void add_default_drives(const std::string& c_host_dir, const std::string& home_dir,
                        const std::string& state_dir, std::string_view mountinfo = {});

// Drive numbers count from 0 for A:. Null when the drive is not mapped.
const drive_info* find_drive(int drive);
drive_info* find_drive_for_update(int drive);

int current_drive();
void set_current_drive(int drive);   // ignored for an unmapped drive

// The state at start: `drive` current, every drive's current directory its root.
void start_directories(int drive);

} // namespace tolvar::dos
