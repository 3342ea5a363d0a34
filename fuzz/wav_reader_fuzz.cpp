// The WAV reader over arbitrary bytes: the header and chunk walk, then every byte of the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/File.h"
#include "engine/core/files/FileBinary.h"
#include "engine/gui_sound/sound/SoundFileReaderWAV.h"

namespace {

// The input as a read-only file held in memory, as a pack entry is.
class InputFile : public Halvorn::File {
public:
    // Holds only the pointer: the input bytes are not copied, and they outlive the file within one
    // call.
    InputFile(const std::uint8_t* data, std::uint32_t size) : m_data(data), m_size(size) {}

    // Copies at most the bytes left and reports how many, so at the end it delivers zero rather
    // than failing; Seek and Read keep the position within the size, so the subtraction cannot
    // wrap.
    void Read(void* buffer, std::uint32_t count, std::uint32_t* done) override {
        const std::uint32_t n = count < m_size - m_position ? count : m_size - m_position;
        if (n) std::memcpy(buffer, m_data + m_position, n);
        m_position += n;
        if (done) *done = n;
    }
    void Write(const void*, std::uint32_t, std::uint32_t* done) override {
        if (done) *done = 0;
    }
    // Origin 0 counts from the start, 1 from the end, any other from the current position; with
    // 100 bytes a target of -10 lands at 0 and one of 150 at 100.
    int Seek(int origin, std::int32_t offset) override {
        const std::int64_t base = origin == 0 ? 0 : origin == 1 ? m_size : m_position;
        const std::int64_t target = base + offset;
        m_position = target < 0 ? 0 : target > m_size ? m_size : static_cast<std::uint32_t>(target);
        return 0;
    }
    std::uint32_t Tell() override { return m_position; }
    std::uint32_t GetSize() override { return m_size; }
    int GetOpenMode() override { return 0; }
    int GetFlushFlag() override { return 0; }
    const std::uint8_t* GetMappedData() override { return m_data; }

private:
    const std::uint8_t* m_data;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file interface counts sizes in 32 bits.
    if (size > UINT32_MAX) return 0;
    try {
        auto file =
            std::make_unique<Halvorn::FileBinary>(std::make_unique<InputFile>(data, static_cast<std::uint32_t>(size)));
        Halvorn::SoundFileReaderWAV reader("fuzz.wav", std::move(file));
        reader.Open();
        std::uint8_t block[4096];
        std::uint32_t delivered = 0;
        bool end = false;
        while (!end) reader.Read(block, sizeof block, delivered, end);
        // After a full read, a rewind and a one-byte read exercise starting over.
        reader.Rewind();
        reader.Read(block, 1, delivered, end);
    } catch (const Halvorn::FileError&) {
    }
    return 0;
}
