/*
 * Reads and writes PNG pictures through libpng, turning every stored layout into 8-bit-per-channel
 * RGB or RGBA rows held in the image bottom row first. LoadPng and SavePng keep the library
 * handles (Reader, Writer) and the row-pointer vector in their own frames and pass them to Decode
 * and Encode, which set the library's jump buffer. A library error goes through ErrorFunction,
 * which logs and longjmps back there, so the handles are destroyed and false is returned. Reading
 * pulls bytes through ReadData from the FileBinary given as the library's I/O pointer. Writing
 * goes to a C stream that SavePng opens and closes whatever the outcome.
 */
#include "engine/core/image/ImagePng.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "engine/core/files/FileBinary.h"
#include "engine/core/image/Image.h"
#include "engine/core/image/ImageCodec.h"
#include "engine/core/log/MessageManager.h"

namespace Halvorn {

namespace {

// The library calls this for each block it needs. A length too large for the 32-bit Read leaves
// got at 0, so that case fails too. A short read raises a library error, which jumps back to
// Decode's setjmp, so a truncated file ends the decode.
void ReadData(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<FileBinary*>(png_get_io_ptr(png));
    std::uint32_t got = 0;
    if (length <= UINT32_MAX) file->Read(data, 1, static_cast<std::uint32_t>(length), &got);
    if (got != length) png_error(png, "Read Error");
}

// The library's default handlers print to standard error; ours log the message with the file's
// name (the error pointer), and on an error jump back to the call that set the library's jump
// buffer.
[[noreturn]] void ErrorFunction(png_structp png, png_const_charp message) {
    LogLibraryMessage(*static_cast<const std::wstring*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

// Logs like ErrorFunction but returns, so the library carries on after a warning.
void WarningFunction(png_structp png, png_const_charp message) {
    LogLibraryMessage(*static_cast<const std::wstring*>(png_get_error_ptr(png)), message);
}

// Lives in LoadPng's frame so the handles stay reachable across a longjmp back into Decode;
// LoadPng creates it zeroed.
struct Reader {
    png_structp png;
    png_infop info;
};

// Lives in SavePng's frame for the same reason as Reader.
struct Writer {
    png_structp png;
    png_infop info;
};

// A library error jumps back to the setjmp here, past every frame called since: this function
// keeps no objects with destructors, and its state lives in the caller's objects.
bool Decode(Reader& r, Image& image, FileBinary& file, bool loadPixels, std::vector<png_bytep>& rows) {
    // The file's name doubles as the error pointer that both handlers log. The const_cast only
    // satisfies the C signature; the handlers read it as const.
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, const_cast<std::wstring*>(&file.GetName()), ErrorFunction,
                                   WarningFunction);
    // A null handle means the library could not set up. No jump buffer exists yet, so plain
    // returns are used until the setjmp below.
    if (!r.png) return false;
    r.info = png_create_info_struct(r.png);
    if (!r.info) {
        png_destroy_read_struct(&r.png, nullptr, nullptr);
        return false;
    }
    // setjmp returns non-zero when ErrorFunction jumps back. Everything created so far is
    // destroyed here and the failure goes to LoadPng.
    if (setjmp(png_jmpbuf(r.png))) {
        png_destroy_read_struct(&r.png, &r.info, nullptr);
        return false;
    }
    png_set_read_fn(r.png, &file, ReadData);
    // The library refuses a wider or taller picture while it reads the header.
    png_set_user_limits(r.png, kMaxImageSide, kMaxImageSide);
    png_read_info(r.png, r.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    // Each transformation brings the stored layout closer to 8-bit RGB(A): 16-bit samples lose
    // their low byte, palettes and sub-byte grey expand to 8 bits, and a tRNS chunk becomes a full
    // alpha channel.
    if (depth == 16) png_set_strip_16(r.png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_expand(r.png);
    if (depth < 8) png_set_expand(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS)) png_set_expand(r.png);
    // Grey becomes RGB and grey-alpha becomes RGBA, so every result has 3 or 4 channels. For
    // example, 1-bit grey with tRNS ends as 8-bit RGBA, 32 bits per pixel.
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(r.png);
    // Interlaced files are read whole, all passes combined.
    png_set_interlace_handling(r.png);
    // Applies the transformations to the info struct, so the second IHDR query and the channel
    // count describe the output rows, not the stored ones.
    png_read_update_info(r.png, r.info);
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    const std::uint32_t bits = 8u * png_get_channels(r.png, r.info);
    // The final row-size test ensures the library never writes more than width × bytes-per-pixel
    // into one row of the image.
    if (depth != 8 || (bits != 24 && bits != 32) || !AcceptableImageSize(width, height, bits) ||
        png_get_rowbytes(r.png, r.info) != std::size_t{width} * (bits / 8)) {
        png_destroy_read_struct(&r.png, &r.info, nullptr);
        return false;
    }
    // The size is set before any pixel is read. Without loadPixels the decode ends after this,
    // reading no image data.
    image.Create(width, height, bits, loadPixels, 0, 0);
    if (loadPixels) {
        rows.resize(height);
        const std::size_t rowBytes = image.RowBytes();
        // File row i goes to image row height-1-i, so the image is stored bottom row first. For
        // height 3, file rows 0, 1 and 2 land in image rows 2, 1 and 0.
        for (std::uint32_t i = 0; i < height; ++i) rows[i] = image.data + rowBytes * (height - 1 - i);
        png_read_image(r.png, rows.data());
        // Reads the chunks after the image data, so an error there still fails the load.
        png_read_end(r.png, nullptr);
    }
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    return true;
}

// As Decode: no objects with destructors past the setjmp.
bool Encode(Writer& w, const Image& image, std::FILE* out, const std::wstring& name) {
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, const_cast<std::wstring*>(&name), ErrorFunction,
                                    WarningFunction);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) {
        png_destroy_write_struct(&w.png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(w.png))) {
        png_destroy_write_struct(&w.png, &w.info);
        return false;
    }
    png_init_io(w.png, out);
    const std::uint32_t bits = image.bitsPerPixel;
    png_color_8 significant{};
    if (bits == 8) {
        significant.gray = 8;
    } else {
        significant.red = significant.green = significant.blue = 8;
        if (bits == 32) significant.alpha = 8;
    }
    // An 8-bit image is written as grey, a 32-bit one as RGBA, and any other as RGB, each with
    // 8-bit samples.
    const int colourType = bits == 8 ? PNG_COLOR_TYPE_GRAY : bits == 32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(w.png, w.info, image.width, image.height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sBIT(w.png, w.info, &significant);
    png_write_info(w.png, w.info);
    const std::size_t rowBytes = image.RowBytes();
    // Starts from the image's last row, so the top of the picture is written first, mirroring
    // Decode.
    for (std::uint32_t i = 0; i < image.height; ++i) {
        png_bytep row = image.data + rowBytes * (image.height - 1 - i);
        png_write_rows(w.png, &row, 1);
    }
    png_write_end(w.png, w.info);
    png_destroy_write_struct(&w.png, &w.info);
    return true;
}

}  // namespace

bool LoadPng(Image& image, FileBinary& file, bool loadPixels) {
    Reader r{};
    // Kept outside Decode so that its destructor is not skipped by a longjmp.
    std::vector<png_bytep> rows;
    if (Decode(r, image, file, loadPixels, rows)) return true;
    // On failure Decode has already released the library handles. This line adds a generic
    // incorrect-format message to the library's own logged text.
    LogError(IncorrectFormatText(file));
    return false;
}

bool SavePng(const Image& image, const std::wstring& name) {
    std::FILE* out = OpenImageForWriting(image, name);
    if (!out) return false;
    Writer w{};
    const bool written = Encode(w, image, out, name);
    // The stream is closed whether or not Encode succeeded. A library error jumps back into
    // Encode, never past this frame.
    std::fclose(out);
    return written;
}

}  // namespace Halvorn
