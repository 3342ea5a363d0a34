/*
 * Reads the level list into stage and level records that the derived game creates. The parsed
 * document is kept for the manager's lifetime, and each record points at its element inside it.
 * Load parses the file and walks the root's children as stages and their children as levels. It
 * sets the indices before calling ReadStage or ReadLevel, then logs the totals.
 */
#include "gametools/framework/LevelManagerBase.h"

#include <string>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/xml/XMLParser.h"

namespace GameFramework {

LevelManagerBase::~LevelManagerBase() {
    // The records point into the document: they go first.
    m_levels.clear();
    m_stages.clear();
    m_document.reset();
}

// Does nothing in the base; a game that fills LevelData overrides it.
void LevelManagerBase::LoadLevelData(const LevelReference&, LevelData&) {}

void LevelManagerBase::Load() {
    try {
        auto parser = std::make_unique<GameTools::XMLParser>();
        parser->LoadFile(kLevelListFile, m_document);
        // A parse that yields no root is turned into the same FileError as an unreadable file, so
        // both reach LogFatal with a message.
        if (!m_document) throw Halvorn::FileError(L"Incorrect \"data\\levels\\levels.xml\" file format");
    } catch (const Halvorn::FileError& error) {
        Halvorn::LogFatal(error.GetText());
    }

    const auto& stageElements = m_document->GetChildren();
    const auto stageCount = static_cast<std::uint32_t>(stageElements.size());
    // Clearing first drops the records of an earlier Load, whose element pointers refer to the
    // replaced document.
    m_stages.clear();
    m_levels.clear();
    m_stages.resize(stageCount);
    // One inner list per stage, so GetLevels()[i] belongs to GetStages()[i].
    m_levels.resize(stageCount);
    std::uint32_t levelTotal = 0;
    for (std::uint32_t i = 0; i < stageCount; ++i) {
        GameTools::XMLNode<char>* stageElement = stageElements[i].get();
        // The derived game chooses the record type; stageIndex is set before ReadStage so an
        // override can use it.
        m_stages[i] = CreateStage();
        StageRecord& stage = *m_stages[i];
        stage.stageIndex = i;
        ReadStage(stage, stageElement);

        const auto& levelElements = stageElement->GetChildren();
        // The count is set after ReadStage, so the base's reset of levelCount, or any override's
        // value, is replaced by the number of child elements.
        stage.levelCount = static_cast<std::uint32_t>(levelElements.size());
        m_levels[i].resize(stage.levelCount);
        for (std::uint32_t j = 0; j < stage.levelCount; ++j) {
            m_levels[i][j] = CreateLevel();
            LevelRecord& level = *m_levels[i][j];
            level.stageIndex = i;
            level.levelIndex = j;
            ReadLevel(level, levelElements[j].get());
        }
        // Example: stages of 3 and 5 levels give a levelTotal of 8 in the log line.
        levelTotal += stage.levelCount;
    }

    Halvorn::LogText(L"Level Manager: Found " + Halvorn::UIntToWString(stageCount) + L" stages with " +
                     Halvorn::UIntToWString(levelTotal) + L" levels...\n");
}

void LevelManagerBase::ReadStage(StageRecord& stage, GameTools::XMLNode<char>* element) {
    stage.element = element;
    stage.levelCount = 0;
}

void LevelManagerBase::ReadLevel(LevelRecord& level, GameTools::XMLNode<char>* element) { level.element = element; }

}  // namespace GameFramework
