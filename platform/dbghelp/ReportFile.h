// A file that a fault handler writes. The path is turned into this system's form when the object is
// made, so that the write itself takes no heap.
#pragma once

#include <cstddef>
#include <string>

namespace Platform {

class ReportFile {
public:
    // A path as the engine builds it ("\" or "/" between the parts).
    explicit ReportFile(const std::wstring& path);

    const std::string& NativePath() const { return m_path; }

    // Creates the file or replaces an earlier one and writes the bytes; false when the file cannot
    // be created (a missing folder) or not all bytes were written. Safe inside a signal handler.
    bool Write(const void* bytes, std::size_t count) const;

private:
    std::string m_path;
};

}  // namespace Platform
