/*
 * Constructs the six quest kinds from their elements and gives some of them their own highlight
 * rules. Each constructor runs the shared QuestItem reading first, then reads its required
 * attribute. Click and apply quests fall back to their own layer when no highlight layer is given,
 * while condition quests must name one. ConditionQuest alone changes state after loading:
 * UpdateFromVariables copies variable values into its expression and evaluates it.
 */
#include "questengine/quests/QuestKinds.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/logic/LogicalExpression.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace QuestEngine {

using Halvorn::ToWide;

CollectInventoryItemQuest::CollectInventoryItemQuest(GameTools::XMLNode<char>& element)
    : QuestItem(element), inventoryItem(RequiredAttribute(element, "inventory_item")) {}

void CollectInventoryItemQuest::GetHighlightInfo(HintTarget& target) const {
    QuestItem::GetHighlightInfo(target);
    // The base call has already copied highlightLayer; only when that is empty does the item's
    // name become the layer.
    if (target.layers.empty()) target.layers = inventoryItem;
}

ApplyInventoryItemQuest::ApplyInventoryItemQuest(GameTools::XMLNode<char>& element) : QuestItem(element) {
    GameTools::ReadStringAttribute(element, "inventory_item", inventoryItem);
    // Read as an optional string and checked here, so a missing attribute and an empty one give
    // the same message.
    if (inventoryItem.empty()) Halvorn::LogFatal(L"Revide: Quest '" + ToWide(name) + L"' has empty item name !");
    dropZone = RequiredAttribute(element, "drop_zone");
    // Defaults the highlight to the drop zone, which the base GetHighlightInfo then passes on as
    // the layers.
    if (highlightLayer.empty()) highlightLayer = dropZone;
}

void ApplyInventoryItemQuest::GetHighlightInfo(HintTarget& target) const {
    QuestItem::GetHighlightInfo(target);
    target.inventoryItem = inventoryItem;
}

DialogQuest::DialogQuest(GameTools::XMLNode<char>& element)
    : QuestItem(element), dialog(RequiredAttribute(element, "dialog")) {}

ConditionQuest::ConditionQuest(GameTools::XMLNode<char>& element, SceneTools::SceneVariableManager& variables)
    : QuestItem(element),
      variables(&variables),
      condition(std::make_unique<GameTools::LogicalExpression>(RequiredAttribute(element, "condition"))) {
    // Unlike click and apply quests, there is no fallback layer here, so an empty highlight layer
    // stops loading.
    if (highlightLayer.empty()) Halvorn::LogFatal(L"Revide: Quest '" + ToWide(name) + L"' has no layer to highlight!");
}

ConditionQuest::~ConditionQuest() = default;

void ConditionQuest::UpdateFromVariables() {
    for (const auto& variable : condition->GetVariables()) {
        const std::string& value = *variables->GetVariable(variable->name);
        // The expression is marked dirty only when a value actually differs; Evaluate below still
        // runs on every call.
        if (variable->value != value) {
            variable->value = value;
            condition->SetDirty();
        }
    }
    // Overwrites solved on every call, so a condition that stops holding makes the quest unsolved
    // again, and its children lose their active state.
    solved = condition->Evaluate();
}

ClickQuest::ClickQuest(GameTools::XMLNode<char>& element)
    : QuestItem(element), clickLayer(RequiredAttribute(element, "click_layer")) {
    if (highlightLayer.empty()) highlightLayer = clickLayer;
}

CompleteMiniGameQuest::CompleteMiniGameQuest(GameTools::XMLNode<char>& element)
    : QuestItem(element), miniGameName(RequiredAttribute(element, "mini_game_name")) {}

}  // namespace QuestEngine
