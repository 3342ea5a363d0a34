// The game's long-lived screen objects over the scene player tests' screen (320 x 240, one GUI unit
// a pixel, y up): data files written by the test (XML through the project's writers, solid-colour
// materials registered under resource names) and frames run as the game runs them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/XmlFiles.h"

namespace GameAppTest {

using ScenePlayerTest::Box;
using ScenePlayerTest::Layer;
using ScenePlayerTest::SceneSetup;
using ScenePlayerTest::Script;
using TestSupport::XmlElement;

class AppFixture : public ScenePlayerTest::PlayerFixture {
protected:
    // Scene scripts reach the scene-script functions, as the game's scripts do.
    void SetUp() override;
    void TearDown() override;

    // A material of one solid 16 x 16 page, registered in the fixture's registry under the name.
    void AddShader(const std::string& name, SpriteTest::Page colour);
    void WriteXml(const std::string& name, const XmlElement& root);
    // The GUI manager's windows of every class.
    std::size_t WidgetCount();
    // The log's error lines that hold the text.
    std::vector<std::wstring> Errors(const std::wstring& text) const;
    // Moves the pointer to a GUI point through the engine window's messages.
    void PointerAt(int x, int y);
    // A scene file at any data name, laid out as the scene player tests lay theirs out.
    void WriteSceneFile(const std::string& name, const SceneSetup& setup);
    // The hint files of both gameplays, so that a profile can be made, then a profile list in the
    // test's save folder whose current profile is a new "Anna".
    TheGame::Profile& MakeProfile();
    // The texture cache: how many textures, and their uses together.
    std::pair<std::size_t, std::size_t> TextureUses();

    std::unique_ptr<TheGame::ProfileManager> m_profiles;
};

}  // namespace GameAppTest
