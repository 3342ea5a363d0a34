// Reads arbitrary bytes as the game's part of a profile file's body (difficulty, record store,
// collected pieces, puzzle state, names and marks): damage must be a FileError, never a read out of
// bounds or an allocation the bytes cannot hold.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/PathUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/app/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("game_profile.body", data, size);

    // An existing player's profile: made without touching its folder, as the list makes one before
    // loading it.
    TheGame::Profile profile(Halvorn::GetFolderPart(input.Path()), 0, L"fuzz.upf", false);
    try {
        Halvorn::FileBinary file(input.Path(), 0, FuzzSupport::kMaxInput);
        const std::uint64_t total = file.BytesLeft();
        profile.ReadGameBody(file);
        // Every element read came from the input.
        const std::uint64_t elements =
            profile.GetCollectorState().pieces.size() + profile.GetPuzzleState().available.size() +
            profile.GetPuzzleState().panelSequence.size() + profile.GetPuzzleState().placed.size();
        if (elements * 4 > total) FuzzSupport::Fail("more elements than the input holds");
    } catch (const Halvorn::FileError&) {
        return 0;
    }
    return 0;
}
