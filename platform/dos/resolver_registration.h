// Registers the DOS path resolver with the kernel, for profile names with a drive or directory.
#pragma once

namespace tolvar::dos {

void register_dos_path_resolver();

} // namespace tolvar::dos
