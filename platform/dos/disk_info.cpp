// Drives as the program asks about them: getdfree, GetDriveType, WNetGetConnection.
#include <cstring>
#include <string>

#include <sys/statvfs.h>

#include <dos_runtime.h>
#include <windows.h>

#include "dos/dos_error.h"
#include "dos/drive_table.h"
#include "dos/resolve.h"

using namespace tolvar::dos;

namespace {

// The figures of the file system that holds `host_path`.
bool free_space_of(const std::string& host_path, struct dfree* dtable)
{
    struct statvfs fs;
    if (statvfs(host_path.c_str(), &fs) != 0) {
        std::memset(dtable, 0, sizeof *dtable);
        dtable->df_sclus = 0xFFFF;
        return false;
    }
    uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    uint64_t total = uint64_t(fs.f_blocks) * unit;
    uint64_t avail = uint64_t(fs.f_bavail) * unit;
    uint64_t sector = unit < 512 ? unit : 512;
    uint64_t sectors_per_cluster = unit / sector;
    if (sectors_per_cluster == 0)
        sectors_per_cluster = 1;
    while (total / (sector * sectors_per_cluster) > 0xFFFFFFFFull)
        sectors_per_cluster *= 2;
    uint64_t cluster = sector * sectors_per_cluster;
    dtable->df_total = static_cast<unsigned>(total / cluster);
    dtable->df_avail = static_cast<unsigned>(avail / cluster);
    dtable->df_bsec = static_cast<unsigned>(sector);
    dtable->df_sclus = static_cast<unsigned>(sectors_per_cluster);
    return true;
}

} // namespace

// getdfree: free space of a drive (0 the current drive, 1 A:) in clusters of df_sclus
// sectors of df_bsec bytes, computed in 64 bits; where a count would not fit 32 bits the
// cluster is made larger. For an unmapped drive or a failure df_sclus is 0xFFFF.
void getdfree(unsigned char drive, struct dfree* dtable)
{
    if (!dtable)
        return;
    int index = drive == 0 ? current_drive() : drive - 1;
    const drive_info* info = find_drive(index);
    if (!info) {
        std::memset(dtable, 0, sizeof *dtable);
        dtable->df_sclus = 0xFFFF;
        fail(dos_failure(dos_invalid_drive));
        return;
    }
    if (!free_space_of(info->host_root, dtable))
        fail(dos_failure(dos_invalid_drive));
}

// dos_getdfree_path: getdfree of the file system that holds a directory, which need not be
// its drive's (a drive's tree can hold mounts of other file systems).
void dos_getdfree_path(const char* path, struct dfree* dtable)
{
    if (!dtable)
        return;
    resolved_path r;
    if (failure f = resolve_path(path, path_use::existing, r)) {
        std::memset(dtable, 0, sizeof *dtable);
        dtable->df_sclus = 0xFFFF;
        fail(f);
        return;
    }
    if (!free_space_of(r.host, dtable))
        fail(dos_failure(dos_invalid_drive));
}

// GetDriveType: DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_REMOTE or DRIVE_CDROM for a mapped
// drive (0 is A:), DRIVE_NO_ROOT_DIR (1) for an unmapped letter, 0 for a number that is no
// drive letter at all.
UINT WINAPI GetDriveType(int nDrive)
{
    if (nDrive < 0 || nDrive >= drive_count)
        return DRIVE_UNKNOWN;
    const drive_info* info = find_drive(nDrive);
    return info ? static_cast<UINT>(info->kind) : DRIVE_NO_ROOT_DIR;
}

// WNetGetConnection: the remote name behind a remote drive ("x:"). Gives WN_SUCCESS with
// the name and its size (with the NUL) in *cbRemoteName; WN_MORE_DATA with the size needed
// when the buffer is too small; WN_NOT_CONNECTED for a local drive; WN_BAD_LOCALNAME for a
// name that is no mapped drive; WN_BAD_POINTER for a missing pointer.
UINT WINAPI WNetGetConnection(LPSTR lpLocalName, LPSTR lpRemoteName, UINT FAR* cbRemoteName)
{
    if (!lpLocalName || !lpRemoteName || !cbRemoteName)
        return WN_BAD_POINTER;
    char letter = lpLocalName[0] | 0x20;
    if (letter < 'a' || letter > 'z' || lpLocalName[1] != ':' || lpLocalName[2] != 0)
        return WN_BAD_LOCALNAME;
    const drive_info* info = find_drive(letter - 'a');
    if (!info)
        return WN_BAD_LOCALNAME;
    if (info->kind != drive_kind::remote)
        return WN_NOT_CONNECTED;
    UINT needed = static_cast<UINT>(info->remote_name.size() + 1);
    if (*cbRemoteName < needed) {
        *cbRemoteName = needed;
        return WN_MORE_DATA;
    }
    std::memcpy(lpRemoteName, info->remote_name.c_str(), needed);
    *cbRemoteName = needed;
    return WN_SUCCESS;
}
