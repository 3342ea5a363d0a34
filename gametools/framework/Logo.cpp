/*
 * Builds one logo either as a video player covering the logo area or as a GUI window textured with
 * the picture, and shows or hides whichever it has. The picture window is registered with the GUI
 * manager and starts hidden. The destructor takes the window out of the manager's lists before
 * deleting it. SetVisible drives the player's window and playback, or only the picture window's
 * visibility.
 */
#include "gametools/framework/Logo.h"

#include "engine/core/math/Vector2.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "gametools/video/VideoDescription.h"
#include "gametools/video/VideoPlayer.h"

namespace GameFramework {

using namespace Halvorn;

Logo::Logo(const std::string& fileName, bool isVideo, GUIWindow* parent, GameTools::SoundLibrary* library,
           const std::string& soundName)
    : soundLibrary(library) {
    if (isVideo) {
        GameTools::VideoDescription description;
        description.diffuseFile = fileName + ".ogv";
        description.soundName = soundName;
        videoPlayer = std::make_unique<GameTools::VideoPlayer>(description, library, Vector2{0.0f, 0.0f},
                                                               Vector2{kWidth, kHeight}, parent);
        // A video logo never gets a pictureWindow; the destructor and SetVisible tell the two
        // kinds apart by videoPlayer.
        return;
    }
    ShaderDescriptor descriptor;
    descriptor.AddLayer(fileName, false, true);
    pictureWindow = GUIManager::Instance()->CreateWindow(Vector2{0.0f, 0.0f}, Vector2{kWidth, kHeight}, nullptr,
                                                         &descriptor, parent);
    // Only the top-left 1366 x 768 of the 2048 x 1024 texture is shown: 1366 / 2048 = 0.6669921875
    // and 768 / 1024 = 0.75.
    if (pictureWindow->model) pictureWindow->model->ScaleTextureCoordinates(Vector2{kTextureU, kTextureV});
    pictureWindow->visible = false;
    pictureWindow->UpdateVisible();
    descriptor.ClearLayers();
}

Logo::~Logo() {
    if (pictureWindow) {
        // The window is deleted only when Remove reports that the manager still listed it.
        if (GUIManager* gui = GUIManager::Instance(); gui && gui->windows.Remove(pictureWindow)) {
            gui->RemoveTopWindow(pictureWindow);
            delete pictureWindow;
        }
    }
    videoPlayer.reset();
}

void Logo::SetVisible(bool show) {
    if (videoPlayer) {
        videoPlayer->visible = show;
        // Both the player's flag and its window's flag are set; UpdateVisible applies the window's
        // flag.
        videoPlayer->window->visible = show;
        videoPlayer->window->UpdateVisible();
        if (show) {
            videoPlayer->Play();
        } else {
            videoPlayer->Stop();
        }
    } else {
        pictureWindow->visible = show;
        pictureWindow->UpdateVisible();
    }
    visible = show;
}

}  // namespace GameFramework
