// The kernel resolves profile names such as "d:\app\app.ini" through the DOS services.
#include "dos/resolver_registration.h"

#include "dos/resolve.h"
#include "kernel/kernel.h"

namespace tolvar::dos {

namespace {

bool resolve_profile_name(const char* dos_path, std::string& host_path)
{
    return dos_to_host(dos_path, host_path);
}

} // namespace

void register_dos_path_resolver()
{
    if (kernel::current_dos_path_resolver() != &resolve_profile_name)
        kernel::set_dos_path_resolver(&resolve_profile_name);
}

} // namespace tolvar::dos
