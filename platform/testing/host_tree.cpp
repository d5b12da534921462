#include "host_tree.h"

#include <fstream>
#include <unistd.h>

#include "start/config.h"
#include "start/settings.h"
#include "kernel/kernel.h"
#include "kernel/profile_file.h"

namespace tolvar::testing {

namespace fs = std::filesystem;

host_tree::host_tree(const std::string& extra_config)
{
    static int serial = 0;
    root_ = fs::temp_directory_path() / ("tolvar-tree-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(root_);
    fs::create_directories(windows());
    fs::create_directories(root_ / "state");
    {
        std::ofstream ini(root_ / "host.ini");
        ini << "[drives]\nc=" << drive_c().string() << "\n\n[paths]\nwindows=c:\\windows\n" << extra_config;
    }
    start::host_config config;
    if (!start::load_config((root_ / "host.ini").string(), config, error_)) {
        if (error_.empty())
            error_ = "the host configuration was refused";
        return;
    }
    start::set_current_config(config);
    if (!start::start_kernel_and_drives(config, (root_ / "state").string()))
        error_ = "the drives could not be configured";
}

host_tree::~host_tree()
{
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void host_tree::write_windows_file(const std::string& name, const std::string& text) const
{
    std::ofstream(windows() / name, std::ios::binary | std::ios::trunc) << text;
    // The file changed behind the profile service, which trusts what it read for a moment
    // without looking at the disk: say so, as every change reported to the kernel does, so
    // that the next read (however soon) sees the new text.
    kernel::profile::note_file_change();
}

} // namespace tolvar::testing
