/*
 * A reference-counted string whose text pointer sits just after a header holding count, length and
 * capacity, so copies share one block until GetBuffer gives a writer its own. Every empty string
 * points at one static block that is never counted or freed, so the counting and freeing paths
 * check for it first.
 */
#include "particles/base/CString.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace Engine {

namespace {

struct Header {
    std::atomic<std::int32_t> references;
    std::int32_t length;
    std::int32_t capacity;
};

// The shared empty value: a header followed directly by the terminator, never freed.
struct EmptyBlock {
    Header header{{0}, 0, 0};
    char terminator = '\0';
};
// GetHeader on the empty text must land on emptyBlock.header, so the terminator has to follow the
// header with no padding.
static_assert(offsetof(EmptyBlock, terminator) == sizeof(Header));
EmptyBlock emptyBlock;

char* EmptyText() { return &emptyBlock.terminator; }

Header* GetHeader(const char* text) { return reinterpret_cast<Header*>(const_cast<char*>(text)) - 1; }

}  // namespace

std::int32_t CString::GetLength() const { return GetHeader(m_text)->length; }

CString::CString() : m_text(EmptyText()) {}

CString::CString(const char* text) : CString(text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0) {}

CString::CString(const char* text, std::int32_t length) : m_text(EmptyText()) {
    if (length <= 0) return;
    Reallocate(length, 0);
    std::memcpy(m_text, text, static_cast<std::size_t>(length));
    ReleaseBuffer(length);
}

CString::CString(const CString& other) : m_text(other.m_text) {
    if (m_text != EmptyText()) GetHeader(m_text)->references.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(CString&& other) noexcept : m_text(other.m_text) { other.m_text = EmptyText(); }

CString::~CString() { Release(); }

CString& CString::operator=(const CString& other) {
    if (m_text != other.m_text) {
        CString copy(other);
        std::swap(m_text, copy.m_text);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    std::swap(m_text, other.m_text);
    return *this;
}

void CString::Release() {
    if (m_text == EmptyText()) return;
    Header* header = GetHeader(m_text);
    // The owner that takes the count from 1 to 0 frees the block. acq_rel makes the other owners'
    // earlier writes visible before the block is freed.
    if (header->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->~Header();
        ::operator delete(header);
    }
    m_text = EmptyText();
}

void CString::Empty() { Release(); }

void CString::Reallocate(std::int32_t capacity, std::int32_t keep) {
    // One allocation holds the header, `capacity` characters and the terminator. The first `keep`
    // characters of the current text are copied before the old block is released, so `keep` must
    // not exceed the current length.
    void* block = ::operator new(sizeof(Header) + static_cast<std::size_t>(capacity) + 1);
    Header* header = new (block) Header{{1}, keep, capacity};
    char* text = reinterpret_cast<char*>(header + 1);
    std::memcpy(text, m_text, static_cast<std::size_t>(keep));
    text[keep] = '\0';
    Release();
    m_text = text;
}

char* CString::GetBuffer(std::int32_t minLength) {
    const std::int32_t length = GetLength();
    minLength = std::max(minLength, length);
    // A shared or empty text is copied before anyone writes to it, so other holders never see the
    // change. The buffer never shrinks below the current length.
    const bool shared = m_text == EmptyText() || GetHeader(m_text)->references.load(std::memory_order_acquire) > 1;
    if (shared || minLength > GetHeader(m_text)->capacity) Reallocate(minLength, length);
    return m_text;
}

void CString::ReleaseBuffer(std::int32_t length) {
    if (m_text == EmptyText()) return;
    Header* header = GetHeader(m_text);
    // Clamped to the capacity so the terminator stays inside the block.
    header->length = std::clamp(length, 0, header->capacity);
    m_text[header->length] = '\0';
}

void CString::Format(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, std::va_list args) {
    // Start at the format's own length and double until the whole text fits: the C library
    // reports the length it needs, and the buffer is never written past its end.
    std::vector<char> buffer(std::strlen(format) + 1);
    int written = 0;
    for (;;) {
        std::va_list attempt;
        // Each attempt uses a copy, since vsnprintf consumes the list it is given.
        va_copy(attempt, args);
        written = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
        va_end(attempt);
        if (written < 0) {
            written = 0;  // an encoding error: nothing usable was formatted
            break;
        }
        // For example, "%d bytes" starts with 9 bytes; a 12-character result doubles the buffer to
        // 18, and the second attempt fits.
        if (static_cast<std::size_t>(written) < buffer.size()) break;
        std::size_t capacity = buffer.size();
        while (capacity <= static_cast<std::size_t>(written)) capacity *= 2;
        buffer.resize(capacity);
    }
    *this = CString(buffer.data(), written);
}

bool operator==(const CString& a, const CString& b) {
    // Lengths are compared first, so memcmp only runs over texts of equal length.
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.m_text, b.m_text, static_cast<std::size_t>(a.GetLength())) == 0;
}

}  // namespace Engine
