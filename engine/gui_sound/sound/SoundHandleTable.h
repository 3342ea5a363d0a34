// The owning table behind the sound manager and the buffer cache: objects by handle, handles in use
// in creation order, and released handles reused last-released first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Halvorn {

template <class T>
struct SoundHandleTable {
    // Takes the last freed handle, or a new one at the end of the table; the handle comes last in
    // creation order.
    T* Add(std::unique_ptr<T> object) {
        std::uint32_t handle = static_cast<std::uint32_t>(byHandle.size());
        if (!freeHandles.empty()) {
            handle = freeHandles.back();
            freeHandles.pop_back();
            byHandle[handle] = std::move(object);
        } else {
            byHandle.push_back(std::move(object));
        }
        liveHandles.push_back(handle);
        return byHandle[handle].get();
    }

    // Deletes an object of the table and frees its handle; false for null or another pointer.
    bool Remove(const T* object) {
        if (!object) return false;
        const auto live = std::find_if(liveHandles.begin(), liveHandles.end(),
                                       [&](std::uint32_t handle) { return byHandle[handle].get() == object; });
        if (live == liveHandles.end()) return false;
        const std::uint32_t handle = *live;
        liveHandles.erase(live);
        byHandle[handle].reset();
        freeHandles.push_back(handle);
        return true;
    }

    // Deletes every object in creation order and forgets every handle.
    void Clear() {
        freeHandles.clear();
        for (std::uint32_t handle : liveHandles) byHandle[handle].reset();
        liveHandles.clear();
        byHandle.clear();
    }

    // The live objects in creation order.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (std::uint32_t handle : liveHandles) visit(*byHandle[handle]);
    }

    std::deque<std::uint32_t> freeHandles;
    std::vector<std::uint32_t> liveHandles;
    std::vector<std::unique_ptr<T>> byHandle;  // null at a freed handle
};

}  // namespace Halvorn
