// Decoding of one sound file into PCM, for the back ends that feed a device queue themselves. A
// reader describes its data (size, channels, bits, rate) and hands it out in order from the start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {

class FileBinary;

class SoundFileReader {
public:
    // Files up to this size are read into memory when opened; larger ones are read from disk.
    static constexpr std::uint32_t kWholeFileLimit = 0x200000;

    virtual ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // Makes the reader ready to deliver its data from the start.
    virtual void Open();
    virtual void Close();
    virtual void Rewind() = 0;
    // Delivers up to `count` bytes; `end` is set once no data remains. A count of 0 delivers nothing
    // and reports the end.
    virtual void Read(void* destination, std::uint32_t count, std::uint32_t& delivered, bool& end) = 0;
    // The engine's readers cannot seek.
    virtual bool Seek(float seconds);
    virtual float GetLength();

    std::string name;
    std::string fileName;
    std::unique_ptr<FileBinary> file;  // null for a reader that reads no file
    std::uint32_t dataSize = 0;        // bytes of PCM data
    std::uint32_t channels = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t sampleRate = 0;

protected:
    // Opens the named sound file; FileError when nothing serves it.
    explicit SoundFileReader(const std::string& name);
    // Reads a file opened by the caller; a null file reads nothing.
    SoundFileReader(const std::string& name, std::unique_ptr<FileBinary> file);
};

// Opens a sound file for reading through the file manager (a loose file, a write-folder copy or a
// pack entry), or straight from the root when there is no file manager.
std::unique_ptr<FileBinary> OpenSoundFile(const std::string& name);
// Moves to the byte offset, or to the end when the offset lies beyond it; false in that case.
bool SeekSoundFile(FileBinary& file, std::uint64_t offset);

// Readers by file extension: the text after the name's last '.', in any case, as pictures are.
// "wav" is the engine's own; a program registers the readers that only it has (the screensaver its
// Ogg Vorbis reader for "ogg") before it creates sounds.
using SoundFileReaderFactory = std::unique_ptr<SoundFileReader> (*)(const std::string& name);
void RegisterSoundFileReader(const std::string& extension, SoundFileReaderFactory factory);
// Null for an extension no reader was registered for.
SoundFileReaderFactory FindSoundFileReader(const std::string& extension);

}  // namespace Halvorn
