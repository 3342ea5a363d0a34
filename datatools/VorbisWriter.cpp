/*
 * Wraps libvorbisenc and libogg into an Ogg Vorbis writer that takes samples piece by piece. The
 * constructor sets up the codec and writes the three header packets onto their own pages. Each
 * Write feeds samples in chunks and drains finished blocks into full pages held in State::out.
 * Finish marks the end of input, drains and flushes the rest and returns the bytes. EncodeVorbis
 * and OggTones are one-shot uses of the same class.
 */
#include "datatools/VorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace DataTools {

namespace {

void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// Holds the libvorbis and libogg objects between calls. out collects every page written so far,
// and finished stops writes once Finish has run.
struct VorbisEncoder::State {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    std::size_t channels = 0;
    bool finished = false;
    std::vector<std::uint8_t> out;

    // Every block the encoder can make from what it holds, onto full pages.
    void Drain() {
        ogg_packet packet;
        ogg_page page;
        // Blocks come out only once enough samples are buffered, so a short Write may add no pages
        // until a later Write or Finish.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) AppendPage(out, page);
            }
        }
    }
    void Flush() {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);
    }
};

VorbisEncoder::VorbisEncoder(std::uint32_t rate, int channels, float quality) : m_state(std::make_unique<State>()) {
    if (channels < 1) throw std::runtime_error("vorbis stream without channels");
    State& s = *m_state;
    s.channels = static_cast<std::size_t>(channels);
    vorbis_info_init(&s.info);
    if (vorbis_encode_init_vbr(&s.info, channels, static_cast<long>(rate), quality) != 0) {
        // Only info has been set up at this point, so it is the one thing to clear before
        // throwing.
        vorbis_info_clear(&s.info);
        m_state.reset();
        throw std::runtime_error("vorbis encoder refused the layout");
    }
    vorbis_comment_init(&s.comment);
    vorbis_analysis_init(&s.dsp, &s.info);
    vorbis_block_init(&s.dsp, &s.block);
    // A fixed serial number keeps the bytes the same from run to run.
    ogg_stream_init(&s.stream, 20261214);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&s.dsp, &s.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&s.stream, &header);
    ogg_stream_packetin(&s.stream, &commentHeader);
    ogg_stream_packetin(&s.stream, &codeHeader);
    // The headers end on a page of their own, so the audio starts on a fresh page.
    s.Flush();
}

VorbisEncoder::~VorbisEncoder() {
    if (!m_state) return;
    State& s = *m_state;
    ogg_stream_clear(&s.stream);
    vorbis_block_clear(&s.block);
    vorbis_dsp_clear(&s.dsp);
    vorbis_comment_clear(&s.comment);
    vorbis_info_clear(&s.info);
}

void VorbisEncoder::Write(const std::vector<std::vector<float>>& channels) {
    State& s = *m_state;
    if (s.finished) throw std::runtime_error("vorbis stream written after its end");
    // The count check comes first, so front() is reached only when there is at least one vector.
    if (channels.size() != s.channels) throw std::runtime_error("vorbis piece of another channel count");
    const std::size_t frames = channels.front().size();
    for (const std::vector<float>& channel : channels)
        if (channel.size() != frames) throw std::runtime_error("vorbis channels of different lengths");
    constexpr std::size_t kChunk = 4096;
    // Samples go in at most 4096 frames at a time: 10000 frames become 4096, 4096 and 1808, each
    // followed by a Drain.
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunk, frames - done);
        float** buffer = vorbis_analysis_buffer(&s.dsp, static_cast<int>(n));
        for (std::size_t c = 0; c < s.channels; ++c)
            std::copy_n(channels[c].begin() + static_cast<std::ptrdiff_t>(done), n, buffer[c]);
        vorbis_analysis_wrote(&s.dsp, static_cast<int>(n));
        s.Drain();
        done += n;
    }
}

std::vector<std::uint8_t> VorbisEncoder::Finish() {
    State& s = *m_state;
    if (!s.finished) {
        s.finished = true;
        // Writing zero samples tells the encoder the input has ended, so Drain can emit the last
        // blocks. A second Finish skips this and returns the same bytes.
        vorbis_analysis_wrote(&s.dsp, 0);
        s.Drain();
        s.Flush();
    }
    return s.out;
}

std::vector<std::uint8_t> EncodeVorbis(std::uint32_t rate, const std::vector<std::vector<float>>& channels,
                                       float quality) {
    VorbisEncoder encoder(rate, static_cast<int>(channels.size()), quality);
    encoder.Write(channels);
    return encoder.Finish();
}

std::vector<std::uint8_t> OggTones(std::uint32_t rate, int channels, const std::vector<double>& frequencies,
                                   double seconds, float amplitude) {
    VorbisEncoder encoder(rate, channels, 0.5f);
    // Each tone is its own Write: 0.5 s at 44100 Hz is 22050 frames per tone.
    const long perTone = std::lround(seconds * rate);
    for (double frequency : frequencies) {
        std::vector<std::vector<float>> tone(static_cast<std::size_t>(channels),
                                             std::vector<float>(static_cast<std::size_t>(perTone), 0.0f));
        // Only channel 0 gets the sine; any further channels stay zero.
        for (long i = 0; i < perTone; ++i)
            tone[0][static_cast<std::size_t>(i)] =
                amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
        encoder.Write(tone);
    }
    return encoder.Finish();
}

}  // namespace DataTools
