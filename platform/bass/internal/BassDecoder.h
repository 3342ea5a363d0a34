// Sound files are told apart by their content, not their name: RIFF WAVE or Ogg Vorbis.
#pragma once

#include <memory>

namespace Platform {

class AudioSource;
class BassByteSource;
struct AudioPcm;

// A decoder for the file, or null with the BASS error code in `error` (the file is then destroyed,
// which closes a user file).
std::unique_ptr<AudioSource> OpenBassDecoder(std::unique_ptr<BassByteSource> file, int& error);

// Decodes the rest of the source into memory; null with the BASS error code when memory runs out.
std::shared_ptr<AudioPcm> DecodeBassSample(AudioSource& source, int& error);

}  // namespace Platform
