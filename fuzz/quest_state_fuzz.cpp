// Reads arbitrary bytes as a quest graph's saved state, as the level record hands it over from the
// save folder: counts and name lengths that do not fit must end in a FileError that changes no flag
// and not the progress base, never in a crash, a large allocation or a read out of bounds. What
// loads must save to bytes that load and save again unchanged.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/QuestStateShape.h"
#include "questengine/quests/QuestGraph.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/TempDir.h"

namespace {

using QuestEngine::QuestGraph;

std::map<std::string, bool> Flags(const QuestGraph& graph) {
    std::map<std::string, bool> flags;
    for (const auto& [name, quest] : graph.GetQuests()) flags[name] = quest->solved;
    return flags;
}

void Load(QuestGraph& graph, std::string bytes) {
    std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(std::move(bytes));
    graph.LoadState(*file);
}

std::string Saved(QuestGraph& graph, const FuzzSupport::InputFile& target) {
    {
        Halvorn::FileBinary file(target.Path(), 1, 0);
        graph.SaveState(file);
    }
    return TestSupport::TempDir::Read(Halvorn::ToNarrow(target.Path()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    const std::string level = FuzzSupport::MakeQuestStateLevel();
    const FuzzSupport::InputFile levelFile(FuzzSupport::kQuestStateLevel,
                                           reinterpret_cast<const std::uint8_t*>(level.data()), level.size());
    SceneTools::SceneVariableManager variables;
    QuestGraph graph(variables, levelFile.Name(), "");
    graph.FindQuest("ring_bell")->solved = true;
    const std::map<std::string, bool> before = Flags(graph);
    try {
        Load(graph, std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Halvorn::FileError&) {
        if (Flags(graph) != before || graph.GetProgressBase() != 0)
            FuzzSupport::Fail("a refused record changed the graph");
        return 0;
    }

    // Names the level lacks are dropped and flags read as 0 or 1, so the first save may differ from
    // the input; from then on the bytes stay.
    const FuzzSupport::InputFile scratch("scratch.bin", nullptr, 0);
    const std::string saved = Saved(graph, scratch);
    QuestGraph again(variables, levelFile.Name(), "");
    Load(again, saved);
    if (Flags(again) != Flags(graph) || again.GetProgressBase() != graph.GetProgressBase())
        FuzzSupport::Fail("a saved state reads back differently");
    if (Saved(again, scratch) != saved) FuzzSupport::Fail("a saved state saves differently");
    if (again.GetProgress() < 0 || again.GetProgress() > 100) FuzzSupport::Fail("progress outside 0 to 100");
    return 0;
}
