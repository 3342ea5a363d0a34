// One flight of a found hidden object to its entry in the hidden-object list: the object's own
// sprite waits a moment where it was clicked, flies along a curve to the entry with a particle trail,
// and on arrival the entry reacts and the scene's scripts hear "ON_ITEM_ANIMATION_COMPLETE". The
// game logic creates a flight on the click, updates it once a frame and deletes it once it has
// finished, a second after the arrival.
//
// The sprite hangs under the flight's own container while it flies and goes back under its former
// parent, invisible, when the flight is deleted. Two flights of one sprite at once would leave the
// second restoring the first's deleted container; the game logic starts one flight per item.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"

namespace Halvorn {
class GUIWindow;
class ParticleSystem;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Spline;
class Sprite2D;
}  // namespace GameTools

namespace QuestEngine {
class Group;
}

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class GroupTitleBase;

// -1 for a negative number, 1 otherwise (0 included).
float Sign(float value);

class HoItemFly {
public:
    static constexpr const char* kTrailName = "gameplay/ui/ho/particles_item_fly";
    static constexpr const char* kStartAnimation = "collect_item_ho_0";
    static constexpr const char* kLandAnimation = "collect_item_ho_1";
    static constexpr const char* kFlySound = "sounds/ho_item_fly";
    static constexpr const char* kLandSound = "sounds/ho_item_land";
    static constexpr const char* kHideTrailVariable = "_hide_ho_item_ember";
    static constexpr const char* kPositionVariable = "_ho_item_position_";
    static constexpr const char* kCompleteFunction = "ON_ITEM_ANIMATION_COMPLETE";
    static constexpr float kWait = 0.28f;       // seconds the item stays where it was clicked
    static constexpr float kSpeed = 1800.0f;    // GUI units per second along the path
    static constexpr float kLinger = 1.0f;      // seconds from the arrival to the end
    static constexpr float kSoundFade = 0.2f;   // fade-in of both sounds, in seconds
    static constexpr float kSplineStep = 5.0f;  // sampling distance of the path
    static constexpr int kContainerDepthLayer = 5000;
    // The trail is drawn this much in front of the item's window.
    static constexpr float kTrailDepthOffset = 0.00001f;

    // Starts the flight of `item`'s sprite in `scene` towards `target` (the entry of `group`), under
    // a container of its own below `parent`. `waitForFinish` and `hideAnimation` are the group
    // file's modes: the entry waits for the list (state 6) instead of pulsing, and the item flies
    // unseen without its landing animation.
    HoItemFly(GameTools::DataKeeper& resources, GameTools::SoundLibrary* soundLibrary, SceneTools::ScenePlayer& scene,
              SceneTools::SceneLayer& item, QuestEngine::Group* group, GroupTitleBase* target,
              Halvorn::GUIWindow* parent, bool waitForFinish, bool hideAnimation);
    // The sprite goes back under its former parent, invisible; the container and the trail go.
    ~HoItemFly();
    HoItemFly(const HoItemFly&) = delete;
    HoItemFly& operator=(const HoItemFly&) = delete;

    void Update();

    GameTools::DataKeeper* resources = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;       // not owned; may be null
    Halvorn::GUIWindow* container = nullptr;         // owned through the GUI manager's window list
    Halvorn::GUIWindow* formerParent = nullptr;      // the item window's parent before the flight
    SceneTools::ScenePlayer* scenePlayer = nullptr;  // not owned
    SceneTools::SceneLayer* layer = nullptr;         // not owned
    GameTools::Sprite2D* sprite = nullptr;           // the layer's
    QuestEngine::Group* itemGroup = nullptr;         // not owned; for the game logic
    GroupTitleBase* target = nullptr;                // not owned; may be null
    std::unique_ptr<GameTools::Spline> path;
    Halvorn::ParticleSystem* trail = nullptr;  // listed by the particle-system manager, deleted by the flight
    Halvorn::Vector2 startPoint;
    float elapsed = 0.0f;
    bool arrived = false;
    bool finished = false;
    bool flySoundStarted = false;
    bool waitForFinish = false;
    bool hideAnimation = false;
    bool trailStopped = false;

private:
    void MakeTrail(const Halvorn::Vector2& at, float depth);
    void Arrive();
    // The point of the path `f` seconds into the flight, and the flight's duration.
    Halvorn::Vector2 PathPoint(float f, float& duration) const;
};

}  // namespace TheGame
