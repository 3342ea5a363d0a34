// The stream of an effect file, implemented by the host.
#pragma once

#include <cstdint>

namespace EmberParticles {

class IEmberFileIO {
public:
    virtual ~IEmberFileIO() = default;

    virtual std::int32_t Read(void* buffer, std::int32_t size) = 0;
    // The library never writes.
    virtual std::int32_t Write(const void* buffer, std::int32_t size) = 0;
    // 0 on success, non-zero on failure; origin 0 from the start, 1 from the current position,
    // 2 from the end.
    virtual std::int32_t Seek(std::int32_t offset, std::int32_t origin) = 0;
    virtual std::int32_t Tell() = 0;
};

}  // namespace EmberParticles
