// The stand-in's hash table: open addressing with linear probing in one array, so that a
// lookup allocates nothing and reads a few neighbouring slots. A lookup compares the whole key
// (the hash only chooses where to start looking), so two keys whose hashes collide stay two
// entries. Erasing moves the entries after the hole back, so no tombstones build up and a
// lookup never walks past entries that are gone.
//
// `Hash` gives a 64-bit value for a key; `Equal` must hold only for keys of equal hashes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tolvar::common {

template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class hash_table {
public:
    explicit hash_table(Hash hash = Hash(), Equal equal = Equal()) : hash_(std::move(hash)), equal_(std::move(equal)) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The number of slots (a power of two, or 0 before the first entry).
    size_t capacity() const { return slots_.size(); }

    Value* find(const Key& key)
    {
        size_t at = locate(key, hash_of(key));
        return at == npos ? nullptr : &slots_[at]->value;
    }
    const Value* find(const Key& key) const { return const_cast<hash_table*>(this)->find(key); }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    // The value of `key`, made with Value() when the key is new.
    Value& operator[](const Key& key)
    {
        uint64_t hash = hash_of(key);
        size_t at = locate(key, hash);
        if (at != npos)
            return slots_[at]->value;
        if ((size_ + 1) * 2 > slots_.size())
            resize(slots_.empty() ? min_slots : slots_.size() * 2);
        at = home(hash);
        while (slots_[at])
            at = next(at);
        slots_[at].emplace(entry { key, Value(), hash });
        ++size_;
        return slots_[at]->value;
    }

    // Gives false when the key was not there.
    bool erase(const Key& key)
    {
        size_t hole = locate(key, hash_of(key));
        if (hole == npos)
            return false;
        slots_[hole].reset();
        --size_;
        // Each entry of the run after the hole moves into it unless it would then stand before
        // its own home slot.
        for (size_t at = next(hole); slots_[at]; at = next(at)) {
            size_t probed = (at - home(slots_[at]->hash)) & mask();
            if (probed >= ((at - hole) & mask())) {
                slots_[hole] = std::move(slots_[at]);
                slots_[at].reset();
                hole = at;
            }
        }
        return true;
    }

    // Erases every entry for which `drop(key, value)` is true (it may change the value of one it
    // keeps), and gives the table the size its remaining entries need. Gives how many went.
    template <class Drop>
    size_t erase_if(Drop drop)
    {
        std::vector<std::optional<entry>> old = std::move(slots_);
        size_t kept = 0;
        for (std::optional<entry>& e : old)
            if (e && !drop(static_cast<const Key&>(e->key), e->value))
                ++kept;
            else
                e.reset();
        size_t before = size_;
        size_ = 0;
        size_t wanted = 0;
        if (kept) {
            wanted = min_slots;
            while (wanted < kept * 4)
                wanted *= 2;
        }
        slots_.assign(wanted, std::nullopt);
        for (std::optional<entry>& e : old)
            if (e)
                place(std::move(*e));
        return before - size_;
    }

    // Calls visit(key, value) for each entry, in no particular order.
    template <class Visit>
    void for_each(Visit visit) const
    {
        for (const std::optional<entry>& e : slots_)
            if (e)
                visit(e->key, e->value);
    }

    void clear()
    {
        slots_.clear();
        size_ = 0;
    }

private:
    struct entry {
        Key key;
        Value value;
        uint64_t hash;
    };

    static constexpr size_t npos = ~size_t{0};
    static constexpr size_t min_slots = 16;

    uint64_t hash_of(const Key& key) const { return static_cast<uint64_t>(hash_(key)); }
    size_t mask() const { return slots_.size() - 1; }
    size_t next(size_t at) const { return (at + 1) & mask(); }
    // Fibonacci hashing: the top bits of the product, so that hashes differing only in their
    // high bits, or small integers hashed as themselves, still spread over the slots.
    size_t home(uint64_t hash) const
    {
        unsigned bits = static_cast<unsigned>(std::countr_zero(slots_.size()));
        return static_cast<size_t>((hash * 0x9e3779b97f4a7c15ull) >> (64 - bits));
    }

    size_t locate(const Key& key, uint64_t hash) const
    {
        if (slots_.empty())
            return npos;
        for (size_t at = home(hash); slots_[at]; at = next(at))
            if (slots_[at]->hash == hash && equal_(slots_[at]->key, key))
                return at;
        return npos;
    }

    void place(entry&& e)
    {
        size_t at = home(e.hash);
        while (slots_[at])
            at = next(at);
        slots_[at].emplace(std::move(e));
        ++size_;
    }

    void resize(size_t count)
    {
        std::vector<std::optional<entry>> old = std::move(slots_);
        slots_.assign(count, std::nullopt);
        size_ = 0;
        for (std::optional<entry>& e : old)
            if (e)
                place(std::move(*e));
    }

    std::vector<std::optional<entry>> slots_;
    size_t size_ = 0;
    Hash hash_;
    Equal equal_;
};

} // namespace tolvar::common
