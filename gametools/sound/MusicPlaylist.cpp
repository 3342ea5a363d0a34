/*
 * Runs one playlist as a small state machine over its entries. Load fills the entries from a
 * playlist element, and Play, Stop and Pause move the playlist between stopped, paused and
 * playing. Update is called every frame and moves to the next entry when the current one has
 * finished. Tracks are started, paused and stopped by name through the sound library. Silences are
 * timed against the global timer, while the leading silence is counted in frame time. NextEntry
 * fades out a track that is cut short over crossFadeTime and picks the next entry by the mode.
 */
#include "gametools/sound/MusicPlaylist.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/xml/XMLNode.h"

namespace GameTools {

namespace {

// The global timer's time; `update` brings it up to date first.
double GlobalSeconds(bool update) {
    Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    if (!timers || !timers->globalTimer) return 0.0;
    if (update) timers->globalTimer->Update();
    return timers->globalTimer->time;
}

}  // namespace

void MusicPlaylist::Load(XMLNode<char>& element) {
    const char* nameText = element.GetAttribute("name");
    name = nameText ? nameText : "";
    const char* modeText = element.GetAttribute("play_mode");
    const std::string modeName = modeText ? modeText : "";
    // A missing or unknown play_mode gives kOnce: "loop" gives kLoop, "shuffle" gives kShuffle,
    // and "Loop" or "repeat" give kOnce.
    mode = modeName == "loop" ? kLoop : modeName == "shuffle" ? kShuffle : kOnce;
    if (const char* silence = element.GetAttribute("insert_silence")) {
        silenceLength = static_cast<float>(Halvorn::CAtof(silence));
        // A value of 0 or below keeps insertSilence false, so that playlist starts directly with
        // its first entry.
        insertSilence = silenceLength > 0.0f;
    }

    // Children other than track and silence are skipped without a log entry.
    for (const auto& child : element.GetChildren()) {
        PlaylistEntry entry;
        if (child->GetName() == "track") {
            const char* music = child->GetAttribute("music");
            if (!music) {
                Halvorn::LogError(L"MusicBox: a track without 'music' in playlist '" + Halvorn::ToWide(name) +
                                  L"' is skipped");
                continue;
            }
            entry.kind = PlaylistEntry::kTrack;
            entry.music = music;
        } else if (child->GetName() == "silence") {
            const char* duration = child->GetAttribute("duration");
            if (!duration) {
                Halvorn::LogError(L"MusicBox: a silence without 'duration' in playlist '" + Halvorn::ToWide(name) +
                                  L"' is skipped");
                continue;
            }
            entry.kind = PlaylistEntry::kSilence;
            entry.duration = static_cast<float>(Halvorn::CAtof(duration));
        } else {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    // Every public method checks this flag first, so entries[index] is never read from an empty
    // vector.
    empty = entries.empty();
}

void MusicPlaylist::StartEntry(PlaylistEntry& entry, float fadeTime) {
    // A silence's end is set from a freshly updated clock. A track fades in only when fadeTime is
    // positive; 0 starts it at full volume.
    if (entry.kind == PlaylistEntry::kSilence)
        entry.endTime = GlobalSeconds(true) + entry.duration;
    else
        soundLibrary->PlaySound(entry.music, fadeTime > 0.0f, fadeTime);
}

void MusicPlaylist::StopEntry(float fadeTime) {
    if (empty) return;
    const PlaylistEntry& entry = entries[index];
    // A silence has nothing to stop; its endTime simply stops being checked.
    if (entry.kind == PlaylistEntry::kTrack) soundLibrary->StopSound(entry.music, fadeTime > 0.0f, fadeTime);
}

bool MusicPlaylist::IsEntryFinished(const PlaylistEntry& entry) {
    // This reads the clock without updating it, against the endTime that StartEntry set.
    if (entry.kind == PlaylistEntry::kSilence) return GlobalSeconds(false) > entry.endTime;
    // GetSoundState answers kPlaying while a play is still queued, so a track started this frame
    // is not taken as finished.
    return soundLibrary->GetSoundState(entry.music) == SoundLibrary::kStopped;
}

void MusicPlaylist::Play(float fadeTime) {
    if (empty) return;
    // From stopped, the playlist restarts at entry 0. With a leading silence, no entry starts
    // until Update has counted silenceLength.
    if (state == kStopped) {
        index = 0;
        if (insertSilence) {
            inSilence = true;
            silenceElapsed = 0.0f;
        } else {
            StartEntry(entries[0], fadeTime);
        }
    } else if (state == kPaused && !inSilence) {
        StartEntry(entries[index], fadeTime);
    }
    // Calling Play on a playlist that is already playing restarts nothing; only the state is set.
    state = kPlaying;
}

void MusicPlaylist::Stop(float fadeTime) {
    if (empty) return;
    if (state == kPlaying) {
        // During the leading silence no track sounds, so only the index is reset.
        if (!inSilence) StopEntry(fadeTime);
        index = 0;
    }
    state = kStopped;
}

void MusicPlaylist::Pause(float fadeTime) {
    if (empty) return;
    const PlaylistEntry& entry = entries[index];
    if (entry.kind == PlaylistEntry::kTrack) soundLibrary->PauseSound(entry.music, fadeTime > 0.0f, fadeTime);
    state = kPaused;
}

void MusicPlaylist::Update() {
    if (empty || state != kPlaying) return;
    if (insertSilence && inSilence) {
        const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
        // Because this is counted in frame time, the silence advances only on frames when Update
        // runs while playing. For example, silenceLength 2 at 0.016 s per frame takes about 125
        // frames.
        silenceElapsed += timers ? timers->frameTime : 0.0f;
        if (silenceElapsed >= silenceLength) {
            inSilence = false;
            NextEntry();
        }
    } else if (IsEntryFinished(entries[index])) {
        NextEntry();
    }
}

void MusicPlaylist::NextEntry() {
    if (empty) return;
    const PlaylistEntry& current = entries[index];
    // A track that is still sounding fades out over crossFadeTime while the next entry fades in. A
    // track that has finished is left alone.
    if (current.kind == PlaylistEntry::kTrack && !IsEntryFinished(current))
        soundLibrary->StopSound(current.music, true, crossFadeTime);

    const auto count = static_cast<std::uint32_t>(entries.size());
    if (mode == kShuffle) {
        index = static_cast<std::int32_t>(Halvorn::RandomInt(count));
        StartEntry(entries[index], crossFadeTime);
    } else if (mode == kLoop) {
        // The index wraps to the start: with 3 entries, index 2 goes to 0.
        index = index + 1 >= static_cast<std::int32_t>(count) ? 0 : index + 1;
        StartEntry(entries[index], crossFadeTime);
    } else {
        // Once mode stops after the current entry, and any unfinished track has already begun
        // fading out above.
        state = kStopped;
    }
}

}  // namespace GameTools
