// The strip at the bottom of the screen in which the hero's remarks appear: a background picture
// and a text label that fade in, stay for a time that grows with the text's length and fade out. A
// click may cut the stay short when the remark allows it.
//
// GUI y grows upward here, so the strip hangs below its parent's origin and rises as a longer text
// needs more lines: its parent moves up by 32 units a line (14 for one line), and the text's top
// stays 28 units below the strip's top edge for one line and 10 units less for each further line.
#pragma once

#include <memory>
#include <string>

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace TheGame {

class CommentBox {
public:
    static constexpr const char* kShaderName = "gameplay/ui/comment_box";
    static constexpr const char* kFontName = "comment_box";
    // The strip's picture, 1024 x 256 units, stretched to the width of the widest screens.
    static constexpr float kStripWidth = 1024.0f;
    static constexpr float kStripHeight = 256.0f;
    static constexpr float kStripStretch = 1.334f;
    // How far the strip's top edge stands above its parent's origin before the parent moves.
    static constexpr float kStripTop = 64.0f;
    static constexpr float kLineHeight = 55.0f;
    // Fade speed in alpha per second; the stay that is left when the fade-out begins.
    static constexpr float kFadeSpeed = 3.0f;
    static constexpr float kFadeOutTime = 0.3f;
    // Clicks cut the stay short only while more than this is left.
    static constexpr float kSkipWindow = 1.0f;
    static constexpr float kSecondsPerCharacter = 0.05f;

    // The background and the label hang under `parentWindow`, hidden.
    CommentBox(GameTools::DataKeeper& gameData, Halvorn::GUIWindow* parentWindow);
    virtual ~CommentBox();
    CommentBox(const CommentBox&) = delete;
    CommentBox& operator=(const CommentBox&) = delete;

    // Shows the text from alpha 0 for `baseTime` seconds plus 0.05 s a character.
    void Show(const std::wstring& text, float baseTime, bool skippable);
    // Once a frame, with the timer manager's frame time and this frame's mouse button.
    void Update();

    float GetRemainingTime() const { return m_remainingTime; }
    float GetAlpha() const { return m_alpha; }
    bool IsSkippable() const { return m_skippable; }
    GameTools::Sprite2D& GetBackground() const { return *m_background; }
    Halvorn::GUITextLabel& GetText() const { return *m_text; }

private:
    void ApplyAlpha();

    std::unique_ptr<GameTools::Sprite2D> m_background;
    Halvorn::GUITextLabel* m_text = nullptr;  // owned through the GUI manager
    float m_remainingTime = 0.0f;
    float m_alpha = 0.0f;
    bool m_skippable = true;
};

}  // namespace TheGame
