/*
 * The base reader's defaults and the registry that maps lowercase extensions to reader factories,
 * with wav present from the start. The base class opens its file through the file manager when one
 * exists and directly otherwise, both with kWholeFileLimit; its Seek fails and GetLength gives
 * zero, so readers that can do better override them.
 */
#include "engine/gui_sound/sound/SoundFileReader.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/sound/SoundFileReaderWAV.h"

namespace Halvorn {

namespace {

std::unique_ptr<SoundFileReader> MakeWavReader(const std::string& name) {
    return std::make_unique<SoundFileReaderWAV>(name);
}

std::map<std::string, SoundFileReaderFactory>& Readers() {
    // A function-local static exists before its first use, also by a registration made during
    // another file's static initialisation.
    static std::map<std::string, SoundFileReaderFactory> readers{{"wav", &MakeWavReader}};
    return readers;
}

}  // namespace

SoundFileReader::SoundFileReader(const std::string& name) : SoundFileReader(name, OpenSoundFile(name)) {}

SoundFileReader::SoundFileReader(const std::string& name, std::unique_ptr<FileBinary> file)
    : name(name), fileName(name), file(std::move(file)) {}

SoundFileReader::~SoundFileReader() = default;

void SoundFileReader::Open() { Rewind(); }

void SoundFileReader::Close() {}

bool SoundFileReader::Seek(float /*seconds*/) { return false; }

float SoundFileReader::GetLength() { return 0.0f; }

std::unique_ptr<FileBinary> OpenSoundFile(const std::string& name) {
    if (FileManager* files = FileManager::Instance()) return files->OpenForRead(name, SoundFileReader::kWholeFileLimit);
    return std::make_unique<FileBinary>(name, SoundFileReader::kWholeFileLimit);
}

bool SeekSoundFile(FileBinary& file, std::uint64_t offset) {
    const std::uint32_t size = file.GetSize();
    // Positions of the engine's files are signed 32-bit.
    const std::uint64_t target = std::min<std::uint64_t>({offset, size, INT32_MAX});
    file.Seek(0, static_cast<std::int32_t>(target));
    return offset <= size;
}

void RegisterSoundFileReader(const std::string& extension, SoundFileReaderFactory factory) {
    // Lowercasing here and in FindSoundFileReader makes "WAV" and "wav" one key; registering an
    // extension again replaces its factory.
    Readers()[ToLowerCopy(extension)] = factory;
}

SoundFileReaderFactory FindSoundFileReader(const std::string& extension) {
    const auto& readers = Readers();
    const auto found = readers.find(ToLowerCopy(extension));
    return found == readers.end() ? nullptr : found->second;
}

}  // namespace Halvorn
