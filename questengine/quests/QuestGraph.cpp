/*
 * Builds a level's quest graph from XML and answers the hint system's questions about it. Load
 * reads the quest file and creates each quest through CreateQuest, which files it in the name map,
 * the per-scene lists and a per-kind list. Once every quest exists, Load links the parents; the
 * alternative file then adds quests without links. Look-ups scan the per-kind vectors or maps.
 * BuildRequirementChain walks parent links and uses each quest's search mark as shared scratch
 * state, and UpdateProgress, SaveState and LoadState turn the solved flags into a percentage and a
 * binary record.
 */
#include "questengine/quests/QuestGraph.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/quests/QuestKinds.h"

namespace QuestEngine {

using GameTools::XMLNode;
using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::ToWide;

namespace {

// The smallest entry of the state record: a length byte, the name's zero and the flag.
constexpr std::uint64_t kMinGraphEntryBytes = 3;

// Linear scan; the kind vectors grow in creation order, so when two quests match, the one read
// first wins.
template <class Quest>
Quest* FindFirst(const std::vector<Quest*>& quests, auto&& matches) {
    const auto found = std::find_if(quests.begin(), quests.end(), matches);
    return found == quests.end() ? nullptr : *found;
}

// Appends the quest to the list of its kind and hands it on.
template <class Quest>
std::unique_ptr<QuestItem> Listed(std::vector<Quest*>& kind, std::unique_ptr<Quest> quest) {
    // Only the raw pointer goes into the kind list. Moving the unique_ptr on into the name map
    // later does not move the quest, so the pointer stays valid while the map owns it.
    kind.push_back(quest.get());
    return quest;
}

// Calls `create` for every quest element (grandchild of the root) in document order, after checking
// that it has a type.
template <class Create>
void ForEachQuestElement(XMLNode<char>& root, const std::string& fileName, Create&& create) {
    // The root's children are scene elements, which is why QuestItem takes its scene from the
    // element's parent.
    for (const auto& scene : root.GetChildren())
        for (const auto& element : scene->GetChildren()) {
            if (!element->GetAttribute("type")) Halvorn::LogFatal(L"type attribute not found in " + ToWide(fileName));
            create(*element);
        }
}

}  // namespace

QuestGraph::QuestGraph(SceneTools::SceneVariableManager& variables, const std::string& questFile,
                       const std::string& alternativeFile)
    : m_variables(&variables) {
    Load(questFile, alternativeFile);
}

QuestGraph::~QuestGraph() = default;

void QuestGraph::Load(const std::string& questFile, const std::string& alternativeFile) {
    GameTools::XMLParser().LoadFile(questFile, m_root);
    // A file without any element has no root, and so no "final_quest" either.
    const char* finalQuest = m_root ? m_root->GetAttribute("final_quest") : nullptr;
    if (!finalQuest) Halvorn::LogFatal(L"final_quest attribute not found in " + ToWide(questFile));
    m_finalQuestName = finalQuest;

    // Every created name, including one of an unknown type, is appended to m_creationOrder for the
    // linking pass below.
    ForEachQuestElement(*m_root, questFile, [this](XMLNode<char>& element) { CreateQuest(element); });

    // Dependencies may name quests defined later in the file, so they wait until all exist. A name
    // whose type was unknown has no quest.
    for (const std::string& name : m_creationOrder)
        if (QuestItem* quest = FindQuest(name)) quest->ResolveDependencies(m_quests);
    // The names are only needed for the linking pass, so they are dropped once it is done.
    m_creationOrder.clear();

    // Looked up after all quests exist, since the final quest may be any element of the file. It
    // stays null if the name matches none, and IsGameCompleted then reports false.
    m_finalQuest = FindQuest(m_finalQuestName);

    if (!alternativeFile.empty()) LoadAlternativeQuests(alternativeFile);
}

void QuestGraph::LoadAlternativeQuests(const std::string& fileName) {
    Halvorn::FileManager* files = Halvorn::FileManager::Instance();
    if (!files || !files->FileExists(fileName)) {
        Halvorn::LogError(L"QuestGraph: Loading alternative quest error: could not file: \"" + ToWide(fileName) +
                          L"\"!");
        return;
    }
    std::unique_ptr<XMLNode<char>> root;
    GameTools::XMLParser().LoadFile(fileName, root);
    const char* active = root ? root->GetAttribute("active") : nullptr;
    if (!active) Halvorn::LogFatal(L"AutoTest: active attribute not found in " + ToWide(fileName));
    // Any value other than exactly "1", for example "0" or "true", leaves the whole file's quests
    // out.
    if (std::strcmp(active, "1") != 0) return;

    ForEachQuestElement(*root, fileName, [this](XMLNode<char>& element) {
        // A null result means an unknown type, so there is nothing to mark.
        if (QuestItem* quest = CreateQuest(element)) quest->alternative = true;
    });
    // Alternative quests keep their dependency names unresolved.
    m_creationOrder.clear();
}

QuestItem* QuestGraph::CreateQuest(XMLNode<char>& element) {
    const std::string& name = element.GetName();
    // Recorded before the type is checked, so Load's linking pass has to allow names that have no
    // quest.
    m_creationOrder.push_back(name);
    if (m_quests.count(name)) Halvorn::LogFatal(L"Hint system: Quest '" + ToWide(name) + L"' already exist!");

    const char* typeText = element.GetAttribute("type");
    const std::string type = typeText ? typeText : "";
    std::unique_ptr<QuestItem> quest;
    if (type == "inventory_item") {
        auto collect = std::make_unique<CollectInventoryItemQuest>(element);
        // Collect quests are also indexed by item, so an item can belong to only one collect
        // quest; apply quests may share items.
        if (m_collectQuestsByItem.count(collect->inventoryItem))
            Halvorn::LogFatal(L"Hint system: Get inventory item quest with item '" + ToWide(collect->inventoryItem) +
                              L"' is already exist!");
        m_collectQuestsByItem.emplace(collect->inventoryItem, collect.get());
        quest = std::move(collect);
    } else if (type == "apply_item") {
        quest = Listed(m_applyQuests, std::make_unique<ApplyInventoryItemQuest>(element));
    } else if (type == "dialog") {
        quest = Listed(m_dialogQuests, std::make_unique<DialogQuest>(element));
    } else if (type == "condition") {
        quest = Listed(m_conditionQuests, std::make_unique<ConditionQuest>(element, *m_variables));
    } else if (type == "click") {
        quest = Listed(m_clickQuests, std::make_unique<ClickQuest>(element));
    } else if (type == "complete_mini_game") {
        quest = Listed(m_miniGameQuests, std::make_unique<CompleteMiniGameQuest>(element));
    } else {
        Halvorn::LogError(L"Hints: Unknown quest type '" + ToWide(type) + L"'!");
        return nullptr;
    }

    QuestItem* created = quest.get();
    m_quests.emplace(name, std::move(quest));
    // operator[] creates a scene's list on its first quest, so GetSceneQuests gives null only for
    // scenes without any created quest.
    m_questsByScene[created->scene].push_back(created);
    return created;
}

CollectInventoryItemQuest* QuestGraph::FindCollectQuest(const std::string& item) const {
    const auto found = m_collectQuestsByItem.find(item);
    return found == m_collectQuestsByItem.end() ? nullptr : found->second;
}

ApplyInventoryItemQuest* QuestGraph::FindApplyQuest(const std::string& item, const std::string& dropZone) const {
    return FindFirst(m_applyQuests, [&](const ApplyInventoryItemQuest* quest) {
        return quest->inventoryItem == item && quest->dropZone == dropZone;
    });
}

DialogQuest* QuestGraph::FindDialogQuest(const std::string& dialog) const {
    return FindFirst(m_dialogQuests, [&](const DialogQuest* quest) { return quest->dialog == dialog; });
}

ClickQuest* QuestGraph::FindClickQuest(const std::string& layer, const std::string& scene) const {
    return FindFirst(m_clickQuests,
                     [&](const ClickQuest* quest) { return quest->clickLayer == layer && quest->scene == scene; });
}

CompleteMiniGameQuest* QuestGraph::FindCompleteMiniGameQuest(const std::string& miniGame) const {
    return FindFirst(m_miniGameQuests,
                     [&](const CompleteMiniGameQuest* quest) { return quest->miniGameName == miniGame; });
}

QuestItem* QuestGraph::FindQuest(const std::string& name) const {
    const auto found = m_quests.find(name);
    return found == m_quests.end() ? nullptr : found->second.get();
}

const std::vector<QuestItem*>* QuestGraph::GetSceneQuests(const std::string& scene) const {
    const auto found = m_questsByScene.find(scene);
    return found == m_questsByScene.end() ? nullptr : &found->second;
}

void QuestGraph::UpdateConditionVariables() {
    for (ConditionQuest* quest : m_conditionQuests) quest->UpdateFromVariables();
}

bool QuestGraph::HasActiveQuestOnScene(const std::string& scene) const {
    const std::vector<QuestItem*>* quests = GetSceneQuests(scene);
    // A scene with no list yields false without calling any_of.
    return quests &&
           std::any_of(quests->begin(), quests->end(), [](const QuestItem* quest) { return quest->IsActive(); });
}

void QuestGraph::ClearSearchMarks() {
    for (auto& entry : m_quests) entry.second->searchMark = false;
}

// Example: A has parents B (solved) and C, C has parent D, and all of D's parents are solved. A is
// marked, C is taken, then D, which has no open parent, so the chain is [C, D] and D is returned.
// Visited quests are never taken again, so a cycle of dependencies ends the walk instead of
// looping.
QuestItem* QuestGraph::BuildRequirementChain(const std::string& name, std::vector<QuestItem*>& chain) {
    chain.clear();
    // Marks left by an earlier walk must go first, or quests would be skipped as already visited.
    ClearSearchMarks();
    QuestItem* quest = FindQuest(name);
    while (quest) {
        quest->searchMark = true;
        // Only the named quest itself can hit this, because the filter below only ever takes
        // unsolved parents.
        if (quest->solved) return nullptr;
        const auto open = std::find_if(quest->parents.begin(), quest->parents.end(),
                                       [](const QuestItem* parent) { return !parent->searchMark && !parent->solved; });
        if (open == quest->parents.end()) return quest;
        chain.push_back(*open);
        quest = *open;
    }
    // Reached only when the name matches no quest.
    return nullptr;
}

void QuestGraph::UpdateProgress() {
    std::int64_t counted = 0;
    std::int64_t solved = 0;
    for (const auto& entry : m_quests) {
        if (entry.second->ignoreForGameProgress) continue;
        ++counted;
        if (entry.second->solved) ++solved;
    }
    // The base comes from a saved file: a base at or above the count leaves nothing to divide by.
    const std::int64_t base = m_progressBase;
    if (counted <= base) {
        m_progress = 0;
        return;
    }
    // Example: 12 counted, base 2 and 7 solved give (7 - 2) * 100 / (12 - 2) = 50. With 1 solved
    // the result is -10, and the clamp makes it 0. The cast truncates, so 66.7 becomes 66.
    const double percent = static_cast<double>(solved - base) * 100.0 / static_cast<double>(counted - base);
    m_progress = static_cast<std::int32_t>(std::clamp(percent, 0.0, 100.0));
}

bool QuestGraph::IsGameCompleted() const { return m_finalQuest && m_finalQuest->solved; }

void QuestGraph::SaveState(FileBinary& file) {
    UpdateProgress();
    const auto count = static_cast<std::uint32_t>(m_quests.size());
    // Four raw bytes each, as the values lie in memory; LoadState reads them back in the same
    // order.
    file.Write(&m_progressBase, 4, 1);
    file.Write(&count, 4, 1);
    // m_quests is a std::map, so entries come out sorted by name, alternative quests included.
    for (const auto& [name, quest] : m_quests) {
        Halvorn::WriteShortString(file, name);
        Halvorn::WriteBool(file, quest->solved);
    }
}

void QuestGraph::LoadState(FileBinary& file) {
    std::uint32_t base = 0;
    std::uint32_t count = 0;
    file.Read(&base, 4, 1);
    file.Read(&count, 4, 1);
    // The multiplication widens count to 64 bits, so the check cannot wrap. It rejects a count
    // that even minimal three-byte entries could not fill, before anything is reserved; 1000
    // entries, for example, need at least 3000 bytes left.
    if (count * kMinGraphEntryBytes > file.BytesLeft())
        throw FileError(L"Failed to read " + Halvorn::UIntToWString(count) + L" quests from '" + file.GetName() +
                        L"' file");

    // Read aside: a damaged record changes nothing.
    std::vector<std::pair<std::string, bool>> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t length = 0;
        file.Read(&length, 1, 1);
        // A zero length leaves no last byte to test for the terminating zero.
        if (length == 0) throw FileError(L"Quest name without its end in '" + file.GetName() + L"' file");
        // Large enough for any length a byte can hold, at most 255.
        char bytes[256];
        file.Read(bytes, 1, length);
        // The stored length includes the name's terminating zero, so the name "key" is stored as
        // length 4 followed by k, e, y and a zero byte.
        if (bytes[length - 1] != '\0') throw FileError(L"Quest name without its end in '" + file.GetName() + L"' file");
        // Building the string from the array stops at the first zero byte.
        auto& [name, solved] = entries.emplace_back(bytes, false);
        Halvorn::ReadBool(file, solved);
    }

    // Applied only after every entry has been read, so a throw above leaves the base and all flags
    // as they were.
    m_progressBase = base;
    for (const auto& [name, solved] : entries)
        if (QuestItem* quest = FindQuest(name)) quest->solved = solved;
}

}  // namespace QuestEngine
