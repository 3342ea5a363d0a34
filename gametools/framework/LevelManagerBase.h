// The game's level list "data\levels\levels.xml", read once: the root element's children are the
// stages and each stage's children its levels, both in file order. The base looks at no element
// name or attribute; the derived game creates the records and reads the elements it is handed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gametools/xml/XMLNode.h"

namespace GameFramework {

// Derived games may use larger records that add their own fields.
struct StageRecord {
    virtual ~StageRecord() = default;
    std::uint32_t stageIndex = 0;
    std::uint32_t levelCount = 0;
    GameTools::XMLNode<char>* element = nullptr;  // in the manager's document
};

struct LevelRecord {
    virtual ~LevelRecord() = default;
    std::uint32_t stageIndex = 0;
    std::uint32_t levelIndex = 0;
    GameTools::XMLNode<char>* element = nullptr;  // in the manager's document
};

// Which level of which stage.
struct LevelReference {
    std::uint32_t stage = 0;
    std::uint32_t level = 0;
};

// What the game fills from a level's element in LoadLevelData.
class LevelData {
public:
    virtual ~LevelData() = default;
};

class LevelManagerBase {
public:
    static constexpr const char* kLevelListFile = "data\\levels\\levels.xml";

    LevelManagerBase() = default;
    virtual ~LevelManagerBase();
    LevelManagerBase(const LevelManagerBase&) = delete;
    LevelManagerBase& operator=(const LevelManagerBase&) = delete;

    virtual void LoadLevelData(const LevelReference& level, LevelData& data);
    // Reads the level list; a missing or malformed file is a fatal error (FatalError).
    virtual void Load();
    virtual std::unique_ptr<StageRecord> CreateStage() = 0;
    virtual std::unique_ptr<LevelRecord> CreateLevel() = 0;
    // Keep the element; a derived game reads its attributes and then calls these.
    virtual void ReadStage(StageRecord& stage, GameTools::XMLNode<char>* element);
    virtual void ReadLevel(LevelRecord& level, GameTools::XMLNode<char>* element);

    const std::vector<std::unique_ptr<StageRecord>>& GetStages() const { return m_stages; }
    // One list per stage.
    const std::vector<std::vector<std::unique_ptr<LevelRecord>>>& GetLevels() const { return m_levels; }

private:
    std::unique_ptr<GameTools::XMLNode<char>> m_document;
    std::vector<std::unique_ptr<StageRecord>> m_stages;
    std::vector<std::vector<std::unique_ptr<LevelRecord>>> m_levels;
};

}  // namespace GameFramework
