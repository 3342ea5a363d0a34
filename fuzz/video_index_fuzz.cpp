// Key-frame indexes (".vkf") over arbitrary bytes, beside a video the input carries: a u32 length,
// the video's bytes, then the index. The header, the record count against the file's size and the
// records; then seeks to times before, inside and after the video. A damaged index is no index.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/base/Error.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/VideoFuzz.h"
#include "gametools/video/VideoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > FuzzSupport::kMaxInput || size < 4) return 0;
    std::uint32_t videoSize = 0;
    std::memcpy(&videoSize, data, 4);
    if (videoSize > size - 4 || FuzzSupport::ClaimsHugeFrame(data + 4, videoSize)) return 0;
    const FuzzSupport::InputFile video("fuzz.ogv", data + 4, videoSize);
    const FuzzSupport::InputFile index("fuzz.vkf", data + 4 + videoSize, size - 4 - videoSize);
    try {
        GameTools::VideoFile file(video.Name());
        const std::uint64_t indexSize = size - 4 - videoSize;
        if (file.hasIndex && (file.keyFrames.empty() || 17 + 20 * file.keyFrames.size() != indexSize))
            FuzzSupport::Fail("an index was taken whose records do not fill it");
        file.Start();
        for (const double time : {0.0, 0.35, -1.0, 1e9, 0.05}) {
            file.SeekToTime(time);
            file.DecodeFrame(false, time);
            file.DecodeFrame(true, time);
        }
    } catch (const Halvorn::FileError&) {
        // A video the reader refuses.
    }
    return 0;
}
