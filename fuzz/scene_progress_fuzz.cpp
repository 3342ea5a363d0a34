// Reads arbitrary bytes as a hidden-object scene's ".sif" progress file, as the level record reads it
// from the save folder: counts that cannot fit and names without their end must empty stage 0 and
// stop, never crash, read out of bounds or allocate for counts the bytes cannot hold. What loads
// must save through the replacing write to bytes that load and save again unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SceneProgressShape.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "tests/support/TempDir.h"

namespace {

using QuestEngine::ProfileScene;
using QuestEngine::SceneStage;

std::string Saved(const ProfileScene& scene, const FuzzSupport::InputFile& target) {
    if (!scene.WriteFile(target.Path())) FuzzSupport::Fail("a record read whole could not be saved");
    return TestSupport::TempDir::Read(Halvorn::ToNarrow(target.Path()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("pantry.sif", data, size);

    // Progress already held, as a profile holds it before its files are read.
    ProfileScene played = FuzzSupport::MakePlayedSceneProgress();
    const bool whole = played.ReadFile(input.Path());
    // Each stored stage takes at least eight bytes.
    if (played.stages.size() > std::max<std::size_t>(2, size / 8)) FuzzSupport::Fail("more stages than bytes allow");
    if (played.GetCurrentStage() >= played.stages.size()) FuzzSupport::Fail("a current stage beyond the stages");
    if (!whole) {
        if (!(played.stages[0] == SceneStage())) FuzzSupport::Fail("a refused file left stage 0 filled");
        return 0;
    }

    ProfileScene fresh;
    if (!fresh.ReadFile(input.Path())) FuzzSupport::Fail("a file read whole once is refused the next time");
    const FuzzSupport::InputFile scratch("scratch.sif", nullptr, 0);
    const std::string saved = Saved(fresh, scratch);
    ProfileScene again;
    if (!again.ReadFile(scratch.Path())) FuzzSupport::Fail("a saved record is refused");
    if (again.stages != fresh.stages || again.GetCurrentStage() != fresh.GetCurrentStage())
        FuzzSupport::Fail("a saved record reads back differently");
    if (Saved(again, scratch) != saved) FuzzSupport::Fail("a saved record saves differently");
    return 0;
}
