// Scenes for the window, widget and text-label sub-animations: a text table read from a
// "texts.xml" the test writes ("greeting" is "Hello", "score" is "Score #points#"), handed to the
// layers' animations, and the font "main" registered with the GUI manager, whose glyphs are white
// squares of size 10 drawn 8 units wide and 9 apart ("a", "b", "c", "d", "e", "l", "n", "o", "H",
// "R" and "Q"; a space is 5 wide).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gametools/xml/XMLNode.h"
#include "tests/scenetools/animations/AnimationFixture.h"

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUITextLabel;
}

namespace SceneTools {
class SceneAnimationDescription;
}

namespace SceneAnimationTest {

class WidgetAnimationFixture : public AnimationFixture {
protected:
    WidgetAnimationFixture();
    ~WidgetAnimationFixture() override;
    void SetUp() override;
    void TearDown() override;

    // A layer of the control `type` at `position` of `size` in the font "main".
    static XmlElement Label(const std::string& name, const std::string& position, const std::string& size,
                            Attributes more = {}, const char* type = "text_label");
    // The layer's control as a text label; the test fails when it is none.
    static Halvorn::GUITextLabel& LabelOf(const Scene& scene, const std::string& path);
    // Plays on the layer, as the scene player does, an animation of the one element.
    void Apply(Scene& scene, const std::string& path, XmlElement element);
    // An element node that lives as long as the test.
    GameTools::XMLNode<char>& Node(XmlElement element);

    std::unique_ptr<GUITools::GUITextTool> m_texts;

private:
    std::vector<std::unique_ptr<GameTools::XMLNode<char>>> m_nodes;
    std::vector<std::unique_ptr<SceneTools::SceneAnimationDescription>> m_descriptions;
};

}  // namespace SceneAnimationTest
