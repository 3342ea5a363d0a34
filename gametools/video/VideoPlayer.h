// Shows an Ogg Theora video in a GUI window of its own: the colour video (or a still colour
// picture) with its transparency from an alpha video, from the right half of the colour video
// itself (alpha file = diffuse file), or from a grey mask picture. Every frame it decodes what its
// own timer says is due, converts it to 32-bit pixels in a power-of-two texture and plays a sound
// of the sound library along. Drawing resources exist only while the window's effective alpha is
// above 0.0001; files are opened on the first update in which the player is shown, or by Play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math/Vector2.h"
#include "gametools/video/VideoDescription.h"

namespace Halvorn {
class GUIWindow;
class Image;
class Texture2D;
class TextureImage;
struct Timer;
}  // namespace Halvorn

namespace GameTools {

class SoundLibrary;
class VideoFile;
class VideoPlayerState;

class VideoPlayer {
public:
    enum { StateCreated = 0, StatePlaying = 3, StatePaused = 4, StateStopped = 5 };

    // Makes the hidden window and the paused timer; opens no file.
    VideoPlayer(const VideoDescription& description, SoundLibrary* library, const Halvorn::Vector2& position,
                const Halvorn::Vector2& displaySize, Halvorn::GUIWindow* parent);
    virtual ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Once per frame. A malformed video raises FileError from here or from Play.
    void Update();
    void Play();
    void Pause();
    void Stop();
    void SeekColour(double time);
    void SeekAlpha(double time);
    // Freezes decoding in any state without changing the state.
    void SetPaused(bool paused);
    void SaveState(VideoPlayerState& record) const;
    void LoadState(const VideoPlayerState& record);

    bool IsShown() const;

    SoundLibrary* soundLibrary;
    std::string soundName;
    std::uint32_t videoWidth = 0;
    std::uint32_t videoHeight = 0;
    std::string diffuseFile;
    std::string alphaFile;
    std::string maskFile;
    bool diffuseIsPicture;
    bool packedAlpha;
    std::unique_ptr<VideoFile> colourVideo;
    std::unique_ptr<Halvorn::Image> colourPicture;
    std::unique_ptr<VideoFile> alphaVideo;
    // One grey byte per pixel of the video, rows bottom-up.
    std::unique_ptr<Halvorn::Image> maskPicture;
    std::int32_t state = StateCreated;
    bool visible = false;
    bool loop = false;
    bool paused = false;
    float speed = 1.0f;
    Halvorn::Vector2 displaySize;
    Halvorn::GUIWindow* parentWindow;
    Halvorn::GUIWindow* window = nullptr;  // owned; listed in the GUI manager's windows
    Halvorn::Timer* timer = nullptr;       // owned through the timer manager
    Halvorn::Texture2D* texture = nullptr;
    Halvorn::TextureImage* textureImage = nullptr;

private:
    void Open();
    bool IsReady() const;
    void CreateTexture(const Halvorn::Vector2& size);
    void ReleaseTexture();
    void LoadMask();
    void LoadColourPicture();
    void Upload();
    // The video whose end ends the player: the colour video when the diffuse is a video.
    VideoFile* Master() const;
    bool HasLayers() const;
    // Both videos at their first frame, the clock at 0: how a loop and a play after a stop begin,
    // with or without an index.
    void Rewind();
    void StartSound();
    void PauseSound();
    void StopSound();
};

}  // namespace GameTools
