/*
 * Opens and closes the BASS output device and hands out this back end's sounds and buffers. A
 * failed open logs the reason, frees BASS and throws, so the engine's start-up loop can try the
 * next back end in its table. The free function at the end is that table's entry.
 */
#include "engine/gui_sound/bass/SoundSystem_BASS.h"

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/bass/SoundBuffer_BASS.h"
#include "engine/gui_sound/bass/Sound_BASS.h"
#include "platform/bass/Bass.h"

namespace Halvorn {

namespace {

// Output mixing rate in Hz passed to BASS_Init.
constexpr DWORD kOutputRate = 44100;

void Log(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->AddMessage(text, MessageManager::KindMessage);
}

}  // namespace

SoundSystem_BASS::SoundSystem_BASS(int device) {
    Log(L"\nInitialization of BASS Subsystem:");
    Log(L"...Creating a BASS device...");
    if (!BASS_Init(device, kOutputRate, 0, nullptr, nullptr)) {
        // Without the reason a machine with no sound card looks like a broken build.
        const std::string output = Platform::BassOutputFailure();
        LogWarning(L"No sound device could be opened (" +
                   (output.empty() ? L"BASS error " + IntToWString(BASS_ErrorGetCode()) : L"SDL: " + ToWide(output)) +
                   L")");
        Log(L"BASS Subsystem destroying:");
        // Releases whatever BASS set up before the failure, then throws, so no object exists
        // without a device.
        BASS_Free();
        throw Error();
    }
    ResetListener();
}

SoundSystem_BASS::~SoundSystem_BASS() {
    Log(L"BASS Subsystem destroying:");
    BASS_Free();
}

std::unique_ptr<Sound> SoundSystem_BASS::CreateSound(const std::string& name, bool flagA, bool flagB) {
    return std::make_unique<Sound_BASS>(name, bufferManager, flagA, flagB);
}

std::unique_ptr<Sound> SoundSystem_BASS::CloneSound(Sound& source) {
    const auto* bass = dynamic_cast<const Sound_BASS*>(&source);
    // A source from another back end makes the cast give null and is cloned as a stream; only a
    // BASS sample source clones as a sample.
    return std::make_unique<Sound_BASS>(source, bass && bass->isSample);
}

std::unique_ptr<SoundBuffer> SoundSystem_BASS::CreateBuffer(const std::string& name, std::uint8_t* scratch,
                                                            bool preload) {
    auto buffer = std::make_unique<SoundBuffer_BASS>(name, scratch, preload);
    // A fresh buffer reopens with no source, while a clone passes its source instead.
    buffer->Reopen(nullptr);
    return buffer;
}

std::unique_ptr<SoundBuffer> SoundSystem_BASS::CloneBuffer(SoundBuffer& source, std::uint8_t* scratch) {
    auto buffer = std::make_unique<SoundBuffer_BASS>(source, scratch);
    buffer->Reopen(&source);
    return buffer;
}

std::unique_ptr<SoundSystem> CreateSoundSystem_BASS() { return std::make_unique<SoundSystem_BASS>(); }

}  // namespace Halvorn
