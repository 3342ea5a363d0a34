/*
 * Scrolls the credits: the constructor makes the container window and asks AddNextItem for the
 * first item, and Update, once a frame, raises every label and logo by frame time × speed, sets
 * each one's alpha from its height and asks for the next item once the last has risen by the gap
 * it needs. Labels and logos sit in oldest-first deques, and at most one of each is destroyed a
 * frame once it passes the fade zone. With no labels left and the credits run out, the roll
 * restarts from the first block or marks itself finished.
 */
#include "game/app/CreditsRoll.h"

#include <algorithm>

#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "game/app/PictureNames.h"
#include "gametools/gui/GUITextTool.h"

namespace TheGame {

using Halvorn::GUIManager;
using Halvorn::GUITextLabel;
using Halvorn::GUIWindow;
using Halvorn::Vector2;

namespace {

constexpr const char* kClosingTitleId = "credits/block_end/title";
constexpr const char* kLogoFolder = "logos\\";
constexpr float kLabelWidth = 250.0f;
constexpr float kTitleHeight = 50.0f;
constexpr float kClosingTitleHeight = 60.0f;
constexpr float kLineHeight = 40.0f;
constexpr std::int32_t kLabelDepthLayer = 50;
const Vector2 kLogoPosition{-128.0f, -50.0f};
const Vector2 kLogoSize{512.0f, 256.0f};
// A logo starts fading in this far below the roll's bottom.
constexpr float kLogoFadeShift = 25.0f;
// The closing title stops this far up the band.
constexpr float kClosingTitleStop = 0.65f;

}  // namespace

CreditsRoll::CreditsRoll(const CreditsRollSettings& rollSettings, const GUITools::GUITextTool* texts,
                         const Vector2& position, GUIWindow* parent)
    : settings(rollSettings), textTool(texts) {
    window = GUIManager::Instance()->CreateContainerWindow(parent);
    window->SetPosition(position);
    // No credits at all leave the roll waiting rather than finished.
    AddNextItem();
}

CreditsRoll::~CreditsRoll() {
    GUIManager* gui = GUIManager::Instance();
    if (gui)
        for (GUITextLabel* label : labels) gui->DestroyTextLabel(label);
    for (GUIWindow*& logo : logos) Halvorn::DestroyGUIWindow(logo);
    Halvorn::DestroyGUIWindow(window);
}

std::string CreditsRoll::IdNumber(std::int32_t number) { return Halvorn::IntToString(number, 2); }

bool CreditsRoll::HasText(const std::string& id) const { return textTool && textTool->texts.count(id) != 0; }

const std::wstring& CreditsRoll::Text(const std::string& id) const { return textTool->GetText(id); }

std::string CreditsRoll::BlockId() const { return "credits/block_" + IdNumber(block); }

bool CreditsRoll::AddNextItem() {
    // The gap needed before the next item is rebuilt from zero by the logo and label this call
    // adds.
    needed = 0.0f;
    const auto lineId = [this](std::uint32_t number) {
        return BlockId() + "/text_" + IdNumber(static_cast<std::int32_t>(number));
    };
    if (HasText(lineId(line))) {
        AddLabel(ItemKind::kLine, Text(lineId(line)));
        ++line;
        return true;
    }
    // A missing line ends the block and the next number is tried, so on the first call, with block
    // at -1, the first block looked at here is 0.
    ++block;
    line = 0;
    if (HasText(BlockId() + "/image")) AddLogo(Text(BlockId() + "/image"));
    const std::string titleId = BlockId() + "/title";
    // After a title, line stays 0 so the next call adds text_00; without a title text_00 is taken
    // at once and line moves to 1.
    if (HasText(titleId)) {
        AddLabel(ItemKind::kTitle, Text(titleId));
    } else if (HasText(lineId(0))) {
        AddLabel(ItemKind::kLine, Text(lineId(0)));
        line = 1;
    } else if (settings.final && !closingTitleShown) {
        closingTitleShown = true;
        AddLabel(ItemKind::kClosingTitle, textTool ? Text(kClosingTitleId) : std::wstring());
    } else {
        return false;
    }
    return true;
}

void CreditsRoll::AddLogo(const std::wstring& name) {
    scrolled = 0.0f;
    needed = settings.logoGap;
    const std::string file = PictureFileName(kLogoFolder, name);
    if (file.empty()) return;
    Halvorn::ShaderDescriptor descriptor;
    descriptor.AddLayer(PictureTextureName(file), false, true);
    GUIWindow* logo = GUIManager::Instance()->CreateWindow(kLogoPosition, kLogoSize, nullptr, &descriptor, window);
    descriptor.ClearLayers();
    logo->SetAlpha(0.0f);
    logo->visible = true;
    logo->UpdateVisible();
    logos.push_back(logo);
}

void CreditsRoll::AddLabel(ItemKind kind, const std::wstring& text) {
    // Lines take 40 units plus lineGap, titles 50 and the closing title 60, both plus titleGap and
    // in the title font. A block with a logo and a title needs 80 + 50 = 130 units with the
    // default gaps, 2.6 seconds at 50 units a second.
    float height = kLineHeight;
    float gap = settings.lineGap;
    if (kind == ItemKind::kTitle) {
        height = kTitleHeight;
        gap = settings.titleGap;
    } else if (kind == ItemKind::kClosingTitle) {
        height = kClosingTitleHeight;
        gap = settings.titleGap;
    }
    GUITextLabel* label = GUIManager::Instance()->CreateTextLabel(Vector2{0.0f, 0.0f}, Vector2{kLabelWidth, height},
                                                                  nullptr, nullptr, window);
    label->inscribable = false;
    label->alignFlags = GUITextLabel::kAlignHorizontalCentre | GUITextLabel::kAlignVerticalCentre;
    label->SetDepthLayer(kLabelDepthLayer);
    label->SetAlpha(0.0f);
    label->visible = true;
    label->UpdateVisible();
    label->SetFont(label->defaultRule.get(), kind == ItemKind::kLine ? settings.lineFont : settings.titleFont);
    label->SetText(text);
    if (kind == ItemKind::kClosingTitle) closingTitle = label;
    needed += gap + height;
    labels.push_back(label);
    scrolled = 0.0f;
}

float CreditsRoll::AlphaAt(float y, float shift) const {
    // Below top the item fades in: with top 30, y 15 gives 0.5, and a logo (shift 25) at y -25
    // gives 0. Above the band it fades out: with band 480 and fade 30, y 525 gives 1 - 15/30 =
    // 0.5.
    float alpha = 1.0f;
    if (y < settings.top)
        alpha = (y + shift) / settings.top;
    else if (y >= settings.top + settings.band)
        alpha = 1.0f - (y - settings.band - settings.top) / settings.fade;
    return std::clamp(alpha, 0.0f, 1.0f);
}

void CreditsRoll::AddWhenDue() {
    // The first gap in the numbering ends the credits: once they have run out nothing more is
    // looked for, so a later block is never picked up by chance.
    if (outOfItems || needed > scrolled) return;
    // Called once per moving label and logo; adding an item sets scrolled back to 0, so the later
    // calls in the same frame usually wait.
    outOfItems = !AddNextItem();
}

void CreditsRoll::Update() {
    const float rise = Halvorn::TimerManager::Instance()->frameTime * settings.speed;
    scrolled += rise;

    // Items added on the way start moving in the next frame.
    const std::size_t labelCount = labels.size();
    for (std::size_t i = 0; i < labelCount; ++i) {
        GUITextLabel* label = labels[i];
        Vector2 position = label->position;
        // With the defaults the closing title stops once past 30 + 480 × 0.65 = 342, inside the
        // band, so it never reaches the removal height and the labels never run out.
        const bool stopped = label == closingTitle && position.y > settings.top + settings.band * kClosingTitleStop;
        if (!stopped) {
            position.y += rise;
            label->SetPosition(position);
        }
        label->SetAlpha(AlphaAt(position.y, 0.0f));
        AddWhenDue();
    }

    const float gone = settings.top + settings.band + settings.fade;
    // All items rise at the same rate, so the front one is the highest; at most one a frame is
    // removed once past top + band + fade, 540 with the defaults.
    if (!labels.empty() && labels.front()->position.y > gone) {
        GUITextLabel* oldest = labels.front();
        labels.pop_front();
        if (oldest == closingTitle) closingTitle = nullptr;
        GUIManager::Instance()->DestroyTextLabel(oldest);
    }

    if (labels.empty() && outOfItems) {
        // Only labels are waited for; logos still rising keep moving while the roll starts again.
        if (settings.loop) {
            scrolled = 0.0f;
            needed = 0.0f;
            block = -1;
            line = 0;
            outOfItems = false;
            AddNextItem();
        } else {
            finished = true;
        }
    }

    const std::size_t logoCount = logos.size();
    for (std::size_t i = 0; i < logoCount; ++i) {
        GUIWindow* logo = logos[i];
        Vector2 position = logo->position;
        position.y += rise;
        logo->SetPosition(position);
        logo->SetAlpha(AlphaAt(position.y, kLogoFadeShift));
        AddWhenDue();
    }

    if (!logos.empty() && logos.front()->position.y > gone) {
        GUIWindow* oldest = logos.front();
        logos.pop_front();
        Halvorn::DestroyGUIWindow(oldest);
    }
}

}  // namespace TheGame
