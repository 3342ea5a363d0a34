// One Ogg Theora stream read through the engine's files (loose or packed), decoded frame by frame
// on demand into a planar YCbCr frame buffer. A key-frame index beside the video (same name,
// extension ".vkf") makes it seekable by time; without one the stream only plays forward, and goes
// back to its start only by being read again.
//
// A hole in a damaged stream (pages lost or refused for their checksum) loses frames: the frames
// after it are stepped over, undecoded and unreported, until a page's granule position tells the
// time again and a key frame gives the decoder a picture of its own. The decoder keeps counting
// only the frames it decoded; the difference is kept as a shift of the clock.
//
// The index file (little-endian) is the engine's file header (u32 total size, "HVVKF", u32 version
// 100), a u32 record count n, then n records of 20 bytes: u32 byte offset in the video where
// reading resumes for the key frame, u32 and u64 values kept but not used, and the f32 time of the
// key frame in seconds. Records are in ascending time.
#pragma once

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Halvorn {
class FileBinary;
}

namespace GameTools {

struct KeyFrameRecord {
    std::uint32_t offset = 0;
    std::uint32_t value2 = 0;
    std::uint64_t value3 = 0;
    float time = 0.0f;
};

class VideoFile {
public:
    // Stream states.
    enum { StateNotOpened = 0, StateOpened = 1, StateHeadersRead = 2, StateStarted = 3, StateEnded = 5 };
    // Seek states; without an index it stays idle.
    enum { SeekLoaded = 0, SeekWaitingForKeyFrame = 1, SeekDecodingToTarget = 2, SeekIdle = 3 };

    static constexpr std::uint32_t kReadBufferSize = 2097152;
    static constexpr std::uint32_t kBlockSize = 0x4000;
    static constexpr std::uint32_t kIndexVersion = 100;
    static constexpr std::uint64_t kIndexRecordSize = 20;
    static constexpr std::uint64_t kIndexHeaderSize = 17;

    // A video that cannot be opened ends the program (fatal report); a malformed stream throws
    // FileError "Incorrect file '<name>' format".
    explicit VideoFile(const std::string& name);
    virtual ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    void ReadHeaders();
    void Start();
    void Close();
    // Decodes the packets due at speed x target (exactly one with `force`); true when a new frame is
    // in the frame buffer.
    bool DecodeFrame(bool force, double target);
    // Repositions on the last key frame at or before the time and decodes up to it.
    void SeekToTime(double time);
    // Back at the first frame, which the next DecodeFrame reports as after a seek: through the index,
    // or without one by reading the stream again from its start.
    void Rewind();
    void LoadSeekFile();

    // The index file's name: the video's with the extension after its last separator replaced.
    static std::string IndexFileName(const std::string& videoName);

    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float speed = 1.0f;
    theora_info info{};
    yuv_buffer frameBuffer{};
    double time = 0.0;
    std::int32_t state = StateNotOpened;
    bool frameReady = false;
    std::vector<KeyFrameRecord> keyFrames;
    bool hasIndex = false;
    KeyFrameRecord currentKey;
    float timeOffset = 0.0f;
    std::int32_t seekState = SeekIdle;
    std::string indexFileName;

private:
    // Reads up to one block into the sync state; false at the end of the file.
    bool ReadBlock();
    // Passes every page the sync state holds to the stream.
    void PageInAll();
    // The next packet of the stream, reading blocks as needed; false at the end of the file.
    bool NextPacket(bool& more);
    void SeekToOffset(std::uint32_t offset);
    bool DecodeUntil(double target);
    double GranuleTime();
    // Decodes the packet taken out last, or steps over it while resynchronising after a hole, or
    // keeps it for the next call when it is the first frame after a hole and begins after `due`.
    int TakePacket(double due);
    // Forgets every hole: the stream starts afresh.
    void ResetClock();
    // Frees whatever decoding records a failed or finished header read left initialised.
    void ClearRecords();
    [[noreturn]] void ThrowFormat() const;
    void LogFormat() const;

    std::unique_ptr<Halvorn::FileBinary> m_file;
    std::unique_ptr<Halvorn::FileBinary> m_indexFile;
    ogg_sync_state m_sync{};
    ogg_stream_state m_stream{};
    ogg_page m_page{};
    ogg_packet m_packet{};
    theora_comment m_comment{};
    theora_state m_decoder{};
    // Seconds the decoder's frame count lags behind the stream since a hole.
    double m_clockShift = 0.0;
    // After a hole: no granule position has told the time yet; no key frame has been decoded yet.
    bool m_clockLost = false;
    bool m_referenceLost = false;
    // The packet taken out last waits to be taken again.
    bool m_packetKept = false;
    bool m_recordsLive = false;
    bool m_streamLive = false;
    bool m_decoderLive = false;
};

}  // namespace GameTools
