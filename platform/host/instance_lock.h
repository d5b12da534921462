// One copy of the program per Windows directory: the first copy holds an advisory lock on the
// Windows directory itself, and a second copy that finds it held is told so through its previous
// instance handle. The lock goes with the process, however it ends.
#pragma once

#include <string>

namespace tolvar::host {

enum class instance_lock_result { acquired, held_by_another, failed };

// Takes the lock for this process on the host directory behind the Windows directory.
instance_lock_result acquire_instance_lock(const std::string& windows_host_dir);
void release_instance_lock();

} // namespace tolvar::host
