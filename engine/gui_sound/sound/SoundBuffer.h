// The described data of one sound file with its reader, and the block streaming of back ends that
// feed a device queue: a queue of 48 blocks of 0xC000 bytes, refilled as the device plays them out.
// Files with more data than a full queue are streamed; the others fit the queue whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn {

class SoundFileReader;

class SoundBuffer {
public:
    static constexpr std::uint32_t kBlockSize = 0xC000;
    static constexpr std::uint32_t kQueueBlocks = 48;
    static constexpr std::uint32_t kQueueSize = kBlockSize * kQueueBlocks;  // also the scratch memory's size
    // Queue state a back end sets while its device queue plays.
    static constexpr std::int32_t kQueuePlaying = 2;

    virtual ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Per frame: refills the blocks the device played out, and reads the queue position.
    virtual void Update();
    virtual void CloseReader();
    // Opens the file again and makes the device buffer, sharing the source's when one is given.
    virtual void Reopen(SoundBuffer* source);
    virtual void CreateDeviceBuffer(SoundBuffer* source) = 0;
    virtual void ReleaseDeviceBuffer() = 0;
    // Copies `bytes` bytes of the scratch memory into the device's block.
    virtual bool WriteBlock(std::uint32_t block, std::uint32_t bytes) = 0;
    virtual void QueueBlock(std::uint32_t block) = 0;
    // The blocks that finished playing.
    virtual void UnqueueProcessedBuffers(std::vector<std::uint32_t>& blocks) = 0;
    virtual float GetQueuePosition() = 0;

    // Chooses the reader by the name's extension (silence for an empty name, an unknown type or a
    // file that cannot be read, each logged) and takes the data's description from it.
    void Open();
    // Reads `bytes` bytes (at most a full queue) into the scratch memory, padded with silence, and
    // writes them to the block. A buffer that is not streamed fails on a short read; a streamed one
    // only when it does not loop and its data has ended.
    bool ReadData(std::uint32_t block, std::uint32_t bytes);
    // Refills the whole queue from the pending start time, when one is set.
    bool SeekToStart();

    std::string name;
    std::uint32_t dataSize = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t channels = 0;
    bool streamed = false;
    bool looped = false;  // streamed buffers: reading wraps to the start
    std::unique_ptr<SoundFileReader> reader;
    std::uint8_t* scratch = nullptr;  // the buffer cache's, kQueueSize bytes
    std::int32_t queueState = 0;
    bool preload = false;
    float bytesPerSecond = 0.0f;
    float playedTime = 0.0f;     // seconds already played out of the queue
    float length = 0.0f;         // seconds
    float queuePosition = 0.0f;  // seconds into the queue
    float startTime = 0.0f;      // pending start position, seconds

protected:
    SoundBuffer(const std::string& name, std::uint8_t* scratch, bool preload);
    // The same file as the source, with its played time and length.
    SoundBuffer(const SoundBuffer& source, std::uint8_t* scratch);

private:
    // Fills the scratch memory with `bytes` bytes from the reader; returns how many came from it.
    std::uint32_t Fill(std::uint32_t bytes, bool& end);
};

}  // namespace Halvorn
