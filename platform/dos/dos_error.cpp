// _doserrno and the mapping from host errors to DOS error classes.
#include "dos/dos_error.h"

#include <cerrno>

#include <dos_runtime.h>

int _doserrno = 0;

namespace tolvar::dos {

failure dos_failure(int code)
{
    switch (code) {
    case dos_access_denied:
    case dos_current_directory:
        return { code, EACCES };
    case dos_not_same_device:
        return { code, EXDEV };
    case dos_invalid_handle:
        return { code, EBADF };
    default:
        return { code, ENOENT };
    }
}

failure from_host_errno(int host_errno, bool missing_means_path)
{
    switch (host_errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return dos_failure(missing_means_path ? dos_path_not_found : dos_file_not_found);
    case EACCES:
    case EPERM:
    case EEXIST:
    case ENOTEMPTY:
    case EISDIR:
    case EBUSY:
    case EINVAL:
        return dos_failure(dos_access_denied);
    case EXDEV:
        return dos_failure(dos_not_same_device);
    case EROFS:
        return { dos_write_protected, EROFS };
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return { dos_disk_full, host_errno };
    default:
        return { dos_general_failure, host_errno };
    }
}

int fail(failure f)
{
    _doserrno = f.code;
    errno = f.host_errno;
    return -1;
}

} // namespace tolvar::dos
