// DOS error codes beside the host's errno: every failing service sets both.
#pragma once

namespace tolvar::dos {

enum dos_code : int {
    dos_ok = 0,
    dos_file_not_found = 2,
    dos_path_not_found = 3,
    dos_access_denied = 5,
    dos_invalid_handle = 6,
    dos_invalid_drive = 15,
    dos_current_directory = 16,
    dos_not_same_device = 17,
    dos_no_more_files = 18,
    dos_write_protected = 19,
    dos_general_failure = 31,
    dos_disk_full = 39,
};

// A failure: the DOS code and the errno the caller sees.
struct failure {
    int code = dos_ok;
    int host_errno = 0;
    explicit operator bool() const { return code != dos_ok; }
};

inline failure no_failure() { return {}; }
failure dos_failure(int code);   // with the errno of its class (ENOENT, EACCES, EXDEV)

// A host errno from a call on an existing path: the DOS code of its class, errno kept as is
// unless the class is one of DOS's own (EEXIST and ENOTEMPTY become EACCES).
failure from_host_errno(int host_errno, bool missing_means_path = false);

// Sets _doserrno and errno; gives -1 for the callers that return it.
int fail(failure f);

} // namespace tolvar::dos
