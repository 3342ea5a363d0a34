// Reads arbitrary bytes as a scene variable file ("SVMSF"): damaged counts and lengths must end in a
// FileError before anything large is allocated, never in a crash or a read out of bounds, and leave
// the state as it was. What loads must save and load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "scenetools/variables/SceneVariableManagerState.h"
#include "tests/support/TempDir.h"

namespace {

using SceneTools::SceneVariableManagerState;

std::string Saved(const SceneVariableManagerState& state, const FuzzSupport::InputFile& target) {
    SceneVariableManagerState::SaveToFile(target.Path(), state);
    return TestSupport::TempDir::Read(Halvorn::ToNarrow(target.Path()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    FuzzSupport::InputFile input("input.svmsf", data, size);
    SceneVariableManagerState state;
    state.values = {"_kept", "1"};
    try {
        SceneVariableManagerState::LoadFromFile(input.Path(), state);
    } catch (const Halvorn::FileError&) {
        if (state.values.size() != 2 || state.values[0] != "_kept")
            FuzzSupport::Fail("a refused file changed the state");
        return 0;
    }
    if (state.values.size() % 2 != 0) FuzzSupport::Fail("a name without a value");

    // Names and values end at their first zero byte, so the first save may differ from the input.
    const FuzzSupport::InputFile first("first.svmsf", nullptr, 0);
    const std::string saved = Saved(state, first);
    SceneVariableManagerState again;
    SceneVariableManagerState::LoadFromFile(first.Path(), again);
    if (again.values != state.values) FuzzSupport::Fail("a saved state reads back differently");
    const FuzzSupport::InputFile second("second.svmsf", nullptr, 0);
    if (Saved(again, second) != saved) FuzzSupport::Fail("a saved state saves differently");

    SceneTools::SceneVariableManager manager;
    manager.LoadState(state);
    return 0;
}
