// The credits scrolling up the credits window: text lines, block titles and logos taken from the
// text table by numbered ids ("credits/block_NN/text_NN", "credits/block_NN/title",
// "credits/block_NN/image"), each fading in at the bottom of a band and out at its top. Items are
// made one at a time, once the previous one has moved far enough, and go once they have left the
// band, so the roll holds only what can be seen.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/math/Vector2.h"
#include "game/app/CreditsRollSettings.h"

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class CreditsRoll {
public:
    // The roll's window is a container under `parent` at `position`; the first item is added at
    // once. The text table is not owned and may be null (no credits then).
    CreditsRoll(const CreditsRollSettings& settings, const GUITools::GUITextTool* textTool,
                const Halvorn::Vector2& position, Halvorn::GUIWindow* parent);
    ~CreditsRoll();
    CreditsRoll(const CreditsRoll&) = delete;
    CreditsRoll& operator=(const CreditsRoll&) = delete;

    // Once a frame, with the engine clock's frame time.
    void Update();
    // Adds the next text line, title or closing title (and a block's logo on the way); false when
    // the credits have run out.
    bool AddNextItem();

    // A number of an id: at least two digits, a minus sign before them.
    static std::string IdNumber(std::int32_t number);

    CreditsRollSettings settings;
    std::deque<Halvorn::GUITextLabel*> labels;  // oldest first, owned through the GUI manager
    std::deque<Halvorn::GUIWindow*> logos;      // likewise
    Halvorn::GUIWindow* window = nullptr;       // owned through the GUI manager
    const GUITools::GUITextTool* textTool;
    std::int32_t block = -1;
    std::uint32_t line = 0;
    float scrolled = 0.0f;  // since the last item was added
    float needed = 0.0f;    // before the next one
    bool finished = false;
    bool outOfItems = false;
    bool closingTitleShown = false;
    Halvorn::GUITextLabel* closingTitle = nullptr;  // one of the labels, while it lives

private:
    enum class ItemKind { kLine, kTitle, kClosingTitle };

    bool HasText(const std::string& id) const;
    const std::wstring& Text(const std::string& id) const;
    std::string BlockId() const;
    void AddLogo(const std::wstring& name);
    void AddLabel(ItemKind kind, const std::wstring& text);
    // The alpha of an item at height y, with the fade-in zone starting `shift` units below 0.
    float AlphaAt(float y, float shift) const;
    // Asks for the next item when the last one has moved far enough.
    void AddWhenDue();
};

}  // namespace TheGame
