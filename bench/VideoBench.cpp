// One 800 x 600 frame of a video: BareDecode, the baseline, hands the stream's packets straight to
// theora_decode_packetin and fetches each frame with theora_decode_YUVout; FileDecode decodes the
// same frames through the video file (Ogg paging from the engine's file included); Convert turns a
// decoded frame into the texture's pixels; DecodeConvertUpload is what a playing video costs per
// new frame: decoding, converting, the mip chain and the copy into the device texture.
// Run from a Release build: SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 build/bench/bench/bench_video.
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RenderEngine.h"
#include "engine/core/image/Image.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureManager.h"
#include "gametools/video/VideoFile.h"
#include "gametools/video/VideoFrameConverter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TheoraWriter.h"

namespace {

using namespace Halvorn;
using GameTools::VideoFile;
using GameTools::VideoFrameConverter;

constexpr std::uint32_t kWidth = 800;
constexpr std::uint32_t kHeight = 600;
constexpr const char* kVideo = "bench.ogv";

// Thirty frames of a fine pattern whose right half changes colour, one key frame at the start.
const std::string& VideoBytes() {
    static const std::string bytes = [] {
        TestSupport::TheoraVideoLayout layout;
        layout.width = kWidth;
        layout.height = kHeight;
        layout.fpsNumerator = 30;
        layout.keyFrameInterval = 64;
        layout.patternColumns = kWidth / 2;
        for (int i = 0; i < 30; ++i)
            layout.frames.push_back(
                {static_cast<std::uint8_t>(40 + 6 * i), 120, static_cast<std::uint8_t>(220 - 5 * i)});
        return TestSupport::EncodeTheora(layout).bytes;
    }();
    return bytes;
}

// The engine's singletons as the engine object makes them, with the video under the root.
bool StartEngine() {
    static const TestSupport::TempDir& root = BenchSupport::StartRenderEngine(L"Video");
    static const bool ready = [] {
        root.Write(kVideo, VideoBytes());
        return RenderSystem::Instance()->deviceReady;
    }();
    return ready;
}

// The stream's packets after its three headers, as the Ogg layer hands them out.
struct Packets {
    Packets() {
        const std::string& bytes = VideoBytes();
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
        ogg_stream_state stream;
        ogg_page page;
        ogg_packet packet;
        bool started = false;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!started) ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
            ogg_stream_pagein(&stream, &page);
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                data.emplace_back(packet.packet, packet.packet + packet.bytes);
                records.push_back(packet);
            }
        }
        for (std::size_t i = 0; i < records.size(); ++i) records[i].packet = data[i].data();
        ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    std::vector<std::vector<unsigned char>> data;
    std::vector<ogg_packet> records;
};

void BareDecode(benchmark::State& state) {
    Packets packets;
    theora_info info;
    theora_comment comment;
    theora_info_init(&info);
    theora_comment_init(&comment);
    for (std::size_t i = 0; i < 3; ++i) theora_decode_header(&info, &comment, &packets.records[i]);
    theora_state decoder;
    theora_decode_init(&decoder, &info);
    yuv_buffer frame;
    std::size_t next = 3;
    for (auto _ : state) {
        if (next == packets.records.size()) {
            state.PauseTiming();
            theora_clear(&decoder);
            theora_decode_init(&decoder, &info);
            next = 3;
            state.ResumeTiming();
        }
        theora_decode_packetin(&decoder, &packets.records[next++]);
        theora_decode_YUVout(&decoder, &frame);
        benchmark::DoNotOptimize(frame.y);
    }
    theora_clear(&decoder);
    theora_comment_clear(&comment);
    theora_info_clear(&info);
}

// One new frame of the video file, opening it again (untimed) at its end. As with the bare decoder,
// the key frame after the start is decoded in the timing like every other frame.
class FileFrames {
public:
    FileFrames() : m_video(std::make_unique<VideoFile>(kVideo)) { m_video->Start(); }
    const yuv_buffer& Next(benchmark::State& state) {
        if (!m_video->DecodeFrame(true, 0.0)) {
            state.PauseTiming();
            m_video = std::make_unique<VideoFile>(kVideo);
            m_video->Start();
            state.ResumeTiming();
            m_video->DecodeFrame(true, 0.0);
        }
        return m_video->frameBuffer;
    }

private:
    std::unique_ptr<VideoFile> m_video;
};

void FileDecode(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no device");
        return;
    }
    FileFrames frames;
    for (auto _ : state) benchmark::DoNotOptimize(frames.Next(state).y);
}

void Convert(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no device");
        return;
    }
    FileFrames frames;
    const yuv_buffer& frame = frames.Next(state);
    Image target;
    target.Create(NextPowerOfTwo(kWidth), NextPowerOfTwo(kHeight), 32, true, 0, Image::FormatBGRA);
    for (auto _ : state) {
        VideoFrameConverter::Opaque(frame, target, {kWidth, kHeight});
        benchmark::DoNotOptimize(target.data);
    }
}

void DecodeConvertUpload(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no device");
        return;
    }
    auto picture = std::make_unique<Image>();
    picture->Create(NextPowerOfTwo(kWidth), NextPowerOfTwo(kHeight), 32, true, 0, Image::FormatBGRA);
    TextureManager& textures = *ShaderManager::Instance()->textureManager;
    Texture2D* texture = textures.GetTextureFromImage(picture.release(), false, false, kVideo);
    FileFrames frames;
    for (auto _ : state) {
        VideoFrameConverter::Opaque(frames.Next(state), *texture->image->colorImage, {kWidth, kHeight});
        texture->image->GenerateMipmaps();
        texture->Upload();
    }
    textures.ReleaseTexture(texture);
}

BENCHMARK(BareDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(FileDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(Convert)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeConvertUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
