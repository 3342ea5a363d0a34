#include "gametools/video/VideoFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/base/Error.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace GameTools {

using namespace Halvorn;

namespace {

// No device holds a larger texture, and the decoder allocates its frames by the header's size
// before a single picture is seen.
constexpr std::uint32_t kLargestFrameSide = 32768;

// What became of a packet taken out of the stream.
constexpr int kPacketBad = -1;
constexpr int kPacketSteppedOver = 0;
constexpr int kPacketDecoded = 1;
constexpr int kPacketNotDue = 2;
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// The next page of the sync state, stepping over the bytes it skips while resynchronising.
int NextPage(ogg_sync_state& sync, ogg_page& page) {
    int result = 0;
    do {
        result = ogg_sync_pageout(&sync, &page);
    } while (result < 0);
    return result;
}

}  // namespace

VideoFile::VideoFile(const std::string& videoName) : name(videoName) {
    try {
        m_file = FileManager::Instance()->OpenForRead(name, kReadBufferSize);
    } catch (const FileError& error) {
        LogFatal(error.GetText());
    }
    state = StateOpened;
    ReadHeaders();
    width = info.width;
    height = info.height;
    timeOffset = 0.0f;
    currentKey = KeyFrameRecord{};
    LoadSeekFile();
}

VideoFile::~VideoFile() {
    Close();
    ClearRecords();
}

std::string VideoFile::IndexFileName(const std::string& videoName) {
    const std::size_t separator = videoName.find_last_of("\\/");
    const std::size_t dot = videoName.rfind('.');
    std::string base = videoName;
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) base.resize(dot);
    return base + ".vkf";
}

void VideoFile::ThrowFormat() const { throw FileError(L"Incorrect file '" + ToWide(name) + L"' format"); }

void VideoFile::LogFormat() const { LogError(L"Incorrect file '" + ToWide(name) + L"' format"); }

void VideoFile::ClearRecords() {
    if (m_decoderLive) theora_clear(&m_decoder);
    if (m_streamLive) ogg_stream_clear(&m_stream);
    if (m_recordsLive) {
        theora_comment_clear(&m_comment);
        theora_info_clear(&info);
        ogg_sync_clear(&m_sync);
    }
    m_decoderLive = m_streamLive = m_recordsLive = false;
    frameBuffer = yuv_buffer{};
}

bool VideoFile::ReadBlock() {
    char* buffer = ogg_sync_buffer(&m_sync, kBlockSize);
    if (!buffer) return false;
    std::uint32_t done = 0;
    m_file->Read(buffer, 1, kBlockSize, &done);
    ogg_sync_wrote(&m_sync, static_cast<long>(done));
    return done > 0;
}

void VideoFile::PageInAll() {
    while (NextPage(m_sync, m_page) > 0) ogg_stream_pagein(&m_stream, &m_page);
}

void VideoFile::ReadHeaders() {
    if (state > StateOpened) {
        Close();
        state = StateOpened;
    }
    m_file->Seek(0, 0);
    ClearRecords();
    ResetClock();
    ogg_sync_init(&m_sync);
    theora_comment_init(&m_comment);
    theora_info_init(&info);
    m_recordsLive = true;
    try {
        // The beginning-of-stream pages come first; the first whose packet is a Theora header is
        // the video, every other stream is left alone.
        bool headerPages = false;
        while (!headerPages) {
            if (!ReadBlock()) ThrowFormat();
            while (NextPage(m_sync, m_page) > 0) {
                if (!ogg_page_bos(&m_page)) {
                    if (!m_streamLive) ThrowFormat();
                    ogg_stream_pagein(&m_stream, &m_page);
                    headerPages = true;
                    break;
                }
                if (m_streamLive) continue;
                ogg_stream_state trial{};
                if (ogg_stream_init(&trial, ogg_page_serialno(&m_page)) != 0) ThrowFormat();
                ogg_packet packet{};
                const bool pagedIn = ogg_stream_pagein(&trial, &m_page) == 0;
                const int got = pagedIn ? ogg_stream_packetout(&trial, &packet) : -1;
                if (got < 0) {
                    ogg_stream_clear(&trial);
                    ThrowFormat();
                }
                if (got > 0 && theora_decode_header(&info, &m_comment, &packet) >= 0) {
                    m_stream = trial;
                    m_streamLive = true;
                } else {
                    ogg_stream_clear(&trial);
                }
            }
        }
        int headers = 1;
        for (;;) {
            const int got = ogg_stream_packetout(&m_stream, &m_packet);
            if (got < 0) ThrowFormat();
            if (got > 0) {
                if (theora_decode_header(&info, &m_comment, &m_packet) < 0) ThrowFormat();
                ++headers;
            }
            // A short video may end in the block that completed its headers.
            if (NextPage(m_sync, m_page) > 0) {
                ogg_stream_pagein(&m_stream, &m_page);
            } else if (headers < 3 && !ReadBlock()) {
                ThrowFormat();
            }
            if (headers >= 3) break;
        }
        if (info.width == 0 || info.height == 0 || info.width > kLargestFrameSide || info.height > kLargestFrameSide)
            ThrowFormat();
        if (theora_decode_init(&m_decoder, &info) != 0) ThrowFormat();
        m_decoderLive = true;
    } catch (...) {
        ClearRecords();
        throw;
    }
    state = StateHeadersRead;
}

void VideoFile::Start() {
    if (state == StateOpened) {
        ReadHeaders();
        state = StateStarted;
    } else if (state == StateHeadersRead || state == StateEnded) {
        state = StateStarted;
    }
}

void VideoFile::Close() {
    if (state < StateHeadersRead) return;
    ClearRecords();
    state = StateOpened;
}

double VideoFile::GranuleTime() {
    return theora_granule_time(&m_decoder, m_decoder.granulepos) + timeOffset + m_clockShift;
}

void VideoFile::ResetClock() {
    m_clockShift = 0.0;
    m_clockLost = false;
    m_referenceLost = false;
    m_packetKept = false;
}

int VideoFile::TakePacket(double due) {
    // A granule position is the stream's own count of the frames up to this packet's, from the
    // stream's start: what the clock will read once the packet is taken.
    const bool timed = m_clockLost && m_packet.granulepos >= 0;
    const double stamped = timed ? theora_granule_time(&m_decoder, m_packet.granulepos) : 0.0;
    const double frameTime =
        info.fps_numerator != 0 ? static_cast<double>(info.fps_denominator) / info.fps_numerator : 0.0;
    const bool key = theora_packet_iskeyframe(&m_packet) == 1;
    // An inter frame would be decoded against a picture that was lost, and a frame whose time is
    // not known could only be shown at a guessed one.
    const bool stepOver = (m_clockLost && !timed) || (m_referenceLost && !key);
    if (!stepOver && timed && stamped - frameTime > due) {
        // The first frame after the hole begins later than the time asked: it waits for its time.
        m_packetKept = true;
        return kPacketNotDue;
    }
    if (timed) m_clockLost = false;
    int taken = kPacketSteppedOver;
    if (stepOver) {
        // Undecoded, it still takes its time.
        m_clockShift += frameTime;
    } else {
        if (theora_decode_packetin(&m_decoder, &m_packet) == OC_BADPACKET) return kPacketBad;
        if (key) m_referenceLost = false;
        taken = kPacketDecoded;
    }
    if (timed) m_clockShift = stamped - (GranuleTime() - m_clockShift);
    return taken;
}

bool VideoFile::NextPacket(bool& more) {
    if (m_packetKept) {
        // Still in the stream's buffer: nothing was paged in since.
        m_packetKept = false;
        return true;
    }
    for (;;) {
        const int got = ogg_stream_packetout(&m_stream, &m_packet);
        if (got == 1) return true;
        if (got < 0) {
            // Pages are missing before the next packet.
            m_clockLost = true;
            m_referenceLost = true;
            continue;
        }
        if (!more) return false;
        // The pages of a block read earlier (the one a seek reads) are taken in at the end of the
        // file too: a key frame in the file's last block would otherwise never be reached.
        if (!ReadBlock()) more = false;
        PageInAll();
    }
}

bool VideoFile::DecodeFrame(bool force, double target) {
    if (state == StateNotOpened || !m_decoderLive) return false;
    if (hasIndex && seekState != SeekIdle) return false;
    if (frameReady) {
        frameReady = false;
        return true;
    }
    time = GranuleTime();
    bool newFrame = false;
    bool more = true;
    for (;;) {
        if (!force && speed * target + 0.0001 < time) break;
        if (NextPacket(more)) {
            const int taken = TakePacket(force ? kNoLimit : speed * target + 0.0001);
            if (taken == kPacketNotDue) break;
            if (taken == kPacketBad) {
                LogFormat();
                more = false;
            } else {
                time = GranuleTime();
                newFrame = newFrame || taken == kPacketDecoded;
            }
        }
        if (force || !more) break;
    }
    if (newFrame) {
        if (theora_decode_YUVout(&m_decoder, &frameBuffer) != 0) {
            LogFormat();
            frameBuffer = yuv_buffer{};
        }
        return true;
    }
    if (!more) {
        state = StateEnded;
        time = 0.0;
    }
    return false;
}

void VideoFile::LoadSeekFile() {
    indexFileName = IndexFileName(name);
    try {
        m_indexFile = FileManager::Instance()->OpenForRead(indexFileName, kReadBufferSize);
    } catch (const FileError&) {
        LogError(L"(VideoFile::LoadSeekFile): File '" + ToWide(indexFileName) + L"' not found!");
        return;
    }
    try {
        ReadFileHeader(*m_indexFile, indexFileName, "HVVKF", kIndexVersion, kIndexVersion);
        std::uint32_t count = 0;
        m_indexFile->Read(&count, sizeof count, 1);
        // The count must account for the whole file before anything is allocated by it; an index
        // without records cannot position anything.
        if (count == 0 || kIndexHeaderSize + kIndexRecordSize * count != m_indexFile->GetSize())
            throw FileError(L"Incorrect '" + ToWide(indexFileName) + L"' file format");
        std::vector<KeyFrameRecord> records(count);
        for (KeyFrameRecord& record : records) {
            m_indexFile->Read(&record.offset, sizeof record.offset, 1);
            m_indexFile->Read(&record.value2, sizeof record.value2, 1);
            m_indexFile->Read(&record.value3, sizeof record.value3, 1);
            m_indexFile->Read(&record.time, sizeof record.time, 1);
        }
        keyFrames = std::move(records);
        hasIndex = true;
        seekState = SeekLoaded;
    } catch (const FileError&) {
        keyFrames.clear();
        hasIndex = false;
        seekState = SeekIdle;
    }
}

void VideoFile::SeekToOffset(std::uint32_t offset) {
    ogg_sync_clear(&m_sync);
    ogg_sync_init(&m_sync);
    ogg_stream_reset(&m_stream);
    ResetClock();
    // The decoder counts frames from zero again: the key record's time is added to every granule time.
    theora_clear(&m_decoder);
    m_decoderLive = theora_decode_init(&m_decoder, &info) == 0;
    frameBuffer = yuv_buffer{};
    const std::uint32_t size = m_file->GetSize();
    const std::uint32_t position = std::min({offset, size, static_cast<std::uint32_t>(INT32_MAX)});
    m_file->Seek(0, static_cast<std::int32_t>(position));
    ReadBlock();
    seekState = SeekWaitingForKeyFrame;
}

bool VideoFile::DecodeUntil(double target) {
    for (;;) {
        bool more = true;
        if (!NextPacket(more)) return false;
        const bool key = theora_packet_iskeyframe(&m_packet) == 1;
        const int taken = TakePacket(kNoLimit);
        if (hasIndex && key && taken == kPacketDecoded && seekState == SeekWaitingForKeyFrame)
            seekState = SeekDecodingToTarget;
        if (taken == kPacketBad) {
            LogFormat();
            return false;
        }
        time = GranuleTime();
        if (taken == kPacketDecoded && seekState == SeekDecodingToTarget && time >= target) {
            seekState = SeekIdle;
            state = StateHeadersRead;
            if (theora_decode_YUVout(&m_decoder, &frameBuffer) != 0) {
                LogFormat();
                frameBuffer = yuv_buffer{};
            } else {
                frameReady = true;
            }
            return true;
        }
    }
}

void VideoFile::SeekToTime(double target) {
    if (!hasIndex || keyFrames.empty() || !m_decoderLive) return;
    const KeyFrameRecord* chosen = nullptr;
    for (const KeyFrameRecord& record : keyFrames)
        if (record.time <= target) chosen = &record;
    if (!chosen) chosen = &keyFrames.front();
    currentKey = *chosen;
    timeOffset = chosen->time;
    SeekToOffset(chosen->offset);
    if (!m_decoderLive) return;
    DecodeUntil(target);
}

void VideoFile::Rewind() {
    if (hasIndex) {
        SeekToTime(0.0);
        return;
    }
    ReadHeaders();
    time = 0.0;
    frameReady = false;
    frameReady = DecodeFrame(true, 0.0);
}

}  // namespace GameTools
