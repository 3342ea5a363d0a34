/*
 * Reads a PVR texture file whole into memory at construction and checks its header; levels are
 * decoded later, on request, into 32-bit images. ReadHeader copies the header out of the byte
 * copy, rejects a header size past the file or unacceptable dimensions, maps the pixel type to an
 * engine format code, and keeps the mip count only when the mipmap flag is set. Load wraps
 * DecodeLevel, logs any error, frees the image and returns false. DecodeLevel finds a level by
 * summing the sizes of the levels before it, halving each side down to 1, then widens RGBA4444,
 * copies RGBA8888 or decodes PVRTC, and sets format to the 32-bit code.
 */
#include "screensaver/textures/FilePVR.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/image/ImageCodec.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/texture/TextureImage.h"
#include "screensaver/textures/Pvrtc.h"

namespace ScenePlayer {

namespace {

using Halvorn::FileError;
using Halvorn::ToWide;

// The engine's pixel-format codes beside those of the texture image.
constexpr std::uint32_t kFormatRGBA4444 = 4;
constexpr std::uint32_t kFormatRGBA1555 = 5;
constexpr std::uint32_t kFormatPVRTC2 = 12;
constexpr std::uint32_t kFormatPVRTC4 = 13;

// The old and new PVRTC types share a code, and an unknown type gives 0. RGBA1555 and RGB888 get
// codes here, but LevelBytes gives them 0 bytes, so DecodeLevel refuses to decode them.
std::uint32_t FormatCode(std::uint32_t pixelType) {
    switch (pixelType) {
        case FilePVR::TypeRGBA4444:
            return kFormatRGBA4444;
        case FilePVR::TypeRGBA1555:
            return kFormatRGBA1555;
        case FilePVR::TypeRGBA8888:
            return Halvorn::TextureImage::Format32;
        case FilePVR::TypeRGB888:
            return Halvorn::TextureImage::Format24;
        case FilePVR::TypePVRTC2Old:
        case FilePVR::TypePVRTC2:
            return kFormatPVRTC2;
        case FilePVR::TypePVRTC4Old:
        case FilePVR::TypePVRTC4:
            return kFormatPVRTC4;
        default:
            return 0;
    }
}

FileError Incorrect(const std::string& name) { return FileError(L"Incorrect '" + ToWide(name) + L"' file format"); }

std::unique_ptr<Halvorn::FileBinary> OpenData(const std::string& name) {
    // Streamed rather than buffered by the file: the reader keeps its own copy of the bytes.
    if (Halvorn::FileManager* files = Halvorn::FileManager::Instance()) return files->OpenForRead(name, 0);
    // Without a file manager, the file is opened directly by name.
    return std::make_unique<Halvorn::FileBinary>(name, 0);
}

// A side is halved but never reaches 0; for example, 5 gives 2, and 1 stays 1.
std::uint32_t HalfSide(std::uint32_t side) { return side > 1 ? side / 2 : 1; }

}  // namespace

FilePVR::FilePVR(const std::string& name) : FilePVR(OpenData(name), name) {}

FilePVR::FilePVR(std::unique_ptr<Halvorn::FileBinary> file, std::string name)
    : m_file(std::move(file)), m_name(std::move(name)) {
    ReadHeader();
}

FilePVR::~FilePVR() = default;

void FilePVR::ReadHeader() {
    m_size = m_file->GetSize();
    // A file shorter than the header is rejected before anything is copied.
    if (m_size < sizeof(Header)) throw Incorrect(m_name);
    m_bytes.reset(new std::uint8_t[m_size]);
    m_file->Seek(0, 0);
    m_file->Read(m_bytes.get(), 1, static_cast<std::uint32_t>(m_size));
    std::memcpy(&header, m_bytes.get(), sizeof header);
    // The texture image sizes a device texture by these before any level is read.
    if (header.headerSize > m_size || !Halvorn::AcceptableImageSize(header.width, header.height, 32))
        throw Incorrect(m_name);
    format = FormatCode(PixelType());
    // LevelCount clamps the resulting 0 to a single level.
    mipCount = header.flags & kFlagMipmaps ? header.mipCount : 0;
}

std::uint32_t FilePVR::LevelCount() const {
    // Past 1 x 1 there is no further level of a mip chain, nor of a device texture.
    std::uint32_t chain = 1;
    // For example, 256 x 64 steps 256, 128, ..., 2, which gives a chain of 9 levels; a mipCount of
    // 0 then clamps to 1, and one of 20 clamps to 9.
    for (std::uint32_t side = std::max(header.width, header.height); side > 1; side /= 2) ++chain;
    return std::clamp(mipCount, 1u, chain);
}

std::uint64_t FilePVR::LevelBytes(std::uint32_t width, std::uint32_t height) const {
    // The area is taken in 64 bits, so the byte counts of large sides cannot overflow.
    const std::uint64_t area = std::uint64_t{width} * height;
    switch (PixelType()) {
        case TypeRGBA4444:
            return area * 2;
        case TypeRGBA8888:
            return area * 4;
        case TypePVRTC2:
            return PvrtcLevelBytes(PvrtcMode::TwoBitsPerPixel, width, height);
        case TypePVRTC4:
            return PvrtcLevelBytes(PvrtcMode::FourBitsPerPixel, width, height);
        default:
            return 0;
    }
}

bool FilePVR::Load(std::uint32_t level, Halvorn::Image& image) {
    try {
        DecodeLevel(level, image);
        return true;
    } catch (const Halvorn::Error& error) {
        Halvorn::LogError(error.GetText());
    } catch (const std::exception& error) {
        Halvorn::LogError(L"'" + ToWide(m_name) + L"': " + ToWide(error.what()));
    }
    image.Free();
    return false;
}

void FilePVR::DecodeLevel(std::uint32_t level, Halvorn::Image& image) {
    const std::uint32_t type = PixelType();
    // The probe with a 1 x 1 size gives 0 exactly for the types LevelBytes does not handle, which
    // covers every type the switch below cannot decode.
    if (LevelBytes(1, 1) == 0)
        throw FileError(L"'" + ToWide(m_name) + L"': unsupported PVR pixel type " + Halvorn::UIntToWString(type));
    if (level >= LevelCount())
        throw FileError(L"'" + ToWide(m_name) + L"' holds " + Halvorn::UIntToWString(LevelCount()) +
                        L" levels, not level " + Halvorn::UIntToWString(level));

    // Every level is sized by its own dimensions, so that small PVRTC levels keep their whole blocks.
    std::uint64_t offset = header.headerSize;
    std::uint32_t w = header.width;
    std::uint32_t h = header.height;
    // The loop stops adding once the offset passes the file size, so a level past the data is
    // caught by the check below.
    for (std::uint32_t i = 0; i < level && offset <= m_size; ++i) {
        offset += LevelBytes(w, h);
        w = HalfSide(w);
        h = HalfSide(h);
    }
    const std::uint64_t bytes = LevelBytes(w, h);
    // Comparing bytes against m_size - offset avoids the overflow that offset + bytes could cause.
    // For example, with an 8 x 8 RGBA8888 top level, level 1 starts 256 bytes after headerSize and
    // holds 4 x 4 x 4 = 64 bytes.
    if (offset > m_size || bytes > m_size - offset) throw Incorrect(m_name);
    const std::uint8_t* data = m_bytes.get() + offset;

    // Every decoded level is 32-bit, whatever the file's own format.
    format = Halvorn::TextureImage::Format32;
    image.Create(w, h, 32, true);
    std::uint8_t* out = image.data;
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    switch (type) {
        case TypeRGBA4444:
            // Red and green in the high byte, blue and alpha in the low one; a nibble n widens to
            // n x 17, so that 0xF is fully opaque.
            for (std::size_t i = 0; i < pixels; ++i, out += 4, data += 2) {
                const std::uint8_t lo = data[0];
                const std::uint8_t hi = data[1];
                out[0] = static_cast<std::uint8_t>((hi >> 4) * 17);
                out[1] = static_cast<std::uint8_t>((hi & 15) * 17);
                out[2] = static_cast<std::uint8_t>((lo >> 4) * 17);
                out[3] = static_cast<std::uint8_t>((lo & 15) * 17);
            }
            break;
        case TypeRGBA8888:
            // The 4-byte pixels are copied in the order they are stored in the file.
            std::memcpy(out, data, pixels * 4);
            break;
        default: {
            // Only PVRTC2 and PVRTC4 pass the earlier check besides the two cases above, so any
            // type other than PVRTC2 here is PVRTC4.
            const PvrtcMode mode = type == TypePVRTC2 ? PvrtcMode::TwoBitsPerPixel : PvrtcMode::FourBitsPerPixel;
            // Below the smallest block layout the blocks hold a larger level, of which the top-left
            // corner is this one.
            const std::uint32_t bw = std::max(w, PvrtcMinimumWidth(mode));
            const std::uint32_t bh = std::max(h, PvrtcMinimumHeight(mode));
            if (bw == w && bh == h) {
                DecodePvrtc(mode, data, bytes, w, h, out);
                break;
            }
            // The level is decoded at the padded size into a temporary image; then the first h
            // rows are copied w x 4 bytes each, stepping bw x 4 bytes through the source.
            std::unique_ptr<std::uint8_t[]> whole(new std::uint8_t[static_cast<std::size_t>(bw) * bh * 4]);
            DecodePvrtc(mode, data, bytes, bw, bh, whole.get());
            for (std::uint32_t y = 0; y < h; ++y)
                std::memcpy(out + static_cast<std::size_t>(y) * w * 4,
                            whole.get() + static_cast<std::size_t>(y) * bw * 4, static_cast<std::size_t>(w) * 4);
            break;
        }
    }
}

}  // namespace ScenePlayer
