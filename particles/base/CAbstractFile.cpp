/*
 * Measures the stream by seeking to its end and back, which leaves the position unchanged.
 */
#include "particles/base/CAbstractFile.h"

namespace Engine {

std::int32_t CAbstractFile::GetSize() {
    const std::int32_t saved = Tell();
    Seek(0, 2);
    const std::int32_t size = Tell();
    Seek(saved, 0);
    return size;
}

}  // namespace Engine
