// Handle tables of the resource module: one per kind (found resources, loaded resources,
// accelerator tables). A handle is a kind tag in the top four bits, an 8-bit generation and a
// 20-bit slot index plus one; a lookup checks all three, so a stale handle fails cleanly.
#pragma once

#include <cstdint>

#include "common/handle_table.h"

namespace tolvar::resources {

enum class handle_kind : uint32_t { found = 0xA, loaded = 0xB, accelerators = 0xC };

template <class T>
class handle_table : public common::handle_table<T> {
public:
    explicit handle_table(handle_kind kind)
        : common::handle_table<T>(common::handle_encoding{ 20, 8, static_cast<uint32_t>(kind) })
    {
    }
};

} // namespace tolvar::resources
