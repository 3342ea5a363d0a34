/*
 * Implements FileBinary by keeping its own position and size instead of the underlying File's.
 * Reads come from memory when the content is buffered whole or mapped; otherwise they come from
 * the File after it is moved to m_position. Writes either collect in the write buffer or go
 * straight to the File. Flush passes buffered bytes through the callback and then WriteToFile,
 * which is where writes advance the position and grow the size. Calls that report or move the
 * position flush first, so buffered bytes are counted.
 */
#include "engine/core/files/FileBinary.h"

#include <cstring>

#include "engine/core/base/Error.h"
#include "engine/core/files/EngineFile.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/FlushWriteBufferCallbackBase.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace Halvorn {

FileBinary::FileBinary(std::unique_ptr<File> file) : m_file(std::move(file)) {
    // A File handed in may already be positioned, and reading continues from there.
    m_position = m_file->Tell();
    m_size = m_file->GetSize();
}

FileBinary::FileBinary(const std::string& name, std::uint32_t wholeFileLimit) {
    FileManager::CheckDataName(name);
    const std::wstring wide = ToWide(name);
    if (FileManager* manager = FileManager::Instance())
        m_name = manager->IsInWriteFolder(name) ? manager->GetWriteFolderPath(wide) : manager->GetFullPath(wide);
    else
        m_name = wide;
    Open(0, wholeFileLimit);
}

FileBinary::FileBinary(const std::wstring& name, int mode, std::uint32_t wholeFileLimit) {
    FileManager* manager = FileManager::Instance();
    m_name = manager ? manager->GetFullPath(name) : name;
    Open(mode, wholeFileLimit);
}

FileBinary::~FileBinary() {
    // Destructors must not throw: a failed last write is logged instead.
    try {
        Flush();
    } catch (const Error& error) {
        LogError(error.GetText());
    }
}

void FileBinary::Open(int mode, std::uint32_t wholeFileLimit) {
    m_file.reset();
    m_wholeFile.reset();
    m_callback = nullptr;
    m_mode = mode;
    if (mode != 0) {
        // Any non-zero mode opens the disk file in mode 2, creating or replacing it.
        m_file = std::make_unique<EngineFile>(m_name, 2);
        m_size = 0;
    } else {
        auto file = std::make_unique<EngineFile>(m_name, 0);
        m_size = file->GetSize();
        if (m_size <= wholeFileLimit) {
            // At least one byte is allocated, so even an empty file has a non-null buffer and
            // GetData serves it from memory although no File stays open.
            m_wholeFile.reset(new std::uint8_t[m_size ? m_size : 1]);
            std::uint32_t got = 0;
            file->Read(m_wholeFile.get(), m_size, &got);
            if (got != m_size)
                throw FileError(L"Failed to read " + UIntToWString(m_size) + L" bytes from '" + m_name + L"' file");
        } else {
            // Files above the limit stay open and are streamed; a file read whole closes when
            // `file` goes out of scope.
            m_file = std::move(file);
        }
    }
    m_position = 0;
    m_writeBuffer.reset();
    m_writeFill = 0;
}

void FileBinary::Read(void* buffer, std::uint32_t elementSize, std::uint32_t count, std::uint32_t* done) {
    if (count == 0 || elementSize == 0) {
        if (done) *done = 0;
        return;
    }
    // The product is computed in 64 bits so that elementSize * count cannot wrap.
    const std::uint64_t requested = static_cast<std::uint64_t>(elementSize) * count;
    const std::uint32_t remaining = m_position < m_size ? m_size - m_position : 0;
    // The read is clamped to the bytes left. With size 100 and position 90, four elements of 4
    // bytes give wanted 10 and got 10. Without `done` this throws, because 10 differs from 16, yet
    // the position has still advanced by 10.
    const std::uint32_t wanted = requested > remaining ? remaining : static_cast<std::uint32_t>(requested);
    std::uint32_t got = 0;
    if (const std::uint8_t* data = GetData()) {
        if (wanted) std::memcpy(buffer, data + m_position, wanted);
        got = wanted;
    } else if (m_file && wanted) {
        // Memory reads do not move the File, so its pointer is set to m_position before streaming.
        SyncFilePosition();
        m_file->Read(buffer, wanted, &got);
        if (got > wanted) got = wanted;
    }
    m_position += got;
    if (done)
        *done = got;
    else if (got != requested)
        throw FileError(L"Failed to read " + UIntToWString(count) + L" bytes from '" + m_name + L"' file");
}

void FileBinary::Write(const void* buffer, std::uint32_t elementSize, std::uint32_t count, std::uint32_t* done) {
    if (count == 0) {
        if (done) *done = 0;
        return;
    }
    const std::uint64_t requested = static_cast<std::uint64_t>(elementSize) * count;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Only blocks of up to 32 KB are buffered, and only when the caller asks for no count, since a
    // buffered write cannot report what reaches the file.
    if (m_writeBuffer && !done && requested <= kMaxBufferedBlock) {
        const auto size = static_cast<std::uint32_t>(requested);
        // Flushing first makes room. A fill of 60000 plus a block of 8000 exceeds 65536, so the
        // 60000 bytes go out and the block starts at offset 0. No buffered block exceeds half the
        // buffer, so it always fits after a flush.
        if (m_writeFill + size > kWriteBufferSize) Flush();
        std::memcpy(m_writeBuffer.get() + m_writeFill, bytes, size);
        m_writeFill += size;
        return;
    }

    // Buffered bytes go out before this block, so the file keeps the order of the writes.
    Flush();
    std::uint32_t written = 0;
    // A product above UINT32_MAX writes nothing and counts as a failed write.
    if (requested <= UINT32_MAX) {
        const auto size = static_cast<std::uint32_t>(requested);
        // Blocks that bypass the buffer pass the callback too, so that checksums cover every byte.
        if (m_callback && m_callback->IsEnabled()) m_callback->OnFlush(bytes, size);
        written = WriteToFile(bytes, size);
    }
    if (done)
        *done = written;
    else if (written != requested)
        throw FileError(L"Failed to write " + UIntToWString(count) + L" bytes from '" + m_name + L"' file",
                        ToWide(Platform::LastErrorReason()));
}

std::uint32_t FileBinary::WriteToFile(const std::uint8_t* data, std::uint32_t size) {
    // A file read whole has no File, so a write to it moves nothing and reports 0.
    if (!m_file) return 0;
    SyncFilePosition();
    std::uint32_t written = 0;
    m_file->Write(data, size, &written);
    if (written > size) written = size;
    m_position += written;
    // Writing past the end grows the size; writing inside the file keeps it.
    if (m_position > m_size) m_size = m_position;
    return written;
}

void FileBinary::SyncFilePosition() {
    if (m_file->Tell() != m_position) m_file->Seek(0, static_cast<std::int32_t>(m_position));
}

void FileBinary::Flush() {
    if (!m_writeBuffer || m_writeFill == 0) return;
    const std::uint32_t pending = m_writeFill;
    // Cleared first: a failed write is reported once, not again by the destructor.
    m_writeFill = 0;
    if (m_callback && m_callback->IsEnabled()) m_callback->OnFlush(m_writeBuffer.get(), pending);
    if (WriteToFile(m_writeBuffer.get(), pending) != pending)
        throw FileError(L"Failed to write " + UIntToWString(pending) + L" bytes from '" + m_name + L"' file",
                        ToWide(Platform::LastErrorReason()));
}

bool FileBinary::Seek(int origin, std::int32_t offset) {
    Flush();
    std::int64_t target = 0;
    switch (origin) {
        case 0:
            target = offset;
            break;
        case 1:
            // Origin 1 counts back from the end: with size 100, offset 10 gives 90 and offset 0
            // gives the end.
            target = static_cast<std::int64_t>(m_size) - offset;
            break;
        case 2:
            target = static_cast<std::int64_t>(m_position) + offset;
            break;
        default:
            return false;
    }
    // A refused seek leaves the position where it was, so that a reader that goes on reads what it
    // read before rather than the bytes at some other place.
    if (target < 0 || target > static_cast<std::int64_t>(m_size)) return false;
    m_position = static_cast<std::uint32_t>(target);
    // The File is moved to the same place; a file served from memory only keeps m_position.
    if (m_file) m_file->Seek(0, static_cast<std::int32_t>(m_position));
    return true;
}

std::uint32_t FileBinary::Tell() {
    // Buffered bytes have not yet moved m_position, so they are flushed before it is reported.
    Flush();
    return m_position;
}

std::uint32_t FileBinary::GetSize() {
    Flush();
    return m_size;
}

std::uint64_t FileBinary::BytesLeft() {
    Flush();
    return m_position < m_size ? m_size - m_position : 0;
}

const std::uint8_t* FileBinary::GetData() {
    if (m_file) {
        // A view mapped by the File takes precedence over the whole-file buffer.
        if (const std::uint8_t* mapped = m_file->GetMappedData()) return mapped;
    }
    return m_wholeFile.get();
}

void FileBinary::EnableWriteBuffer(FlushWriteBufferCallbackBase* callback) {
    // A second call with another callback keeps the first callback.
    if (m_writeBuffer) return;
    m_writeBuffer.reset(new std::uint8_t[kWriteBufferSize]);
    m_writeFill = 0;
    m_callback = callback;
}

}  // namespace Halvorn
