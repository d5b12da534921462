// Handle tables of the resource module: one per kind (found resources, loaded resources,
// accelerator tables). A handle is a kind tag in the top four bits, an 8-bit generation and a
// 20-bit slot index plus one; a lookup checks all three, so a stale handle fails cleanly.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tolvar::resources {

enum class handle_kind : uint32_t { found = 0xA, loaded = 0xB, accelerators = 0xC };

template <class T>
class handle_table {
public:
    explicit handle_table(handle_kind kind) : kind_(static_cast<uint32_t>(kind)) {}

    uint32_t add(T value)
    {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= 0xFFFFF)
                return 0;
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].value = std::make_unique<T>(std::move(value));
        return (kind_ << 28) | (uint32_t{slots_[index].generation} << 20) | (index + 1);
    }

    T* find(uint32_t handle)
    {
        const uint32_t low = handle & 0xFFFFF;
        if ((handle >> 28) != kind_ || low == 0 || low > slots_.size())
            return nullptr;
        slot& s = slots_[low - 1];
        if (!s.value || s.generation != ((handle >> 20) & 0xFF))
            return nullptr;
        return s.value.get();
    }

    bool remove(uint32_t handle)
    {
        if (!find(handle))
            return false;
        slot& s = slots_[(handle & 0xFFFFF) - 1];
        s.value.reset();
        s.generation = static_cast<uint8_t>(s.generation + 1);
        free_.push_back((handle & 0xFFFFF) - 1);
        return true;
    }

private:
    struct slot {
        std::unique_ptr<T> value;
        uint8_t generation = 1;
    };
    uint32_t kind_;
    std::vector<slot> slots_;
    std::vector<uint32_t> free_;
};

} // namespace tolvar::resources
