// Reads arbitrary bytes as the level part of a profile file's body: damage must be a FileError,
// never a read out of bounds or an allocation the bytes cannot hold, and no scene name may leave the
// level's folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/PathUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "questengine/profile/ProfileHOGLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("level.body", data, size);

    QuestEngine::ProfileHOGLevel level(L"se", Halvorn::GetFolderPart(input.Path()));
    try {
        Halvorn::FileBinary file(input.Path(), 0, FuzzSupport::kMaxInput);
        level.Read(file);
    } catch (const Halvorn::FileError&) {
        return 0;
    }
    for (const auto& scene : level.GetScenes())
        if (!QuestEngine::IsSafeStateName(std::wstring(scene->name.begin(), scene->name.end())))
            FuzzSupport::Fail("a scene name that leaves the folder was taken");
    return 0;
}
