// The handle table every module of the stand-in keeps its objects in (windows, memory
// blocks, GDI objects, resources, menus, DOS file handles, searches, drops).
//
// A handle is the slot's index plus one in the low `index_bits` (so 0 is never a handle),
// the slot's generation (1 and up) in the next `generation_bits`, and a fixed tag (a kind)
// in the bits above. A lookup checks all three, so a stale handle, or one of another table,
// finds nothing. A freed slot goes to the back of a queue and the slot freed longest ago is
// used first, after `reuse_delay` others have been freed behind it; its generation moves on.
// A slot whose generations are used up is retired, and comes back (at generation 1) only when
// no other slot is free or new: so a freed handle is refused until every other handle of the
// table has been handed out, and a live one is never handed out. See docs/architecture.md,
// "One handle table".
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>
#include <memory>
#include <utility>

namespace tolvar::common {

struct handle_encoding {
    unsigned index_bits = 16;        // the slot's index plus one
    unsigned generation_bits = 12;   // the slot's generation, above the index
    uint32_t tag = 0;                // the value of the bits above both
    size_t reuse_delay = 0;          // freed slots that wait before the oldest is used again
    size_t max_slots = 0;            // 0: as many as the index bits hold
};

template <class T>
class handle_table {
public:
    explicit handle_table(handle_encoding encoding) : encoding_(encoding)
    {
        size_t room = (size_t{1} << encoding.index_bits) - 1;
        max_slots_ = encoding.max_slots && encoding.max_slots < room ? encoding.max_slots : room;
        max_generation_ = (uint32_t{1} << encoding.generation_bits) - 1;
    }

    // The new entry's handle, or 0 when every slot is live.
    uint32_t add(T value)
    {
        size_t index;
        if (!free_.empty() && (free_.size() > encoding_.reuse_delay || slots_.size() >= max_slots_)) {
            index = free_.front();
            free_.pop_front();
        } else if (slots_.size() < max_slots_) {
            index = slots_.size();
            slots_.emplace_back();
        } else if (!retired_.empty()) {
            // Every handle has been handed out: the slot retired longest ago starts again.
            index = retired_.front();
            retired_.pop_front();
            slots_[index].generation = 1;
        } else {
            return 0;
        }
        slot& s = slots_[index];
        s.value = std::make_unique<T>(std::move(value));
        ++live_;
        return handle_of(index, s.generation);
    }

    T* find(uint32_t handle)
    {
        size_t index = index_of(handle);
        return index != none ? slots_[index].value.get() : nullptr;
    }
    const T* find(uint32_t handle) const { return const_cast<handle_table*>(this)->find(handle); }

    // False for a handle that names no live entry; the entry is destroyed after it has left
    // the table, so its destructor may look the handle up and find nothing.
    bool remove(uint32_t handle)
    {
        std::unique_ptr<T> gone = take(handle);
        return gone != nullptr;
    }

    // Removes the entry and gives it to the caller; nothing for a handle that names none.
    std::unique_ptr<T> take(uint32_t handle)
    {
        size_t index = index_of(handle);
        if (index == none)
            return nullptr;
        slot* s = &slots_[index];
        std::unique_ptr<T> value = std::move(s->value);
        --live_;
        if (s->generation < max_generation_) {
            ++s->generation;
            free_.push_back(index);
        } else {
            retired_.push_back(index);
        }
        return value;
    }

    // Calls f(handle, value) for every live entry, in slot order. f may remove entries.
    template <class F>
    void for_each(F&& f)
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value)
                f(handle_of(i, slots_[i].generation), *slots_[i].value);
    }

    // The handle of the first live entry for which pred(value) holds, or 0.
    template <class P>
    uint32_t find_if(P&& pred)
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value && pred(*slots_[i].value))
                return handle_of(i, slots_[i].generation);
        return 0;
    }

    size_t size() const { return live_; }
    size_t retired() const { return retired_.size(); }

private:
    struct slot {
        std::unique_ptr<T> value;   // an entry stays where it is while others come and go
        uint32_t generation = 1;
    };

    uint32_t handle_of(size_t index, uint32_t generation) const
    {
        unsigned above = encoding_.index_bits + encoding_.generation_bits;
        uint32_t tag = above < 32 ? encoding_.tag << above : 0;
        return tag | (generation << encoding_.index_bits) | static_cast<uint32_t>(index + 1);
    }

    static constexpr size_t none = ~size_t{0};

    // The slot a handle names while its entry lives, or `none`.
    size_t index_of(uint32_t handle) const
    {
        unsigned above = encoding_.index_bits + encoding_.generation_bits;
        if (above < 32 && (handle >> above) != encoding_.tag)
            return none;
        uint32_t low = handle & ((uint32_t{1} << encoding_.index_bits) - 1);
        uint32_t generation = (handle >> encoding_.index_bits) & max_generation_;
        if (low == 0 || low > slots_.size())
            return none;
        const slot& s = slots_[low - 1];
        if (!s.value || s.generation != generation)
            return none;
        return low - 1;
    }

    handle_encoding encoding_;
    size_t max_slots_ = 0;
    uint32_t max_generation_ = 0;
    std::vector<slot> slots_;
    std::deque<size_t> free_;       // freed slots, the one freed longest ago first
    std::deque<size_t> retired_;    // slots whose generations are used up, oldest first
    size_t live_ = 0;
};

} // namespace tolvar::common
