// A manager's owning list of the objects of one kind that it created, in creation order.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Halvorn {

template <class T>
class ObjectManager {
public:
    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;
    virtual ~ObjectManager() { DeleteAll(); }

    void Add(T* object) { m_objects.push_back(object); }

    // Takes the object out without deleting it. The last entry fills the gap, so order is not kept.
    bool Remove(T* object) {
        if (!object) return false;
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i] != object) continue;
            if (i + 1 != m_objects.size()) m_objects[i] = m_objects.back();
            m_objects.pop_back();
            return true;
        }
        return false;
    }

    void DeleteAll() {
        for (T* object : m_objects) delete object;
        m_objects.clear();
    }

    std::size_t Count() const { return m_objects.size(); }
    T* operator[](std::size_t index) const { return m_objects[index]; }
    const std::vector<T*>& Objects() const { return m_objects; }
    std::vector<T*>& Objects() { return m_objects; }

private:
    std::vector<T*> m_objects;
};

// Deletes records without virtual functions held by pointer, and empties the vector.
template <class T>
void DeleteAllPointers(std::vector<T*>& pointers) {
    for (T* p : pointers) delete p;
    pointers.clear();
}

// Deletes every mapped object (null values skipped) and empties the map.
template <class T, class Compare, class Alloc>
void DeleteMapValues(std::map<std::string, T*, Compare, Alloc>& map) {
    for (auto& entry : map) delete entry.second;
    map.clear();
}

}  // namespace Halvorn
