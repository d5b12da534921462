// FindResource, LoadResource, LockResource, FreeResource, SizeofResource and LoadString.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "resources/handles.h"
#include "resources/registry.h"

namespace tolvar::resources {

namespace {

struct found_resource {
    const res_entry* entry;
};

// A loaded resource is a writable copy, as Windows hands out; loading it again while it is
// loaded gives the same handle and counts one more FreeResource needed.
struct loaded_resource {
    const res_entry* entry;
    std::vector<uint8_t> bytes;
    unsigned loads = 1;
};

handle_table<found_resource>& found_table()
{
    static handle_table<found_resource> table(handle_kind::found);
    return table;
}

handle_table<loaded_resource>& loaded_table()
{
    static handle_table<loaded_resource> table(handle_kind::loaded);
    return table;
}

// One handle per resource, so FindResource gives the same handle every time.
std::map<const res_entry*, HRSRC>& found_handles()
{
    static std::map<const res_entry*, HRSRC> table;
    return table;
}

std::map<const res_entry*, HGLOBAL>& loaded_handles()
{
    static std::map<const res_entry*, HGLOBAL> table;
    return table;
}

} // namespace

} // namespace tolvar::resources

using namespace tolvar::resources;

/* FindResource: the resource of the given type and name among the instance's resources.
 * Returns its handle, or 0 when there is none (or the instance has no resources). */
HRSRC WINAPI FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType)
{
    if (!lpName || !lpType)
        return 0;
    const res_entry* entry = find_entry(hInstance, id_from_param(lpType), id_from_param(lpName));
    if (!entry)
        return 0;
    auto& handles = found_handles();
    auto known = handles.find(entry);
    if (known != handles.end())
        return known->second;
    HRSRC handle = found_table().add({ entry });
    if (handle)
        handles.emplace(entry, handle);
    return handle;
}

/* LoadResource: loads a found resource into memory. Returns the handle of the loaded data,
 * or 0 for a bad resource handle. */
HGLOBAL WINAPI LoadResource(HINSTANCE hInstance, HRSRC hResInfo)
{
    found_resource* found = found_table().find(hResInfo);
    if (!found)
        return 0;
    auto& handles = loaded_handles();
    auto known = handles.find(found->entry);
    if (known != handles.end()) {
        if (loaded_resource* loaded = loaded_table().find(known->second)) {
            ++loaded->loads;
            return known->second;
        }
    }
    loaded_resource loaded{ found->entry,
                            std::vector<uint8_t>(found->entry->data.begin(), found->entry->data.end()) };
    HGLOBAL handle = loaded_table().add(std::move(loaded));
    if (handle)
        handles[found->entry] = handle;
    return handle;
}

/* LockResource: the address of a loaded resource's bytes, or NULL for a bad handle. The
 * address stays valid until the last FreeResource. */
void FAR* WINAPI LockResource(HGLOBAL hResData)
{
    loaded_resource* loaded = loaded_table().find(hResData);
    if (!loaded)
        return nullptr;
    // An empty resource still gets an address, distinct from failure.
    static uint8_t empty;
    return loaded->bytes.empty() ? &empty : loaded->bytes.data();
}

/* UnlockResource: loaded resources do not move, so there is nothing to undo. Returns FALSE,
 * as GlobalUnlock does once a block is no longer locked. */
BOOL WINAPI UnlockResource(HGLOBAL hResData) { return FALSE; }

/* FreeResource: gives up one load; the memory goes with the last one. Returns FALSE when the
 * resource was freed (or the handle was bad), TRUE while other loads remain, as Windows does. */
BOOL WINAPI FreeResource(HGLOBAL hResData)
{
    loaded_resource* loaded = loaded_table().find(hResData);
    if (!loaded)
        return FALSE;
    if (--loaded->loads > 0)
        return TRUE;
    loaded_handles().erase(loaded->entry);
    loaded_table().remove(hResData);
    return FALSE;
}

/* SizeofResource: the size in bytes of a found resource, or 0 for a bad handle. */
DWORD WINAPI SizeofResource(HINSTANCE hInstance, HRSRC hResInfo)
{
    found_resource* found = found_table().find(hResInfo);
    return found ? static_cast<DWORD>(found->entry->data.size()) : 0;
}

/* LoadString: copies string uID of the instance's string table into the buffer, cut to
 * nBufferMax - 1 characters and ended with a NUL. Returns the characters copied, 0 when the
 * string does not exist or the buffer has no room. */
int WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax)
{
    if (!lpBuffer || nBufferMax <= 0)
        return 0;
    lpBuffer[0] = '\0';
    if (uID > 0xFFFF)
        return 0;
    // Strings live in blocks of 16, block n + 1 holding ids 16n to 16n + 15; each is a
    // 16-bit length and that many UTF-16 units.
    const res_entry* block = find_entry(hInstance, resource_id::from_number(6),
                                        resource_id::from_number(static_cast<uint16_t>(uID / 16 + 1)));
    if (!block)
        return 0;
    std::span<const uint8_t> d = block->data;
    size_t at = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (at + 2 > d.size())
            return 0;
        size_t length = static_cast<size_t>(d[at] | (d[at + 1] << 8));
        at += 2;
        if (length > (d.size() - at) / 2)
            return 0;
        if (i == uID % 16) {
            size_t count = std::min(length, static_cast<size_t>(nBufferMax - 1));
            for (size_t c = 0; c < count; ++c) {
                unsigned unit = d[at + 2 * c] | (d[at + 2 * c + 1] << 8);
                lpBuffer[c] = unit < 0x100 ? static_cast<char>(unit) : '?';
            }
            lpBuffer[count] = '\0';
            return static_cast<int>(count);
        }
        at += 2 * length;
    }
    return 0;
}
