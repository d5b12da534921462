// Handing the run's settings down. The modules below the start of a run never read its
// options or its host configuration: they are given plain records of what they follow (the
// date the DOS services report, whether programs really start, the [programs] table, the
// Windows directory and the drive table), and they are connected to each other here.
#pragma once

#include <string>

#include "dos/drive_config.h"

namespace tolvar::start {

struct options;
struct host_config;

// The date getdate reports and --no-exec.
void hand_down_options(const options& given);
// The [programs] table.
void hand_down_programs(const host_config& config);

// The drive table's settings as the configuration gives them.
dos::drive_settings drive_settings_of(const host_config& config);

// The kernel's Windows directory and the drive table, from `config`; `state_dir` keeps the
// mount letters. False when a configured drive could not be added.
bool start_kernel_and_drives(const host_config& config, const std::string& state_dir);

// The connections between modules that do not know each other: changes other programs make
// on disk reach the program through USER's message loop, and a restart tells the next start
// where the input script goes on. Doing it again changes nothing.
void connect_modules();

} // namespace tolvar::start
