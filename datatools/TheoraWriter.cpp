/*
 * Encodes a short video through libtheoraenc, lays it out as Ogg pages and writes the key-frame
 * index for it. EncodeTheora fills the Y, Cb and Cr planes for each frame, either from a flat
 * colour with an optional pattern or from one picture, and feeds them to the encoder. It flushes a
 * page before each key frame, so the byte offset recorded in EncodedVideo points at a page start.
 * BuildKeyFrameIndex turns those KeyFrame records into the index file's bytes.
 */
#include "datatools/TheoraWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "datatools/LittleEndian.h"

namespace DataTools {

namespace {

std::uint8_t Clamp(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// Flush emits every packet held, ending a page early if needed; PageOut emits only the pages the
// Ogg layer has filled.
void Flush(ogg_stream_state& stream, std::string& out) {
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0) AppendPage(out, page);
}

void PageOut(ogg_stream_state& stream, std::string& out) {
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) > 0) AppendPage(out, page);
}

// A stream whose first packet no Theora decoder takes: the beginning of a Vorbis identification
// header, then one more packet on a page of its own.
void OtherStreamPacket(ogg_stream_state& stream, std::string& out, bool first) {
    // The first call sends a 30-byte packet marked as beginning of stream, numbered 0. Later calls
    // send 40 bytes numbered 1. The Flush puts each packet on a page of its own.
    std::string bytes = first ? std::string("\x01vorbis", 7) + std::string(23, '\0') : std::string(40, 'x');
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(bytes.data());
    packet.bytes = static_cast<long>(bytes.size());
    packet.b_o_s = first ? 1 : 0;
    packet.packetno = first ? 0 : 1;
    packet.granulepos = 0;
    ogg_stream_packetin(&stream, &packet);
    Flush(stream, out);
}

struct Planes {
    std::vector<std::uint8_t> y, cb, cr;
    th_img_plane plane[3];
};

}  // namespace

// White (255, 255, 255) gives Y 235 with Cb and Cr 128; black gives 16, 128, 128.
void RgbToYCbCr(const Rgb& c, std::uint8_t& y, std::uint8_t& cb, std::uint8_t& cr) {
    y = Clamp(16.0 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256.0);
    cb = Clamp(128.0 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256.0);
    cr = Clamp(128.0 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256.0);
}

EncodedVideo EncodeTheora(const TheoraVideoLayout& layout) {
    EncodedVideo video;
    th_info info;
    th_info_init(&info);
    // The frame is rounded up to multiples of 16 while the picture keeps the layout's size: width
    // 70 gives an 80-wide frame with pic_width 70.
    info.frame_width = (layout.width + 15) & ~15u;
    info.frame_height = (layout.height + 15) & ~15u;
    info.pic_width = layout.width;
    info.pic_height = layout.height;
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = layout.fpsNumerator;
    info.fps_denominator = layout.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = layout.chroma == 444 ? TH_PF_444 : layout.chroma == 422 ? TH_PF_422 : TH_PF_420;
    info.target_bitrate = 0;
    info.quality = 63;
    info.keyframe_granule_shift = 6;
    video.frameWidth = info.frame_width;
    video.frameHeight = info.frame_height;
    // The pixel format is read here because info is cleared right after the encoder is made.
    const th_pixel_fmt format = info.pixel_fmt;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) throw std::runtime_error("the Theora encoder refused the settings");
    ogg_uint32_t interval = layout.keyFrameInterval;
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);

    ogg_stream_state other{};
    // With otherStreamFirst, the other stream's beginning page (serial 7) comes before the Theora
    // beginning page (serial 1), and its second page comes after the Theora header pages.
    if (layout.otherStreamFirst) {
        ogg_stream_init(&other, 7);
        OtherStreamPacket(other, video.bytes, true);
    }
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // The identification header alone on the first page, as every beginning-of-stream page.
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first) Flush(stream, video.bytes);
        first = false;
    }
    th_comment_clear(&comment);
    Flush(stream, video.bytes);
    if (layout.otherStreamFirst) OtherStreamPacket(other, video.bytes, false);

    const bool half = format != TH_PF_444;
    const bool halfRows = format == TH_PF_420;
    Planes planes;
    // 4:2:0 halves chroma width and height, 4:2:2 halves only the width and 4:4:4 neither. A 64 x
    // 48 frame gets chroma planes of 32 x 24, 32 x 48 or 64 x 48.
    const std::uint32_t cw = half ? video.frameWidth / 2 : video.frameWidth;
    const std::uint32_t ch = halfRows ? video.frameHeight / 2 : video.frameHeight;
    planes.y.resize(static_cast<std::size_t>(video.frameWidth) * video.frameHeight);
    planes.cb.resize(static_cast<std::size_t>(cw) * ch);
    planes.cr.resize(planes.cb.size());
    planes.plane[0] = {static_cast<int>(video.frameWidth), static_cast<int>(video.frameHeight),
                       static_cast<int>(video.frameWidth), planes.y.data()};
    planes.plane[1] = {static_cast<int>(cw), static_cast<int>(ch), static_cast<int>(cw), planes.cb.data()};
    planes.plane[2] = {static_cast<int>(cw), static_cast<int>(ch), static_cast<int>(cw), planes.cr.data()};

    // Without a picture there is one frame per colour, so an empty list encodes no frames. With a
    // picture, the list only sets the count, with at least one frame.
    const std::size_t frames =
        layout.picture.empty() ? layout.frames.size() : std::max<std::size_t>(layout.frames.size(), 1);
    for (std::size_t i = 0; i < frames; ++i) {
        if (layout.picture.empty()) {
            std::uint8_t y = 0, cb = 0, cr = 0;
            RgbToYCbCr(layout.frames[i], y, cb, cr);
            std::fill(planes.y.begin(), planes.y.end(), y);
            std::fill(planes.cb.begin(), planes.cb.end(), cb);
            std::fill(planes.cr.begin(), planes.cr.end(), cr);
            // The pattern overwrites luma only; at x = 1 and row = 1 it is 37 + 91 + 17 = 145.
            for (std::uint32_t row = 0; row < video.frameHeight; ++row)
                for (std::uint32_t x = 0; x < layout.patternColumns && x < video.frameWidth; ++x)
                    planes.y[static_cast<std::size_t>(row) * video.frameWidth + x] =
                        static_cast<std::uint8_t>((x * 37 + row * 91 + (x * row) % 13 * 17) & 0xFF);
        } else {
            for (std::uint32_t row = 0; row < video.frameHeight; ++row) {
                for (std::uint32_t x = 0; x < video.frameWidth; ++x) {
                    // Frame pixels past the picture repeat its last column and row.
                    const std::uint32_t px = std::min(x, layout.width - 1);
                    const std::uint32_t py = std::min(row, layout.height - 1);
                    const std::uint8_t* p = &layout.picture[(static_cast<std::size_t>(py) * layout.width + px) * 3];
                    std::uint8_t y = 0, cb = 0, cr = 0;
                    RgbToYCbCr(Rgb{p[0], p[1], p[2]}, y, cb, cr);
                    planes.y[static_cast<std::size_t>(row) * video.frameWidth + x] = y;
                    const std::uint32_t cx = half ? x / 2 : x;
                    const std::uint32_t cy = halfRows ? row / 2 : row;
                    // In 4:2:0 and 4:2:2 several pixels share one chroma sample. The loops run
                    // forward, so the last of those pixels, the one with odd x (and odd row), sets
                    // it.
                    planes.cb[static_cast<std::size_t>(cy) * cw + cx] = cb;
                    planes.cr[static_cast<std::size_t>(cy) * cw + cx] = cr;
                }
            }
        }
        if (th_encode_ycbcr_in(encoder, planes.plane) != 0) throw std::runtime_error("a frame was refused");
        while (th_encode_packetout(encoder, i + 1 == frames ? 1 : 0, &packet) > 0) {
            if (th_packet_iskeyframe(&packet) == 1) {
                // A key frame begins a page, so that reading resumed there starts with it.
                Flush(stream, video.bytes);
                video.keyFrames.push_back(
                    KeyFrame{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(video.bytes.size()),
                             static_cast<double>(i) * layout.fpsDenominator / layout.fpsNumerator});
            }
            ogg_stream_packetin(&stream, &packet);
            if (layout.pagePerFrame)
                Flush(stream, video.bytes);
            else
                PageOut(stream, video.bytes);
        }
    }
    Flush(stream, video.bytes);
    ogg_stream_clear(&stream);
    if (layout.otherStreamFirst) ogg_stream_clear(&other);
    th_encode_free(encoder);
    return video;
}

std::string BuildKeyFrameIndex(const std::vector<KeyFrame>& keyFrames, const KeyFrameIndexOptions& options) {
    std::string records;
    for (const KeyFrame& key : keyFrames) {
        PutU32(records, key.offset);
        PutU32(records, key.frame);
        // Each record is 20 bytes: the offset, the frame, the frame again as the low half of a
        // 64-bit field with a zero high half, and the time as a float.
        PutU32(records, key.frame);  // the u64 field, low half
        PutU32(records, 0);
        PutF32(records, static_cast<float>(key.time));
    }
    // The 17 assumes a 5-byte magic and counts the size, tag, version and count; three key frames
    // give 77.
    const auto size = static_cast<std::uint32_t>(17 + records.size());
    std::string out;
    PutU32(out, options.totalSize.value_or(size));
    out += options.magic;
    PutU32(out, options.version);
    PutU32(out, options.count.value_or(static_cast<std::uint32_t>(keyFrames.size())));
    return out + records;
}

}  // namespace DataTools
