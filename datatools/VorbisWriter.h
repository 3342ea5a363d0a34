// Ogg Vorbis files for the demo data, the tests and the fuzz seeds, encoded through libvorbisenc in
// variable bit rate. The encoder is deterministic, so the same samples written in the same pieces
// always give the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace DataTools {

// One Ogg Vorbis stream, written piece by piece. Samples are in [-1, 1], one vector per channel.
class VorbisEncoder {
public:
    // `quality` is the encoder's VBR quality, -0.1 to 1. Throws std::runtime_error when the encoder
    // refuses the layout.
    VorbisEncoder(std::uint32_t rate, int channels, float quality = 0.5f);
    ~VorbisEncoder();
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    // One vector per channel, all of the same length. Where the pieces end shapes the pages, so
    // the same sound written in other pieces may give other bytes.
    void Write(const std::vector<std::vector<float>>& channels);
    // Ends the stream and gives the file; nothing may be written after.
    std::vector<std::uint8_t> Finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The samples as one piece.
std::vector<std::uint8_t> EncodeVorbis(std::uint32_t rate, const std::vector<std::vector<float>>& channels,
                                       float quality = 0.5f);

// Ogg Vorbis of `seconds` seconds per tone: a sine of each frequency in turn, at `amplitude`, on
// the left (or only) channel; a second channel is silent.
std::vector<std::uint8_t> OggTones(std::uint32_t rate, int channels, const std::vector<double>& frequencies,
                                   double seconds, float amplitude);

}  // namespace DataTools
