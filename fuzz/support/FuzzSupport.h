// What the harnesses share: the engine set up once per process the way the program sets it up (a
// log and a file manager), quietly, and each input written where the engine reads its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport {

// Larger inputs are skipped: the fuzzer learns little from them but slowness, and the readers take
// files of more than 2 MB another way (streamed rather than read whole) that no input here reaches.
constexpr std::size_t kMaxInput = 1 << 20;

// One input as a file named `name` in the root of the engine's file manager. The first input sets up
// a log that keeps its messages in memory only and a file manager, without packs, rooted in a fresh
// temporary folder (removed at exit). At scope end the file is removed and the log's messages are
// dropped, so that nothing passes from one input to the next.
class InputFile {
public:
    InputFile(const std::string& name, const std::uint8_t* data, std::size_t size);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The data name, as the engine asks for it, and the full path the file manager makes of it.
    const std::string& Name() const { return m_name; }
    const std::wstring& Path() const { return m_path; }

private:
    std::string m_name;
    std::string m_diskPath;
    std::wstring m_path;
};

// Reads every byte, so that a buffer shorter than it claims to be is caught.
void Touch(const std::uint8_t* data, std::size_t size);

// BASS on the "no sound" device at 44100 Hz, started by the first call and freed at exit.
void StartSilentBass();
// Mixes `frames` frames of whatever plays on it.
void RenderSound(std::size_t frames);

// Stops the harness with a message on standard error: a reader reported success with a result that
// contradicts itself.
[[noreturn]] void Fail(const char* what);

}  // namespace FuzzSupport
