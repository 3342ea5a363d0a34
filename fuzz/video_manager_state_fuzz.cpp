// Reads arbitrary bytes as the saved state of a full-screen video, as the game logic hands it over
// from a per-scene save file: a record cut short must end in a FileError that leaves the state as it
// was, never in a crash or a read out of bounds. What loads must save to bytes that load and save
// again unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/app/VideoManagerState.h"
#include "gametools/video/VideoPlayerState.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TempDir.h"

namespace {

using TheGame::VideoManagerState;

std::string Saved(const VideoManagerState& state, const FuzzSupport::InputFile& target) {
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
    VideoManagerState state;
    state.videoName = "kept";
    state.framesNotPlaying = 3;
    try {
        std::unique_ptr<Halvorn::FileBinary> file =
            TestSupport::ReadFromMemory(std::string(reinterpret_cast<const char*>(data), size));
        state.Load(*file);
    } catch (const Halvorn::FileError&) {
        if (state.videoName != "kept" || state.framesNotPlaying != 3 || state.height != 528.0f ||
            state.playerState->state != 0)
            FuzzSupport::Fail("a refused record changed the state");
        return 0;
    }
    if (state.stateText.size() > 254 || state.videoName.size() > 254 || state.soundName.size() > 254)
        FuzzSupport::Fail("a short string longer than its length byte allows");

    // Texts end at their first zero byte and flags read as 0 or 1, so the first save may differ from
    // the input; from then on the bytes stay.
    const std::string saved = Saved(state, scratch);
    VideoManagerState again;
    std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(saved);
    again.Load(*file);
    if (again.stateText != state.stateText || again.videoName != state.videoName ||
        again.soundName != state.soundName || again.framesNotPlaying != state.framesNotPlaying ||
        again.fadingIn != state.fadingIn)
        FuzzSupport::Fail("a saved state reads back differently");
    if (Saved(again, scratch) != saved) FuzzSupport::Fail("a saved state saves differently");
    return 0;
}
