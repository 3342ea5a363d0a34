// The image decoder's stream over one of the library's streams (not owned); it never writes.
#pragma once

#include "particles/base/CAbstractFile.h"
#include "particles/image/CFile.h"

namespace EmberParticles {

class CBitmapFile : public CBitmapIO::CFile {
public:
    explicit CBitmapFile(Engine::CAbstractFile* file) : m_file(file) {}

    std::int32_t Read(void* buffer, std::int32_t size) override { return m_file->Read(buffer, size); }
    std::int32_t Write(const void*, std::int32_t) override { return 0; }
    std::int32_t GetSize() override { return m_file->GetSize(); }
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override { return m_file->Seek(offset, origin); }
    std::int32_t Tell() override { return m_file->Tell(); }

private:
    Engine::CAbstractFile* m_file;
};

}  // namespace EmberParticles
