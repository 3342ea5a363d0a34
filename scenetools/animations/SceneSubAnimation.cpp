/*
 * Holds what every sub-animation kind shares: the play flags and their per-frame bookkeeping, the
 * start of each change, the attribute readers that resolve variable references, and the saving and
 * loading of state. Each typed reader goes through ReadText, so a "%name%" value is looked up in
 * the variable manager before it is parsed. The state calls write the flags and leave the kind's
 * own fields to SaveFields and LoadFields.
 */
#include "scenetools/animations/SceneSubAnimation.h"

#include <cmath>
#include <cstring>

#include "engine/core/math/Color.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/state/SceneSubAnimationState.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace SceneTools {

using Halvorn::Vector2;

float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

SceneSubAnimation::SceneSubAnimation(const SubAnimationContext& context)
    : m_layer(context.layer), m_resources(context.resources), m_variables(context.variables) {}

SceneSubAnimation::~SceneSubAnimation() = default;

// Over three frames: while playing is set, wasPlaying becomes 1. Once the kind clears playing, the
// next call raises complete and clears wasPlaying. Later calls change nothing, and nothing here
// clears complete.
void SceneSubAnimation::Update(float) {
    if (playing) {
        wasPlaying = 1;
        return;
    }
    if (wasPlaying) complete = 1;
    wasPlaying = 0;
}

void SceneSubAnimation::SetPaused(bool) {}

// `complete` is left as it was.
void SceneSubAnimation::BeginChange() {
    inactive = 0;
    wasPlaying = 0;
    playing = 1;
}

bool SceneSubAnimation::IsReference(const char* raw) const {
    const std::size_t length = std::strlen(raw);
    // Without a variable manager no value is a reference, so the text is used as written.
    return m_variables && length >= 2 && raw[0] == '%' && raw[length - 1] == '%';
}

std::string SceneSubAnimation::Resolve(const char* raw) const {
    if (!IsReference(raw)) return std::string(raw);
    const std::size_t length = std::strlen(raw);
    // The two percent signs are stripped, so "%speed%" looks up "speed".
    return *m_variables->GetVariable(std::string(raw + 1, length - 2));
}

std::optional<std::string> SceneSubAnimation::ReadText(Node& node, const char* name) const {
    const char* raw = node.GetAttribute(name);
    if (!raw) return std::nullopt;
    return Resolve(raw);
}

bool SceneSubAnimation::ReadText(Node& node, const char* name, std::string& value) const {
    std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    value = std::move(*text);
    return true;
}

bool SceneSubAnimation::ReadNumber(Node& node, const char* name, float& value) const {
    const std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    value = static_cast<float>(Halvorn::CAtof(text->c_str()));
    return true;
}

bool SceneSubAnimation::ReadUnsigned(Node& node, const char* name, std::uint32_t& value) const {
    const std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    value = Halvorn::CStrtoul(text->c_str());
    return true;
}

bool SceneSubAnimation::ReadInteger(Node& node, const char* name, std::int32_t& value) const {
    const std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    value = Halvorn::CAtoi(text->c_str());
    return true;
}

bool SceneSubAnimation::ReadFlag(Node& node, const char* name, bool& value) const {
    const std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    // The text is read as an integer, and any nonzero value is true.
    value = Halvorn::CAtoi(text->c_str()) != 0;
    return true;
}

bool SceneSubAnimation::ReadFlag(Node& node, const char* name, std::uint8_t& value) const {
    bool flag = false;
    if (!ReadFlag(node, name, flag)) return false;
    value = flag ? 1 : 0;
    return true;
}

Vector2 SceneSubAnimation::ParsePair(const std::string& text) {
    float numbers[2] = {0.0f, 0.0f};
    // Any place the list does not fill stays 0.
    GameTools::ParseFloatList(text.c_str(), numbers, 2);
    return Vector2{numbers[0], numbers[1]};
}

bool SceneSubAnimation::ReadPointList(Node& node, std::vector<Vector2>& points) const {
    Node* list = node.GetChild("points");
    if (!list) return false;
    // The list is cleared only when the child exists, and each child's text is resolved on its
    // own.
    points.clear();
    for (const auto& child : list->GetChildren()) {
        const Vector2 point = ParsePair(Resolve(child->GetText().c_str()));
        // A point within 0.0001 of the last kept one on both axes is dropped, so (0,0),
        // (0,0.00005), (1,0) keep two points.
        if (!points.empty() && std::fabs(point.x - points.back().x) < 0.0001f &&
            std::fabs(point.y - points.back().y) < 0.0001f)
            continue;
        points.push_back(point);
    }
    return true;
}

bool SceneSubAnimation::ReadPair(Node& node, const char* name, Vector2& value) const {
    const std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    value = ParsePair(*text);
    return true;
}

bool SceneSubAnimation::ReadUnsignedPair(Node& node, const char* name, std::uint32_t (&value)[2]) const {
    const char* raw = node.GetAttribute(name);
    if (!raw) return false;
    // A reference is resolved through ReadText and parsed as unsigned. A literal is parsed as
    // signed and then converted, so -1 becomes 4294967295.
    if (IsReference(raw)) {
        std::uint32_t numbers[2] = {0, 0};
        GameTools::ParseUIntList(ReadText(node, name)->c_str(), numbers, 2);
        value[0] = numbers[0];
        value[1] = numbers[1];
        return true;
    }
    std::int32_t numbers[2] = {0, 0};
    Halvorn::ParseInts(raw, numbers, 2);
    value[0] = static_cast<std::uint32_t>(numbers[0]);
    value[1] = static_cast<std::uint32_t>(numbers[1]);
    return true;
}

bool SceneSubAnimation::ReadColor(Node& node, const char* name, Halvorn::Color& value) const {
    const std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GameTools::ParseFloatList(text->c_str(), numbers, 4);
    // The four numbers are taken in the order written, and missing ones are 0.
    value = Halvorn::Color{numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

bool SceneSubAnimation::ReadSpeed(Node& node, const char* name, float& value) const {
    std::optional<std::string> text = ReadText(node, name);
    if (!text) return false;
    Halvorn::TrimLeft(*text);
    Halvorn::TrimRight(*text);
    // After trimming, "  5 " is one speed, while "2 4" draws each change's speed between 2 and 4.
    if (text->find(' ') == std::string::npos) {
        value = static_cast<float>(Halvorn::CAtof(text->c_str()));
        return true;
    }
    const Vector2 range = ParsePair(*text);
    value = Halvorn::RandomFloatRange(range.x, range.y);
    return true;
}

void SceneSubAnimation::SaveState(SceneSubAnimationState& state) const {
    state.inactive = inactive;
    state.playing = playing;
    state.complete = complete;
    state.wasPlaying = wasPlaying;
    // An inactive sub-animation saves only its flags.
    if (!inactive) SaveFields(state);
}

void SceneSubAnimation::LoadState(const SceneSubAnimationState& state) {
    inactive = state.inactive;
    playing = state.playing;
    complete = state.complete;
    wasPlaying = state.wasPlaying;
    if (!inactive) LoadFields(state);
}

}  // namespace SceneTools
