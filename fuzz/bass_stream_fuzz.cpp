// Sounds streamed through the caller's file procedures, as the sound back end streams its music: RIFF
// WAVE and Ogg Vorbis, recognised by content. A stream that opens is played, moved and freed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/support/FuzzSupport.h"
#include "platform/bass/Bass.h"

namespace {

// The input behind the file procedures; a seek beyond the end goes to the end and says so.
struct InputBytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

void CALLBACK CloseProc(void*) {}

QWORD CALLBACK LengthProc(void* user) { return static_cast<InputBytes*>(user)->size; }

DWORD CALLBACK ReadProc(void* buffer, DWORD length, void* user) {
    auto* input = static_cast<InputBytes*>(user);
    const std::size_t count = std::min<std::size_t>(length, input->size - input->position);
    if (count) std::memcpy(buffer, input->data + input->position, count);
    input->position += count;
    return static_cast<DWORD>(count);
}

BOOL CALLBACK SeekProc(QWORD offset, void* user) {
    auto* input = static_cast<InputBytes*>(user);
    const bool within = offset <= input->size;
    input->position = within ? static_cast<std::size_t>(offset) : input->size;
    return within ? TRUE : FALSE;
}

const BASS_FILEPROCS kProcs = {&CloseProc, &LengthProc, &ReadProc, &SeekProc};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FuzzSupport::kMaxInput) return 0;
    FuzzSupport::StartSilentBass();
    InputBytes input{data, size};
    const HSTREAM stream = BASS_StreamCreateFileUser(STREAMFILE_NOBUFFER, 0, &kProcs, &input);
    if (!stream) return 0;
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    BASS_ChannelPlay(stream, FALSE);
    FuzzSupport::RenderSound(1024);
    BASS_ChannelSetPosition(stream, BASS_ChannelSeconds2Bytes(stream, 0.05), BASS_POS_BYTE);
    FuzzSupport::RenderSound(1024);
    BASS_ChannelSetPosition(stream, length / 2, BASS_POS_BYTE);
    FuzzSupport::RenderSound(1024);
    BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
    if (!BASS_StreamFree(stream)) FuzzSupport::Fail("an open stream cannot be freed");
    return 0;
}
