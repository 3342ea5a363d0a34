// The scene tools' root folder, file manager and in-memory log with a text table read from an
// empty text file, whose texts the test then sets.
#pragma once

#include <memory>

#include "gametools/gui/GUITextTool.h"
#include "tests/scenetools/SceneToolsFixture.h"
#include "tests/support/XmlFiles.h"

namespace QuestEngineTest {

class TextsFixture : public SceneToolsTest::SceneToolsFixture {
protected:
    void SetUp() override {
        SceneToolsFixture::SetUp();
        TestSupport::TextFileContent content;
        content.inputLetters = {true, "abc"};
        Loose(GUITools::GUITextTool::kDefaultTextsPath, TestSupport::BuildTextFile(content));
        m_texts = std::make_unique<GUITools::GUITextTool>();
    }

    std::unique_ptr<GUITools::GUITextTool> m_texts;
};

}  // namespace QuestEngineTest
