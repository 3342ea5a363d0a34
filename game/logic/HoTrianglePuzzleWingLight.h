// One of the triangle puzzle's two wing lights: a picture over the board that fades in while its
// piece of a pair is picked and out again once the pair is credited.
#pragma once

#include <cstdint>
#include <memory>

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace Halvorn {
class GUIWindow;
}

namespace TheGame::HoTrianglePuzzle {

class WingLight {
public:
    static constexpr const char* kShaderName = "ho_triangle_puzzle/wing_light";
    static constexpr float kSize = 256.0f;
    // Alpha per second towards the target.
    static constexpr float kFadeSpeed = 1.5f;
    static constexpr float kEpsilon = 0.0001f;

    // Unlit and transparent under `parent`, showing the material's frame `index`: each light of
    // the pair has its own picture in the one material.
    WingLight(GameTools::DataKeeper& resources, Halvorn::GUIWindow* parent, std::uint32_t index);
    ~WingLight();
    WingLight(const WingLight&) = delete;
    WingLight& operator=(const WingLight&) = delete;

    // Moves the alpha towards the target by the frame's share.
    void Update(float frameTime);
    void Light(bool on);

    float GetAlpha() const;

    std::unique_ptr<GameTools::Sprite2D> sprite;
    float targetAlpha = 0.0f;
    bool lit = false;
};

}  // namespace TheGame::HoTrianglePuzzle
