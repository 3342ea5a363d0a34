// What the play asks of the music: the game logic names the playlist of its location and says when
// the music must be silent; the sounds handler turns that into playlists each frame.
#pragma once

#include <string>

namespace TheGame {

class MusicManager {
public:
    MusicManager() = default;
    virtual ~MusicManager() = default;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    std::string requestedPlaylist;
    bool musicPaused = false;
};

}  // namespace TheGame
