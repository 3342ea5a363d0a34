/*
 * Holds every named sound instance with its volume group and works out each instance's volume. The
 * constructor ties the four user levels to configuration variables, or to its own array when there
 * is no configuration, and it makes the groups. Load adopts the GUI sounds the sound manager
 * already holds, then walks the XML list, where each element with a file name becomes one or more
 * instances. Play, pause and stop act on instances by name and set fade fields. Update, called
 * every frame, advances the group and instance fades and carries out the stops and pauses due at
 * the end of a fade. It then applies every volume and writes the group levels back to the level
 * pointers. The state query treats a play that the manager has not yet carried out as playing.
 */
#include "gametools/sound/SoundLibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/sound/Sound.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "gametools/xml/XMLDataFile.h"

namespace GameTools {

namespace {

using Halvorn::SoundManager;

// These configuration names are registered in the constructor, locked in the destructor and read
// back by the volume getters.
const char* const kMusicVariable = "g_music_volume";
const char* const kEnvironmentVariable = "g_environment_volume";
const char* const kSoundVariable = "g_sound_volume";
const char* const kVoiceVariable = "g_voice_volume";

// The frame's elapsed global time; the timer manager keeps it at 1 ms or more.
float FrameSeconds() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    return timers ? timers->frameTime : 0.0f;
}

// The global timer brought up to date.
double GlobalSeconds() {
    Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    if (!timers || !timers->globalTimer) return 0.0;
    timers->globalTimer->Update();
    return timers->globalTimer->time;
}

// This reads the configuration's text of the variable rather than the level pointer. It gives 0
// when there is no configuration.
float ValueOf(const char* name) {
    const Halvorn::Config* config = Halvorn::Config::Instance();
    return config ? static_cast<float>(Halvorn::CAtof(config->GetValueText(name).c_str())) : 0.0f;
}

std::string AttributeText(XMLNode<char>& element, const char* name, const char* fallback) {
    const char* value = element.GetAttribute(name);
    return value ? value : fallback;
}

// One step of a linear fade; true when it has reached its end.
bool StepFade(float& progress, float duration, float dt, float from, float to, float& value) {
    // A duration of 0 finishes at once. Otherwise the progress grows by dt/duration: with duration
    // 2 and dt 0.5, the progress goes 0.25, 0.5, 0.75, 1.0 and the value goes a quarter of the way
    // from from to to at each step.
    progress = duration == 0.0f ? 1.0f : progress + dt / duration;
    const float c = std::clamp(progress, 0.0f, 1.0f);
    value = (1.0f - c) * from + c * to;
    // Past 0.9999 the fade snaps exactly to its target, so a float sum that lands just short of 1
    // still ends. A fade whose progress is already 1 or more keeps returning true with the value
    // at to.
    if (progress <= 0.9999f) return false;
    value = to;
    progress = 1.0f;
    return true;
}

}  // namespace

// The configuration receives the address of each level pointer and fills it in. Without a
// configuration, the pointers are aimed at m_ownLevels, so every later dereference has storage
// behind it.
SoundLibrary::SoundLibrary(float musicDefault, float soundDefault, float voiceDefault, float environmentDefault) {
    if (Halvorn::Config* config = Halvorn::Config::Instance()) {
        config->RegisterFloat(&musicLevel, Halvorn::FloatToString(musicDefault, 6), kMusicVariable);
        config->RegisterFloat(&environmentLevel, Halvorn::FloatToString(environmentDefault, 6), kEnvironmentVariable);
        config->RegisterFloat(&soundLevel, Halvorn::FloatToString(soundDefault, 6), kSoundVariable);
        config->RegisterFloat(&voiceLevel, Halvorn::FloatToString(voiceDefault, 6), kVoiceVariable);
    } else {
        m_ownLevels[0] = musicDefault;
        m_ownLevels[1] = environmentDefault;
        m_ownLevels[2] = soundDefault;
        m_ownLevels[3] = voiceDefault;
        musicLevel = &m_ownLevels[0];
        environmentLevel = &m_ownLevels[1];
        soundLevel = &m_ownLevels[2];
        voiceLevel = &m_ownLevels[3];
    }

    // AddGroup returns an existing index for a name it already holds. As the first group, the GUI
    // group gets index 0, the same as SoundRecord's default group.
    guiGroup = AddGroup("_GUI_SOUNDS");
    AddGroup("voices");
    AddGroup("sounds");
    AddGroup("music");
    AddGroup("environment");

    // The GUI group follows the effects level, but only at this point; after construction it keeps
    // its own volume.
    SetGroupVolume("voices", *voiceLevel);
    SetGroupVolume("sounds", *soundLevel);
    SetGroupVolume("music", *musicLevel);
    SetGroupVolume("environment", *environmentLevel);
    groups[guiGroup]->volume = *soundLevel;
}

SoundLibrary::~SoundLibrary() {
    // Only records that are not in the GUI group are released here, which are the ones AddSound
    // created through the manager.
    if (SoundManager* manager = SoundManager::Instance()) {
        // The GUI sounds belong to their widgets.
        for (const auto& record : sounds)
            if (record->group != guiGroup) manager->ReleaseSound(record->sound);
    }
    sounds.clear();
    groups.clear();
    if (Halvorn::Config* config = Halvorn::Config::Instance()) {
        config->Lock(kMusicVariable);
        config->Lock(kSoundVariable);
        config->Lock(kVoiceVariable);
        config->Lock(kEnvironmentVariable);
    }
}

std::int32_t SoundLibrary::AddGroup(const std::string& name) {
    // Asking for a name that already exists returns its index, so a list entry naming an existing
    // group joins it instead of duplicating it.
    const std::int32_t found = FindGroup(name);
    if (found >= 0) return found;
    auto group = std::make_unique<VolumeGroup>();
    group->name = name;
    groups.push_back(std::move(group));
    return static_cast<std::int32_t>(groups.size() - 1);
}

std::int32_t SoundLibrary::FindGroup(const std::string& name) const {
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i]->name == name) return static_cast<std::int32_t>(i);
    return -1;
}

SoundRecord* SoundLibrary::FindSound(const std::string& name) {
    for (const auto& record : sounds)
        if (record->name == name) return record.get();
    return nullptr;
}

void SoundLibrary::Load() {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;

    // Each sound the manager already holds is adopted under its own name into the GUI group, and
    // its volume is set to that group's level.
    manager->sounds.ForEach([&](Halvorn::Sound& sound) {
        auto record = std::make_unique<SoundRecord>();
        record->name = sound.name;
        record->group = guiGroup;
        record->sound = &sound;
        sound.SetVolume(groups[guiGroup]->volume);
        sounds.push_back(std::move(record));
    });

    const std::unique_ptr<XMLNode<char>> root = LoadDataXmlOrFatal("data\\audio\\audio.xml");
    if (!root) return;
    for (const auto& child : root->GetChildren()) ReadNode(*child, "");
}

void SoundLibrary::ReadNode(XMLNode<char>& element, const std::string& prefix) {
    // Names are joined by path: an element menu with a file_name under music, itself a child of
    // the root, is named "music/menu". The root's own name is not part of it.
    const std::string name = prefix.empty() ? element.GetName() : prefix + "/" + element.GetName();
    const char* fileName = element.GetAttribute("file_name");
    // Only elements without file_name are descended into, so the children of a sound element are
    // never read.
    if (!fileName) {
        for (const auto& child : element.GetChildren()) ReadNode(*child, name);
        return;
    }

    const std::string path = std::string("data\\audio\\") + fileName;
    // Each flag defaults to "0", and any nonzero integer means true.
    const bool loop = Halvorn::CAtoi(AttributeText(element, "loop", "0").c_str()) != 0;
    const bool memory = Halvorn::CAtoi(AttributeText(element, "memory", "0").c_str()) != 0;
    const bool saveState = Halvorn::CAtoi(AttributeText(element, "save_state", "0").c_str()) != 0;
    // The group comes from the track attribute. A group name not seen before becomes a new group
    // in AddSound.
    const std::string group = AttributeText(element, "track", "sounds");
    std::uint32_t count = 1;
    // A count above kMaxCount is clamped: 1000 becomes 64 and a warning is logged. A count of 0
    // adds no records, so the name stays unknown.
    if (const char* text = element.GetAttribute("count")) count = Halvorn::CStrtoul(text);
    if (count > kMaxCount) {
        Halvorn::LogWarning(L"SoundLibrary: sound '" + Halvorn::ToWide(name) + L"' asks for " +
                            Halvorn::UIntToWString(count) + L" instances, " + Halvorn::UIntToWString(kMaxCount) +
                            L" are made");
        count = kMaxCount;
    }
    AddSound(name, group, path, loop, memory, saveState, count);
}

void SoundLibrary::AddSound(const std::string& name, const std::string& groupName, const std::string& path, bool loop,
                            bool memory, bool saveState, std::uint32_t count) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    const std::int32_t group = AddGroup(groupName);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<SoundRecord>();
        record->name = name;
        record->group = group;
        record->loop = loop;
        // A record is added even when creation fails. Its sound stays null, and each use in this
        // file checks for that before touching the sound.
        record->sound = manager->CreateSound(path, memory, saveState);
        if (record->sound) {
            record->sound->SetLooped(loop);
            record->sound->SetVolume(groups[group]->volume);
        }
        sounds.push_back(std::move(record));
    }
}

void SoundLibrary::ApplyVolume(SoundRecord& record) {
    const VolumeGroup& group = *groups[record.group];
    // A random offset of at most ±0.0005 is added before clamping. For example, scene 1, fade 0.5,
    // group 0.8 and factor 1 give 0.4 ± 0.0005.
    const float jitter = (2.0f * Halvorn::RandomFloat() - 1.0f) * 0.0005f;
    const float volume =
        std::clamp(record.sceneVolumeFactor * record.fadeVolume * group.volume * group.fadeFactor + jitter, 0.0f, 1.0f);
    if (record.sound) record.sound->SetVolume(volume);
}

void SoundLibrary::Update() {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    const float dt = FrameSeconds();

    // Group fades advance every frame. A group with no fade running has progress 1 or more, so its
    // factor stays at fadeTo.
    for (const auto& group : groups)
        StepFade(group->fadeProgress, group->fadeDuration, dt, group->fadeFrom, group->fadeTo, group->fadeFactor);

    for (const auto& record : sounds) {
        // When an instance's fade ends, the stop or pause it was started for is carried out.
        // fadeVolume goes back to 1, so a later play without a fade-in is at full volume.
        if (record->fading && StepFade(record->fadeProgress, record->fadeDuration, dt, record->fadeFrom, record->fadeTo,
                                       record->fadeVolume)) {
            record->fading = false;
            if (record->stopAtFadeEnd) {
                manager->Stop(record->sound);
                record->playQueued = false;
                record->fadeVolume = 1.0f;
            } else if (record->pauseAtFadeEnd) {
                manager->Pause(record->sound);
                record->playQueued = false;
                record->fadeVolume = 1.0f;
            }
        }
        // Every record's volume is applied every frame, so a change in group volume or group fade
        // reaches all its sounds within one frame.
        ApplyVolume(*record);
    }

    *voiceLevel = groups[FindGroup("voices")]->volume;
    *soundLevel = groups[FindGroup("sounds")]->volume;
    *musicLevel = groups[FindGroup("music")]->volume;
    *environmentLevel = groups[FindGroup("environment")]->volume;
}

void SoundLibrary::PlaySound(const std::string& name, bool fadeIn, float fadeTime) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;

    // Any instance of the name started within 0.02 s of now cancels the whole call. Otherwise the
    // instance with the smallest lastStart wins. Instances never started have 0, so they go first,
    // and the strict comparison keeps the earliest record on a tie.
    const double now = GlobalSeconds();
    SoundRecord* best = nullptr;
    double oldest = std::numeric_limits<double>::infinity();
    bool found = false;
    for (const auto& record : sounds) {
        if (record->name != name) continue;
        found = true;
        if (std::abs(now - record->lastStart) < 0.02) return;
        if (record->lastStart < oldest) {
            best = record.get();
            oldest = record->lastStart;
        }
    }
    if (!found) {
        Halvorn::LogError(L"Can't find sound '" + Halvorn::ToWide(name) + L"'!");
        return;
    }
    if (!best) return;

    // The fade-in starts from volume 0 and is applied before Play, so the sound does not begin at
    // full level.
    if (fadeIn) {
        best->fadeFrom = 0.0f;
        best->fadeTo = 1.0f;
        best->fadeProgress = 0.0f;
        best->fadeDuration = fadeTime;
        best->fadeVolume = 0.0f;
        best->fading = true;
        best->stopAtFadeEnd = false;
        best->pauseAtFadeEnd = false;
        ApplyVolume(*best);
    }
    manager->Play(best->sound, false);
    // A play is only marked as queued when the record actually has a sound.
    best->playQueued = best->sound != nullptr;
    best->lastStart = now;
}

void SoundLibrary::PauseSound(const std::string& name, bool fadeOut, float fadeTime) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    for (const auto& record : sounds) {
        if (record->name != name) continue;
        // The fade starts from the current fadeVolume, so a fade already running continues without
        // a jump. The pause happens in Update when the fade ends. This applies to every instance
        // of the name.
        if (fadeOut) {
            record->fading = true;
            record->fadeProgress = 0.0f;
            record->fadeFrom = record->fadeVolume;
            record->fadeTo = 0.0f;
            record->fadeDuration = fadeTime;
            record->stopAtFadeEnd = false;
            record->pauseAtFadeEnd = true;
            ApplyVolume(*record);
        } else if (record->sound) {
            // Carried out at the manager's next active update, like a play.
            manager->pendingCommands[record->sound] = SoundManager::kCommandPause;
            record->playQueued = false;
        }
    }
}

void SoundLibrary::StopSound(const std::string& name, bool fadeOut, float fadeTime) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    for (const auto& record : sounds) {
        if (record->name != name) continue;
        // Like PauseSound, but the stop at the fade's end is done by Update. The volume here is
        // first applied at the next Update, not at once.
        if (fadeOut) {
            record->fading = true;
            record->fadeProgress = 0.0f;
            record->fadeFrom = record->fadeVolume;
            record->fadeTo = 0.0f;
            record->fadeDuration = fadeTime;
            record->stopAtFadeEnd = true;
            record->pauseAtFadeEnd = false;
        } else {
            manager->Stop(record->sound);
            record->playQueued = false;
        }
    }
}

// FindSound returns the first instance in creation order, so only that instance's time is read or
// set.
float SoundLibrary::GetSoundTime(const std::string& name) {
    if (!SoundManager::Instance()) return 0.0f;
    const SoundRecord* record = FindSound(name);
    return record && record->sound ? record->sound->GetCurrentTime() : 0.0f;
}

void SoundLibrary::SetSoundTime(const std::string& name, float seconds) {
    if (!SoundManager::Instance()) return;
    if (const SoundRecord* record = FindSound(name); record && record->sound) record->sound->SetCurrentTime(seconds);
}

// Once the manager no longer holds a pending play for this sound, because it was carried out or
// replaced by a pause, the flag clears for good. Callers check for the manager before this point.
bool SoundLibrary::IsPlayQueued(SoundRecord& record) {
    if (!record.playQueued) return false;
    const SoundManager& manager = *SoundManager::Instance();
    const auto pending = manager.pendingCommands.find(record.sound);
    record.playQueued = pending != manager.pendingCommands.end() && pending->second == SoundManager::kCommandPlay;
    return record.playQueued;
}

std::int32_t SoundLibrary::GetSoundState(const std::string& name) {
    if (!SoundManager::Instance()) return kStopped;
    SoundRecord* record = FindSound(name);
    if (!record || !record->sound) return kStopped;
    // A queued play counts as playing, even though the engine sound still reports stopped.
    if (IsPlayQueued(*record)) return kPlaying;
    const std::int32_t state = record->sound->GetState();
    // Engine states other than playing and paused are reported as stopped.
    return state == Halvorn::Sound::kPlaying ? kPlaying : state == Halvorn::Sound::kPaused ? kPaused : kStopped;
}

void SoundLibrary::SetGroupVolume(const std::string& groupName, float level) {
    // Kept without a sound device too: the options window and the configuration follow the level.
    const std::int32_t group = FindGroup(groupName);
    if (group < 0) return;
    // The level is clamped: 1.3 is stored as 1 and -0.2 as 0.
    groups[group]->volume = std::clamp(level, 0.0f, 1.0f);
}

void SoundLibrary::FadeGroupVolume(const std::string& groupName, float target, float duration) {
    const std::int32_t index = FindGroup(groupName);
    if (index < 0) return;
    VolumeGroup& group = *groups[index];
    // The fade starts from the current factor, so a fade interrupted halfway continues without a
    // jump. The target is not clamped here; ApplyVolume clamps the final volume.
    group.fadeFrom = group.fadeFactor;
    group.fadeTo = target;
    group.fadeProgress = 0.0f;
    group.fadeDuration = duration;
}

// These read the configuration's stored text, not the live level pointers, and give 0 when there
// is no configuration.
float SoundLibrary::GetMusicVolume() const { return ValueOf(kMusicVariable); }
float SoundLibrary::GetEnvironmentVolume() const { return ValueOf(kEnvironmentVariable); }
float SoundLibrary::GetEffectsVolume() const { return ValueOf(kSoundVariable); }
float SoundLibrary::GetVoiceVolume() const { return ValueOf(kVoiceVariable); }

}  // namespace GameTools
