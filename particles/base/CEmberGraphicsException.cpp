/*
 * Builds the message with CString's printf-style formatting and keeps a copy of exactly its
 * length, together with the status.
 */
#include "particles/base/CEmberGraphicsException.h"

#include <cstdarg>

#include "particles/base/CString.h"

namespace EmberParticles::EmberGraphics {

CEmberGraphicsException::CEmberGraphicsException(std::int32_t status, const char* format, ...) : m_status(status) {
    std::va_list args;
    va_start(args, format);
    Engine::CString text;
    text.FormatV(format, args);
    va_end(args);
    m_message.assign(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

}  // namespace EmberParticles::EmberGraphics
