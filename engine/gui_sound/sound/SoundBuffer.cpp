/*
 * The format-independent half of a sound buffer: choosing a reader, describing the data and
 * feeding blocks through the shared scratch memory to a back end's device queue. Open must run
 * first, since ReadData and Update rest on streamed, bitsPerSample and bytesPerSecond, which it
 * sets. Back ends write, queue and unqueue the device's blocks; Update refills the blocks that
 * played out, and SeekToStart refills the whole queue from a pending start time.
 */
#include "engine/gui_sound/sound/SoundBuffer.h"

#include <cstring>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/sound/SoundFileReaderEMP.h"

namespace Halvorn {

namespace {

void LogError(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->Error(text);
}

std::unique_ptr<SoundFileReader> MakeReader(const std::string& name) {
    if (name.empty()) return std::make_unique<SoundFileReaderEMP>(name);
    // The extension is the text after the last dot: "music.ogg" looks up "ogg", and a name without
    // a dot finds no factory.
    const std::size_t dot = name.rfind('.');
    const SoundFileReaderFactory factory =
        dot == std::string::npos ? nullptr : FindSoundFileReader(name.substr(dot + 1));
    if (!factory) {
        LogError(L"Failed to load '" + ToWide(name) + L"' sound file - unknown type");
        return std::make_unique<SoundFileReaderEMP>(name);
    }
    try {
        return factory(name);
    } catch (const FileError& error) {
        LogError(error.GetText());
        return std::make_unique<SoundFileReaderEMP>(name);
    }
}

}  // namespace

SoundBuffer::SoundBuffer(const std::string& name, std::uint8_t* scratch, bool preload)
    : name(name), scratch(scratch), preload(preload) {}

SoundBuffer::SoundBuffer(const SoundBuffer& source, std::uint8_t* scratch)
    : name(source.name),
      scratch(scratch),
      preload(source.preload),
      playedTime(source.playedTime),
      length(source.length) {}

SoundBuffer::~SoundBuffer() = default;

void SoundBuffer::Open() {
    // A reader already present is kept, so a new one is made only at the first Open or after
    // CloseReader.
    if (!reader) {
        reader = MakeReader(name);
        reader->Open();
    }
    dataSize = reader->dataSize;
    sampleRate = reader->sampleRate;
    bitsPerSample = reader->bitsPerSample;
    channels = reader->channels;
    // The limit is 48 × 0xC000 = 2,359,296 bytes; data larger than that is streamed.
    streamed = dataSize > kQueueSize;
    // Worked in 64 bits before the division: 44100 Hz, 16 bits and 2 channels give 176400 bytes a
    // second.
    bytesPerSecond = static_cast<float>(static_cast<std::uint64_t>(sampleRate) * bitsPerSample * channels / 8);
    // A format of no channels or no rate has no duration rather than an infinite one.
    length = bytesPerSecond > 0.0f ? static_cast<float>(dataSize) / bytesPerSecond : 0.0f;
}

void SoundBuffer::CloseReader() { reader.reset(); }

void SoundBuffer::Reopen(SoundBuffer* source) {
    Open();
    // Data larger than the queue cannot be held whole, so a streamed buffer never preloads.
    if (streamed) preload = false;
    CreateDeviceBuffer(source);
    if (!source && streamed) {
        looped = false;
        queueState = 0;
    }
}

std::uint32_t SoundBuffer::Fill(std::uint32_t bytes, bool& end) {
    std::uint32_t got = 0;
    // End starts true, so a missing reader reports data that has ended.
    end = true;
    bool rewound = false;
    while (reader && got < bytes) {
        std::uint32_t delivered = 0;
        reader->Read(scratch + got, bytes - got, delivered, end);
        got += delivered;
        if (got == bytes || !(streamed && looped)) break;
        // A looping stream wraps to the start, also when its data ended exactly at the last block;
        // data that is empty from the start ends the filling.
        if (delivered == 0 && rewound) break;
        reader->Rewind();
        // Two empty reads around a rewind end the loop, so empty data cannot keep rewinding
        // forever.
        rewound = delivered == 0;
    }
    // The padding is silence: 0x80 is the midpoint of unsigned 8-bit samples, 0 that of the wider
    // signed ones.
    if (got < bytes) std::memset(scratch + got, bitsPerSample == 8 ? 0x80 : 0, bytes - got);
    return got;
}

bool SoundBuffer::ReadData(std::uint32_t block, std::uint32_t bytes) {
    if (bytes > kQueueSize || !scratch) return false;
    bool end = false;
    const std::uint32_t got = Fill(bytes, end);
    if (!WriteBlock(block, bytes)) return false;
    if (!streamed) return got == bytes;
    // A streamed buffer fails only when it does not loop, read nothing and its reader reported the
    // end.
    return looped || got > 0 || !end;
}

void SoundBuffer::Update() {
    if (streamed && queueState == kQueuePlaying) {
        std::vector<std::uint32_t> blocks;
        UnqueueProcessedBuffers(blocks);
        for (std::uint32_t block : blocks)
            if (ReadData(block, kBlockSize)) QueueBlock(block);
        // Every unqueued block counts as a whole block played, refilled or not: 0xC000 = 49152
        // bytes at 176400 bytes a second add about 0.279 seconds.
        if (bytesPerSecond > 0.0f) playedTime += static_cast<float>(blocks.size() * kBlockSize) / bytesPerSecond;
    }
    queuePosition = GetQueuePosition();
}

bool SoundBuffer::SeekToStart() {
    // Start times up to 0.0001 seconds count as none, and succeed.
    if (startTime <= 0.0001f) return true;
    playedTime = startTime;
    if (!reader) {
        startTime = 0.0f;
        return false;
    }
    reader->Rewind();
    if (!reader->Seek(startTime)) {
        startTime = 0.0f;
        return false;
    }
    for (std::uint32_t block = 0; block < kQueueBlocks; ++block) {
        if (!ReadData(block, kBlockSize)) {
            startTime = 0.0f;
            return false;
        }
        QueueBlock(block);
    }
    // Every path past the first check clears the start time, so a start position is used once.
    startTime = 0.0f;
    return true;
}

}  // namespace Halvorn
