// One entry of a hidden-object display list: it stands for one group of items, shows it in a window
// of its own under the list's entry area, reacts when an item of the group is found, and slides in
// and out when the list rearranges itself. The display list owns the entries; the game logic tells
// an entry of a found item and asks for its centre as the target of the flying item.
//
// Entry states: 8 new, 0 at rest after a pulse, 2 to 5 the pulse of a found item (text titles),
// 1 a found item (pictures), 6 an item that arrived while the list waits for it, 7 done (final).
#pragma once

#include <cstdint>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
}

namespace QuestEngine {
class Group;
}

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GroupTitleBase {
public:
    static constexpr std::int32_t kStateRest = 0;
    static constexpr std::int32_t kStateFound = 1;
    static constexpr std::int32_t kStateArrived = 6;
    static constexpr std::int32_t kStateDone = 7;
    static constexpr std::int32_t kStateNew = 8;
    static constexpr std::int32_t kMoveStill = 0;
    static constexpr std::int32_t kMoveArriving = 1;
    static constexpr std::int32_t kMoveLeaving = 2;

    // The entry's window, of its size at its place under the entry area; state 7 when the group has
    // no item left to find.
    GroupTitleBase(Halvorn::GUIWindow* entryArea, GameTools::SoundLibrary* soundLibrary, const Halvorn::Vector2& place,
                   const Halvorn::Vector2& extent, QuestEngine::Group* shownGroup);
    virtual ~GroupTitleBase();
    GroupTitleBase(const GroupTitleBase&) = delete;
    GroupTitleBase& operator=(const GroupTitleBase&) = delete;

    // Once a frame; a hidden entry draws nothing.
    virtual void Update(bool hidden);
    virtual void ApplyVariables(const SceneTools::SceneVariableManager& variables);
    virtual void OnItemFound();
    virtual void SetState6();
    virtual void SetDone();
    // Slides in towards the point, which becomes the entry's place.
    virtual void MoveTo(const Halvorn::Vector2& point);
    // Slides out and fades away.
    virtual void Leave();
    // Where a found item flies to, in GUI units.
    virtual Halvorn::Vector2 GetCenter() const;
    // Lifts the entry in front of the list while an item flies to it.
    virtual void SetDepthLayers();
    virtual bool IsDone() const;
    // Kept in the group, so that the scene's saved progress remembers it.
    virtual void SetHidden(bool hide);

    Halvorn::Vector2 position;
    Halvorn::Vector2 size;
    std::int32_t moveState = kMoveStill;
    float moveProgress = 0.0f;
    QuestEngine::Group* group = nullptr;   // not owned
    Halvorn::GUIWindow* window = nullptr;  // owned through the GUI manager's window list
    std::int32_t state = kStateNew;
    GameTools::SoundLibrary* sounds = nullptr;  // not owned; may be null

protected:
    // The frame's step of a slide: `moved` goes from the place plus `arriveOffset` to the place, or
    // from the place to the place minus `leaveOffset` while its alpha rises by `alphaRate` per second
    // up to 0.6 of the way and falls from there, ending at 0.
    void UpdateMovement(Halvorn::GUIWindow& moved, const Halvorn::Vector2& arriveOffset,
                        const Halvorn::Vector2& leaveOffset, float alphaRate);
    // Seconds since the last frame.
    static float FrameSeconds();
};

}  // namespace TheGame
