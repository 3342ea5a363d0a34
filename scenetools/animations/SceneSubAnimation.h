// The base of every sub-animation kind: one element of an animation (a "fade", a "movement", ...)
// playing on one layer. A kind is inactive until its first change; from then on the layer container
// updates it every frame with the layer's clock and passes pauses on to it.
//
// Attribute values that begin and end with "%" (two characters at least) name a scene variable whose
// current value is read instead, each time the element is applied. A missing attribute leaves the
// field it feeds as it was, so the changes of one layer's sub-animation accumulate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
struct Color;
}

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneLayer;
class SceneSubAnimationState;
class SceneVariableManager;
struct SubAnimationContext;

class SceneSubAnimation {
public:
    using Node = GameTools::XMLNode<char>;

    explicit SceneSubAnimation(const SubAnimationContext& context);
    virtual ~SceneSubAnimation();
    SceneSubAnimation(const SceneSubAnimation&) = delete;
    SceneSubAnimation& operator=(const SceneSubAnimation&) = delete;

    // The bookkeeping every kind's update begins with: `complete` is raised by the first update
    // that finds `playing` cleared after it was set.
    virtual void Update(float layerClock);
    virtual void SetPaused(bool paused);
    bool IsPlaying() const { return playing != 0; }
    void SetVariableManager(SceneVariableManager* variables) { m_variables = variables; }
    // Applies the element. `layerClock` is the layer's clock now, `startOffset` how far into the
    // animation to begin, `startTime` the subscription's start time (what it means is the kind's),
    // `instant` is never set by the system and no kind depends on it.
    virtual void Change(Node& node, float layerClock, float startOffset, float startTime, bool instant) = 0;

    SceneLayer* GetLayer() const { return m_layer; }

    // The four flags and, while active, the kind's own fields; the record is of the kind's class.
    void SaveState(SceneSubAnimationState& state) const;
    // Restores the flags and, when the restored `inactive` is clear, the kind's own fields.
    void LoadState(const SceneSubAnimationState& state);

    std::uint8_t wasPlaying = 0;
    std::uint8_t playing = 0;
    std::uint8_t complete = 0;
    std::uint8_t inactive = 1;

protected:
    // The kind's own part of SaveState and LoadState; the kinds that keep only the flags have none.
    virtual void SaveFields(SceneSubAnimationState&) const {}
    virtual void LoadFields(const SceneSubAnimationState&) {}

    // What every change begins with: active, and playing from the start.
    void BeginChange();

    // The text itself, or the value of the variable it refers to.
    std::string Resolve(const char* raw) const;
    // The attribute's value with a variable reference resolved; nothing when it is absent.
    std::optional<std::string> ReadText(Node& node, const char* name) const;
    // Each reader returns whether the attribute was present and leaves `value` alone when not.
    bool ReadText(Node& node, const char* name, std::string& value) const;
    bool ReadNumber(Node& node, const char* name, float& value) const;
    bool ReadUnsigned(Node& node, const char* name, std::uint32_t& value) const;
    bool ReadInteger(Node& node, const char* name, std::int32_t& value) const;
    bool ReadFlag(Node& node, const char* name, bool& value) const;
    bool ReadFlag(Node& node, const char* name, std::uint8_t& value) const;
    bool ReadPair(Node& node, const char* name, Halvorn::Vector2& value) const;
    bool ReadUnsignedPair(Node& node, const char* name, std::uint32_t (&value)[2]) const;
    bool ReadColor(Node& node, const char* name, Halvorn::Color& value) const;
    // A number, or two numbers separated by a blank between which each change draws one at random.
    bool ReadSpeed(Node& node, const char* name, float& value) const;
    // When the node has a "points" child: `points` becomes the pairs its children's texts give, in
    // order, a point equal to the one kept before it dropped. Returns whether there was the child.
    bool ReadPointList(Node& node, std::vector<Halvorn::Vector2>& points) const;
    // A text as the pair reader reads it.
    static Halvorn::Vector2 ParsePair(const std::string& text);

    SceneLayer* m_layer = nullptr;
    GameTools::DataKeeper* m_resources = nullptr;
    SceneVariableManager* m_variables = nullptr;

private:
    // Whether the raw value names a variable rather than being the value itself.
    bool IsReference(const char* raw) const;
};

// A time, speed or offset that is not a finite number counts as 0, so that no reduction of it runs
// away or yields NaN.
float FiniteOrZero(float value);

}  // namespace SceneTools
