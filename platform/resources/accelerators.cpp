// LoadAccelerators and the matching rule of TranslateAccelerator.
#include "resources/accelerators.h"

#include <map>

#include "resources/handles.h"
#include "resources/registry.h"

namespace tolvar::resources {

namespace {

struct loaded_table {
    const res_entry* entry;
    std::vector<accelerator> entries;
};

handle_table<loaded_table>& tables()
{
    static handle_table<loaded_table> table(handle_kind::accelerators);
    return table;
}

// Loading a table again gives the same handle, as Windows shares a loaded resource.
std::map<const res_entry*, HACCEL>& loaded()
{
    static std::map<const res_entry*, HACCEL> table;
    return table;
}

} // namespace

bool parse_accelerators(std::span<const uint8_t> data, std::vector<accelerator>& out)
{
    out.clear();
    for (size_t at = 0; at + 8 <= data.size(); at += 8) {
        accelerator a;
        a.flags = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
        a.key = static_cast<uint16_t>(data[at + 2] | (data[at + 3] << 8));
        a.command = static_cast<uint16_t>(data[at + 4] | (data[at + 5] << 8));
        const bool last = (a.flags & 0x80) != 0;
        a.flags &= 0x7F;
        out.push_back(a);
        if (last)
            return true;
    }
    out.clear();
    return false;
}

int match_accelerator(const std::vector<accelerator>& table, UINT message, WPARAM key, key_states states)
{
    const bool character = message == WM_CHAR || message == WM_SYSCHAR;
    const bool keydown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (!character && !keydown)
        return -1;
    for (const accelerator& a : table) {
        if (a.flags & FVIRTKEY) {
            if (!keydown || a.key != key)
                continue;
            if (states.shift != ((a.flags & FSHIFT) != 0) || states.control != ((a.flags & FCONTROL) != 0) ||
                states.alt != ((a.flags & FALT) != 0))
                continue;
            return a.command;
        }
        if (!character || a.key != (key & 0xFFFF))
            continue;
        // Alt turns a typed character into WM_SYSCHAR; only entries that ask for Alt take it.
        if ((message == WM_SYSCHAR) != ((a.flags & FALT) != 0))
            continue;
        return a.command;
    }
    return -1;
}

const std::vector<accelerator>* accelerator_table(HACCEL handle)
{
    loaded_table* table = tables().find(handle);
    return table ? &table->entries : nullptr;
}

} // namespace tolvar::resources

using namespace tolvar::resources;

/* LoadAccelerators: the instance's accelerator table of that name. Returns its handle (the same
 * one each time), or 0 when there is no such table or it is damaged. */
HACCEL WINAPI LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName)
{
    if (!lpTableName)
        return 0;
    const res_entry* entry = find_entry(hInstance, resource_id::from_number(9), id_from_param(lpTableName));
    if (!entry)
        return 0;
    auto known = loaded().find(entry);
    if (known != loaded().end())
        return known->second;
    loaded_table table{ entry, {} };
    if (!parse_accelerators(entry->data, table.entries))
        return 0;
    HACCEL handle = tables().add(std::move(table));
    if (handle)
        loaded().emplace(entry, handle);
    return handle;
}
