// The scene tools' root folder, file manager and in-memory log, with the level's variables and
// quest and navigation files written from tables of quests and locations.
#pragma once

#include <memory>
#include <string>

#include "engine/core/base/Error.h"
#include "questengine/quests/QuestGraph.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/QuestFiles.h"
#include "tests/support/TestStrings.h"

namespace QuestEngineTest {

inline const std::string kQuestFile = "data\\hint_system\\quest_mill.xml";
inline const std::string kAlternativeFile = "data\\hint_system\\quest_specialty_mill.xml";
inline const std::string kNavigationFile = "data\\hint_system\\navigation_mill.xml";

class QuestFixture : public SceneToolsTest::SceneToolsFixture {
protected:
    void WriteQuests(const std::string& name, const TestSupport::QuestFileContent& content) {
        Loose(name, TestSupport::BuildQuestFile(content));
    }

    void WriteNavigation(const TestSupport::NavigationFileContent& content) {
        Loose(kNavigationFile, TestSupport::BuildNavigationFile(content));
    }

    // The level's quest file holding the quests, with "final_quest" naming `finalQuest`.
    std::unique_ptr<QuestEngine::QuestGraph> Graph(const std::vector<TestSupport::QuestEntry>& quests,
                                                   const std::string& finalQuest = "end",
                                                   const std::string& alternativeFile = "") {
        WriteQuests(kQuestFile, {finalQuest, std::nullopt, quests});
        return std::make_unique<QuestEngine::QuestGraph>(m_variables, kQuestFile, alternativeFile);
    }

    // The text of the fatal report that loading the files ends with.
    std::wstring LoadFailure(const std::string& alternativeFile = "") {
        return TestSupport::ThrownText<Halvorn::FatalError>(
            [&] { QuestEngine::QuestGraph graph(m_variables, kQuestFile, alternativeFile); });
    }

    SceneTools::SceneVariableManager m_variables;
};

}  // namespace QuestEngineTest
