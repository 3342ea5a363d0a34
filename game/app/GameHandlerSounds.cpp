/*
 * Chooses the playing music each frame from the screen models and variables. While the menu is
 * just created, only the menu playlist is started. Once it exists, UpdateMenu handles the menu
 * music, the extras pause, "_change_playlist" and the credits. During play, UpdatePlay follows the
 * music manager's requested playlist and pause flag. The started flags carry state between frames:
 * menu music is restarted after the credits, and a requested play playlist is started only when it
 * changes.
 */
#include "game/app/GameHandlerSounds.h"

#include <memory>

#include "game/app/MusicManager.h"
#include "game/app/ScreenModels.h"
#include "gametools/sound/MusicBox.h"
#include "gametools/sound/MusicPlaylist.h"
#include "gametools/sound/SoundLibrary.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr float kExtrasPauseFade = 1.0f;
constexpr float kPlayPauseFade = 0.1f;
constexpr float kPlayResumeFade = 0.5f;
constexpr GameTools::MusicBox::PlayOptions kKeepPrevious{true, false};
constexpr GameTools::MusicBox::PlayOptions kImmediate{false, true};

}  // namespace

GameHandlerSounds::GameHandlerSounds(MainMenuModel* mainMenu, GameUIModel* gameUI,
                                     GameTools::SoundLibrary* soundLibrary, MusicManager* musicManager)
    : soundLibrary(soundLibrary), mainMenu(mainMenu), gameUI(gameUI), musicManager(musicManager) {
    musicBox = std::make_unique<GameTools::MusicBox>(soundLibrary);
    musicBox->LoadPlaylists();
    mainMenu->Variables().BindVariable("_change_playlist", changePlaylist);
}

void GameHandlerSounds::Update() {
    GameHandlerSoundsBase::Update();

    if (mainMenu->IsJustCreated()) {
        // The menu playlist starts only once per creation; the rest of the work waits for the next
        // frame.
        if (!menuMusicStarted) {
            musicBox->Play("main_menu_playlist", kKeepPrevious);
            menuMusicStarted = true;
        }
        return;
    }
    if (mainMenu->IsCreated())
        UpdateMenu();
    else
        UpdatePlay();
}

void GameHandlerSounds::UpdateMenu() {
    if (!menuMusicStarted) {
        const std::string* activate = mainMenu->Variables().GetVariable("_activate_main_menu");
        // Any value containing "ok" counts; this is how menu music comes back after the credits
        // reset menuMusicStarted.
        if (activate->find("ok") != std::string::npos) {
            musicBox->Play("main_menu_playlist", kKeepPrevious);
            menuMusicStarted = true;
        }
    }

    GameTools::MusicPlaylist* current = musicBox->current;
    if (mainMenu->IsExtrasWindowOpen()) {
        if (current && current->state == GameTools::MusicPlaylist::kPlaying) {
            // Pausing only a playing playlist and recording that fact means that closing the
            // extras resumes only music the extras paused.
            PauseCurrent(kExtrasPauseFade);
            extrasPauseActive = true;
        }
    } else if (extrasPauseActive) {
        // Only an existing playlist can be resumed.
        if (current && current->state != GameTools::MusicPlaylist::kPlaying) current->Play(0.0f);
        extrasPauseActive = false;
    }

    if (!changePlaylist->empty()) {
        musicBox->Play(*changePlaylist, kImmediate);
        // The request is cleared after it is obeyed, so it plays once.
        mainMenu->Variables().SetVariable("_change_playlist", "");
    }

    if (gameUI->IsFinalCredits()) {
        if (!creditsMusicStarted) {
            musicBox->Play("credits_playlist", kImmediate);
            creditsMusicStarted = true;
        }
        return;
    }
    // After the credits, both flags reset so that the credits can play again and the menu music
    // waits for "_activate_main_menu".
    if (creditsMusicStarted) {
        menuMusicStarted = false;
        creditsMusicStarted = false;
    }
}

void GameHandlerSounds::UpdatePlay() {
    requestedCopy = musicManager->requestedPlaylist;
    // On the first play frame after the menu, the requested playlist starts without updating
    // currentPlaylist.
    if (menuMusicStarted) {
        if (!requestedCopy.empty()) musicBox->Play(requestedCopy, kKeepPrevious);
        menuMusicStarted = false;
    } else if (!requestedCopy.empty() && requestedCopy != currentPlaylist) {
        currentPlaylist = requestedCopy;
        musicBox->Play(currentPlaylist, kKeepPrevious);
    }

    // Both rules need a playlist to act on.
    GameTools::MusicPlaylist* current = musicBox->current;
    if (!current) return;
    // The pause flag is checked every frame; when it is off, a stopped or paused playlist resumes
    // with a 0.5 second fade.
    if (musicManager->musicPaused)
        PauseCurrent(kPlayPauseFade);
    else if (current->state != GameTools::MusicPlaylist::kPlaying)
        current->Play(kPlayResumeFade);
}

void GameHandlerSounds::PauseCurrent(float fadeTime) {
    GameTools::MusicPlaylist& playlist = *musicBox->current;
    const std::size_t index = static_cast<std::size_t>(playlist.index);
    // An empty playlist has no entry to pause.
    if (!playlist.inSilence && playlist.index >= 0 && index < playlist.entries.size() &&
        playlist.entries[index].kind != GameTools::PlaylistEntry::kSilence)
        soundLibrary->PauseSound(playlist.entries[index].music, true, fadeTime);
    playlist.state = GameTools::MusicPlaylist::kPaused;
}

}  // namespace TheGame
