// The field encodings every binary reader shares, read through FileBinary from a file on disk, whole
// and streamed: the engine file header, then fields chosen by the tag byte before each (short
// strings narrow and wide, bools, integers, floats, string tables, seeks and short reads).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "fuzz/support/BinaryFieldsFuzz.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using namespace Halvorn;
using namespace FuzzSupport;

template <class T>
T Take(FileBinary& file) {
    T value{};
    file.Read(&value, sizeof value, 1);
    return value;
}

void ReadFields(FileBinary& file) {
    try {
        ReadFileHeader(file, "fuzz.bin", kFieldsMagic, kFieldsOldestVersion, kFieldsVersion);
    } catch (const FileError&) {
        // The fields after a refused header are read all the same, so that they stay reachable.
        file.Seek(0, kFileHeaderSize);
    }
    try {
        for (std::uint32_t i = 0; i < kMaxFields; ++i) {
            switch (static_cast<FieldTag>(Take<std::uint8_t>(file) % kFieldTagCount)) {
                case FieldTag::Narrow: {
                    std::string text;
                    ReadShortString(file, text);
                    break;
                }
                case FieldTag::Wide: {
                    std::wstring text;
                    ReadShortString(file, text);
                    break;
                }
                case FieldTag::Bool: {
                    bool value = false;
                    ReadBool(file, value);
                    break;
                }
                case FieldTag::Int:
                    Take<std::uint32_t>(file);
                    break;
                case FieldTag::Float:
                    Take<float>(file);
                    break;
                case FieldTag::Strings: {
                    // A table as its readers hold it: sized by the format, filled up to the stored count.
                    std::vector<std::string> texts(kStringTableSize);
                    ReadByteStrings(texts, file, Take<std::uint8_t>(file));
                    break;
                }
                case FieldTag::Seek: {
                    const int origin = Take<std::uint8_t>(file);
                    file.Seek(origin, Take<std::int32_t>(file));
                    file.Tell();
                    break;
                }
                case FieldTag::Block: {
                    std::uint8_t block[256];
                    std::uint32_t done = 0;
                    file.Read(block, 1, Take<std::uint8_t>(file), &done);
                    break;
                }
            }
        }
    } catch (const FileError&) {
        // The end of the file or a refused field ends reading, as in every reader.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const InputFile input("fuzz.bin", data, size);
    for (const std::uint32_t wholeFileLimit : {static_cast<std::uint32_t>(kMaxInput), 0u}) {
        FileBinary file(input.Path(), 0, wholeFileLimit);
        ReadFields(file);
    }
    return 0;
}
