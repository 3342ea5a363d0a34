// The engine's exceptions. Thrown by value, caught by reference; the text is complete and ready to
// show or log.
#pragma once

#include <string>
#include <utility>

namespace Halvorn {

class Error {
public:
    Error() : m_text(L"Unknown error") {}
    explicit Error(std::wstring text) : m_text(std::move(text)) {}

    const std::wstring& GetText() const { return m_text; }

private:
    std::wstring m_text;
};

class FileError : public Error {
public:
    using Error::Error;
    FileError(std::wstring text, std::wstring systemReason)
        : Error(std::move(text)), m_systemReason(std::move(systemReason)) {}

    // The system's own words for the failed call behind the error ("Permission denied"), for telling
    // a person; empty when no system call failed.
    const std::wstring& GetSystemReason() const { return m_systemReason; }

private:
    std::wstring m_systemReason;
};

class FatalError : public Error {
public:
    using Error::Error;
};

}  // namespace Halvorn
