// The game's application-wide resource registry: the shaders, models, particle systems and texture
// packs of the permanent screens, by name, plus the clickable logos ("logos\0_logo_small.png" and
// "logos\1_logo_small.png" with their optional ".xml" descriptions) and the parsed inventory
// description "data\inventory\inventory.xml".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/resources/DataKeeper.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class Shader;
}

namespace TheGame {

// A small logo picture with a click rectangle in GUI units and the name of its link in
// "data\url_config.xml". The corners stay far off screen until a description sets them, so that a
// logo without one is never hit.
struct ClickableLogo {
    static constexpr float kUnset = -10000.0f;

    Halvorn::Shader* shader = nullptr;  // owned by the registry
    float minX = kUnset;
    float minY = kUnset;
    float maxX = kUnset;
    float maxY = kUnset;
    std::string link;
};

class GameData : public GameTools::DataKeeper {
public:
    static constexpr const char* kInventoryFile = "data\\inventory\\inventory.xml";
    // The base's step counter once incremental loading has completed.
    static constexpr int kFinalStep = 101;
    // Logo indices looked for, from 0.
    static constexpr int kLogoCount = 2;

    // Needs the managers the base needs; registers the logos found.
    GameData();
    ~GameData() override;

    // When loading has completed (the step counter is kFinalStep) or for -1: parses the inventory
    // description (once; later calls keep the tree) and returns true; a file error there is a fatal
    // report. Otherwise false, and nothing is read.
    virtual bool OnLoadStep(int step);
    // The base's per-step hook: OnLoadStep.
    bool LoadExtraStep(int step) override { return OnLoadStep(step); }

    // The root of the parsed inventory description; null before OnLoadStep read it.
    GameTools::XMLNode<char>* GetInventoryDescription() const { return m_inventoryDescription.get(); }
    const std::vector<std::unique_ptr<ClickableLogo>>& GetClickableLogos() const { return m_logos; }

private:
    void LoadLogos();

    std::vector<std::unique_ptr<ClickableLogo>> m_logos;
    std::unique_ptr<GameTools::XMLNode<char>> m_inventoryDescription;
};

}  // namespace TheGame
