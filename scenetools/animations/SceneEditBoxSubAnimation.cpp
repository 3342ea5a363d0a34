#include "scenetools/animations/SceneEditBoxSubAnimation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIEditBox.h"

namespace SceneTools {

SceneEditBoxSubAnimation::SceneEditBoxSubAnimation(const SubAnimationContext& context)
    : SceneTextLabelSubAnimation(context) {}

SceneEditBoxSubAnimation::~SceneEditBoxSubAnimation() = default;

void SceneEditBoxSubAnimation::Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) {
    SceneTextLabelSubAnimation::Change(node, layerClock, startOffset, startTime, instant);
    auto* box = dynamic_cast<Halvorn::GUIEditBox*>(m_label);
    if (!box) {
        inactive = 1;
        return;
    }
    std::string text;
    if (ReadText(node, "cursor", text) && !text.empty()) {
        // The first character, not the first byte, of a UTF-8 text.
        const std::wstring wide = Halvorn::ToWide(text);
        if (!wide.empty()) {
            box->caretText = wide.substr(0, 1);
            box->textDirty = true;
        }
    }
    std::uint32_t count = 0;
    if (ReadUnsigned(node, "max_text_character_count", count)) {
        // The box holds one character less than its limit; the largest counts stay the largest
        // limit instead of wrapping round to none.
        const std::int64_t largest = std::numeric_limits<std::int32_t>::max();
        box->maxLength = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{count} + 1, largest));
    }
    ReadNumber(node, "max_text_length", box->maxTextWidth);
    float width = 0.0f;
    if (ReadNumber(node, "max_visible_text_length", width)) box->SetMaxVisibleWidth(width);
    if (ReadText(node, "text", text)) box->SetText(ShownText(text));
}

}  // namespace SceneTools
