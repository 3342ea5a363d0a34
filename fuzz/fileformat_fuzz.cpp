// Reads arbitrary bytes as a checksummed file of the kind "HVFZZ" version 1, with and without
// checksums and in version-only mode, then reads its body as long strings: damaged headers, sums
// and lengths must end in a FileError, never in a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "gametools/files/FileFormat.h"
#include "gametools/files/LongString.h"

namespace {

// One file per fuzzing process, rewritten for every input and removed at exit.
struct InputFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fileformat_fuzz_" + std::to_string(std::random_device()()));
    ~InputFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::filesystem::path& InputPath() {
    static const InputFile file;
    return file.path;
}

void ReadBody(Halvorn::FileBinary& file) {
    std::string text;
    while (file.Tell() < file.GetSize()) GameTools::ReadLongString(file, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::wstring name = InputPath().wstring();
    for (bool checksum : {false, true}) {
        GameTools::FileFormat format("HVFZZ", 1, checksum);
        try {
            std::unique_ptr<Halvorn::FileBinary> file = format.Open(name, 0);
            ReadBody(*file);
        } catch (const Halvorn::FileError&) {
        }
        try {
            Halvorn::FileBinary file(name, 0, GameTools::FileFormat::kWholeFileLimit);
            std::uint32_t version = 0;
            format.ProcessHeader(&version, file, name, 0, true);
            ReadBody(file);
        } catch (const Halvorn::FileError&) {
        }
    }
    return 0;
}
