// The handles every module of the stand-in gives out (windows, memory blocks, GDI objects,
// resources, menus, DOS file handles, searches, drops).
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
//
// `handle_space` is the bookkeeping alone, for a table that keeps its entries its own way (the
// memory blocks' compact records); `handle_table` keeps the entries too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace tolvar::common {

struct handle_encoding {
    unsigned index_bits = 16;        // the slot's index plus one
    unsigned generation_bits = 12;   // the slot's generation, above the index
    uint32_t tag = 0;                // the value of the bits above both
    size_t reuse_delay = 0;          // freed slots that wait before the oldest is used again
    size_t max_slots = 0;            // 0: as many as the index bits hold
};

class handle_space {
public:
    static constexpr size_t none = ~size_t{0};

    explicit handle_space(handle_encoding encoding) : encoding_(encoding)
    {
        size_t room = (size_t{1} << encoding.index_bits) - 1;
        max_slots_ = encoding.max_slots && encoding.max_slots < room ? encoding.max_slots : room;
        max_generation_ = (uint32_t{1} << encoding.generation_bits) - 1;
        above_ = encoding.index_bits + encoding.generation_bits;
    }

    // A slot for a new entry (live from now on), or `none` when every slot is live.
    size_t take()
    {
        size_t index;
        if (!free_.empty() && (free_.size() > encoding_.reuse_delay || state_.size() >= max_slots_)) {
            index = free_.front();
            free_.pop_front();
        } else if (state_.size() < max_slots_) {
            index = state_.size();
            state_.push_back(1);
        } else if (!retired_.empty()) {
            // Every handle has been handed out: the slot retired longest ago starts again.
            index = retired_.front();
            retired_.pop_front();
            state_[index] = 1;
        } else {
            return none;
        }
        state_[index] |= live_bit;
        ++live_;
        return index;
    }

    // Frees a live slot: its handle is stale from now on.
    void release(size_t index)
    {
        uint32_t generation = state_[index] & ~live_bit;
        --live_;
        if (generation < max_generation_) {
            state_[index] = generation + 1;
            free_.push_back(static_cast<uint32_t>(index));
        } else {
            state_[index] = generation;
            retired_.push_back(static_cast<uint32_t>(index));
        }
    }

    // The live slot a handle names, or `none`.
    size_t index_of(uint32_t handle) const
    {
        if (above_ < 32 && (handle >> above_) != encoding_.tag)
            return none;
        uint32_t low = handle & ((uint32_t{1} << encoding_.index_bits) - 1);
        uint32_t generation = (handle >> encoding_.index_bits) & max_generation_;
        if (low == 0 || low > state_.size() || state_[low - 1] != (generation | live_bit))
            return none;
        return low - 1;
    }

    // The handle of a live slot.
    uint32_t handle_of(size_t index) const
    {
        uint32_t tag = above_ < 32 ? encoding_.tag << above_ : 0;
        return tag | ((state_[index] & ~live_bit) << encoding_.index_bits) |
               static_cast<uint32_t>(index + 1);
    }

    bool live(size_t index) const { return index < state_.size() && (state_[index] & live_bit); }
    size_t slots() const { return state_.size(); }   // slots made so far
    size_t size() const { return live_; }            // live slots
    size_t retired() const { return retired_.size(); }

private:
    static constexpr uint32_t live_bit = 0x80000000u;

    handle_encoding encoding_;
    size_t max_slots_ = 0;
    uint32_t max_generation_ = 0;
    unsigned above_ = 0;
    std::vector<uint32_t> state_;     // each slot's generation, with live_bit while it is live
    std::deque<uint32_t> free_;       // freed slots, the one freed longest ago first
    std::deque<uint32_t> retired_;    // slots whose generations are used up, oldest first
    size_t live_ = 0;
};

template <class T>
class handle_table {
public:
    explicit handle_table(handle_encoding encoding) : space_(encoding) {}

    // The new entry's handle, or 0 when every slot is live.
    uint32_t add(T value)
    {
        size_t index = space_.take();
        if (index == handle_space::none)
            return 0;
        if (index >= values_.size())
            values_.resize(index + 1);
        values_[index] = std::make_unique<T>(std::move(value));
        return space_.handle_of(index);
    }

    T* find(uint32_t handle)
    {
        size_t index = space_.index_of(handle);
        return index != handle_space::none ? values_[index].get() : nullptr;
    }
    const T* find(uint32_t handle) const { return const_cast<handle_table*>(this)->find(handle); }

    // False for a handle that names no live entry. The entry is destroyed after it has left
    // the table, so its destructor may look the handle up and find nothing.
    bool remove(uint32_t handle)
    {
        std::unique_ptr<T> gone = take(handle);
        return gone != nullptr;
    }

    // Removes the entry and gives it to the caller; null for a handle that names none.
    std::unique_ptr<T> take(uint32_t handle)
    {
        size_t index = space_.index_of(handle);
        if (index == handle_space::none)
            return nullptr;
        std::unique_ptr<T> value = std::move(values_[index]);
        space_.release(index);
        return value;
    }

    // Calls f(handle, value) for every live entry, in slot order. f may remove entries.
    template <class F>
    void for_each(F&& f)
    {
        for (size_t i = 0; i < values_.size(); ++i)
            if (space_.live(i) && values_[i])
                f(space_.handle_of(i), *values_[i]);
    }

    size_t size() const { return space_.size(); }
    size_t retired() const { return space_.retired(); }

private:
    handle_space space_;
    std::vector<std::unique_ptr<T>> values_;   // an entry stays where it is while others come
};

} // namespace tolvar::common
