// The library's own 8-bit string: the characters live in one heap block behind a header of
// reference count, length and capacity. Copies share the block; a write to a shared block first
// makes a private copy. The empty string is one static block that is never freed.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace Engine {

class CString {
public:
    CString();
    CString(const char* text);  // NOLINT: converts like a C string
    CString(const char* text, std::int32_t length);
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;

    std::int32_t GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }
    const char* GetString() const { return m_text; }
    operator const char*() const { return m_text; }

    void Empty();

    // A private buffer of at least minLength characters plus the terminator; the text before it
    // is kept. ReleaseBuffer sets the length (terminating there) once the caller has written.
    char* GetBuffer(std::int32_t minLength);
    void ReleaseBuffer(std::int32_t length);

    // printf-style formatting into this string.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, std::va_list args);

    friend bool operator==(const CString& a, const CString& b);

private:
    void Release();
    // Points m_text at a fresh unshared block of the capacity, copying the first keep characters.
    void Reallocate(std::int32_t capacity, std::int32_t keep);

    char* m_text;
};

}  // namespace Engine
