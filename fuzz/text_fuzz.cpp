// Text files, as the engine reads them: ANSI, UTF-8 with its mark and UTF-16 in both byte orders,
// recognised by the mark. The file is read line by line from memory, then again to its end straight
// from the disk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileTextual.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using Halvorn::FileBinary;
using Halvorn::FileTextual;

std::unique_ptr<FileTextual> Open(const std::wstring& path, std::uint32_t wholeFileLimit) {
    return std::make_unique<FileTextual>(std::make_unique<FileBinary>(path, 0, wholeFileLimit), 0,
                                         FileTextual::EncodingAnsi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.txt", data, size);
    try {
        const std::unique_ptr<FileTextual> text = Open(input.Path(), FuzzSupport::kMaxInput);
        text->GetLength();
        for (std::string line; text->ReadLine(line); line.clear()) {
        }
    } catch (const Halvorn::FileError&) {
    }
    try {
        const std::unique_ptr<FileTextual> text = Open(input.Path(), 0);
        std::string all;
        text->ReadToEnd(all);
    } catch (const Halvorn::FileError&) {
    }
    return 0;
}
