// The "eye" effect: a picture (a pupil) in a child window of the layer's window whose centre lies
// on a circle around the layer window's origin, towards the cursor. It holds its window and
// picture only while the layer can be seen.
#pragma once

#include <cstdint>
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

class Eye : public SceneEffectBase {
public:
    // Reads "image" (required: without it the program ends with "Eye images incorrect!") and
    // "radius" (10 when missing). Loads nothing.
    Eye(SceneLayer& layer, GameTools::DataKeeper* resources);
    ~Eye() override;

    void Update(bool paused) override;
    // Loads the picture (a picture that cannot be read ends the program with "Eye image not
    // found!"), makes the window and takes the centre. Does nothing when loaded; always true.
    bool Load();
    void Unload();
    // The picture the eye's texture shows while loaded, or null. The texture registry owns it and
    // may replace it (padded to powers of two) when it makes the device texture, so it is looked
    // up rather than kept.
    Halvorn::Image* GetImage() const;

    Halvorn::GUIWindow* window = nullptr;
    bool loaded = false;
    std::string imageName;
    Halvorn::Vector2 centre;  // the layer window's global position, taken at load
    float radius = 10.0f;
    Halvorn::GUIWindow* layerWindow = nullptr;
    GameTools::DataKeeper* resources = nullptr;
    std::uint32_t pictureWidth = 0;
    std::uint32_t pictureHeight = 0;
};

}  // namespace SceneTools
