/*
 * Covers the layer window with a picture and cuts a hole in it at a position that follows the
 * cursor or scene variables. The constructor reads names from the layer element and binds three
 * variables. Load builds the back picture, either from a file or as black, then the mask, then a
 * window. Each Update overwrites that window's picture from backImage, cuts the hole and uploads
 * it. Values read from the variables are cleared after use, so each new setting is applied once.
 */
#include "scenetools/effects/screen/Flashlight.h"

#include <algorithm>
#include <cstring>

#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/texture/TextureImage.h"
#include "scenetools/effects/screen/FlashlightPictures.h"
#include "scenetools/effects/screen/ScreenEffectWindow.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace SceneTools {

namespace {

// A missing element and a missing attribute both give an empty string.
std::string Attribute(GameTools::XMLNode<char>* element, const char* name) {
    const char* value = element ? element->GetAttribute(name) : nullptr;
    return value ? value : "";
}

// A picture file at the depth the flashlight uses it at, or the fatal report.
std::unique_ptr<Halvorn::Image> LoadPicture(const std::string& name, bool (*toDepth)(Halvorn::Image&),
                                            const wchar_t* failure) {
    auto picture = std::make_unique<Halvorn::Image>();
    // A picture that loads but cannot be brought to the needed depth is reported like one that is
    // missing.
    if (!Halvorn::Image::Load(name, *picture, true) || !toDepth(*picture)) Halvorn::LogFatal(failure);
    return picture;
}

}  // namespace

Flashlight::Flashlight(std::int32_t effectMode, SceneLayer& layer, GameTools::DataKeeper* resourceRegistry,
                       SceneVariableManager* variables)
    : mode(effectMode), layerWindow(layer.GetWindow()), resources(resourceRegistry), variableManager(variables) {
    GameTools::XMLNode<char>* element = layer.GetElement();
    // Only night mode skips the name; Load still passes it as the window's name in the other
    // modes, including kHole, whose cover is black.
    if (mode != kNight) backImageName = Attribute(element, "back_image");
    holeImageName = Attribute(element, "hole_image");
    // Only kHole reads a radius from the element; the other modes keep the default.
    if (mode == kHole && element) {
        if (const char* text = element->GetAttribute("radius")) radius = static_cast<float>(Halvorn::CAtof(text));
    }
    if (variableManager) {
        variableManager->BindVariable("_flashlight_radius", radiusText);
        variableManager->BindVariable("_flashlight_position", positionText);
        variableManager->BindVariable("_hole_position", holePositionText);
    }
}

Flashlight::~Flashlight() { Unload(); }

// Clearing the variable means the next Update sees it empty and does not apply the same value
// again.
void Flashlight::Empty(const char* name) { variableManager->SetVariable(name, ""); }

std::unique_ptr<Halvorn::Image> Flashlight::MakeBlackCover() {
    const Halvorn::Camera* camera = Halvorn::GUIManager::Instance()->camera;
    // Each side is the camera's ortho extent, capped at 32768 and rounded up to a power of two,
    // with 0 passed below 1: 800 by 600 gives 1024 by 1024.
    const auto side = [](float length) {
        return Halvorn::NextPowerOfTwo(length >= 1.0f ? static_cast<std::uint32_t>(std::min(length, 32768.0f)) : 0);
    };
    auto cover = std::make_unique<Halvorn::Image>();
    cover->Create(side(camera->orthoWidth), side(camera->orthoHeight), 32, true);
    cover->Fill(Halvorn::Color{0.0f, 0.0f, 0.0f, 1.0f});
    return cover;
}

void Flashlight::MakeHoleMask() { holeMask = SceneTools::MakeHoleMask(radius); }

bool Flashlight::Load() {
    if (loaded) return true;
    if (mode == kOrpheusEye || mode == kStaticEye)
        backImage = LoadPicture(backImageName, ToCoverPicture, L"Flashlight back image not found!");
    else
        backImage = MakeBlackCover();
    if (mode == kHole)
        MakeHoleMask();
    else
        holeMask = LoadPicture(holeImageName, ToMaskPicture, L"Flashlight hole image not found!");
    // backImage is kept with red and blue swapped to match the BGRA window picture, and Update
    // copies from it every frame.
    backImage->SwapRedBlue();

    auto picture = std::make_unique<Halvorn::Image>();
    picture->Create(backImage->width, backImage->height, 32, true, 0, Halvorn::Image::FormatBGRA);
    // The new picture has backImage's width, height and depth, so its size fits both buffers.
    std::memcpy(picture->data, backImage->data, picture->size);
    window = ScreenEffectWindow::Create(
        layerWindow, picture.release(), backImageName,
        Halvorn::Vector2{static_cast<float>(backImage->width), static_cast<float>(backImage->height)});
    loaded = true;
    return true;
}

void Flashlight::Unload() {
    if (!loaded) return;
    backImage.reset();
    holeMask.reset();
    ScreenEffectWindow::Remove(window);
    loaded = false;
}

void Flashlight::Update(bool /*paused*/) {
    if (!layerWindow) return;
    if (layerWindow->effectiveAlpha < Halvorn::GUIWindow::kAlphaEpsilon) {
        Unload();
        return;
    }
    Load();
    if (mode == kHole) {
        // For example, the text "40" with radius 30 sets the radius to 40 and rebuilds the mask
        // this frame; the variable is cleared whether or not the value changed.
        if (radiusText && !radiusText->empty()) {
            const auto value = static_cast<float>(Halvorn::CAtof(radiusText->c_str()));
            if (value != radius) {
                radius = value;
                maskDirty = true;
            }
            Empty("_flashlight_radius");
        }
        if (maskDirty) {
            MakeHoleMask();
            maskDirty = false;
        }
    }
    // Only kStaticEye reads _hole_position, and it does so before the position step, so a
    // _flashlight_position on the same frame wins.
    if (mode == kStaticEye && holePositionText && !holePositionText->empty()) {
        holePosition = Halvorn::ToVector2(holePositionText->c_str());
        Empty("_hole_position");
    }
    Halvorn::Image* picture = ScreenEffectWindow::GetPicture(window);
    // Without a window picture, nothing is drawn this frame.
    if (!picture) return;
    // The back picture is restored first, so the previous frame's hole does not stay.
    CopyPicture(*picture, *backImage);
    // These two modes follow the cursor every frame; the others keep holePosition until a variable
    // sets it.
    if (mode == kOrpheusEye || mode == kNight) {
        holePosition = Halvorn::GUIManager::Instance()->GetCursorPosition();
    } else if (positionText && !positionText->empty()) {
        float values[2] = {0.0f, 0.0f};
        GameTools::ParseFloatList(positionText->c_str(), values, 2);
        holePosition = Halvorn::Vector2{values[0], values[1]};
        Empty("_flashlight_position");
    }
    // The cut uses backImage's size, which the window picture shares because Load made it at that
    // size.
    CutHole(*picture, *holeMask, holePosition, backImage->width, backImage->height);
    ScreenEffectWindow::Upload(window);
}

}  // namespace SceneTools
