/*
 * Drives a GUITextLabel taken from the layer's window. A change reads the alignment, font, colour,
 * layout flags, size and text through ApplySettings. ReadSettings runs the same code on a
 * temporary instance built around any sprite's label. Each Update rebuilds a rotation about the
 * label's centre. When typingTime is positive, Update also advances typingProgress by the timer's
 * frame time and shows a matching share of the characters. Save and load carry the typing state
 * and, only when storeText is set, the label's text.
 */
#include "scenetools/animations/SceneTextLabelSubAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneSubAnimationState.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace SceneTools {

using Halvorn::GUITextLabel;
using Halvorn::Matrix4;
using Halvorn::Vector3;

namespace {

// Angles within this many radians of zero count as no rotation, and the label is then drawn
// untransformed.
constexpr float kAngleEpsilon = 0.0001f;

// Matching is by substring, and on each axis the first match wins, in the order "left", "right",
// "center" and then "top", "bottom", "center". The vertical flag is added to the horizontal one,
// so "center" with "top" gives kAlignHorizontalCentre + kAlignTop. An axis whose text matches
// nothing contributes 0.
std::uint32_t AlignmentFlags(const std::string& horizontal, const std::string& vertical) {
    std::uint32_t flags = 0;
    if (horizontal.find("left") != std::string::npos)
        flags = GUITextLabel::kAlignLeft;
    else if (horizontal.find("right") != std::string::npos)
        flags = GUITextLabel::kAlignRight;
    else if (horizontal.find("center") != std::string::npos)
        flags = GUITextLabel::kAlignHorizontalCentre;
    if (vertical.find("top") != std::string::npos)
        flags += GUITextLabel::kAlignTop;
    else if (vertical.find("bottom") != std::string::npos)
        flags += GUITextLabel::kAlignBottom;
    else if (vertical.find("center") != std::string::npos)
        flags += GUITextLabel::kAlignVerticalCentre;
    return flags;
}

// The fit-to-bounds flag, with the measuring and the layout that depend on it. A label that stops
// fitting must not keep the scale its last fit chose.
void SetInscribable(GUITextLabel& label, bool inscribable) {
    // Setting the same value again returns early, so repeating the attribute forces no new
    // measuring or layout.
    if (inscribable == label.inscribable) return;
    label.inscribable = inscribable;
    label.fitScale = 1.0f;
    label.charactersDirty = true;
    label.layoutDirty = true;
}

// Moves only in x and y; Move(0, 0) is the identity matrix that Update uses as the base of its
// rotation.
Matrix4 Move(float x, float y) { return Matrix4::Translation(Vector3{x, y, 0.0f}); }

}  // namespace

// m_label stays null when the window is not a GUITextLabel. storeText is read from the layer's own
// element, never from change elements, and any non-zero integer turns it on.
SceneTextLabelSubAnimation::SceneTextLabelSubAnimation(const SubAnimationContext& context)
    : SceneSubAnimation(context),
      textTool(context.textTool),
      m_label(dynamic_cast<GUITextLabel*>(context.layer->GetWindow())) {
    if (Node* element = context.layer->GetElement())
        if (const char* store = element->GetAttribute("store_text_in_state")) storeText = Halvorn::CAtoi(store) != 0;
}

// The context is empty, so textTool stays null and ShownText shows text ids as they are.
SceneTextLabelSubAnimation::SceneTextLabelSubAnimation(GUITextLabel* label)
    : SceneSubAnimation(SubAnimationContext{}), m_label(label) {}

SceneTextLabelSubAnimation::~SceneTextLabelSubAnimation() = default;

void SceneTextLabelSubAnimation::ReadSettings(GameTools::Sprite2D* sprite, Node& node) {
    auto* label = sprite ? dynamic_cast<GUITextLabel*>(sprite->window) : nullptr;
    if (!label) return;
    // Because the instance is new, its alignH and alignV start empty. An attribute missing from
    // the node is therefore treated as empty here and does not keep an earlier value.
    SceneTextLabelSubAnimation settings(label);
    settings.ApplySettings(node, false);
}

void SceneTextLabelSubAnimation::Change(Node& node, float, float, float, bool) {
    // BeginChange runs even for a layer without a label; such a layer is then marked inactive and
    // nothing is read.
    BeginChange();
    if (!m_label) {
        inactive = 1;
        return;
    }
    ApplySettings(node, true);
}

void SceneTextLabelSubAnimation::ApplySettings(Node& node, bool typing) {
    GUITextLabel& label = *m_label;
    ReadText(node, "alignment_h", alignH);
    ReadText(node, "alignment_v", alignV);
    const std::uint32_t flags = AlignmentFlags(alignH, alignV);
    // The label is invalidated and laid out again only when the computed flags differ, so
    // repeating the same alignment costs nothing.
    if (flags != label.alignFlags) {
        label.InvalidateGroup();
        label.alignFlags = flags;
        label.UpdateLayout();
    }
    ReadNumber(node, "angle", angle);
    std::string text;
    // The same text buffer is reused for the font, the group and the text. The font goes to the
    // label's default rule.
    if (ReadText(node, "font", text)) {
        label.InvalidateGroup();
        label.SetFont(label.defaultRule.get(), text);
    }
    Halvorn::Color color;
    if (ReadColor(node, "text_color", color)) label.SetColor(color, label.defaultRule.get());
    // Typing is read only when called from Change. A typing_time restarts the progress at 0.
    // Without it, typing is switched off and the change is not playing.
    if (typing) {
        // "typing_time_variation" may stand beside it; it changes nothing.
        if (ReadNumber(node, "typing_time", typingTime)) {
            typingTime = FiniteOrZero(typingTime);
            typingProgress = 0.0f;
        } else {
            typingTime = 0.0f;
            playing = 0;
        }
    }
    bool flag = false;
    // Unlike alignment, the layout is only marked dirty here and is rebuilt later.
    if (ReadFlag(node, "multilined", flag) && flag != label.multilined) {
        label.InvalidateGroup();
        label.multilined = flag;
        label.layoutDirty = true;
    }
    float number = 0.0f;
    if (ReadNumber(node, "line_spacing", number)) label.SetLineSpacing(number);
    if (ReadFlag(node, "inscribable_in_bounds", flag)) SetInscribable(label, flag);
    if (ReadNumber(node, "intersymbol_factor", number)) label.SetIntersymbolFactor(number);
    // A non-empty group name turns fitting on even if inscribable_in_bounds turned it off earlier
    // in the same change; an empty name is ignored.
    if (ReadText(node, "inscribable_in_bounds_group", text) && !text.empty()) {
        SetInscribable(label, true);
        label.SetInscribableGroup(text);
    }
    ReadNumber(node, "font_size", label.fontSize);
    // The text is set last, after the font, size and layout flags are in place.
    if (ReadText(node, "text", text)) label.SetText(ShownText(text));
}

std::wstring SceneTextLabelSubAnimation::ShownText(const std::string& value) const {
    std::wstring shown;
    // The apostrophe test needs two characters, so a lone "'" is not an empty literal. For example
    // "'Hi #name#'" shows "Hi " followed by the variable, while "greeting" is looked up in the
    // text table.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        shown = Halvorn::ToWide(value.substr(1, value.size() - 2));
    else if (textTool)
        shown = textTool->GetText(value);
    else
        shown = Halvorn::ToWide(value);  // nothing to look the id up in: shown as it is
    return SubstituteVariables(std::move(shown), m_variables);
}

std::wstring SceneTextLabelSubAnimation::SubstituteVariables(std::wstring text, const SceneVariableManager* variables) {
    // The number of passes is fixed from the original "#" count, halved. For example "#a# and #b#"
    // has four signs and gets two passes. Each pass takes the first remaining pair, removes both
    // signs and replaces the name everywhere.
    for (auto pairs = std::count(text.begin(), text.end(), L'#') / 2; pairs > 0; --pairs) {
        const std::size_t open = text.find(L'#');
        if (open == std::wstring::npos) break;
        const std::size_t close = text.find(L'#', open + 1);
        if (close == std::wstring::npos) break;
        const std::wstring name = text.substr(open + 1, close - open - 1);
        text.erase(close, 1);
        text.erase(open, 1);
        // An empty name ("##") only removes the two signs, and it still uses up a pass.
        if (name.empty()) continue;
        // Without a manager, every name is replaced by empty text.
        const std::wstring value =
            variables ? Halvorn::ToWide(*variables->GetVariable(Halvorn::ToNarrow(name))) : std::wstring();
        Halvorn::ReplaceAllNoCase(name, text, value);
    }
    return text;
}

void SceneTextLabelSubAnimation::Update(float layerClock) {
    SceneSubAnimation::Update(layerClock);
    if (!m_label) return;
    GUITextLabel& label = *m_label;
    if (std::fabs(angle) > kAngleEpsilon) {
        // About the centre: to the centre, turned, back, then to where the label lies on screen.
        const float w = label.size.x * 0.5f;
        const float h = label.size.y * 0.5f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // Cosine and sine fill the upper-left 2x2 block of the identity. At an angle of π/2, c = 0
        // and s = 1.
        Matrix4 turn = Move(0.0f, 0.0f);  // the identity
        turn.m[0] = c;
        turn.m[1] = s;
        turn.m[4] = -s;
        turn.m[5] = c;
        const Halvorn::Vector2 origin = label.GetAbsolutePosition();
        label.transform = Matrix4::Multiply(Move(origin.x, origin.y),
                                            Matrix4::Multiply(Move(w, h), Matrix4::Multiply(turn, Move(-w, -h))));
        label.transformed = true;
    } else {
        label.transformed = false;
    }

    // Without typing, Update ends here and leaves character visibility as it was.
    if (typingTime <= 0.0f) return;
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // Without a timer manager the step is 0, so typing does not advance.
    const float step = timers ? timers->frameTime : 0.0f;
    // Progress is clamped, so it never passes typingTime and the shown share never exceeds the
    // whole text.
    typingProgress = std::clamp(typingProgress + step, 0.0f, typingTime);
    // Parsing first keeps the character count in step with a text that was just set.
    if (label.parseDirty) label.ParseText();
    const std::size_t count = label.characters.size();
    // The count is proportional and truncated. With 10 characters over 2 s, 0.5 s gives 0.25 × 10
    // = 2.5, so 2 characters show.
    const auto shown = static_cast<std::size_t>(typingProgress / typingTime * static_cast<float>(count));
    // Every visual from index shown onward gets alpha 0, so only the first shown visuals are
    // visible.
    for (std::size_t i = 0; i < label.visuals.size(); ++i) label.visuals[i]->color.a = i < shown ? 1.0f : 0.0f;
    label.visualsDirty = true;
    // playing stays 1 until every character shows, which happens once progress reaches typingTime.
    playing = shown != count ? 1 : 0;
}

void SceneTextLabelSubAnimation::SaveFields(SceneSubAnimationState& state) const {
    // The record is cast without a check, so it must be a text-label state record.
    auto& record = static_cast<SceneTextLabelSubAnimationState&>(state);
    record.hasText = storeText;
    if (storeText && m_label) record.text = m_label->text;
    record.typingTime = typingTime;
    record.typingProgress = typingProgress;
}

void SceneTextLabelSubAnimation::LoadFields(const SceneSubAnimationState& state) {
    const auto& record = static_cast<const SceneTextLabelSubAnimationState&>(state);
    storeText = record.hasText;
    // The saved flag replaces the one read from the layer's element, and the text is restored only
    // when that flag is set.
    if (storeText && m_label) m_label->SetText(record.text);
    typingTime = record.typingTime;
    typingProgress = record.typingProgress;
}

}  // namespace SceneTools
