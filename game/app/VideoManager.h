// One full-screen video at a time, over the whole width of the GUI: a video player in the parent
// window that fades in and out at 2 per second, notices the end of its video and is saved and
// restored with the game while it plays. Scripts drive it through the scene variables that the
// owner's driver reads (see FullScreenVideoCommands.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/app/VideoStartParameters.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class VideoManagerState;

class VideoManager {
public:
    static constexpr const char* kStateVariable = "_fullscreen_video_state";
    static constexpr const char* kPlayingState = "playing";
    static constexpr const char* kStoppedState = "stopped";

    // Neither is owned; the sound library may be null.
    VideoManager(Halvorn::GUIWindow* parentWindow, GameTools::SoundLibrary* soundLibrary);
    virtual ~VideoManager();
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    // Replaces the running video. A name that is absolute or holds a ".." component is refused
    // with a logged error and leaves no player. A video file that cannot be read is the player's
    // FileError.
    void Start(const std::string& videoName, const std::string& soundName, const VideoStartParameters& parameters);
    // Once a frame: the fade, the player's frame and the end of the video.
    void Update();
    // Only a video that exists and whose state variable reads "playing" is recorded; otherwise the
    // record stays.
    void SaveState(VideoManagerState& state, SceneTools::SceneVariableManager& variables);
    // Only a record of a playing video is taken: the video comes back at full alpha, not looping,
    // at its saved position.
    void RestoreState(const VideoManagerState& state, SceneTools::SceneVariableManager& variables);

    // The player exists and plays.
    bool IsPlaying() const;

    std::unique_ptr<GameTools::VideoPlayer> player;
    // True while the video should fade in or stay; false to fade out.
    bool fadingIn = false;

private:
    // The player of the stored names and placement, shown at `alpha`; false when the name is refused.
    bool CreatePlayer(float alpha, bool loop);

    GameTools::SoundLibrary* m_soundLibrary;
    Halvorn::GUIWindow* m_parentWindow;
    bool m_secondFlag = false;  // carried by the saved state only
    std::string m_stateText;
    std::string m_videoName;
    std::string m_soundName;
    float m_height = 528.0f;
    float m_verticalPosition = 160.0f;
    std::uint32_t m_framesNotPlaying = 0;
};

}  // namespace TheGame
