// One way from a location to another: the layer the player clicks, the quests that keep it locked
// and the quest that turns it off for good, and how far it leads for the hint search.
//
// A condition is written over quest names ("q_a ^ !q_b"): every word is a quest and stands for "that
// quest is solved". Loading stops with the log's fatal report when a word names no quest or the
// destination is no location of the graph.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace GameTools {
class LogicalExpression;
}

namespace QuestEngine {

class LocationNode;
class NavigationGraph;
class QuestItem;

// Splits a transition condition: every operator character is a token of its own, every run of other
// characters is one word. Spaces are removed first.
class TransitionConditionTokenizer {
public:
    struct Token {
        std::string text;
        bool isOperator = false;
    };

    explicit TransitionConditionTokenizer(const std::string& condition);

    static bool IsOperator(char c);
    const std::vector<Token>& GetTokens() const { return m_tokens; }

private:
    std::vector<Token> m_tokens;
};

class Transition {
public:
    // The element's name is the destination's; the graph must hold every location already.
    Transition(GameTools::XMLNode<char>& element, const NavigationGraph& graph);
    virtual ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // True while the condition does not hold for the quests' current solved flags; never without a
    // condition. The expression keeps the flags it was last given, which is why this may change it.
    bool IsLocked() const;

    // The layer path that leads to the destination; empty when missing.
    std::string layer;
    LocationNode* destination = nullptr;
    // The quests the condition names, one entry per occurrence, in text order.
    std::vector<QuestItem*> conditionQuests;
    // Once solved, the transition no longer counts as a way between its locations.
    QuestItem* disableQuest = nullptr;
    // Whether a hint that shows this transition uses the hint up.
    bool wasteHint = false;
    float weight = 0.5f;
    // Null without a condition.
    std::unique_ptr<GameTools::LogicalExpression> condition;
};

}  // namespace QuestEngine
