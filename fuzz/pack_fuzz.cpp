// Resource packs, as the file manager mounts them from files on disk: a ".pak" of its own and a pack
// appended to a program file, found by its trailer. Every entry is read through its mapped view, as
// the file manager serves it, and every folder is listed and every listed name looked up again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/MemoryMappedFile.h"
#include "engine/core/files/PackFile.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using Halvorn::PackFile;

void ReadEntry(const PackFile& pack, const PackFile::Entry& entry) {
    Halvorn::FileBinary file(std::make_unique<Halvorn::MemoryMappedFile>(pack.GetBaseOffset() + entry.GetOffset(),
                                                                         pack.GetMapping(), entry.GetSize()));
    FuzzSupport::Touch(file.GetData(), file.GetSize());
    std::uint8_t tail[16];
    std::uint32_t done = 0;
    file.Seek(1, sizeof tail);
    file.Read(tail, 1, sizeof tail, &done);
}

void Walk(const PackFile& pack, const PackFile::Folder& folder, const std::string& path) {
    for (const PackFile::Entry& entry : folder.files) ReadEntry(pack, entry);
    std::vector<std::string> files;
    pack.ListFiles(path, "*.*", files);
    for (const std::string& name : files) pack.FindFile(name);
    std::vector<std::string> folders;
    pack.ListFolders(path, folders);
    for (const std::string& name : folders) pack.FindFolder(name);
    for (const auto& child : folder.folders) Walk(pack, *child, path.empty() ? child->name : path + "\\" + child->name);
}

void Mount(std::uint32_t baseOffset, const std::wstring& path, std::uint32_t length) {
    try {
        const PackFile pack(baseOffset, path, length);
        Walk(pack, *pack.FindFolder(std::string_view()), std::string());
    } catch (const Halvorn::Error&) {
        // Refused and logged, as the file manager refuses a damaged pack.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("fuzz.pak", data, size);
    Mount(0, input.Path(), 0);
    std::uint32_t baseOffset = 0;
    std::uint32_t length = 0;
    if (PackFile::FindAppendedPack(input.Path(), baseOffset, length)) Mount(baseOffset, input.Path(), length);
    return 0;
}
