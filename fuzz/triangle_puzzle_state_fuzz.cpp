// Reads arbitrary bytes as the triangle puzzle's ".hst" state file: an empty file must be logged and
// leave the flag as it was; any other file sets the flag from its first byte. What loads must save
// to that one byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/logic/HoTrianglePuzzleState.h"
#include "tests/support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("ho_alternative_state_room.hst", data, size);

    for (const bool before : {false, true}) {
        TheGame::HoTrianglePuzzleState state;
        state.pairShown = before;
        state.Load(input.Path());
        if (size == 0) {
            if (state.pairShown != before) FuzzSupport::Fail("an empty file changed the flag");
            continue;
        }
        if (state.pairShown != (data[0] != 0)) FuzzSupport::Fail("the flag differs from the file's first byte");
    }
    if (size == 0) return 0;

    TheGame::HoTrianglePuzzleState state;
    state.Load(input.Path());
    state.Save(input.Path());
    const std::string saved = TestSupport::TempDir::Read(Halvorn::ToNarrow(input.Path()));
    if (saved != std::string(1, data[0] != 0 ? '\x01' : '\x00')) FuzzSupport::Fail("a loaded state saves differently");
    return 0;
}
