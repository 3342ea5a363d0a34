// The library's stream over the host's effect-file stream (not owned).
#pragma once

#include "particles/base/CAbstractFile.h"
#include "particles/base/IEmberFileIO.h"

namespace EmberParticles {

// Forwards each call unchanged to the host stream, origins included. GetSize is not overridden, so
// the size comes from the base class's seek to the end and back through these calls.
class CEmberFileIO : public Engine::CAbstractFile {
public:
    explicit CEmberFileIO(IEmberFileIO* io) : m_io(io) {}

    std::int32_t Read(void* buffer, std::int32_t size) override { return m_io->Read(buffer, size); }
    std::int32_t Write(const void* buffer, std::int32_t size) override { return m_io->Write(buffer, size); }
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override { return m_io->Seek(offset, origin); }
    std::int32_t Tell() override { return m_io->Tell(); }

private:
    IEmberFileIO* m_io;
};

}  // namespace EmberParticles
