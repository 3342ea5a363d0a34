// One logo of the start-up sequence: a full-screen video or a still picture over the 1366 x 768
// logo area at the top-left corner of its parent window. Nothing shows until SetVisible(true).
#pragma once

#include <memory>
#include <string>

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace GameFramework {

class Logo {
public:
    static constexpr float kWidth = 1366.0f;
    static constexpr float kHeight = 768.0f;
    // The picture's share of the 2048 x 1024 texture that holds it.
    static constexpr float kTextureU = 0.6669921875f;
    static constexpr float kTextureV = 0.75f;

    // `fileName` has no extension: a video logo plays fileName + ".ogv", a picture logo shows the
    // texture of that name.
    Logo(const std::string& fileName, bool isVideo, Halvorn::GUIWindow* parent, GameTools::SoundLibrary* library,
         const std::string& soundName);
    virtual ~Logo();
    Logo(const Logo&) = delete;
    Logo& operator=(const Logo&) = delete;

    // Shows (a video plays, again when already shown) or hides (a video stops and rewinds).
    void SetVisible(bool visible);

    Halvorn::GUIWindow* pictureWindow = nullptr;  // owned; listed in the GUI manager's windows
    bool visible = false;
    std::unique_ptr<GameTools::VideoPlayer> videoPlayer;
    float timeShown = 0.0f;  // the logo screen's
    GameTools::SoundLibrary* soundLibrary;
};

}  // namespace GameFramework
