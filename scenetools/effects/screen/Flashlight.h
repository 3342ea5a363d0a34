// The flashlight effects: a covering picture with a see-through hole whose shape is an 8-bit mask,
// in a child window of the layer's window. Mode 0 ("orpheuseye") and mode 1 ("night", a black
// cover of the view's size) follow the cursor; mode 2 ("hole") generates a soft disc whose radius
// and position scripts set; mode 3 ("static_eye") takes its position from scripts. Scripts write
// "_flashlight_radius", "_flashlight_position" and "_hole_position"; the effect reads a non-empty
// value once and empties it. Window and pictures exist only while the layer can be seen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"
#include "scenetools/effects/SceneEffectBase.h"

namespace Halvorn {
class GUIWindow;
class Image;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneLayer;
class SceneVariableManager;

class Flashlight : public SceneEffectBase {
public:
    enum Mode : std::int32_t { kOrpheusEye = 0, kNight = 1, kHole = 2, kStaticEye = 3 };

    // Reads the attributes of its mode and binds the three variables. Loads nothing.
    Flashlight(std::int32_t mode, SceneLayer& layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);
    ~Flashlight() override;

    void Update(bool paused) override;
    // Pictures of files that cannot be read end the program ("Flashlight back image not found!",
    // "Flashlight hole image not found!"). Does nothing when loaded; always true.
    bool Load();
    void Unload();
    // Mode 2's mask from the radius, replacing any earlier one.
    void MakeHoleMask();

    std::int32_t mode;
    std::string backImageName;
    std::string holeImageName;
    bool loaded = false;
    std::unique_ptr<Halvorn::Image> backImage;  // 32-bit, in the device's byte order while loaded
    std::unique_ptr<Halvorn::Image> holeMask;   // 8-bit
    Halvorn::GUIWindow* window = nullptr;
    Halvorn::GUIWindow* layerWindow = nullptr;
    GameTools::DataKeeper* resources = nullptr;
    SceneVariableManager* variableManager = nullptr;
    const std::string* radiusText = nullptr;
    const std::string* positionText = nullptr;
    const std::string* holePositionText = nullptr;
    float radius = 127.0f;
    Halvorn::Vector2 holePosition;  // in pixels of the covering picture
    bool maskDirty = false;

private:
    // A scene variable's text once read.
    void Empty(const char* name);
    // Mode 1 and 2's cover: opaque black at the view's size rounded up to powers of two.
    static std::unique_ptr<Halvorn::Image> MakeBlackCover();
};

}  // namespace SceneTools
