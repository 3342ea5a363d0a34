// The HUD over a profile, game UI, cursor and interface data written by the test: the game's
// registry with the resources the HUD's parts ask for, the game UI's scene and the cursor list, the
// panel, inventory bar, diary, both maps, the mini-game description, the rapid-click penalty videos
// and the score files, and a new profile "Anna" standing in the hall of both gameplays, whose
// navigation knows the hall ("house" on the map), the yard and the mill.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/GameData.h"
#include "game/app/Profile.h"
#include "game/ui/HUDManager.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/ui/HudWindowFixture.h"
#include "tests/support/TempDir.h"

namespace GameUiTest {

// The interface data the HUD reads (inventory bar, diary, both maps, mini-game description, panel,
// rapid-click penalty videos, score files), written through `write` under any root.
void WriteHudInterface(const DataWriter& write, bool withSceneName = true);
void WriteHudPanel(const DataWriter& write, bool withSceneName);
// Both gameplays' hint files; the navigation knows the hall ("house" on the map), the yard and the mill.
void WriteHudHintFiles(const DataWriter& write);

class HudFixture : public HudWindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts the interface data names; a derived fixture passes them to Texts with its own.
    static std::vector<XmlElement> HudTexts();
    // A material of `pages` solid pages at `speed`, registered in the game's registry under the name.
    void AddShader(const std::string& name, SpriteTest::Page colour, int pages = 1, float speed = 0.0f);
    void WriteResources();
    void WriteGameUIAndCursor();
    void WriteInterface(bool withSceneName = true);
    void WritePanel(bool withSceneName);
    // Both gameplays' hint files, then a new profile "Anna" standing in the hall of both.
    void MakeProfile();

    TheGame::HUDManager& MakeHud();
    TheGame::HUDManager& MakeLoadedHud();
    std::string LevelVariable(const std::string& name) const;
    // WriteData as a DataWriter.
    DataWriter Writer();

    TestSupport::TempDir m_save;
    TheGame::GameData* m_gameData = nullptr;  // the fixture's registry
    SceneTools::SceneVariableManager m_appVariables;
    std::unique_ptr<TheGame::Profile> m_profile;
    std::unique_ptr<TheGame::GUIGameUI> m_gameUI;
    std::unique_ptr<TheGame::GUIGameCursor> m_cursor;
    std::unique_ptr<TheGame::HUDManager> m_hud;
};

}  // namespace GameUiTest
