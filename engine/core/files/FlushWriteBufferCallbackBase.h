// Receives every block that a buffered FileBinary writes, before the block reaches the file.
#pragma once

#include <cstdint>

namespace Halvorn {

class FlushWriteBufferCallbackBase {
public:
    virtual ~FlushWriteBufferCallbackBase() = default;
    virtual void OnFlush(const std::uint8_t* data, std::uint32_t count) = 0;

    // A file hands blocks only to an enabled callback.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    bool m_enabled = false;
};

}  // namespace Halvorn
