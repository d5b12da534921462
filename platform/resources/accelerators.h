// Accelerator tables: the compiled form (8-byte entries: flags, key, command, padding; the last
// entry has bit 0x80 in its flags) and the rule that matches a keyboard message against one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <windows.h>

namespace tolvar::resources {

struct accelerator {
    uint16_t flags = 0;   // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    uint16_t key = 0;     // a character code, or a virtual key with FVIRTKEY
    uint16_t command = 0;
};

// Reads a compiled table; false when it is empty or its last entry is not marked.
bool parse_accelerators(std::span<const uint8_t> data, std::vector<accelerator>& out);

struct key_states {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// The command for a message, or -1. Character entries (no FVIRTKEY) match WM_CHAR of their
// code, or WM_SYSCHAR when they ask for Alt; virtual-key entries match WM_KEYDOWN and
// WM_SYSKEYDOWN of their key when Shift, Ctrl and Alt are down exactly as they ask.
int match_accelerator(const std::vector<accelerator>& table, UINT message, WPARAM key, key_states states);

// The entries behind an accelerator handle, or null for a bad handle.
const std::vector<accelerator>* accelerator_table(HACCEL handle);

} // namespace tolvar::resources
