// Base of every engine singleton: one process-wide pointer per held class, reached from anywhere.
// The held object is deleted when another replaces it, and at process exit; exit handlers run in
// reverse order of registration, so singletons die in reverse order of the first use of their holder.
#pragma once

#include <cstdlib>

namespace Halvorn {

template <class T>
class GlobalPointerHolder {
public:
    // With no object: the held object (may be null). With an object: holds it, deleting a different
    // object held before, and returns it.
    static T* Instance(T* object = nullptr) {
        T*& held = Held();
        if (!object) return held;
        if (held && held != object) {
            T* old = held;
            held = nullptr;
            delete old;
        }
        held = object;
        return held;
    }

private:
    static T*& Held() {
        static T* held = Register();
        return held;
    }

    static T* Register() {
        std::atexit(&DeleteHeld);
        return nullptr;
    }

    static void DeleteHeld() {
        T*& held = Held();
        T* old = held;
        held = nullptr;
        delete old;
    }
};

}  // namespace Halvorn
