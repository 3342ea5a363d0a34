/*
 * Helpers shared by the image readers and writers: the error texts that name a file, a warning
 * logger for library messages, the picture size check, and the stream opener the library-based
 * writers use.
 */
#include "engine/core/image/ImageCodec.h"

#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "platform/win32/base/Win32Stdio.h"

namespace Halvorn {

std::wstring IncorrectFormatText(const FileBinary& file) { return L"Incorrect '" + file.GetName() + L"' file format"; }

std::wstring UnsupportedFormatText(const FileBinary& file) {
    return L"Unsupported '" + file.GetName() + L"' file format";
}

std::wstring FailedToSaveText(const std::wstring& name) { return L"Failed to save '" + name + L"'"; }

void LogLibraryMessage(const std::wstring& name, const char* message) {
    LogWarning(L"Image '" + name + L"': " + ToWide(message));
}

// Example: 16384 by 16384 at 8 bits is exactly 256 MiB and passes, but at 24 bits it is 768 MiB
// and fails. A depth of 24 counts as 3 bytes a pixel.
bool AcceptableImageSize(std::uint64_t width, std::uint64_t height, std::uint32_t bitsPerPixel) {
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
    // Both sides are at most 16384 here, so the product cannot overflow.
    return width * height * (bitsPerPixel / 8) <= kMaxImageBytes;
}

std::FILE* OpenImageForWriting(const Image& image, const std::wstring& name) {
    const std::uint32_t bits = image.bitsPerPixel;
    std::FILE* out = nullptr;
    if (image.data && (bits == 8 || bits == 24 || bits == 32)) {
        // The name becomes a full disk path and its folders are created first, so a file in a new
        // folder can be opened in binary mode.
        const std::wstring path = FileManager::Instance()->GetFullPath(name);
        CreateFolderPath(path);
        out = _wfopen(path.c_str(), L"wb");
    }
    if (!out) LogError(FailedToSaveText(name));
    return out;
}

}  // namespace Halvorn
