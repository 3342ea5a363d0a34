/*
 * Reads and writes BMP files for Image. LoadBmp reads the 54 bytes of headers field by field. It
 * checks the depth, the layout and the dimensions against the file size before it calls Create. It
 * then copies each row into the image's bottom-up layout: 8-bit palette indices become red, green,
 * blue, and 24- and 32-bit pixels are turned from blue-first order. SaveBmp builds the palette and
 * the padded rows in one buffer, then writes the headers and that buffer through the file manager
 * and logs any FileError.
 */
#include "engine/core/image/ImageBmp.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/core/image/ImageCodec.h"
#include "engine/core/log/MessageManager.h"

namespace Halvorn {

namespace {

constexpr std::uint16_t kBmpType = 0x4D42;  // "BM"
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
constexpr std::uint32_t kPaletteEntries = 256;
constexpr std::uint32_t kPixelsPerMetre = 2835;
constexpr std::uint32_t kWriteLimit = 0x200000;

// Rounds a row up to the next multiple of four bytes, as BMP rows are stored: 9 bytes become 12,
// and 12 stay 12. It works in 64 bits so that a wide row cannot wrap.
std::uint64_t PaddedRow(std::uint64_t bytes) { return (bytes + 3) & ~std::uint64_t{3}; }

}  // namespace

bool LoadBmp(Image& image, FileBinary& file, bool loadPixels) {
    // The signature is checked first, so no other field of a file that is not a BMP is trusted.
    if (ReadField<std::uint16_t>(file) != kBmpType) throw FileError(IncorrectFormatText(file));
    ReadField<std::uint32_t>(file);  // file size
    ReadField<std::uint16_t>(file);  // reserved
    ReadField<std::uint16_t>(file);
    const std::uint32_t dataOffset = ReadField<std::uint32_t>(file);
    const std::uint32_t infoSize = ReadField<std::uint32_t>(file);
    const std::uint32_t width = ReadField<std::uint32_t>(file);
    // A negative height marks rows stored top-down.
    const std::int32_t storedHeight = ReadField<std::int32_t>(file);
    ReadField<std::uint16_t>(file);  // planes
    const std::uint16_t bits = ReadField<std::uint16_t>(file);
    // Compression is a 32-bit field read as two halves; only the low half is kept, and it is
    // checked only for 8-bit files.
    const std::uint16_t compression = ReadField<std::uint16_t>(file);
    ReadField<std::uint16_t>(file);  // compression, high half
    ReadField<std::uint32_t>(file);  // image size
    ReadField<std::uint32_t>(file);  // resolution
    ReadField<std::uint32_t>(file);
    const std::uint32_t coloursUsed = ReadField<std::uint32_t>(file);
    ReadField<std::uint32_t>(file);  // important colours

    if (bits != 8 && bits != 24 && bits != 32) throw FileError(UnsupportedFormatText(file));
    if (bits == 8 && compression != 0) throw FileError(UnsupportedFormatText(file));
    const bool negativeHeight = storedHeight < 0;
    // Takes the magnitude of the stored height. The most negative value gives 2147483648, which
    // the size check below refuses.
    const std::uint32_t height =
        negativeHeight ? 0u - static_cast<std::uint32_t>(storedHeight) : static_cast<std::uint32_t>(storedHeight);

    // The palette follows the information header, whatever its size.
    const std::uint64_t paletteStart =
        kFileHeaderBytes + std::uint64_t{infoSize > kInfoHeaderBytes ? infoSize : kInfoHeaderBytes};
    // For 8-bit files, a colour count of 0 or one above 256 means the full 256, so a header
    // claiming 300 still reads 256 entries. Other depths have no palette.
    const std::uint32_t entries =
        bits != 8 ? 0 : (coloursUsed == 0 || coloursUsed > kPaletteEntries ? kPaletteEntries : coloursUsed);
    const std::uint64_t paletteEnd = paletteStart + 4 * entries;
    // Older versions of the engine wrote 8-bit files with a positive height, the data offset
    // pointing at the palette and the rows top-down without padding; such an offset marks that
    // layout.
    const bool engineLayout = bits == 8 && dataOffset < paletteEnd && !negativeHeight;
    const bool topDown = engineLayout || negativeHeight;
    // Pixel data never starts inside the palette. With the 40-byte header and 256 entries the
    // palette spans bytes 54 to 1078, so any smaller offset reads from 1078.
    const std::uint64_t start = dataOffset < paletteEnd ? paletteEnd : dataOffset;
    const std::uint64_t rowBytes = std::uint64_t{width} * (bits / 8);
    // Example: width 3 at 24 bits gives rowBytes 9 and stride 12, so two rows need 12 + 9 = 21
    // bytes. The older engine layout keeps a stride of 9.
    const std::uint64_t stride = engineLayout ? rowBytes : PaddedRow(rowBytes);
    // The last row may lack its padding.
    const std::uint64_t needed = height == 0 ? 0 : stride * (height - 1) + rowBytes;
    // 8-bit files are expanded to 24-bit images, while 24 and 32 bits keep their depth.
    const std::uint32_t imageBits = bits == 32 ? 32 : 24;
    // Comparing needed with the bytes left after start, instead of start + needed with the size,
    // avoids overflow. Testing start first keeps the subtraction from wrapping.
    if (!AcceptableImageSize(width, height, imageBits) || start > file.GetSize() || needed > file.GetSize() - start)
        throw FileError(IncorrectFormatText(file));

    // Without loadPixels nothing is allocated and only the size fields are meaningful.
    image.Create(width, height, imageBits, loadPixels, 0, 0);
    if (!loadPixels) return true;

    // A failed seek is reported as the same format error as other damage.
    const auto seek = [&file](std::uint64_t position) {
        if (!file.Seek(0, static_cast<std::int32_t>(position))) throw FileError(IncorrectFormatText(file));
    };
    const std::uint32_t imageRow = image.RowBytes();
    if (bits == 8) {
        std::uint8_t palette[kPaletteEntries * 4];
        seek(paletteStart);
        // Only the declared entries are read; any index past them is refused below.
        file.Read(palette, 4, entries);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
        for (std::uint32_t r = 0; r < height; ++r) {
            seek(start + stride * r);
            file.Read(row.data(), 1, width);
            // Top-down files fill the image from its last row, so the image stays bottom-up.
            std::uint8_t* target = image.data + std::size_t{imageRow} * (topDown ? height - 1 - r : r);
            for (std::uint32_t x = 0; x < width; ++x) {
                if (row[x] >= entries) throw FileError(IncorrectFormatText(file));
                // Palette entries are blue, green, red, reserved.
                const std::uint8_t* entry = palette + 4 * row[x];
                target[3 * x] = entry[2];
                target[3 * x + 1] = entry[1];
                target[3 * x + 2] = entry[0];
            }
        }
        return true;
    }
    for (std::uint32_t r = 0; r < height; ++r) {
        seek(start + stride * r);
        // For 24 and 32 bits a file row has exactly the image's row bytes, so it is read straight
        // into place. SwapRedBlue then turns the file's blue-first pixels into red-first order.
        file.Read(image.data + std::size_t{imageRow} * (topDown ? height - 1 - r : r), 1, imageRow);
    }
    image.SwapRedBlue();
    return true;
}

bool SaveBmp(const Image& image, const std::wstring& name) {
    const std::uint32_t bits = image.bitsPerPixel;
    const std::uint64_t rowBytes = image.RowBytes();
    const std::uint64_t stride = PaddedRow(rowBytes);
    const std::uint64_t pixelBytes = stride * image.height;
    const std::uint32_t paletteBytes = bits == 8 ? 4 * kPaletteEntries : 0;
    const std::uint64_t fileSize = kHeaderBytes + paletteBytes + pixelBytes;
    // No pixels, an unsupported depth, or a total too large for the header's 32-bit file-size
    // field is logged and gives false before any file is opened.
    if (!image.data || (bits != 8 && bits != 24 && bits != 32) || fileSize > UINT32_MAX) {
        LogError(FailedToSaveText(name));
        return false;
    }

    // Rows bottom-up, each padded with zero bytes; colour pixels stored blue, green, red (alpha).
    std::vector<std::uint8_t> block(paletteBytes + static_cast<std::size_t>(pixelBytes), 0);
    // Each palette entry k has all four bytes set to k, a grey ramp from black at 0 to white at
    // 255.
    for (std::uint32_t k = 0; k < paletteBytes / 4; ++k) std::memset(&block[4 * k], static_cast<int>(k), 4);
    const std::uint32_t n = image.BytesPerPixel();
    for (std::uint32_t r = 0; r < image.height; ++r) {
        // Image rows and file rows are both bottom-up, so image row r maps straight to file row r.
        const std::uint8_t* source = image.data + rowBytes * r;
        std::uint8_t* target = &block[paletteBytes + stride * r];
        std::memcpy(target, source, static_cast<std::size_t>(rowBytes));
        // Pixels of 3 or 4 bytes swap their first and third bytes, and alpha stays fourth. Grey
        // pixels are copied unchanged.
        if (n >= 3)
            for (std::uint32_t x = 0; x < image.width; ++x) std::swap(target[n * x], target[n * x + 2]);
    }

    try {
        // Any FileError raised while opening or writing is caught below, logged, and gives false.
        std::unique_ptr<FileBinary> file = FileManager::Instance()->OpenDiskFile(name, true, kWriteLimit);
        WriteField<std::uint16_t>(*file, kBmpType);
        WriteField<std::uint32_t>(*file, static_cast<std::uint32_t>(fileSize));
        WriteField<std::uint16_t>(*file, 0);
        WriteField<std::uint16_t>(*file, 0);
        // The data offset is 54 bytes of headers, plus 1024 bytes of palette for 8-bit images
        // (1078 in all); colour images use 54.
        WriteField<std::uint32_t>(*file, kHeaderBytes + paletteBytes);
        WriteField<std::uint32_t>(*file, kInfoHeaderBytes);
        WriteField<std::uint32_t>(*file, image.width);
        WriteField<std::uint32_t>(*file, image.height);
        WriteField<std::uint16_t>(*file, 1);
        WriteField<std::uint16_t>(*file, static_cast<std::uint16_t>(bits));
        // Compression 0 (uncompressed) is written as one 32-bit field; the reader takes it back as
        // two 16-bit halves.
        WriteField<std::uint32_t>(*file, 0);
        WriteField<std::uint32_t>(*file, static_cast<std::uint32_t>(pixelBytes));
        WriteField<std::uint32_t>(*file, kPixelsPerMetre);
        WriteField<std::uint32_t>(*file, kPixelsPerMetre);
        WriteField<std::uint32_t>(*file, 0);
        WriteField<std::uint32_t>(*file, 0);
        file->Write(block.data(), 1, static_cast<std::uint32_t>(block.size()));
    } catch (const FileError& error) {
        LogError(error.GetText());
        return false;
    }
    return true;
}

}  // namespace Halvorn
