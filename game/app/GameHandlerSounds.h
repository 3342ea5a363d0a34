// Decides which playlist sounds, from the state of the screens: the menu's music, the final
// credits' music, the pause while the extras window is open, the scripts' "_change_playlist" and,
// during play, the playlist and pause the game logic asks for through the music manager.
#pragma once

#include <string>

#include "gametools/framework/GameHandlerSoundsBase.h"

namespace GameTools {
class SoundLibrary;
class MusicPlaylist;
}  // namespace GameTools

namespace TheGame {

class GameUIModel;
class MainMenuModel;
class MusicManager;

class GameHandlerSounds : public GameFramework::GameHandlerSoundsBase {
public:
    // Reads "data\audio\playlists.xml" into the music box.
    GameHandlerSounds(MainMenuModel* mainMenu, GameUIModel* gameUI, GameTools::SoundLibrary* soundLibrary,
                      MusicManager* musicManager);

    void Update() override;
    const char* GetName() const override { return "GameHandlerSounds"; }

    GameTools::SoundLibrary* soundLibrary;
    MainMenuModel* mainMenu;
    GameUIModel* gameUI;
    MusicManager* musicManager;
    std::string currentPlaylist;  // the last playlist started during play
    std::string requestedCopy;
    bool menuMusicStarted = false;
    bool creditsMusicStarted = false;
    bool extrasPauseActive = false;
    const std::string* changePlaylist = nullptr;  // "_change_playlist"

private:
    void UpdateMenu();
    void UpdatePlay();
    // Pauses the current track unless a silence is under way; the playlist counts as paused.
    void PauseCurrent(float fadeTime);
};

}  // namespace TheGame
