// DOS programs in DOSBox, on Tolvar's own drives: a configuration of ours mounts every drive at
// its letter with its kind (z:, which DOSBox keeps for itself, at the first free letter), and
// the program runs in its own directory and ends DOSBox when it ends. DOSBox makes 8.3 names of
// its own for long host names; paths handed to it are given in those names, or the start is
// refused when that name cannot be known for certain.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/launch.h"

namespace tolvar::shell {

// The letter ('A' to 'Y') at which DOSBox sees Tolvar's drive `drive` (0 is a:), or 0 when
// the drive is not mapped or no letter is left for it.
char dosbox_letter(int drive);

// The name DOSBox knows the entry `host_name` of the host directory `host_directory` by, or
// why it cannot be told for certain (then `name` is empty).
struct dosbox_name {
    std::string name;
    std::string refusal;
};
dosbox_name dosbox_name_of(const std::string& host_directory, const std::string& host_name);

// A DOS path of Tolvar's ("d:\games\qu~k7q2x\x.com") as DOSBox names the same item
// ("D:\GAMES\QUARTE~1\X.COM"); the last component need not exist. Empty, with `refusal` set,
// when it cannot be given.
std::string dosbox_path(std::string_view dos_path, std::string& refusal);

// Where our configuration lives ($XDG_STATE_HOME/tolvar/dosbox.conf), and its text for the
// drives of this run. A drive whose host path could not be written into the configuration
// safely is left out, and named in `left_out`.
std::string dosbox_configuration_path();
std::string dosbox_configuration(std::vector<std::string>* left_out = nullptr);

// The start of the DOS program at `dos_program` (a .com, .exe or .bat) with `parameters`, in
// DOSBox; the program's directory is made current there.
start_plan plan_in_dosbox(std::string_view dos_program, std::string_view parameters);

// A DOS prompt in DOSBox, in `dos_directory` (empty: the current directory).
start_plan plan_dosbox_prompt(std::string_view dos_directory);

} // namespace tolvar::shell
