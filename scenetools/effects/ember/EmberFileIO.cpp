#include "scenetools/effects/ember/EmberFileIO.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"

namespace SceneTools {

namespace {

// Effect files are small: read whole into memory up to this size.
constexpr std::uint32_t kWholeFileLimit = 0x200000;

}  // namespace

EmberFileIO::EmberFileIO(const std::string& path)
    : m_file(Halvorn::FileManager::Instance()->OpenForRead(path, kWholeFileLimit)) {}

EmberFileIO::~EmberFileIO() = default;

std::int32_t EmberFileIO::Read(void* buffer, std::int32_t size) {
    if (size <= 0) return 0;
    std::uint32_t done = 0;
    m_file->Read(buffer, 1, static_cast<std::uint32_t>(size), &done);
    return static_cast<std::int32_t>(done);
}

std::int32_t EmberFileIO::Write(const void*, std::int32_t) { return 0; }

std::int32_t EmberFileIO::Seek(std::int32_t offset, std::int32_t origin) {
    // The library counts origins start, current, end, with an offset from the end added to the
    // size; the engine's file counts start, end, current, and from the end backwards.
    switch (origin) {
        case 0:
            return m_file->Seek(0, offset) ? 0 : -1;
        case 1:
            return m_file->Seek(2, offset) ? 0 : -1;
        case 2: {
            const std::int64_t back = -static_cast<std::int64_t>(offset);
            if (back < 0) return -1;  // past the end: refused, the position stays
            const auto clamped = static_cast<std::int32_t>(std::min<std::int64_t>(back, INT32_MAX));
            return m_file->Seek(1, clamped) ? 0 : -1;
        }
        default:
            return -1;
    }
}

std::int32_t EmberFileIO::Tell() { return static_cast<std::int32_t>(m_file->Tell()); }

}  // namespace SceneTools
