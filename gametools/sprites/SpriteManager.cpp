/*
 * Owns and drives the sprites in its list. The destructor deletes them, and the two update passes
 * walk the list by index each frame, skipping null entries.
 */
#include "gametools/sprites/SpriteManager.h"

#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/video/VideoPlayer.h"

namespace GameTools {

SpriteManager::SpriteManager() = default;

SpriteManager::~SpriteManager() {
    // Each sprite leaves the list as it goes, so the list is emptied from its end.
    while (sprites.Count() > 0) {
        Sprite2D* sprite = sprites[sprites.Count() - 1];
        // Removing first keeps the list from holding a deleted pointer while the sprite is
        // destroyed.
        sprites.Remove(sprite);
        delete sprite;
    }
}

void SpriteManager::UpdateHitTests() {
    for (std::size_t i = 0; i < sprites.Count(); ++i) {
        Sprite2D* sprite = sprites[i];
        // Only sprites with a texture pack are advanced and hit-tested here.
        if (!sprite || !sprite->texture_pack) continue;
        if (sprite->frame_clock) sprite->frame_clock->Update();
        Halvorn::GUIWindow* window = sprite->window;
        // A sprite is hovered only when its window was hit and the cursor, in window coordinates,
        // passes the sprite's own hit test; otherwise hovered is cleared.
        window->hovered = window->hit && sprite->HitTest(window->localCursor);
    }
}

void SpriteManager::Update() {
    for (std::size_t i = 0; i < sprites.Count(); ++i) {
        Sprite2D* sprite = sprites[i];
        if (!sprite || sprite->color.a == 0.0f) continue;
        if (sprite->texture_pack) sprite->UpdatePackFrame();
        if (!sprite->movement_offsets.empty()) sprite->ApplyMovementFrame();
        if (sprite->video_player) sprite->video_player->Update();
        Halvorn::GUIWindow* window = sprite->window;
        if (window->model && window->model->shader) {
            // These flags are rewritten every frame from the sprite's disable flags, so a change
            // takes effect at the next Update.
            window->model->shader->alphaBlend = !sprite->disable_blend;
            window->model->shader->filter = !sprite->disable_filter;
        }
    }
}

}  // namespace GameTools
