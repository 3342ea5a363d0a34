/*
 * Flies a scene layer's sprite to a list entry. The constructor moves the sprite under a new
 * container window, lists that container in a table shared by all live flights, builds a
 * four-point spline from the sprite's centre to the target's centre and starts a looping particle
 * trail. Update, once a frame, waits kWait seconds, then moves the sprite and trail along the
 * spline at kSpeed, stops the trail's emission at the end, calls Arrive once and sets finished
 * kLinger seconds later. The destructor hides the sprite, deletes the trail if the particle
 * manager still lists it, puts the sprite back under its former parent and destroys the container.
 */
#include "game/ui/HoItemFly.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math/Vector3.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUICamera.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/model/Model.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "game/logic/LuaEventListeners.h"
#include "game/ui/GroupTitleBase.h"
#include "gametools/math/Spline.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::Vector2;

namespace {

constexpr float kDepthPerLayer = -0.01f;
constexpr float kPathLead = 0.4f;        // the second point lies this far along the straight line
constexpr float kPathRise = 0.6f;        // the third point rises this far towards the target
constexpr float kPathOvershoot = 30.0f;  // the third point lies this far beyond the target

// The containers of the flights alive, so that a flight can tell that its sprite hangs under another
// one's container.
std::vector<const Halvorn::GUIWindow*>& FlightContainers() {
    // Built on first use and shared by every flight; each constructor adds its container and each
    // destructor removes it.
    static std::vector<const Halvorn::GUIWindow*> containers;
    return containers;
}

// Only the exact value "1" counts; a missing manager or variable, or any other text, leaves the
// trail shown.
bool IsHideTrailSet(const SceneTools::ScenePlayer& scene) {
    const SceneTools::SceneVariableManager* variables = scene.GetVariables();
    const std::string* value = variables ? variables->GetVariable(HoItemFly::kHideTrailVariable) : nullptr;
    return value && *value == "1";
}

}  // namespace

// Picks the side of the path's overshoot: an item straight above its entry (dx 0) still overshoots
// by 30 to the right.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

HoItemFly::HoItemFly(GameTools::DataKeeper& resourceRegistry, GameTools::SoundLibrary* soundLibrary,
                     SceneTools::ScenePlayer& scene, SceneTools::SceneLayer& item, QuestEngine::Group* group,
                     GroupTitleBase* targetEntry, Halvorn::GUIWindow* parent, bool waitMode, bool hideMode)
    : resources(&resourceRegistry),
      sounds(soundLibrary),
      scenePlayer(&scene),
      layer(&item),
      sprite(item.GetSprite()),
      itemGroup(group),
      target(targetEntry),
      waitForFinish(waitMode),
      hideAnimation(hideMode) {
    if (target) target->SetDepthLayers();

    // The container is listed before the check below, which compares the former parent with every
    // listed container; in builds without assertions the check is gone.
    container = Halvorn::GUIManager::Instance()->CreateContainerWindow(parent);
    container->SetDepthLayer(kContainerDepthLayer);
    FlightContainers().push_back(container);

    Halvorn::GUIWindow* window = sprite->window;
    formerParent = window->parent;
    assert(std::find(FlightContainers().begin(), FlightContainers().end(), formerParent) == FlightContainers().end() &&
           "the item already flies under another flight's container");
    // The absolute position, taken before the reattach, becomes the sprite's position under the
    // container.
    const Vector2 absolute = window->GetAbsolutePosition();
    sprite->AttachToWindow(container);
    sprite->SetPosition(absolute);

    if (target) {
        const float dz = window->depth - target->window->depth;
        // Lifts the item window's depth layer by as many layers as the depth gap to the target
        // holds, plus one: with dz 0.03 the gap is 0.03 / -0.01 = -3 layers, so the layer rises by
        // 4.
        window->SetDepthLayer(window->depthLayer - static_cast<std::int32_t>(dz / kDepthPerLayer) + 1);
    }

    elapsed = 0.0f;
    arrived = false;

    // Without a target the end is the start and the path has no length. With c (100, 500) and t
    // (700, 100), dx 600 and dy -400 give the points (100, 500), (340, 340), (730, 260) and (700,
    // 100).
    const Vector2 c{absolute.x + window->size.x * 0.5f, absolute.y + window->size.y * 0.5f};
    startPoint = c;
    const Vector2 t = target ? target->GetCenter() : c;
    const float dx = t.x - c.x;
    const float dy = t.y - c.y;
    path = std::make_unique<GameTools::Spline>();
    path->AddPoint(c);
    path->AddPoint({c.x + kPathLead * dx, c.y + kPathLead * dy});
    path->AddPoint({t.x + kPathOvershoot * Sign(dx), c.y + kPathRise * dy});
    path->AddPoint(t);
    path->Build(kSplineStep);

    MakeTrail(c, window->depth - kTrailDepthOffset);

    scene.PlayAnimationOnLayer(kStartAnimation, item.GetFullPath());

    // A hidden flight keeps its sprite at alpha 0 throughout; Update keeps the trail's model
    // hidden too.
    if (hideAnimation) sprite->SetAlpha(0.0f);
}

HoItemFly::~HoItemFly() {
    // Hidden whether or not it arrived, before it goes back to its former parent.
    sprite->SetAlpha(0.0f);
    path.reset();
    Halvorn::ParticleSystemManager* systems = Halvorn::ParticleSystemManager::Instance();
    // A manager that no longer lists the trail has let it go itself.
    if (trail && systems && systems->systems.Remove(trail)) {
        // Hide-list entries are nulled rather than erased, so the list keeps its length and none
        // of them points at the deleted system.
        std::replace(systems->hideList.begin(), systems->hideList.end(), trail,
                     static_cast<Halvorn::ParticleSystem*>(nullptr));
        delete trail;
    }
    trail = nullptr;
    // The sprite leaves the container before the container is unlisted and destroyed.
    sprite->AttachToWindow(formerParent);
    std::erase(FlightContainers(), container);
    Halvorn::DestroyGUIWindow(container);
}

void HoItemFly::MakeTrail(const Vector2& at, float depth) {
    Halvorn::ParticleSystemManager* systems = Halvorn::ParticleSystemManager::Instance();
    const Halvorn::ParticleSystem* source = resources->GetParticleSystem(kTrailName);
    // Without the manager or the trail's template no trail exists, and every later use checks for
    // null.
    if (!systems || !source) return;
    trail = systems->CreateParticleSystem(*source);
    // Emitting until the item lands.
    trail->time = 0.0f;
    trail->lastKey = -1;
    trail->emissionAccumulator = 0.0f;
    trail->looping = true;
    trail->active = true;
    trail->position = Halvorn::Vector3{at.x, at.y, 0.0f};
    if (Halvorn::SpriteGroup* group = trail->spriteGroup) {
        // The GUI camera goes on both the sprite group and its model, so the particles are drawn
        // in the same GUI coordinates as the positions given to them.
        Halvorn::Camera* camera = Halvorn::GUICameraOrDefault();
        group->camera = camera;
        if (group->model) {
            group->model->camera = camera;
            // The depth key is the item window's, not the distance from the camera.
            group->model->flags |= Halvorn::Model::kFlagOwnDepthKey;
            group->model->depthKey = depth;
        }
    }
}

// Time maps to distance at kSpeed: a 900-unit path lasts 0.5 s, and at f 0.25 the point lies 450
// units along it.
Vector2 HoItemFly::PathPoint(float f, float& duration) const {
    const float length = path->GetLength();
    // A path without length (the item on its entry already) is flown in no time, ending on the target.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        duration = 0.0f;
        const std::vector<Vector2>& points = path->GetPoints();
        return points.empty() ? startPoint : points.back();
    }
    duration = length / kSpeed;
    return path->GetPoint(kSpeed * f);
}

void HoItemFly::Update() {
    // Trail visibility is set every frame, so a script setting the variable mid-flight hides the
    // trail at once.
    if (trail && trail->spriteGroup && trail->spriteGroup->model) {
        Halvorn::Model& model = *trail->spriteGroup->model;
        if (IsHideTrailSet(*scenePlayer) || hideAnimation)
            model.flags &= ~Halvorn::Model::kFlagVisible;
        else
            model.flags |= Halvorn::Model::kFlagVisible;
    }

    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    elapsed += timers ? timers->frameTime : 0.0f;
    // Nothing moves for the first 0.28 s; at elapsed 0.5, f is 0.22.
    const float f = elapsed - kWait;
    if (f <= 0.0f) return;

    float duration = 0.0f;
    const Vector2 p = PathPoint(f, duration);

    // The fly sound starts on the first moving frame only.
    if (!flySoundStarted) {
        flySoundStarted = true;
        if (sounds) sounds->PlaySound(kFlySound, true, kSoundFade);
    }

    // The trail is stopped once, guarded by trailStopped, on the first frame at or past the
    // duration.
    if (f >= duration && !trailStopped && trail) {
        // No more particles; the manager hides the trail once the last one has died.
        trailStopped = true;
        trail->active = false;
        trail->looping = false;
        trail->lastKey = -1;
        trail->emissionAccumulator = 0.0f;
        if (Halvorn::ParticleSystemManager* systems = Halvorn::ParticleSystemManager::Instance())
            systems->hideList.push_back(trail);
    }

    const Halvorn::GUIWindow* window = sprite->window;
    // The path's points are absolute; taking away the parent window's position and half the window
    // size puts the window's centre on the point.
    const Vector2 origin = window->parent ? window->parent->position : Vector2{};
    sprite->SetPosition({p.x - window->size.x * 0.5f - origin.x, p.y - window->size.y * 0.5f - origin.y});
    if (trail) trail->position = Halvorn::Vector3{p.x, p.y, 0.0f};

    // Arrival needs f strictly past the duration; a zero-length path arrives on the first frame
    // after the wait.
    if (f > duration && !arrived) Arrive();
    // With a 0.5 s flight, finished turns true once elapsed passes 0.28 + 0.5 + 1 = 1.78 s.
    if (f - duration > kLinger) finished = true;
}

// Runs once per flight, as Update calls it only while arrived is false.
void HoItemFly::Arrive() {
    arrived = true;
    if (!hideAnimation) scenePlayer->PlayAnimationOnLayer(kLandAnimation, layer->GetFullPath());
    // The landing sound plays for hidden flights as well.
    if (sounds) sounds->PlaySound(kLandSound, true, kSoundFade);
    SceneTools::SceneVariableManager* variables = scenePlayer->GetVariables();
    // The hide-trail request is emptied on arrival, so later flights show their trail unless a
    // script sets it again.
    if (variables && IsHideTrailSet(*scenePlayer)) variables->SetVariable(kHideTrailVariable, "");
    if (target) {
        if (waitForFinish)
            target->SetState6();
        else
            target->OnItemFound();
        if (variables) {
            // The entry's absolute x is stored truncated, under the prefix followed by the layer's
            // name: x 812.7 is stored as "812".
            const auto x = static_cast<std::int32_t>(target->window->GetAbsolutePosition().x);
            variables->SetVariable(kPositionVariable + layer->GetName(), std::to_string(x));
        }
    }
    // Scripts hear the event with the layer's name whether or not there is a target.
    LuaEventListeners::Dispatch(*scenePlayer, kCompleteFunction, layer->GetName());
}

}  // namespace TheGame
