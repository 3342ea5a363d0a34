// Background music as named playlists read from "data\audio\playlists.xml". One playlist is current;
// changing to another fades the old one out (stopping or pausing it) and fades the new one in. Every
// playlist keeps its own state, so a paused one resumes where it was when it is chosen again. The
// owner updates the current playlist every frame.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "gametools/sound/MusicPlaylist.h"

namespace GameTools {

class SoundLibrary;

class MusicBox {
public:
    struct PlayOptions {
        bool pauseCurrent = false;  // pause the playlist being replaced instead of stopping it
        bool immediate = false;     // no fades
    };

    explicit MusicBox(SoundLibrary* soundLibrary) : soundLibrary(soundLibrary) {}

    // A missing or malformed file, or two playlists of one name, end the program.
    void LoadPlaylists();
    // The current playlist already bears the name: nothing restarts.
    void Play(const std::string& name, PlayOptions options);

    SoundLibrary* soundLibrary = nullptr;
    std::map<std::string, std::unique_ptr<MusicPlaylist>> playlists;
    MusicPlaylist* current = nullptr;
    float playFadeTime = 10.0f;   // fade-in of the playlist Play starts
    float changeFadeTime = 5.0f;  // fade-out of the playlist Play replaces
};

}  // namespace GameTools
