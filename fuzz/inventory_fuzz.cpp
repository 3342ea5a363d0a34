// Reads arbitrary bytes as a level record's "_inventory.ffs": damage must be logged and give an empty
// inventory without reading out of bounds or allocating what the bytes cannot hold. What loads must
// save and load again to the same contents.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/files/PathUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "questengine/profile/ProfileHOGLevel.h"

namespace {

bool SameContents(const QuestEngine::InventoryContents& a, const QuestEngine::InventoryContents& b) {
    if (a.panelValue != b.panelValue || a.panelFlag != b.panelFlag || a.entries.size() != b.entries.size())
        return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const QuestEngine::InventoryEntryRecord& x = a.entries[i];
        const QuestEngine::InventoryEntryRecord& y = b.entries[i];
        if (x.itemName != y.itemName || x.openZones != y.openZones || x.count != y.count) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const FuzzSupport::InputFile input("_inventory.ffs", data, size);
    const std::wstring folder = Halvorn::GetFolderPart(input.Path());

    QuestEngine::ProfileHOGLevel level(Halvorn::GetFileNamePart(folder), Halvorn::GetFolderPart(folder));
    if (level.GetFilePath(QuestEngine::ProfileHOGLevel::kInventoryFile) != input.Path())
        FuzzSupport::Fail("the level record names another file");
    level.LoadInventory();
    if (!level.GetInventory()) FuzzSupport::Fail("no inventory after a load");
    const QuestEngine::InventoryContents first = *level.GetInventory();

    level.SaveInventory();
    level.LoadInventory();
    if (!SameContents(first, *level.GetInventory())) FuzzSupport::Fail("a loaded inventory saves differently");
    return 0;
}
