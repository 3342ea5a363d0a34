// The checksums of a checksummed file: wrapping sums of all bytes and of the bytes at odd and
// even file offsets. The first block's first 25 bytes (the header that stores the sums) are
// counted but not summed.
#pragma once

#include "engine/core/files/FlushWriteBufferCallbackBase.h"

namespace Halvorn {

class FlushFileFormatWriteBufferCallback : public FlushWriteBufferCallbackBase {
public:
    static constexpr std::uint32_t kHeaderSize = 25;

    void OnFlush(const std::uint8_t* data, std::uint32_t count) override;

    std::uint32_t GetBytesSeen() const { return m_bytesSeen; }
    std::uint32_t GetSumOfAll() const { return m_sumOfAll; }
    std::uint32_t GetSumOfEven() const { return m_sumOfEven; }
    std::uint32_t GetSumOfOdd() const { return m_sumOfOdd; }

private:
    bool m_skipHeader = true;
    std::uint32_t m_bytesSeen = 0;
    std::uint32_t m_sumOfAll = 0;
    std::uint32_t m_sumOfEven = 0;
    std::uint32_t m_sumOfOdd = 0;
};

}  // namespace Halvorn
