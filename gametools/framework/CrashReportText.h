// The text of a crash report: UTF-16 code units in a buffer that was set aside before the fault.
// It is written inside a signal handler, so it allocates nothing and formats numbers itself; an
// append that does not fit is cut at the buffer's end, never written past it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace GameFramework {

class CrashReportText {
public:
    CrashReportText(char16_t* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

    const char16_t* Data() const { return m_buffer; }
    std::size_t Length() const { return m_length; }
    void Clear() { m_length = 0; }

    // ASCII text, NUL-terminated.
    void Append(const char* text);
    // UTF-16 text, at most `maxUnits` code units of it; a surrogate pair is never split.
    void AppendUtf16(const char16_t* text, std::size_t count, std::size_t maxUnits);
    // UTF-8 text, at most `maxUnits` code units of it in UTF-16; bytes that do not form a character
    // are left out.
    void AppendUtf8(const char* text, std::size_t bytes, std::size_t maxUnits);
    // Upper-case hexadecimal, at least `minDigits` digits with leading zeros.
    void AppendHex(std::uint64_t value, int minDigits);
    void AppendDecimal(std::int64_t value, int minDigits);
    // Takes the first code unit away.
    void RemoveFirst();

private:
    bool Put(char16_t unit);

    char16_t* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

}  // namespace GameFramework
