// Sounds loaded whole from memory, as the sound back end loads its samples: RIFF WAVE and Ogg Vorbis,
// recognised by content. A sample that loads is played, looped, moved and freed.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "platform/bass/Bass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    FuzzSupport::StartSilentBass();
    const HSAMPLE sample = BASS_SampleLoad(TRUE, data, 0, static_cast<DWORD>(size), 2, 0);
    if (!sample) return 0;
    if (const HCHANNEL channel = BASS_SampleGetChannel(sample, FALSE)) {
        const QWORD length = BASS_ChannelGetLength(channel, BASS_POS_BYTE);
        BASS_ChannelFlags(channel, BASS_SAMPLE_LOOP, BASS_SAMPLE_LOOP);
        BASS_ChannelPlay(channel, FALSE);
        FuzzSupport::RenderSound(1024);
        BASS_ChannelSetPosition(channel, length / 2, BASS_POS_BYTE);
        FuzzSupport::RenderSound(1024);
        BASS_ChannelGetPosition(channel, BASS_POS_BYTE);
    }
    if (!BASS_SampleFree(sample)) FuzzSupport::Fail("a loaded sample cannot be freed");
    return 0;
}
