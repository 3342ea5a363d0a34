#include "engine/core/files/FlushFileFormatWriteBufferCallback.h"

namespace Halvorn {

void FlushFileFormatWriteBufferCallback::OnFlush(const std::uint8_t* data, std::uint32_t count) {
    for (std::uint32_t i = m_skipHeader ? kHeaderSize : 0; i < count; ++i) {
        m_sumOfAll += data[i];
        // The parity is the byte's offset in the file, as long as blocks arrive in file order.
        if ((m_bytesSeen + i) & 1)
            m_sumOfOdd += data[i];
        else
            m_sumOfEven += data[i];
    }
    m_bytesSeen += count;
    m_skipHeader = false;
}

}  // namespace Halvorn
