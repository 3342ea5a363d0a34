// The game's long-lived screen objects over the scene player tests' screen (320 x 240, one GUI unit
// a pixel, y up): data files written by the test (XML through the project's writers, solid-colour
// materials registered under resource names) and frames run as the game runs them.
#pragma once

#include <string>
#include <vector>

#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/XmlFiles.h"

namespace GameAppTest {

using ScenePlayerTest::Box;
using ScenePlayerTest::Layer;
using ScenePlayerTest::Script;
using TestSupport::XmlElement;

class AppFixture : public ScenePlayerTest::PlayerFixture {
protected:
    // A material of one solid 16 x 16 page, registered in the fixture's registry under the name.
    void AddShader(const std::string& name, SpriteTest::Page colour);
    void WriteXml(const std::string& name, const XmlElement& root);
    // The GUI manager's windows of every class.
    std::size_t WidgetCount();
    // The log's error lines that hold the text.
    std::vector<std::wstring> Errors(const std::wstring& text) const;
    // Moves the pointer to a GUI point through the engine window's messages.
    void PointerAt(int x, int y);
};

}  // namespace GameAppTest
