// One named playlist of music tracks and silences: played in order, at random or once, with an
// optional leading silence. A track is a sound of the sound library; a track cut short fades out
// while the next entry fades in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GameTools {

class SoundLibrary;
template <class Char>
class XMLNode;

struct PlaylistEntry {
    enum Kind : std::int32_t { kTrack = 0, kSilence = 1 };

    std::int32_t kind = kTrack;
    float duration = 0.0f;  // seconds; silences only
    std::string music;      // the sound library's name; tracks only
    // Global-timer seconds, set when a silence starts. Double, as the clock it is compared with, so
    // a silence keeps its length however long the program has run.
    double endTime = 1e9;
};

class MusicPlaylist {
public:
    enum State : std::int32_t { kStopped = 0, kPaused = 1, kPlaying = 2 };
    enum Mode : std::int32_t { kLoop = 0, kShuffle = 1, kOnce = 2 };

    explicit MusicPlaylist(SoundLibrary* soundLibrary) : soundLibrary(soundLibrary) {}

    // Name, mode, leading silence and entries from a playlist element. Entries that lack the
    // attribute that makes them are logged and skipped.
    void Load(XMLNode<char>& element);

    // From the first entry (or the leading silence) when stopped; a paused playlist resumes its
    // current entry with the fade-in. An empty playlist ignores all four.
    void Play(float fadeTime);
    void Stop(float fadeTime);
    void Pause(float fadeTime);
    // Once per frame: counts the leading silence, moves on when the current entry has finished.
    void Update();

    std::string name;
    std::int32_t state = kStopped;
    std::int32_t mode = kOnce;
    bool empty = true;
    std::vector<PlaylistEntry> entries;
    std::int32_t index = 0;
    bool insertSilence = false;
    float silenceLength = 0.0f;
    float silenceElapsed = 0.0f;
    bool inSilence = false;
    SoundLibrary* soundLibrary = nullptr;
    float crossFadeTime = 3.0f;

private:
    void StartEntry(PlaylistEntry& entry, float fadeTime);
    void StopEntry(float fadeTime);
    bool IsEntryFinished(const PlaylistEntry& entry);
    void NextEntry();
};

}  // namespace GameTools
