// Reads arbitrary bytes as the saved state of a scene's camera animation, as the scene state file
// hands it over from the save folder: a record cut short must end in a FileError that leaves the
// state as it was, never in a crash or a read out of bounds. What loads must save to bytes that load
// and save again unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "scenetools/camera/SceneCameraAnimationState.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TempDir.h"

namespace {

using SceneTools::SceneCameraAnimationState;

std::string Saved(const SceneCameraAnimationState& state, const FuzzSupport::InputFile& target) {
    {
        Halvorn::FileBinary file(target.Path(), 1, 0);
        state.Save(file);
    }
    return TestSupport::TempDir::Read(Halvorn::ToNarrow(target.Path()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile scratch("scratch.bin", nullptr, 0);
    SceneCameraAnimationState state;
    state.command = "kept";
    try {
        std::unique_ptr<Halvorn::FileBinary> file =
            TestSupport::ReadFromMemory(std::string(reinterpret_cast<const char*>(data), size));
        state.Load(*file);
    } catch (const Halvorn::FileError&) {
        if (state.command != "kept" || state.loadedControl) FuzzSupport::Fail("a refused record changed the state");
        return 0;
    }

    // Texts end at their first zero byte and flags read as 0 or 1, so the first save may differ from
    // the input; from then on the bytes stay.
    const std::string saved = Saved(state, scratch);
    SceneCameraAnimationState again;
    std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(saved);
    again.Load(*file);
    if (again.command != state.command || again.modelName != state.modelName ||
        !again.loadedControl != !state.loadedControl)
        FuzzSupport::Fail("a saved state reads back differently");
    if (Saved(again, scratch) != saved) FuzzSupport::Fail("a saved state saves differently");
    return 0;
}
