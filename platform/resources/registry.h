// The compiled resource sets linked into the process, and which instance handle owns which.
//
// tolvar_add_resources (cmake/TolvarResources.cmake) links a target's compiled .res bytes into
// it; they register themselves here under the target's name before main() runs. main() binds
// the program's instance to "tolvar_core"; a test binds an instance of its own to its set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <windows.h>

#include "resources/res_format.h"

namespace tolvar::resources {

// Called by the generated code; keeps the bytes (which stay in the image) and parses them when
// an instance is first bound to the set. False when a set of that name exists already.
bool register_compiled_set(const char* name, const unsigned char* data, std::size_t size);

// Makes the named set the resources of `instance`. False, with a message, when no set has the
// name or its data is damaged. Binding an instance again replaces its set.
bool bind_instance(HINSTANCE instance, const char* set_name, std::string* error = nullptr);
void unbind_instance(HINSTANCE instance);

// The compiled bytes registered under a name (empty when there is none), for tests.
std::span<const uint8_t> compiled_set_bytes(const char* name);

// A type or name as the Win16 calls take it: MAKEINTRESOURCE(n), "#n", or a string.
resource_id id_from_param(LPCSTR param);

// The resource of that type and name in the instance's set, or null. Of several languages
// the first in the file wins.
const res_entry* find_entry(HINSTANCE instance, const resource_id& type, const resource_id& name);

// The bytes of a resource by type and name (for the dialog manager); empty when there is none.
std::span<const uint8_t> resource_bytes(HINSTANCE instance, LPCSTR type, LPCSTR name);

} // namespace tolvar::resources
