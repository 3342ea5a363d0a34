// Reads the fields of an effect file through the archive and checks every count and length the
// file gives against the bytes that remain, so that a damaged file can neither size an allocation
// nor send a loop past its end.
#pragma once

#include <cstdint>
#include <vector>

#include "particles/base/CString.h"

namespace Engine {
class CArchive;
}

namespace EmberParticles {

class CEmberReader {
public:
    CEmberReader(Engine::CArchive& archive, std::int32_t version);

    std::int32_t GetVersion() const { return m_version; }

    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32();
    std::uint8_t U8();
    bool Bool32() { return U32() != 0; }
    // The effect file's string; a length past the end of the file is refused before allocating.
    Engine::CString String();
    // A count of elements that take at least bytesEach bytes each; refused unless they fit in what
    // remains.
    std::uint32_t Count(std::uint32_t bytesEach);
    // Exactly count bytes.
    void Bytes(std::vector<std::uint8_t>& out, std::uint32_t count);

    // The one message of every damaged file.
    [[noreturn]] static void Corrupted();

private:
    void Read(void* buffer, std::int32_t size);
    void Require(std::uint64_t bytes);

    Engine::CArchive& m_archive;
    std::int32_t m_version;
    std::int64_t m_end;
};

}  // namespace EmberParticles
