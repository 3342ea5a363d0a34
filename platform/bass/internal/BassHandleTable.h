// Opaque 32-bit handles with a generation: a handle names its kind, a slot and the slot's
// generation, so a freed handle never reaches the object that takes its slot later.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace Platform {

template <typename T>
class BassHandleTable {
public:
    // `kind` (1 to 3) fills the top two bits, so no handle is 0 and no two tables share one.
    explicit BassHandleTable(std::uint32_t kind) : m_kind(kind) {}

    // 0 when every slot is taken.
    std::uint32_t Add(T value) {
        std::uint32_t index;
        // Freed slots wait in line while there are few, so that one slot's generation turns slowly.
        if (m_free.size() > kReuseAfter || (!m_free.empty() && m_slots.size() > kIndexMask)) {
            index = m_free.front();
            m_free.pop_front();
        } else if (m_slots.size() <= kIndexMask) {
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        } else {
            return 0;
        }
        Slot& slot = m_slots[index];
        slot.value = std::move(value);
        return Encode(index, slot.generation);
    }

    T* Find(std::uint32_t handle) {
        Slot* slot = SlotOf(handle);
        return slot ? &*slot->value : nullptr;
    }

    bool Remove(std::uint32_t handle) {
        Slot* slot = SlotOf(handle);
        if (!slot) return false;
        slot->value.reset();
        slot->generation = (slot->generation + 1) & kGenerationMask;
        m_free.push_back(handle & kIndexMask);
        return true;
    }

    // Calls f(handle, value) for every live entry.
    template <typename F>
    void ForEach(F&& f) {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].value) f(Encode(i, m_slots[i].generation), *m_slots[i].value);
    }

    void Clear() {
        for (std::uint32_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].value) Remove(Encode(i, m_slots[i].generation));
    }

private:
    static constexpr std::uint32_t kIndexMask = 0xFFFF;
    static constexpr std::uint32_t kGenerationMask = 0x3FFF;
    static constexpr std::size_t kReuseAfter = 1024;

    struct Slot {
        std::optional<T> value;
        std::uint32_t generation = 0;
    };

    std::uint32_t Encode(std::uint32_t index, std::uint32_t generation) const {
        return (m_kind << 30) | (generation << 16) | index;
    }

    Slot* SlotOf(std::uint32_t handle) {
        if ((handle >> 30) != m_kind) return nullptr;
        const std::uint32_t index = handle & kIndexMask;
        if (index >= m_slots.size()) return nullptr;
        Slot& slot = m_slots[index];
        if (!slot.value || slot.generation != ((handle >> 16) & kGenerationMask)) return nullptr;
        return &slot;
    }

    std::uint32_t m_kind;
    std::vector<Slot> m_slots;
    std::deque<std::uint32_t> m_free;
};

}  // namespace Platform
