// The "blur" effect: on a script's request ("_blur_capture" not empty) it copies the frame last
// shown, scales the copy to 512 × 256, blurs it with the radius ("radius", 16; "_blur_radius"
// changes it) and shows it in a child window of the layer's window that spans the visible GUI
// width and the view's height; "_blur_active" is "1" while a blurred copy is shown. Window and
// pictures exist only while the layer can be seen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

class GaussianBlur : public SceneEffectBase {
public:
    static constexpr std::uint32_t kPictureWidth = 512;
    static constexpr std::uint32_t kPictureHeight = 256;
    static constexpr const char* kTextureName = "GaussianBlur";

    // Reads "radius" and binds the three variables. Loads nothing.
    GaussianBlur(SceneLayer& layer, GameTools::DataKeeper* resources, SceneVariableManager* variables);
    ~GaussianBlur() override;

    void Update(bool paused) override;
    // Does nothing when loaded; always true.
    bool Load();
    void Unload();

    bool loaded = false;
    Halvorn::GUIWindow* window = nullptr;
    Halvorn::GUIWindow* layerWindow = nullptr;
    GameTools::DataKeeper* resources = nullptr;
    SceneVariableManager* variableManager = nullptr;
    const std::string* captureText = nullptr;
    const std::string* radiusText = nullptr;
    const std::string* activeText = nullptr;
    std::unique_ptr<Halvorn::Image> capturePicture;
    std::int32_t radius = 16;
};

}  // namespace SceneTools
