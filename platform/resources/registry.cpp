// Registered resource sets and instance bindings.
#include "resources/registry.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

namespace tolvar::resources {

namespace {

// Keeps resource sets by name and records which instance reads from which set. Registration only
// stores a view of the bytes; the first bind_instance call for a set parses them into entries, and
// later binds reuse that result. Lookups go from the instance to its bound set and then scan the
// entries in file order, so an instance must be bound before find_entry or resource_bytes can
// return anything.
struct compiled_set {
    std::span<const uint8_t> image;
    bool parsed = false;
    bool damaged = false;
    std::string error;
    std::vector<res_entry> entries;
};

// Function-local statics: the generated registration code runs during static initialisation,
// in no particular order with respect to this file.
std::map<std::string, std::unique_ptr<compiled_set>>& sets()
{
    // Nothing is erased from this table, so the raw pointers held in bindings() and those
    // find_entry returns stay good.
    static std::map<std::string, std::unique_ptr<compiled_set>> table;
    return table;
}

std::map<HINSTANCE, compiled_set*>& bindings()
{
    static std::map<HINSTANCE, compiled_set*> table;
    return table;
}

} // namespace

bool register_compiled_set(const char* name, const unsigned char* data, std::size_t size)
{
    auto& table = sets();
    if (table.count(name))
        return false;
    auto set = std::make_unique<compiled_set>();
    // Only the view is kept, so the caller's bytes must outlive the table.
    set->image = std::span<const uint8_t>(data, size);
    table.emplace(name, std::move(set));
    return true;
}

bool bind_instance(HINSTANCE instance, const char* set_name, std::string* error)
{
    auto found = sets().find(set_name ? set_name : "");
    if (found == sets().end()) {
        if (error)
            *error = std::string("no compiled resources named ") + (set_name ? set_name : "(null)");
        return false;
    }
    compiled_set& set = *found->second;
    if (!set.parsed) {
        // Set before the outcome is known, so a damaged set is parsed once and later binds report
        // the stored error.
        set.parsed = true;
        set.damaged = !parse_res(set.image, set.entries, set.error);
    }
    if (set.damaged) {
        if (error)
            *error = std::string("damaged compiled resources ") + set_name + ": " + set.error;
        return false;
    }
    // Failures return earlier, so a bind that fails leaves the instance's former set in place.
    bindings()[instance] = &set;
    return true;
}

void unbind_instance(HINSTANCE instance) { bindings().erase(instance); }

std::span<const uint8_t> compiled_set_bytes(const char* name)
{
    auto found = sets().find(name);
    return found == sets().end() ? std::span<const uint8_t>{} : found->second->image;
}

resource_id id_from_param(LPCSTR param)
{
    if (IS_INTRESOURCE(param))
        return resource_id::from_number(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(param)));
    // "#32" becomes the number 32, while "#12a" stops at the a and "#70000" exceeds 0xFFFF, so
    // both are looked up as text.
    if (param[0] == '#' && param[1] != '\0') {
        char* end = nullptr;
        unsigned long value = std::strtoul(param + 1, &end, 10);
        if (*end == '\0' && value <= 0xFFFF)
            return resource_id::from_number(static_cast<uint16_t>(value));
    }
    return resource_id::from_text(param);
}

const res_entry* find_entry(HINSTANCE instance, const resource_id& type, const resource_id& name)
{
    auto bound = bindings().find(instance);
    if (bound == bindings().end())
        return nullptr;
    for (const res_entry& entry : bound->second->entries)
        if (entry.type == type && entry.name == name)
            return &entry;
    return nullptr;
}

std::span<const uint8_t> resource_bytes(HINSTANCE instance, LPCSTR type, LPCSTR name)
{
    if (!type || !name)
        return {};
    const res_entry* entry = find_entry(instance, id_from_param(type), id_from_param(name));
    return entry ? entry->data : std::span<const uint8_t>{};
}

} // namespace tolvar::resources
