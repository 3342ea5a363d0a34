// Reads arbitrary bytes as a scene state file ("SCSTF") from the save folder: damaged counts, lengths,
// kinds, names and point indices must be refused before anything large is allocated, never crash or
// read out of bounds, and leave the state unfilled. What loads must save and load again to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SceneStateShape.h"
#include "tests/support/TempDir.h"

namespace {

std::string Saved(SceneTools::SceneState& state, const FuzzSupport::InputFile& target) {
    state.Save(target.Path());
    return TestSupport::TempDir::Read(Halvorn::ToNarrow(target.Path()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    FuzzSupport::InputFile input("input.scstf", data, size);
    std::unique_ptr<SceneTools::SceneState> state = FuzzSupport::MakeSceneStateShape();
    state->Load(input.Path());
    if (!state->filled) return 0;

    // Texts end at their first zero byte and flags read as 0 or 1, so the first save may differ from
    // the input; from then on the bytes stay.
    const FuzzSupport::InputFile first("first.scstf", nullptr, 0);
    const std::string saved = Saved(*state, first);
    std::unique_ptr<SceneTools::SceneState> again = FuzzSupport::MakeSceneStateShape();
    again->Load(first.Path());
    if (!again->filled) FuzzSupport::Fail("a saved state does not read back");
    const FuzzSupport::InputFile second("second.scstf", nullptr, 0);
    if (Saved(*again, second) != saved) FuzzSupport::Fail("a saved state saves differently");
    return 0;
}
