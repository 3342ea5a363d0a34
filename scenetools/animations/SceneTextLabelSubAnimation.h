// "text_label": on a layer whose sprite is a text label, its alignment, font, colour, line handling,
// size and text, a rotation about the label's centre and a "typing" effect that reveals the
// characters one by one over a time. A text is a literal between apostrophes or a text id of the
// text table; names between two "#" in it are replaced by the values of those scene variables.
#pragma once

#include <cstdint>
#include <string>

#include "scenetools/animations/SceneSubAnimation.h"

namespace GameTools {
class Sprite2D;
}

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUITextLabel;
}

namespace SceneTools {

class SceneTextLabelSubAnimation : public SceneSubAnimation {
public:
    explicit SceneTextLabelSubAnimation(const SubAnimationContext& context);
    ~SceneTextLabelSubAnimation() override;

    // The rotation, then the typing; the typing ends when every character shows.
    void Update(float layerClock) override;
    // A layer whose control is not a text label leaves the sub-animation inactive. Without
    // "typing_time" the change is not playing.
    void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) override;

    // Styles the text label of any sprite (nothing for a sprite without one) with the element's
    // attributes as a change does, without typing and rotation and without scene variables: a
    // reference is read literally, every "#" name is replaced by empty text, and a text that is not
    // between apostrophes is shown as it is.
    static void ReadSettings(GameTools::Sprite2D* sprite, Node& node);

    // Replaces each name between two "#" by the variable's value (empty without a manager), every
    // occurrence of the name in the text, in any letter case. Values may bring in "#" signs of their
    // own; the text is searched for as many pairs as it held at first, so that a value naming itself
    // ends.
    static std::wstring SubstituteVariables(std::wstring text, const SceneVariableManager* variables);

    GUITools::GUITextTool* textTool = nullptr;
    // The last alignment texts given; a change that gives one keeps the other.
    std::string alignH;
    std::string alignV;
    float angle = 0.0f;           // radians about the label's centre
    std::uint8_t storeText = 0;   // whether saved states carry the label's text
    float typingTime = 0.0f;      // seconds to reveal the whole text; 0: no typing
    float typingProgress = 0.0f;  // seconds of typing done

protected:
    void SaveFields(SceneSubAnimationState& state) const override;
    void LoadFields(const SceneSubAnimationState& state) override;

    // The text a "text" value shows: the literal between apostrophes (two at least) or the text
    // table's text of the id, with the variables substituted.
    std::wstring ShownText(const std::string& value) const;

    Halvorn::GUITextLabel* m_label = nullptr;  // null when the layer's control is no text label

private:
    // For ReadSettings: no layer, no variables, no text table.
    explicit SceneTextLabelSubAnimation(Halvorn::GUITextLabel* label);
    // The attributes a change and ReadSettings share; `typing` adds the typing attributes.
    void ApplySettings(Node& node, bool typing);
};

}  // namespace SceneTools
