/*
 * Builds the error texts for image files, checks whether an image's pixel count and byte size fit
 * in 32 bits, and logs image errors.
 */
#include "ImageCodec.h"

#include "MessageManager.h"

namespace Halvorn {

std::wstring IncorrectFormatText(const FileBinary& file) { return L"Incorrect '" + file.GetName() + L"' file format"; }

std::wstring UnsupportedFormatText(const FileBinary& file) {
    return L"Unsupported '" + file.GetName() + L"' file format";
}

std::wstring FailedToSaveText(const std::wstring& name) { return L"Failed to save '" + name + L"'"; }

bool FitsImageSize(std::uint64_t width, std::uint64_t height, std::uint32_t bitsPerPixel) {
    // Both dimensions come from 32-bit fields, so neither product can overflow 64 bits.
    const std::uint64_t pixels = width * height;
    // For example, 4096 by 4096 at 32 bits gives 16777216 pixels and 67108864 bytes, which fit;
    // 65536 by 65536 gives 2^32 pixels, which do not.
    return pixels <= UINT32_MAX && pixels * (bitsPerPixel / 8) <= UINT32_MAX;
}

void LogImageError(const std::wstring& text) {
    // With no MessageManager instance the text is dropped without a report.
    if (MessageManager* log = MessageManager::Instance()) log->Error(text);
}

}  // namespace Halvorn
