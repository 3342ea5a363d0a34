// The video that plays over the whole interface while wild clicking is punished, and the small list
// of layers whose fade the panel watches (the bonus points).
#pragma once

#include <memory>
#include <vector>

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace Halvorn {
class FileError;
class GUIWindow;
}  // namespace Halvorn

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {

class RapidClickPenalty {
public:
    static constexpr const char* kVideoFile = "data\\ingame_ui\\video\\rapid_click_penalty.ogv";
    static constexpr const char* kAlphaFile = "data\\ingame_ui\\video\\rapid_click_penalty_alpha.ogv";
    static constexpr const char* kSoundName = "sounds/rapid_click_penalty";
    static constexpr float kSoundFade = 0.2f;
    static constexpr std::int32_t kDepthLayer = -100;

    // A container under `parent` holding the video at the GUI camera's size; nothing is opened yet.
    RapidClickPenalty(Halvorn::GUIWindow* parent, GameTools::SoundLibrary* soundLibrary);
    ~RapidClickPenalty();
    RapidClickPenalty(const RapidClickPenalty&) = delete;
    RapidClickPenalty& operator=(const RapidClickPenalty&) = delete;

    // On: shows the video and plays it from its start with the penalty's sound. A video that cannot
    // play (damaged) is logged and leaves the display hidden. Off: hides and stops it.
    void SetActive(bool on);
    // Once a frame: a shown display whose video no longer plays becomes idle and hidden; then the
    // video advances.
    void Update();
    // The penalty lasts exactly while its video is playing.
    bool IsPlaying() const;
    bool IsShown() const { return m_shown; }

    Halvorn::GUIWindow& GetContainer() const { return *m_container; }
    GameTools::VideoPlayer& GetVideo() const { return *m_video; }

private:
    void SetShownFlags(bool on);
    // A damaged video: logged, stopped and hidden.
    void GiveUp(const Halvorn::FileError& error);

    Halvorn::GUIWindow* m_container = nullptr;  // owned through the GUI manager's window list
    std::unique_ptr<GameTools::VideoPlayer> m_video;
    GameTools::SoundLibrary* m_soundLibrary = nullptr;
    bool m_shown = false;
};

// A layer whose fade-out the list follows; the layer belongs to its scene.
struct FadeListEntry {
    SceneTools::SceneLayer* layer = nullptr;
    bool shown = false;
};
using FadeList = std::vector<FadeListEntry>;

// Replaces the list by one entry per layer, in order, none shown.
void BuildFadeList(FadeList& list, const std::vector<SceneTools::SceneLayer*>& layers);
// Every entry not shown, and every layer's sprite and window at alpha 0.
void HideFadeList(FadeList& list);
// A shown entry whose layer has faded out is no longer shown.
void UpdateFadeList(FadeList& list);
void ClearFadeList(FadeList& list);

}  // namespace TheGame
