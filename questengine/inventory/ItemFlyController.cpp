/*
 * Drives one flight of an item's model into its inventory slot. The constructor makes the model
 * and a trail particle system that is not emitting. One of the two Start methods sets the path and
 * the kind. Update, called each frame, then steps through the phases. A scene flight fades the
 * model in, moves it with the trail following, stops the trail and fades the model out. A pop-up
 * flight waits until the pop-up is releasing, then moves from the pop-up's item place. The end is
 * reported once, to the entry reached through the cell, and the destructor deletes the trail only
 * while the manager still lists it.
 */
#include "questengine/inventory/ItemFlyController.h"

#include <algorithm>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui_sound/gui/GUICamera.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/model/Model.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "questengine/inventory/GiveItemPopUpWindowBase.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/inventory/InventoryNotifierBase.h"

namespace QuestEngine {

using Halvorn::Vector2;

ItemFlyController::ItemFlyController(const std::string& name, InventoryEntryCell* cell, const InventoryItemInfo& info,
                                     GameTools::DataKeeper& keeper)
    : model(std::make_unique<InventoryItem>(info, name, keeper)), entryCell(cell) {
    Halvorn::ParticleSystemManager* systems = Halvorn::ParticleSystemManager::Instance();
    const Halvorn::ParticleSystem* source = keeper.GetParticleSystem(kTrailName);
    // Without the particle-system manager or the named trail in the keeper, the flight has no
    // trail, and every trail step below does nothing.
    if (!systems || !source) return;
    trail = systems->CreateParticleSystem(*source);
    // The new copy stays registered but silent until StartTrail.
    StopTrail();
    if (Halvorn::SpriteGroup* group = trail->spriteGroup) {
        // The sprite group and its model both draw with the GUI camera, or the default one, so the
        // trail sits in the same space as the flying model.
        Halvorn::Camera* camera = Halvorn::GUICameraOrDefault();
        group->camera = camera;
        if (group->model) {
            group->model->camera = camera;
            // The depth key is the window's, not the distance from the camera.
            group->model->flags |= Halvorn::Model::kFlagOwnDepthKey;
        }
    }
}

ItemFlyController::~ItemFlyController() {
    model.reset();
    Halvorn::ParticleSystemManager* systems = Halvorn::ParticleSystemManager::Instance();
    // A manager that no longer lists the trail has deleted it itself (its own end).
    if (!trail || !systems || !systems->systems.Remove(trail)) return;
    // Hide-list entries are set to null rather than erased, so that list keeps its length and no
    // pointer to the deleted trail stays in it.
    std::replace(systems->hideList.begin(), systems->hideList.end(), trail,
                 static_cast<Halvorn::ParticleSystem*>(nullptr));
    delete trail;
}

void ItemFlyController::StartFromScene(const Vector2& target, const Vector2& start, Halvorn::GUIWindow* parent) {
    parentWindow = parent;
    startPoint = start;
    middlePoint = kMiddlePoint;
    targetPoint = target;
    // Starting at alpha 0 makes the fade-in at kSceneFadeInSpeed begin invisible; Update holds
    // phase 0 until this fade ends.
    model->model->SetAlpha(0.0f);
    model->Show(true);
    model->StartFade(true, kSceneFadeInSpeed);
    model->model->AttachToWindow(parent);
    model->GetWindow()->SetDepthLayer(kSceneDepthLayer);
    model->SetPosition(start);
    StartTrail(start);
    phase = 0;
    kind = FromScene;
}

void ItemFlyController::StartFromPopUp(GiveItemPopUpWindowBase* popUpWindow, const Vector2& target,
                                       Halvorn::GUIWindow* parent) {
    parentWindow = parent;
    popUp = popUpWindow;
    // At release, Update starts the move from the pop-up's position plus this centre instead; for
    // example, a position of (100,50) and a centre of (40,30) give (140,80).
    startPoint = popUp->GetItemPlaceCentre();
    middlePoint = kMiddlePoint;
    targetPoint = target;
    // The pop-up shows this flight's model. No StartTrail is called on this path, so the trail
    // calls later in Update act on a silent trail.
    popUp->ShowItemModel(model.get());
    model->model->SetAlpha(0.0f);
    model->StartFade(true, kFadeSpeed);
    model->Show(true);
    // A new model is made at 0.6 of its size; in the pop-up it is shown whole.
    model->model->SetScale({1.0f, 1.0f});
    phase = 0;
    kind = FromPopUp;
}

void ItemFlyController::Update() {
    switch (kind) {
        case FromScene:
            // The move runs from the start point past the middle point to the target, and begins
            // only after the fade-in has finished.
            if (phase == 0) {
                if (!model->fading) {
                    model->StartMove(parentWindow, startPoint, middlePoint, targetPoint);
                    phase = 1;
                }
            } else if (phase == 1) {
                TrailFollowsModel();
                // The model's move mode going back to MoveStill is taken as arrival at the slot.
                if (model->moveMode == InventoryItem::MoveStill) {
                    StopTrail();
                    model->StartFade(false, kFadeSpeed);
                    phase = 2;
                }
            } else if (phase == 2 && !model->fading && !done) {
                done = true;
                ReportEnd();
            }
            break;
        case FromPopUp:
            if (phase == 0) {
                // While the pop-up is null or still holding the item, the flight stays in phase 0.
                if (popUp && popUp->IsReleasing()) {
                    const Vector2 place = popUp->GetPopUpPosition();
                    const Vector2 centre = popUp->GetItemPlaceCentre();
                    model->StartMove(parentWindow, {place.x + centre.x, place.y + centre.y}, middlePoint, targetPoint);
                    phase = 1;
                }
            } else if (phase == 1 && !done) {
                TrailFollowsModel();
                if (model->moveMode == InventoryItem::MoveStill) {
                    StopTrail();
                    done = true;
                    ReportEnd();
                }
            }
            break;
        default:
            Halvorn::LogFatal(L"Unknown item state in controller");
    }
    // The model is updated every frame, whatever the phase, so its fades and moves keep going
    // forward.
    model->Update();
}

void ItemFlyController::StartTrail(const Vector2& point) {
    if (!trail) return;
    trail->position = Halvorn::Vector3{point.x, point.y, 0.0f};
    // The depth key is the parent window's depth minus kTrailDepthOffset; for example, a depth of
    // 0.5 gives 0.49999.
    if (parentWindow && trail->spriteGroup && trail->spriteGroup->model)
        trail->spriteGroup->model->depthKey = parentWindow->depth - kTrailDepthOffset;
    trail->time = 0.0f;
    // Time, last key and the emission accumulator are reset, so emission starts over from the
    // start of the system's timeline instead of going on from where it stopped.
    trail->lastKey = -1;
    trail->emissionAccumulator = 0.0f;
    trail->looping = true;
    trail->active = true;
}

void ItemFlyController::StopTrail() {
    if (!trail) return;
    trail->active = false;
    trail->time = 0.0f;
    trail->lastKey = -1;
    trail->emissionAccumulator = 0.0f;
}

void ItemFlyController::TrailFollowsModel() {
    if (!trail) return;
    const Vector2 at = model->GetPosition();
    trail->position = Halvorn::Vector3{at.x, at.y, 0.0f};
}

void ItemFlyController::ReportEnd() {
    // A cell with a null entry, or an entry without a notifier, gets no report.
    InventoryItemStateManager* entry = entryCell ? entryCell->entry : nullptr;
    if (entry && entry->notifier) entry->notifier->Notify(*entry);
}

}  // namespace QuestEngine
