/*
 * Fades a sprite picture towards an alpha target: Light only sets the target and the flag, and
 * Update moves the alpha by a fixed step each frame until it is within kEpsilon of the target.
 */
#include "game/logic/HoTrianglePuzzleWingLight.h"

#include <cmath>

#include "engine/core/math/Vector2.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"

namespace TheGame::HoTrianglePuzzle {

using Halvorn::Vector2;

WingLight::WingLight(GameTools::DataKeeper& resources, Halvorn::GUIWindow* parent, std::uint32_t index) {
    sprite = std::make_unique<GameTools::Sprite2D>(resources.GetShader(kShaderName), Vector2{}, Vector2{kSize, kSize},
                                                   Vector2{1.0f, 1.0f});
    sprite->AttachToWindow(parent);
    sprite->SetAlpha(0.0f);
    if (Halvorn::AnimationControl* clock = sprite->frame_clock) {
        clock->playing = false;
        clock->loop = false;
        clock->time = static_cast<float>(index);
    }
}

WingLight::~WingLight() = default;

void WingLight::Update(float frameTime) {
    const float alpha = GetAlpha();
    if (std::fabs(targetAlpha - alpha) <= kEpsilon) return;
    // At 1.5 per second a full fade takes about 0.67 s; the step is not cut at the target, so the
    // last one may pass it slightly.
    sprite->AddAlpha(targetAlpha > alpha ? kFadeSpeed * frameTime : -kFadeSpeed * frameTime);
}

void WingLight::Light(bool on) {
    targetAlpha = on ? 1.0f : 0.0f;
    lit = on;
}

float WingLight::GetAlpha() const { return sprite->color.a; }

}  // namespace TheGame::HoTrianglePuzzle
