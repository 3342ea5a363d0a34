// The library's error for effect files and versions: a copy of the formatted message.
#pragma once

#include <string>

namespace EmberParticles {

class CEmberException {
public:
    explicit CEmberException(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const char* GetMessage() const { return m_message.c_str(); }

private:
    std::string m_message;
};

}  // namespace EmberParticles
