// A user stream's file, reached through the caller's file procedures. Owning it means owning the
// caller's file: destroying it calls the close procedure, whether the stream was ever created or not.
#pragma once

#include "platform/bass/Bass.h"
#include "platform/bass/internal/BassByteSource.h"

namespace Platform {

class BassUserFile : public BassByteSource {
public:
    BassUserFile(const BASS_FILEPROCS& procs, void* user) : m_procs(procs), m_user(user) {}
    ~BassUserFile() override;
    BassUserFile(const BassUserFile&) = delete;
    BassUserFile& operator=(const BassUserFile&) = delete;

    std::size_t Read(void* out, std::size_t size) override;
    bool Seek(std::uint64_t offset) override;
    std::uint64_t Length() override;
    std::uint64_t Tell() const override { return m_position; }

private:
    BASS_FILEPROCS m_procs;
    void* m_user;
    std::uint64_t m_position = 0;
    std::uint64_t m_length = 0;
    bool m_lengthKnown = false;
};

}  // namespace Platform
