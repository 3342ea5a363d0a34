#include "game/ui/RapidClickPenalty.h"

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/video/VideoPlayer.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

namespace {

// Alpha below this counts as faded out.
constexpr float kPenaltyFadedOut = 0.0001f;

}  // namespace

RapidClickPenalty::RapidClickPenalty(Halvorn::GUIWindow* parent, GameTools::SoundLibrary* soundLibrary)
    : m_soundLibrary(soundLibrary) {
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    m_container = gui->CreateContainerWindow(parent);
    m_container->SetPosition({0.0f, 0.0f});
    m_container->visible = true;
    m_container->UpdateVisible();
    GameTools::VideoDescription description;
    description.diffuseFile = kVideoFile;
    description.alphaFile = kAlphaFile;
    const Halvorn::Vector2 size = gui->camera ? Halvorn::Vector2{gui->camera->orthoWidth, gui->camera->orthoHeight}
                                              : Halvorn::Vector2{0.0f, 0.0f};
    m_video = std::make_unique<GameTools::VideoPlayer>(description, soundLibrary, Halvorn::Vector2{0.0f, 0.0f}, size,
                                                       m_container);
    m_container->SetDepthLayer(kDepthLayer);
}

RapidClickPenalty::~RapidClickPenalty() {
    // The video's window hangs in the container: the video goes first.
    m_video.reset();
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance(); gui && gui->windows.Remove(m_container)) {
        gui->RemoveTopWindow(m_container);
        delete m_container;
    }
    m_container = nullptr;
}

void RapidClickPenalty::SetShownFlags(bool on) {
    m_shown = on;
    m_video->visible = on;
    m_video->window->visible = on;
    m_video->window->UpdateVisible();
}

void RapidClickPenalty::GiveUp(const Halvorn::FileError& error) {
    // A penalty that cannot be seen is no penalty: play goes on instead of waiting for it.
    Halvorn::LogError(error.GetText());
    m_video->Stop();
    SetShownFlags(false);
}

void RapidClickPenalty::SetActive(bool on) {
    // The penalty runs once per burst: a second call while it plays neither restarts it nor plays
    // the sound again.
    if (on && IsPlaying()) return;
    SetShownFlags(on);
    if (!on) {
        m_video->Stop();
        return;
    }
    try {
        m_video->Play();
    } catch (const Halvorn::FileError& error) {
        GiveUp(error);
        return;
    }
    if (m_soundLibrary) m_soundLibrary->PlaySound(kSoundName, true, kSoundFade);
}

void RapidClickPenalty::Update() {
    if (m_shown && !IsPlaying()) SetShownFlags(false);
    // The player opens its files in any update while its window has alpha, hidden or not: an idle
    // penalty must not open (or fail to open) a video nobody sees.
    if (!m_shown && !IsPlaying()) return;
    try {
        m_video->Update();
    } catch (const Halvorn::FileError& error) {
        GiveUp(error);
    }
}

bool RapidClickPenalty::IsPlaying() const { return m_video->state == GameTools::VideoPlayer::StatePlaying; }

void BuildFadeList(FadeList& list, const std::vector<SceneTools::SceneLayer*>& layers) {
    list.clear();
    list.reserve(layers.size());
    for (SceneTools::SceneLayer* layer : layers) list.push_back(FadeListEntry{layer, false});
}

void HideFadeList(FadeList& list) {
    for (FadeListEntry& entry : list) {
        entry.shown = false;
        if (GameTools::Sprite2D* sprite = entry.layer->GetSprite()) sprite->SetAlpha(0.0f);
        if (Halvorn::GUIWindow* window = entry.layer->GetWindow()) window->SetAlpha(0.0f);
    }
}

void UpdateFadeList(FadeList& list) {
    for (FadeListEntry& entry : list) {
        if (!entry.shown) continue;
        const GameTools::Sprite2D* sprite = entry.layer->GetSprite();
        if (sprite && sprite->color.a < kPenaltyFadedOut) entry.shown = false;
    }
}

void ClearFadeList(FadeList& list) { list.clear(); }

}  // namespace TheGame
