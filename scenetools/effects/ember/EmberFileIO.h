// The stream through which the particle library reads an effect file: one engine file, a loose
// file under the root or a pack entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "particles/base/IEmberFileIO.h"

namespace Halvorn {
class FileBinary;
}

namespace SceneTools {

class EmberFileIO : public EmberParticles::IEmberFileIO {
public:
    // Throws FileError when nothing serves the data name.
    explicit EmberFileIO(const std::string& path);
    ~EmberFileIO() override;
    EmberFileIO(const EmberFileIO&) = delete;
    EmberFileIO& operator=(const EmberFileIO&) = delete;

    // Up to size bytes, fewer at the end of the file; nothing for a size below 1.
    std::int32_t Read(void* buffer, std::int32_t size) override;
    // The library never writes: nothing is written.
    std::int32_t Write(const void* buffer, std::int32_t size) override;
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Tell() override;

private:
    std::unique_ptr<Halvorn::FileBinary> m_file;
};

}  // namespace SceneTools
