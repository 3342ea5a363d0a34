// A back end with a fixed number of channels that records what its sounds do, for the sound
// manager's and the GUI sounds' own rules. A file whose name begins with "missing" cannot load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/sound/Sound.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "tests/engine/gui_sound/SoundTestFixture.h"

namespace SoundTest {

class FakeSoundSystem;

class FakeSound : public Halvorn::Sound {
public:
    FakeSound(FakeSoundSystem& system, const std::string& name, bool flagA, bool flagB)
        : Sound(name, nullptr, flagB), system(system), flagA(flagA) {}
    ~FakeSound() override { FakeSound::Stop(); }

    bool Play() override;
    void Pause() override;
    void Stop() override;
    std::int32_t GetState() override { return state; }

    FakeSoundSystem& system;
    bool flagA;
    std::int32_t state = kStopped;
    bool holdsChannel = false;
    int starts = 0;   // plays from the beginning
    int resumes = 0;  // plays that went on from a pause
};

class FakeSoundSystem : public Halvorn::SoundSystem {
public:
    std::unique_ptr<Halvorn::Sound> CreateSound(const std::string& name, bool flagA, bool flagB) override {
        return std::make_unique<FakeSound>(*this, name, flagA, flagB);
    }
    std::unique_ptr<Halvorn::Sound> CloneSound(Halvorn::Sound&) override { return nullptr; }
    std::unique_ptr<Halvorn::SoundBuffer> CreateBuffer(const std::string&, std::uint8_t*, bool) override {
        return nullptr;
    }
    std::unique_ptr<Halvorn::SoundBuffer> CloneBuffer(Halvorn::SoundBuffer&, std::uint8_t*) override { return nullptr; }

    int freeChannels = 8;
    std::vector<std::string> started;  // names of the sounds started from the beginning, in order
};

inline bool FakeSound::Play() {
    Sound::Play();
    if (state == kPaused && holdsChannel) {
        state = kPlaying;
        ++resumes;
        return true;
    }
    if (name.rfind("missing", 0) == 0) return false;
    if (!holdsChannel) {
        if (system.freeChannels == 0) {
            failedForChannel = true;
            return false;
        }
        --system.freeChannels;
        holdsChannel = true;
    }
    state = kPlaying;
    ++starts;
    system.started.push_back(name);
    return true;
}

inline void FakeSound::Pause() {
    Sound::Pause();
    if (state == kPlaying) state = kPaused;
}

inline void FakeSound::Stop() {
    Sound::Stop();
    if (holdsChannel) ++system.freeChannels;
    holdsChannel = false;
    state = kStopped;
}

}  // namespace SoundTest

namespace SoundTest {

// The fake back end and the sound manager, held as the engine holds them.
class FakeFixture : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        system = new FakeSoundSystem();
        Halvorn::SoundSystem::Instance(system);
        manager = new Halvorn::SoundManager();
        Halvorn::SoundManager::Instance(manager);
    }
    void TearDown() override {
        // The sounds go while their back end is still there.
        Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
        SoundFixture::TearDown();
    }

    FakeSound& Create(const std::string& name, bool flagA = false) {
        return static_cast<FakeSound&>(*manager->CreateSound(name, flagA, false));
    }

    FakeSoundSystem* system = nullptr;
    Halvorn::SoundManager* manager = nullptr;
};

}  // namespace SoundTest
