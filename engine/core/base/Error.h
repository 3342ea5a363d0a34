// The engine's exceptions. Thrown by value, caught by reference; the text is complete and ready to
// show or log.
#pragma once

#include <string>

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
};

class FatalError : public Error {
public:
    using Error::Error;
};

}  // namespace Halvorn
