// Device and image failures: the formatted message and the status of the failed device call
// (-1 when an image could not be decoded).
#pragma once

#include <cstdint>
#include <string>

namespace EmberParticles::EmberGraphics {

class CEmberGraphicsException {
public:
    CEmberGraphicsException(std::int32_t status, const char* format, ...) __attribute__((format(printf, 3, 4)));

    const char* GetMessage() const { return m_message.c_str(); }
    std::int32_t GetStatus() const { return m_status; }

private:
    std::string m_message;
    std::int32_t m_status;
};

}  // namespace EmberParticles::EmberGraphics
