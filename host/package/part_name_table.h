// Items named by part names, found by a name's key (part_name.h: escapes
// decoded, ASCII case folded) without making the key: the table holds the
// items in the order they came and a slot of four bytes for each, so a job of
// many parts keeps no string and no map node per part. An item's `name` is a
// view the owner keeps alive (a NameArena). Items do not move once the table
// stops growing.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace xps::host {

// The hash of the key of `text`; `isKey` when `text` is a key already.
std::uint64_t PartKeyHash(std::string_view text, bool isKey);
// Whether part name `name` has the key of `other` (a name, or a key when `otherIsKey`).
bool SamePartKey(std::string_view name, std::string_view other, bool otherIsKey);

template <class Item>
class PartNameTable {
public:
    void Reserve(std::size_t count) {
        items_.reserve(count);
        if (count * 2 > slots_.size()) Rehash(count * 2);
    }

    Item* Find(std::string_view name) { return Lookup(name, false); }
    const Item* Find(std::string_view name) const { return const_cast<PartNameTable*>(this)->Lookup(name, false); }
    // By a key as PartKey makes it.
    const Item* FindKey(std::string_view key) const { return const_cast<PartNameTable*>(this)->Lookup(key, true); }

    // Adds `item` unless the table holds an item of the same part; that item,
    // and whether `item` was added.
    std::pair<Item*, bool> Emplace(Item item) {
        if (Item* found = Find(item.name)) return {found, false};
        if ((items_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        const std::size_t slot = FreeSlot(PartKeyHash(item.name, false));
        items_.push_back(std::move(item));
        slots_[slot] = static_cast<std::uint32_t>(items_.size());
        return {&items_.back(), true};
    }

    std::vector<Item>& Items() { return items_; }
    const std::vector<Item>& Items() const { return items_; }

private:
    Item* Lookup(std::string_view text, bool isKey) {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = PartKeyHash(text, isKey) & mask;; at = (at + 1) & mask) {
            const std::uint32_t held = slots_[at];
            if (held == 0) return nullptr;
            if (SamePartKey(items_[held - 1].name, text, isKey)) return &items_[held - 1];
        }
    }
    std::size_t FreeSlot(std::uint64_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hash & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        return at;
    }
    void Rehash(std::size_t wanted) {
        std::size_t size = 16;
        while (size < wanted) size *= 2;
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < items_.size(); ++i)
            slots_[FreeSlot(PartKeyHash(items_[i].name, false))] = static_cast<std::uint32_t>(i + 1);
    }

    std::vector<Item> items_;
    std::vector<std::uint32_t> slots_;  // an item's place + 1; 0 free
};

}  // namespace xps::host
