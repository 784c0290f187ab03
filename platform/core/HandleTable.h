#pragma once
// HandleTable<T, Id>: values addressed by handles of a slot index plus a generation, the one way
// the engine hands out ids (objects, tweens, audio instances, and any later kind of handle).
//
// - An id is { index, generation }. Indexes count slots from 1, so a default id (index 0) never
//   names anything. Id is any aggregate of two uint32_t members `index` and `generation`
//   (ObjectId, TweenId, AudioInstanceId), so each handle kind keeps its own type.
// - insert, erase, retire and get cost O(1). Freeing a slot bumps its generation, so every copy of
//   the old id reads null from then on; the generation skips 0 when it wraps. Freed slots are
//   reused, the last freed first.
// - A value keeps its address while it lives: the table grows by whole chunks of slots and never
//   moves one, so a pointer from get() stays good across inserts, until its value is erased or
//   released. A lookup is two loads (the chunk, then the slot) and one compare.
// - retire(id) ends the id at once but leaves the value where it is, and its slot taken, until
//   releaseRetired(): for a system whose own code may still be reading a value it just killed
//   (a callback on the stack). Released slots are freed in the order they were retired.
//
// Index
//   adding ........... insert, emplace
//   reading .......... get, contains, size, forEach
//   removing ......... erase, retire, releaseRetired
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class Id> concept SlotId = requires(Id id) {
    id.index;
    id.generation;
    Id{uint32_t{}, uint32_t{}};
} && std::is_same_v<decltype(Id::index), uint32_t> && std::is_same_v<decltype(Id::generation), uint32_t>;

template <class T, SlotId Id> class HandleTable {
public:
    /// Stores `value` in a free slot (or a new one) and returns its id.
    Id insert(T value) { return emplace(std::move(value)); }

    /// Builds a value from `args` in a free slot (or a new one) and returns its id.
    template <class... Args> Id emplace(Args&&... args) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (count_ % chunkSlots == 0) chunks_.push_back(std::make_unique<Slot[]>(chunkSlots));
            index = static_cast<uint32_t>(++count_);
        }
        Slot& s = slot(index);
        s.value.emplace(std::forward<Args>(args)...);
        s.live = true;
        ++live_;
        return Id{index, s.generation};
    }

    /// The value `id` names, or null when the id is default, stale (its value was erased or
    /// retired) or from no slot of this table. Valid until that value is erased or released.
    T* get(Id id) {
        if (id.index == 0 || id.index > count_) return nullptr;
        Slot& s = slot(id.index);
        return s.live && s.generation == id.generation ? &*s.value : nullptr;
    }
    const T* get(Id id) const { return const_cast<HandleTable*>(this)->get(id); }
    bool contains(Id id) const { return get(id) != nullptr; }

    /// Values whose ids are live.
    size_t size() const { return live_; }

    /// Destroys the value and frees its slot. False, changing nothing, for an id that names nothing.
    bool erase(Id id) {
        if (!end(id)) return false;
        slot(id.index).value.reset();
        free_.push_back(id.index);
        return true;
    }

    /// Ends `id` now (get reads null) but keeps the value in place until releaseRetired().
    /// False, changing nothing, for an id that names nothing.
    bool retire(Id id) {
        if (!end(id)) return false;
        retired_.push_back(id.index);
        return true;
    }

    /// Destroys every retired value and frees those slots, in the order they were retired.
    void releaseRetired() {
        for (uint32_t index : retired_) {
            slot(index).value.reset();
            free_.push_back(index);
        }
        retired_.clear();
    }

    /// Calls f(Id, T&) for each live value, in slot order. f may erase or retire the value it is
    /// given (and then must not touch it again); values inserted meanwhile may or may not be visited.
    template <class F> void forEach(F&& f) {
        for (size_t index = 1; index <= count_; ++index) {
            Slot& s = slot(index);
            if (s.live) f(Id{static_cast<uint32_t>(index), s.generation}, *s.value);
        }
    }

private:
    struct Slot {
        uint32_t generation = 1;
        bool live = false;
        std::optional<T> value;
    };

    /// Ends the id's life: the slot no longer answers to it. False when it names nothing.
    bool end(Id id) {
        if (!get(id)) return false;
        Slot& s = slot(id.index);
        s.live = false;
        if (++s.generation == 0) s.generation = 1;
        assert(live_ > 0);
        --live_;
        return true;
    }

    // About 4 KiB a chunk (at least 16 slots), a power of two so a lookup shifts and masks.
    static constexpr size_t chunkSlots = std::max<size_t>(16, std::bit_floor(4096 / sizeof(Slot)));

    /// The slot of `index` (1 up, at most count_).
    Slot& slot(size_t index) {
        const size_t i = index - 1;
        return chunks_[i / chunkSlots][i % chunkSlots];
    }

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    size_t count_ = 0;  // slots made
    std::vector<uint32_t> free_;
    std::vector<uint32_t> retired_;
    size_t live_ = 0;
};

} // namespace engine
