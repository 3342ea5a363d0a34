/*
 * Builds one transition from an XML element. The destination is looked up by the element's name,
 * and an optional condition over quest names is tokenized and rewritten into a logical expression
 * whose variables stand for quests' solved flags. The first "disable" child, the hint flag and the
 * weight are read too. IsLocked later copies the current solved flags into that expression's
 * variables, in the order the constructor recorded the quests, and reports locked while the
 * expression is false.
 */
#include "questengine/navigation/Transition.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/logic/LogicalExpression.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "questengine/navigation/NavigationGraph.h"
#include "questengine/quests/QuestGraph.h"

namespace QuestEngine {

using Halvorn::ToWide;

// For "q_a ^ !q_b" the tokens are q_a, ^, ! and q_b; an empty condition gives no tokens.
TransitionConditionTokenizer::TransitionConditionTokenizer(const std::string& condition) {
    std::string word;
    auto endWord = [&] {
        if (!word.empty()) m_tokens.push_back({std::move(word), false});
        // A moved-from string holds an unspecified value, so the clear makes the next word start
        // empty.
        word.clear();
    };
    for (const char c : condition) {
        // Spaces are dropped anywhere, so "q a" reads as the one word "qa".
        if (c == ' ') continue;
        if (IsOperator(c)) {
            endWord();
            m_tokens.push_back({std::string(1, c), true});
        } else {
            word += c;
        }
    }
    // Flushes a word that runs to the end of the text.
    endWord();
}

bool TransitionConditionTokenizer::IsOperator(char c) {
    // Because these six characters always split words, no quest name in a condition can contain
    // any of them.
    return c == '(' || c == ')' || c == '!' || c == '|' || c == '^' || c == '=';
}

Transition::Transition(GameTools::XMLNode<char>& element, const NavigationGraph& graph) {
    GameTools::ReadStringAttribute(element, "layer", layer);

    const std::string& destinationName = element.GetName();
    destination = graph.FindLocation(destinationName);
    if (!destination) Halvorn::LogFatal(L"Hints: Cannot find '" + ToWide(destinationName) + L"' location!");

    if (const char* text = element.GetAttribute("condition")) {
        // Each quest name becomes a comparison of the variable of that name, which IsLocked sets
        // from the quest's solved flag.
        std::string expression;
        const TransitionConditionTokenizer tokenizer(text);
        for (const auto& token : tokenizer.GetTokens()) {
            if (token.isOperator) {
                expression += token.text;
                continue;
            }
            QuestItem* quest = graph.GetQuestGraph().FindQuest(token.text);
            if (!quest)
                Halvorn::LogFatal(L"QuestEngine::Transition constructor.\n No such quest '" + ToWide(token.text) +
                                  L"' in quest graph");
            conditionQuests.push_back(quest);
            // "q_a ^ !q_b" becomes "(q_a='1')^!(q_b='1')"; operator tokens pass through unchanged.
            expression += "(" + token.text + "='1')";
        }
        condition = std::make_unique<GameTools::LogicalExpression>(expression);
    }

    // The first "disable" child in document order; its first child names the quest. A name that is
    // no quest leaves the transition always on.
    const auto& children = element.GetChildren();
    const auto disable =
        std::find_if(children.begin(), children.end(), [](const auto& child) { return child->GetName() == "disable"; });
    // A disable element without children leaves disableQuest null.
    if (disable != children.end() && !(*disable)->GetChildren().empty())
        disableQuest = graph.GetQuestGraph().FindQuest((*disable)->GetChildren().front()->GetName());

    GameTools::ReadBoolAttribute(element, "waste_hint", wasteHint);
    // Without the attribute the weight stays 0.5.
    if (const char* text = element.GetAttribute("weight")) weight = Halvorn::ToFloat(text);
}

Transition::~Transition() = default;

bool Transition::IsLocked() const {
    if (!condition) return false;
    // The expression holds one variable per word, in the order of the condition quests.
    const auto& variables = condition->GetVariables();
    // Stops at the shorter of the variable list and the quest list.
    for (std::size_t i = 0; i < variables.size() && i < conditionQuests.size(); ++i) {
        const char value = conditionQuests[i]->solved ? '1' : '0';
        std::string& held = variables[i]->value;
        // The expression is marked dirty only when a flag differs from what it holds, such as a
        // quest solved since the last call turning "0" into "1".
        if (held.size() != 1 || held[0] != value) {
            held.assign(1, value);
            condition->SetDirty();
        }
    }
    // With the condition "q_a" and q_a unsolved, its variable holds "0", the expression is false
    // and the transition is locked.
    return !condition->Evaluate();
}

}  // namespace QuestEngine
