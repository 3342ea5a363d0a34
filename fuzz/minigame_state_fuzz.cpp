// Reads arbitrary bytes as a mini game's "base_info.mgs": a short or unreadable file must be logged
// and leave the state as it was; a file of at least the 7 bytes loads its first 7. What loads must
// save to those 7 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/files/PathUtils.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "tests/support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("base_info.mgs", data, size);
    const std::wstring folder = Halvorn::GetFolderPart(input.Path());

    QuestEngine::MiniGameStateBase state;
    state.skippable = true;
    state.playTime = 7.5f;
    state.Load(folder);
    if (size < QuestEngine::MiniGameStateBase::kFileSize) {
        if (!state.skippable || state.completed || state.skipped || state.playTime != 7.5f)
            FuzzSupport::Fail("a short file changed the state");
        return 0;
    }
    if (state.completed != (data[0] != 0) || state.skippable != (data[1] != 0) || state.skipped != (data[2] != 0) ||
        std::memcmp(&state.playTime, data + 3, 4) != 0)
        FuzzSupport::Fail("the state differs from the file");

    state.Save(folder);
    const std::string saved = TestSupport::TempDir::Read(Halvorn::ToNarrow(input.Path()));
    const std::string expected{char(state.completed), char(state.skippable), char(state.skipped)};
    if (saved != expected + std::string(reinterpret_cast<const char*>(data) + 3, 4))
        FuzzSupport::Fail("a loaded state saves differently");
    return 0;
}
