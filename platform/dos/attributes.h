// What DOS sees of a host entry: its attribute byte, packed date and time, and size.
//
// Read-only is the owner's write permission; hidden, system and archive live in the extended
// attribute user.DOSATTRIB in the hexadecimal text form ("0x22"). Names beginning with "."
// count as hidden unless user.DOSATTRIB holds a value (so clearing their hidden bit, which
// writes one, shows them).
#pragma once

#include <cstdint>
#include <string>

#include <sys/stat.h>

#include "dos/dos_error.h"

namespace tolvar::dos {

struct entry_facts {
    unsigned attrib = 0;     // FA_* bits, FA_LINK for a symbolic link
    uint16_t date = 0;       // DOS packed date, local time
    uint16_t time = 0;       // DOS packed time, local time
    int32_t size = 0;        // bytes, at most 2 GiB - 1
    bool directory = false;  // a directory, or a link to one
};

// Facts of the entry `host_path` whose lstat is `link_stat`; `name` is its host name.
entry_facts facts_of(const std::string& host_path, const std::string& name, const struct stat& link_stat);
// The same for the entry `name` of the directory open as `dir_fd`, which `host_path` names.
entry_facts facts_in(int dir_fd, const std::string& host_path, const std::string& name, const struct stat& link_stat);
failure read_facts(const std::string& host_path, const std::string& name, entry_facts& out);

// Sets the read-only, hidden, system and archive bits of an entry. FA_LINK is ignored;
// FA_DIREC, FA_LABEL and unknown bits are refused with access denied.
failure write_attributes(const std::string& host_path, const std::string& name, unsigned attrib);

// For tests: behave as on a file system without extended attributes.
void simulate_no_extended_attributes(bool on);

// DOS packed date and time of a host time (before 1980: 1 January 1980, 00:00:00).
void dos_date_time(int64_t seconds, uint16_t& date, uint16_t& time);

} // namespace tolvar::dos
