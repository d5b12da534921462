// Windows programs through Wine, in a prefix of Tolvar's own under the XDG data directory:
// Tolvar's drives d: to y: are the prefix's drives of the same letters, Wine's c: stays the
// prefix's own (so Tolvar's Windows directory is never Wine's), and its z: stays the host's
// root, through which paths on Tolvar's other drives (a:, b:, c:, z:) are handed over.
#pragma once

#include <string>
#include <string_view>

#include "shell/launch.h"
#include "shell/program_kind.h"

namespace tolvar::shell {

// $XDG_DATA_HOME/tolvar/wine (or ~/.local/share/tolvar/wine).
std::string wine_prefix_path();

// A DOS path of Tolvar's as a Windows path Wine understands, with the items' long host names
// ("d:\qu~k7q2x.doc" as "D:\Quarterly report.document"). Empty, with `refusal` set, when the
// host names cannot be written as a Windows path.
std::string wine_path(std::string_view dos_path, std::string& refusal);

// The start of the Windows program at `dos_program` (of the Windows `kind`) with `parameters`.
start_plan plan_in_wine(std::string_view dos_program, program_kind kind, std::string_view parameters);

// Makes the prefix's drive links agree with Tolvar's drives: d: to y: for Tolvar's drives of
// those letters (a link of ours for a letter Tolvar no longer maps goes), z: the host's root.
// Gives 0 or the errno value of the first link that could not be made.
int link_wine_drives(const std::string& prefix);

} // namespace tolvar::shell
