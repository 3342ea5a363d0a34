/*
 * Keeps a picture window on a circle around the layer window's centre, pointing towards the
 * cursor. Update unloads while the layer is all but invisible; otherwise it loads on demand and
 * moves the window every frame. Load and Unload act on the loaded flag, so repeated calls do
 * nothing.
 */
#include "scenetools/effects/screen/Eye.h"

#include <cmath>
#include <memory>

#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "scenetools/effects/screen/ScreenEffectWindow.h"
#include "scenetools/layers/SceneLayer.h"

namespace SceneTools {

Eye::Eye(SceneLayer& layer, GameTools::DataKeeper* resourceRegistry)
    : layerWindow(layer.GetWindow()), resources(resourceRegistry) {
    GameTools::XMLNode<char>* element = layer.GetElement();
    const char* name = element ? element->GetAttribute("image") : nullptr;
    imageName = name ? name : "";
    if (imageName.empty()) Halvorn::LogFatal(L"Eye images incorrect!");
    // A radius that is present replaces the default of 10.
    if (const char* text = element->GetAttribute("radius")) radius = static_cast<float>(Halvorn::CAtof(text));
}

Eye::~Eye() { Unload(); }

void Eye::Update(bool /*paused*/) {
    if (!layerWindow) return;
    // Checked before Load, so a hidden layer frees its window and picture, and the next visible
    // frame makes them again.
    if (layerWindow->effectiveAlpha < Halvorn::GUIWindow::kAlphaEpsilon) {
        Unload();
        return;
    }
    Load();
    const Halvorn::Vector2 cursor = Halvorn::GUIManager::Instance()->GetCursorPosition();
    Halvorn::Vector2 d{cursor.x - centre.x, cursor.y - centre.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // The cursor on the centre leaves the direction at (0, 0): the picture lies at (radius, 0).
    if (length >= 0.0001f) d = Halvorn::Vector2{d.x / length, d.y / length};
    // With the cursor 3 right and 4 away from the centre, d is (0.6, 0.8) and a is about 0.927;
    // with radius 10, the window goes to (6 - width/2, 8 - height/2), which puts the picture's
    // middle on the circle.
    const float a = std::atan2(d.y, d.x);
    window->SetPosition(Halvorn::Vector2{radius * std::cos(a) - static_cast<float>(pictureWidth) / 2.0f,
                                         radius * std::sin(a) - static_cast<float>(pictureHeight) / 2.0f});
}

bool Eye::Load() {
    if (loaded) return true;
    auto picture = std::make_unique<Halvorn::Image>();
    if (!Halvorn::Image::Load(imageName, *picture, true) || !picture->data) Halvorn::LogFatal(L"Eye image not found!");
    pictureWidth = picture->width;
    pictureHeight = picture->height;
    window = ScreenEffectWindow::Create(
        layerWindow, picture.release(), imageName,
        Halvorn::Vector2{static_cast<float>(pictureWidth), static_cast<float>(pictureHeight)});
    // Taken once per load, so the direction is measured from this point even if the layer window
    // moves while loaded.
    centre = window->GetGlobalPosition();
    loaded = true;
    return true;
}

void Eye::Unload() {
    if (!loaded) return;
    ScreenEffectWindow::Remove(window);
    loaded = false;
}

// Looked up through the window every time, so it is null once unloaded.
Halvorn::Image* Eye::GetImage() const { return ScreenEffectWindow::GetPicture(window); }

}  // namespace SceneTools
