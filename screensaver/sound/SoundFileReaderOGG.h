// Ogg Vorbis sound files, decoded by vorbisfile into signed 16-bit little-endian PCM. vorbisfile
// reads the engine's file through our own stream callbacks; the decoder state is opened only while
// data is needed, so a reader that merely describes its file holds nothing but the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui_sound/sound/SoundFileReader.h"

struct OggVorbis_File;

namespace ScenePlayer {

class SoundFileReaderOGG : public Halvorn::SoundFileReader {
public:
    // A decoder that keeps failing this many times in a row ends the stream.
    static constexpr int kFailuresInARow = 16;

    // Describes the named file; FileError "... - incorrect format" when it is no Ogg Vorbis stream
    // or its length cannot be known.
    explicit SoundFileReaderOGG(const std::string& name);
    // The same over a file opened by the caller.
    SoundFileReaderOGG(const std::string& name, std::unique_ptr<Halvorn::FileBinary> file);
    ~SoundFileReaderOGG() override;

    void Open() override;
    void Close() override;
    void Rewind() override;
    void Read(void* destination, std::uint32_t count, std::uint32_t& delivered, bool& end) override;
    // False at or beyond the stream's end, which leaves the position where it was.
    bool Seek(float seconds) override;
    // Seconds into the stream; 0 while closed.
    float GetPosition();

    bool IsOpen() const { return m_vorbis != nullptr; }

private:
    void Describe();

    std::unique_ptr<OggVorbis_File> m_vorbis;
    // Set when the decoder gave up mid-stream: reads report the end until a rewind or a seek.
    bool m_ended = false;
};

// The factory the screensaver registers for "ogg".
std::unique_ptr<Halvorn::SoundFileReader> MakeSoundFileReaderOGG(const std::string& name);
// Adds the screensaver's sound readers (Ogg Vorbis) to the engine's table; called once at start,
// before any sound is made.
void RegisterSoundReaders();

}  // namespace ScenePlayer
