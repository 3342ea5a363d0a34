// The buffered binary file through which all binary data is read and written. It sits on one File:
// a disk file or a mapped pack entry. A file opened for reading whose size does not exceed the
// caller's limit is read wholly into memory at opening; pack entries are served from their mapped
// view. Writes go straight to the file until EnableWriteBuffer turns on the 64 KB buffer; from
// then on every written byte passes the flush callback before it reaches the file.
//
// Failures are FileError: a short read or write raises unless the caller asks for the count.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Halvorn {

class File;
class FlushWriteBufferCallbackBase;

class FileBinary {
public:
    static constexpr std::uint32_t kWriteBufferSize = 0x10000;
    // Larger blocks are not copied into the write buffer.
    static constexpr std::uint32_t kMaxBufferedBlock = 0x8000;

    // Reads from an existing file, taking ownership of it; the name stays empty.
    explicit FileBinary(std::unique_ptr<File> file);
    // Reads a data name: the write folder's copy when there is one, else the file under the root.
    // A name that leaves those folders is refused with FileError.
    FileBinary(const std::string& name, std::uint32_t wholeFileLimit);
    // Mode 0 reads, 1 creates (or replaces) for writing; the name is taken from the root unless
    // it is absolute.
    FileBinary(const std::wstring& name, int mode, std::uint32_t wholeFileLimit);
    virtual ~FileBinary();
    FileBinary(const FileBinary&) = delete;
    FileBinary& operator=(const FileBinary&) = delete;

    // `done`, when given, receives the bytes actually moved and a short transfer is not an error.
    void Read(void* buffer, std::uint32_t elementSize, std::uint32_t count, std::uint32_t* done = nullptr);
    void Write(const void* buffer, std::uint32_t elementSize, std::uint32_t count, std::uint32_t* done = nullptr);
    // Origins: 0 from the beginning, 1 back from the end, 2 from the position. A target outside the
    // file, or an unknown origin, gives false and leaves the position as it was.
    bool Seek(int origin, std::int32_t offset);
    std::uint32_t Tell();
    std::uint32_t GetSize();
    // The bytes from the position to the end, 0 past it: what a count read from the file must fit
    // in before anything is allocated for it.
    std::uint64_t BytesLeft();
    // The whole content in memory (mapped pack entry or whole-file buffer); null when streamed.
    const std::uint8_t* GetData();
    void Flush();
    // Allocates the write buffer once; later calls change nothing. The callback may be null.
    void EnableWriteBuffer(FlushWriteBufferCallbackBase* callback);

    const std::wstring& GetName() const { return m_name; }
    int GetMode() const { return m_mode; }

private:
    void Open(int mode, std::uint32_t wholeFileLimit);
    // Writes straight to the file at the position; returns the bytes written.
    std::uint32_t WriteToFile(const std::uint8_t* data, std::uint32_t size);
    void SyncFilePosition();

    std::wstring m_name;
    std::unique_ptr<File> m_file;
    FlushWriteBufferCallbackBase* m_callback = nullptr;
    int m_mode = 0;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
    std::unique_ptr<std::uint8_t[]> m_wholeFile;
    std::unique_ptr<std::uint8_t[]> m_writeBuffer;
    std::uint32_t m_writeFill = 0;
};

// A value of a fixed-size type, and a run of floats, as the engine's binary formats store them.
template <class T>
void ReadField(FileBinary& file, T& value) {
    file.Read(&value, sizeof value, 1);
}
inline void ReadFloats(FileBinary& file, float* values, std::uint32_t count) {
    file.Read(values, sizeof(float), count);
}

}  // namespace Halvorn
