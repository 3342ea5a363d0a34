// A walk along a list of points at a steady speed, segment after segment, driven by a frame
// animation control whose frames are the points: the points mode that "movement" plays with
// positions and "scale" with scale factors.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class AnimationControl;
}

namespace SceneTools {

class ScenePointsSubAnimationState;

class ScenePointsTrack {
public:
    ScenePointsTrack();
    ~ScenePointsTrack();

    // Starts the walk over the current points (two at least): `startOffset` + `startTime` seconds at
    // `speed` are already travelled, or, with a negative startTime, a random place is taken.
    void Prepare(float startOffset, float startTime, float speed, bool loop);
    // One frame of the walk: the value reached. `arrived` is set once a walk that does not loop has
    // reached the end of its points.
    Halvorn::Vector2 Step(float speed, bool loop, bool& arrived);

    // The segment and the points; with `walk` set also the control with its current range, when
    // there is one.
    void Save(ScenePointsSubAnimationState& record, bool walk) const;
    // The points and the segment. With `walk` set and no control yet, the record's control is made
    // again, as many frames as its range reaches; an existing control keeps its state. Fewer than
    // two points make no walk, as a change would not.
    void Load(const ScenePointsSubAnimationState& record, bool walk);

    std::vector<Halvorn::Vector2> points;
    std::unique_ptr<Halvorn::AnimationControl> control;
    std::uint32_t from = 0;
    std::uint32_t to = 0;

private:
    float SegmentLength(std::size_t first, std::size_t second) const;
};

}  // namespace SceneTools
