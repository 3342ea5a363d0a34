/*
 * Loads a picture by first recognising its format from the stream's leading bytes, then handing
 * the stream to the matching decoder, then storing the result. Detect rewinds the stream to where
 * it started for every format except TGA. TGA has no signature, so Detect reads its header into
 * the caller's buffer, and the TGA decoder continues from just past it. PNG and JPEG decoders
 * receive the raw CFile; the others read through a CImageReader. Load either adopts the decoded
 * pixels whole or copies one decoded channel into the alpha bytes of the pixels already held; any
 * failure leaves the image empty.
 */
#include "particles/image/CImage.h"

#include <cstring>
#include <utility>

#include "particles/image/CDdsDecoder.h"
#include "particles/image/CDecodedImage.h"
#include "particles/image/CFile.h"
#include "particles/image/CImageReader.h"
#include "particles/image/CJp2Decoder.h"
#include "particles/image/CJpegDecoder.h"
#include "particles/image/CPngDecoder.h"
#include "particles/image/CPsdDecoder.h"
#include "particles/image/CTgaDecoder.h"

namespace CBitmapIO {

namespace {

enum class Format { kUnknown, kDds, kPng, kPsd, kJpeg, kJp2, kTga };

// Compares exactly size bytes, with no terminator check, so a signature may contain any byte
// value.
bool Starts(const std::uint8_t* bytes, const char* signature, std::size_t size) {
    return std::memcmp(bytes, signature, size) == 0;
}

// Recognises the format by its first bytes and leaves the stream where its decoder starts.
Format Detect(CFile& file, std::uint8_t* tgaHeader) {
    // The start position must be known so the stream can be put back after peeking; a stream that
    // cannot report it is unknown.
    const std::int32_t start = file.Tell();
    if (start < 0) return Format::kUnknown;
    std::uint8_t first[8];
    const std::int32_t head = file.Read(first, 4);
    // The second four bytes are read only when the first four arrived; the JP2 check looks at
    // bytes 4 to 7.
    const std::int32_t tail = head == 4 ? file.Read(first + 4, 4) : 0;
    file.Seek(start, 0);
    // Streams shorter than eight bytes, and streams that did not seek back to the start exactly,
    // are rejected before any signature is compared.
    if (head != 4 || tail != 4 || file.Tell() != start) return Format::kUnknown;
    if (Starts(first, "DDS ", 4)) return Format::kDds;
    if (Starts(first, "\x89PNG", 4)) return Format::kPng;
    if (Starts(first, "8BPS", 4)) return Format::kPsd;
    if (Starts(first, "\xFF\xD8\xFF\xE0", 4)) return Format::kJpeg;
    if (Starts(first + 4, "jP  ", 4)) return Format::kJp2;
    // Reached only when no signature matched; the header bytes stay consumed, and the TGA decoder
    // relies on that position.
    CImageReader reader(file);
    if (reader.Read(tgaHeader, CTgaDecoder::kHeaderSize) && CTgaDecoder::IsHeader(tgaHeader)) return Format::kTga;
    return Format::kUnknown;
}

// Each branch returns its decoder's own result; kUnknown falls through to false.
bool Decode(CFile& file, Format format, const std::uint8_t* tgaHeader, std::uint8_t alpha, CDecodedImage& out) {
    CImageReader reader(file);
    switch (format) {
        case Format::kDds:
            return CDdsDecoder::Decode(reader, out);
        case Format::kPng:
            return CPngDecoder::Decode(file, alpha, out);
        case Format::kPsd:
            return CPsdDecoder::Decode(reader, alpha, out);
        case Format::kJpeg:
            return CJpegDecoder::Decode(file, alpha, out);
        case Format::kJp2:
            return CJp2Decoder::Decode(reader, alpha, out);
        case Format::kTga:
            return CTgaDecoder::Decode(reader, tgaHeader, alpha, out);
        case Format::kUnknown:
            break;
    }
    return false;
}

}  // namespace

// Succeeds only when a format is recognised, the channel is valid for alpha-only JPEG, and the
// decoder succeeds; the pixels held before the call are discarded on failure.
bool CImage::Load(CFile* file, std::int32_t alpha, std::int32_t alphaOnly, std::int32_t channel) {
    CDecodedImage decoded;
    std::uint8_t tgaHeader[CTgaDecoder::kHeaderSize] = {};
    // A null file becomes kUnknown, so the later dereference is never reached for it because of
    // short-circuiting.
    const Format format = file ? Detect(*file, tgaHeader) : Format::kUnknown;
    // alphaOnly is honoured only for JPEG and PNG; other formats load normally even when it is
    // set.
    const bool alphaMode = alphaOnly && (format == Format::kJpeg || format == Format::kPng);
    // PNG always supplies its first byte (red), and channel is ignored for it.
    const int source = format == Format::kJpeg ? channel : 0;
    if (format == Format::kUnknown || (alphaMode && (source < 0 || source > 2)) ||
        !Decode(*file, format, tgaHeader, static_cast<std::uint8_t>(alpha), decoded)) {
        Clear();
        return false;
    }
    if (!alphaMode) {
        m_width = decoded.width;
        m_height = decoded.height;
        m_pixels = std::move(decoded.pixels);
        return true;
    }
    // The held pixels are kept only when their size matches; otherwise a fresh array of the
    // decoded size replaces them.
    if (!m_pixels || m_width != decoded.width || m_height != decoded.height) {
        Clear();
        m_pixels.reset(CDecodedImage::NewPixels(decoded.width, decoded.height));
        // On allocation failure Clear has already run, so the image is empty as documented.
        if (!m_pixels) return false;
        m_width = decoded.width;
        m_height = decoded.height;
    }
    // 64-bit, so width times height cannot overflow.
    const std::int64_t count = std::int64_t{m_width} * m_height;
    // Example: with source 1, pixel 2 copies decoded byte 9 into held byte 11; the colour bytes
    // are untouched.
    for (std::int64_t i = 0; i < count; ++i) m_pixels[i * 4 + 3] = decoded.pixels[i * 4 + source];
    return true;
}

std::unique_ptr<std::uint8_t[]> CImage::ReleasePixels() {
    // Sizes are zeroed so they never describe an array the image no longer owns.
    m_width = m_height = 0;
    return std::move(m_pixels);
}

void CImage::Clear() {
    m_width = m_height = 0;
    m_pixels.reset();
}

}  // namespace CBitmapIO
