// Owning pointer for interface objects that end with Release (Direct3D, DirectInput): the
// reference goes back on every path out of the owner, error paths included.
#pragma once

#include <memory>

struct ReleaseDeleter {
    template <class T>
    void operator()(T* object) const {
        if (object) object->Release();
    }
};

template <class T>
using ReleasePtr = std::unique_ptr<T, ReleaseDeleter>;
