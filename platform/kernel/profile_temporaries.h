// The temporary files the profile writer makes beside a profile before renaming them over it:
// ".~" + the first 32 bytes of the file's name + "." + six letters or digits. Listings pass
// over them, and stale ones (left by a program that was killed while writing) are removed.
//
// A writer holds an exclusive flock on its temporary for as long as it exists, so a
// temporary nobody holds locked is stale: its writer is gone.
#pragma once

#include <string>
#include <string_view>

namespace tolvar::kernel {

bool is_profile_temporary(std::string_view host_name);

// Makes a new temporary in `directory` for the file named `file_name`, open for writing and
// locked; gives its descriptor and path, or -1 with errno.
int make_profile_temporary(const std::string& directory, std::string_view file_name, std::string& path);

// Removes the temporaries in `directory` that no writer holds. Gives how many were removed.
int remove_stale_profile_temporaries(const std::string& directory);

} // namespace tolvar::kernel
