// One copy of the program per Windows directory: the first copy holds an advisory lock on the
// Windows directory itself, and a second copy that finds it held is told so through its previous
// instance handle. The lock goes with the process, however it ends.
//
// The copy that holds the lock also takes requests from later copies for the same directory
// ("raise": bring its window to the front), as single datagrams on a local socket named after
// the directory's device and inode; only requests from processes of the same user are taken.
#pragma once

#include <string>
#include <vector>

namespace tolvar::host {

enum class instance_lock_result { acquired, held_by_another, failed };

// Takes the lock for this process on the host directory behind the Windows directory, and
// with it the socket on which requests arrive.
instance_lock_result acquire_instance_lock(const std::string& windows_host_dir);
void release_instance_lock();

// The descriptor that becomes readable when requests are waiting; -1 without the lock or the
// socket.
int instance_request_descriptor();
// Every request waiting, oldest first (each at most 64 bytes; longer ones are cut).
std::vector<std::string> take_instance_requests();
// Sends a request to the copy that holds the lock of the directory. False when none takes
// requests there.
bool send_instance_request(const std::string& windows_host_dir, const std::string& request);

} // namespace tolvar::host
