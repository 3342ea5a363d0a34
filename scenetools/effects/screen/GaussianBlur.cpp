/*
 * The constructor reads the radius and binds the script variables. Each Update then loads or
 * unloads with the layer's visibility and handles capture requests. A request empties
 * "_blur_capture" and copies the screen. It then scales and blurs the copy, puts it into the
 * window's blue-first picture, uploads the texture and sets "_blur_active" to "1".
 */
#include "scenetools/effects/screen/GaussianBlur.h"

#include <cstring>

#include "engine/core/image/Image.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "scenetools/effects/screen/ScreenCapture.h"
#include "scenetools/effects/screen/ScreenEffectWindow.h"
#include "scenetools/effects/screen/StackBlur.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace SceneTools {

GaussianBlur::GaussianBlur(SceneLayer& layer, GameTools::DataKeeper* resourceRegistry, SceneVariableManager* variables)
    : layerWindow(layer.GetWindow()), resources(resourceRegistry), variableManager(variables) {
    if (GameTools::XMLNode<char>* element = layer.GetElement()) {
        if (const char* text = element->GetAttribute("radius")) radius = Halvorn::CAtoi(text);
    }
    if (variableManager) {
        variableManager->BindVariable("_blur_capture", captureText);
        variableManager->BindVariable("_blur_radius", radiusText);
        variableManager->BindVariable("_blur_active", activeText);
    }
}

GaussianBlur::~GaussianBlur() { Unload(); }

bool GaussianBlur::Load() {
    if (loaded) return true;
    capturePicture = std::make_unique<Halvorn::Image>();
    auto picture = std::make_unique<Halvorn::Image>();
    // Cleared to transparent black, so the window shows nothing until the first capture; release()
    // hands the picture over to the texture.
    picture->Create(kPictureWidth, kPictureHeight, 32, true, 0, Halvorn::Image::FormatBGRA);
    std::memset(picture->data, 0, picture->size);
    window = ScreenEffectWindow::Create(layerWindow, picture.release(), kTextureName, Halvorn::Vector2{});
    const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    // The window is made at zero size, then stretched over the visible GUI width and the camera's
    // view height from the GUI's left edge.
    window->SetSize(Halvorn::Vector2{gui->GetGUIRight() - gui->GetGUILeft(), gui->camera->orthoHeight});
    window->SetPosition(Halvorn::Vector2{gui->GetGUILeft(), 0.0f});
    loaded = true;
    return true;
}

void GaussianBlur::Unload() {
    if (!loaded) return;
    capturePicture.reset();
    ScreenEffectWindow::Remove(window);
    loaded = false;
    // Emptied so that scripts stop seeing a blurred copy once the window is gone.
    if (variableManager) variableManager->SetVariable("_blur_active", "");
}

void GaussianBlur::Update(bool /*paused*/) {
    if (!layerWindow) return;
    // Below the epsilon the layer counts as unseen, so the window and picture are freed until it
    // shows again.
    if (layerWindow->effectiveAlpha < Halvorn::GUIWindow::kAlphaEpsilon) {
        Unload();
        return;
    }
    Load();
    if (!variableManager) return;
    // Read before the capture, so a radius and a request written in the same frame take effect
    // together.
    if (radiusText && !radiusText->empty()) {
        radius = Halvorn::CAtoi(radiusText->c_str());
        variableManager->SetVariable("_blur_radius", "");
    }
    if (!captureText || captureText->empty()) return;
    // Emptied first, so that each request gives one capture.
    variableManager->SetVariable("_blur_capture", "");
    CaptureScreen(*capturePicture);
    capturePicture->Resize(kPictureWidth, kPictureHeight);
    if (radius >= 1) StackBlur(*capturePicture, radius);
    // CaptureScreen returns red first, but the window's picture was made blue first (FormatBGRA).
    capturePicture->SwapRedBlue();
    if (Halvorn::Image* picture = ScreenEffectWindow::GetPicture(window)) picture->CopyFrom(0, 0, *capturePicture);
    ScreenEffectWindow::Upload(window);
    variableManager->SetVariable("_blur_active", "1");
}

}  // namespace SceneTools
