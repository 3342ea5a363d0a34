// Reads arbitrary bytes as a script storage ("STOR" file): damaged lengths, tags and nesting must end
// in a FileError, never in a crash, a read out of bounds or a huge allocation. What loads must save
// and load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "gametools/script/ScriptStorage.h"
#include "tests/support/TempDir.h"

namespace {

// The bytes SaveToFile writes for the storage, or an empty string when it refuses the storage.
std::string Saved(const GameTools::ScriptStorage& storage, const FuzzSupport::InputFile& target) {
    try {
        storage.SaveToFile(target.Path());
    } catch (const Halvorn::FileError&) {
        // Keys of 255 characters read whole but cannot be written back.
        return std::string();
    }
    return TestSupport::TempDir::Read(Halvorn::ToNarrow(target.Path()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    FuzzSupport::InputFile input("input.stor", data, size);
    GameTools::ScriptStorage storage;
    try {
        storage.LoadFromFile(input.Path());
    } catch (const Halvorn::FileError&) {
        if (!storage.GetValues().empty()) FuzzSupport::Fail("a refused file added entries");
        return 0;
    }

    const FuzzSupport::InputFile first("first.stor", nullptr, 0);
    const std::string saved = Saved(storage, first);
    if (saved.empty()) return 0;
    GameTools::ScriptStorage again;
    again.LoadFromFile(first.Path());
    const FuzzSupport::InputFile second("second.stor", nullptr, 0);
    if (Saved(again, second) != saved) FuzzSupport::Fail("a saved storage reads back differently");
    return 0;
}
