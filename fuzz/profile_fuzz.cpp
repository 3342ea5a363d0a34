// Reads arbitrary bytes as a saved player profile and as the profile list. The bytes become the
// profile file "fuzz.upf" of a save folder whose state folder holds a completed lock, and the list
// file "profiles.pmf" beside it; a profile manager then scans and loads them, which runs the header
// and checksum tests, the body reads, the folder checksum, the fallback to the backup and the
// deletion of a lost profile. The same bytes are also read as bare bodies, without the header that
// keeps most mutations away from the readers. Damage must end in a FileError, never in a crash or
// a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "gametools/framework/ProfileBase.h"
#include "gametools/framework/ProfileManagerBase.h"

namespace {

class FuzzProfile : public GameFramework::ProfileBase {
public:
    using ProfileBase::ProfileBase;
    void SaveSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void LoadSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void StoreSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void RestoreSceneState(SceneTools::ScenePlayer*, const std::wstring&) override {}
    void WriteStoredSceneStates() override {}
};

class FuzzManager : public GameFramework::ProfileManagerBase {
public:
    using ProfileManagerBase::ProfileManagerBase;
    std::unique_ptr<GameFramework::ProfileBase> CreateProfile(int mode, const std::wstring& name,
                                                              bool restore) override {
        return std::make_unique<FuzzProfile>(GetSaveFolder(), mode, name, restore);
    }
};

void WriteFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) FuzzSupport::Fail("cannot write the profile file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile list("profiles.pmf", data, size);
    const std::wstring saveFolder = Halvorn::GetFolderPart(list.Path());
    const std::filesystem::path save = Halvorn::ToNarrow(saveFolder);
    WriteFile(save / "profiles" / "fuzz.upf", data, size);
    const std::uint32_t completeLock[2] = {1, 1};
    WriteFile(save / "profiles" / "fuzz" / ".lock", completeLock, sizeof(completeLock));

    {
        FuzzManager manager(saveFolder);
        manager.LoadProfiles(true);
        for (const auto& profile : manager.GetProfiles())
            if (manager.FindProfile(profile->GetName()) == nullptr) FuzzSupport::Fail("a loaded profile is not found");
    }
    {
        FuzzManager manager(saveFolder);
        try {
            Halvorn::FileBinary file(list.Path(), 0, GameTools::FileFormat::kWholeFileLimit);
            manager.ReadListBody(file);
        } catch (const Halvorn::FileError&) {
        }
        try {
            FuzzProfile profile(saveFolder, 0, L"fuzz.upf", false);
            Halvorn::FileBinary file(list.Path(), 0, GameTools::FileFormat::kWholeFileLimit);
            profile.Read(file);
        } catch (const Halvorn::FileError&) {
        }
    }

    std::error_code ignored;
    std::filesystem::remove_all(save / "profiles", ignored);
    std::filesystem::remove_all(save / "profiles_copy", ignored);
    return 0;
}
