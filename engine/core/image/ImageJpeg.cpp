#include "engine/core/image/ImageJpeg.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include "engine/core/files/FileBinary.h"
#include "engine/core/image/Image.h"
#include "engine/core/image/ImageCodec.h"
#include "engine/core/log/MessageManager.h"

namespace Halvorn {

namespace {

constexpr std::uint32_t kBlockBytes = 4096;
constexpr int kQuality = 85;

// The library's default handlers print to standard error and end the process on an error; ours log
// the message with the file's name and jump back to the call that set `jump`.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    const std::wstring* name;
};

void OutputMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    LogLibraryMessage(*reinterpret_cast<ErrorManager*>(info->err)->name, text);
}

[[noreturn]] void ErrorExit(j_common_ptr info) {
    OutputMessage(info);
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Level -1 is a warning about damaged data, which the library repairs as it goes; a damaged file
// can raise one per block, so only the first is logged. Trace messages (0 and up) are dropped.
void EmitMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    if (info->err->num_warnings++ == 0) OutputMessage(info);
}

void UseErrorManager(ErrorManager& error, const std::wstring& name) {
    jpeg_std_error(&error.pub);
    error.pub.error_exit = ErrorExit;
    error.pub.emit_message = EmitMessage;
    error.pub.output_message = OutputMessage;
    error.name = &name;
}

// The library's source manager followed by ours; lives in the decompressor's permanent pool.
struct SourceManager {
    jpeg_source_mgr pub;
    FileBinary* file;      // null when the content is in memory
    const JOCTET* buffer;  // the read block, or the current position in memory
    std::uint32_t offset;  // bytes handed out so far from memory
    std::uint32_t dataSize;
    JOCTET endMarker[2];
    bool startOfFile;
};

void InitSource(j_decompress_ptr info) { reinterpret_cast<SourceManager*>(info->src)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    std::uint32_t n = 0;
    if (!source->file) {
        n = std::min(kBlockBytes, source->dataSize - source->offset);
    } else {
        // The block is ours: it came from the library's pool.
        source->file->Read(const_cast<JOCTET*>(source->buffer), 1, kBlockBytes, &n);
    }
    if (n == 0) {
        // Past the end the library sees an end-of-image marker and stops on its own.
        source->pub.next_input_byte = source->endMarker;
        source->pub.bytes_in_buffer = 2;
    } else {
        source->pub.next_input_byte = source->buffer;
        source->pub.bytes_in_buffer = n;
        if (!source->file) {
            source->buffer += n;
            source->offset += n;
        }
    }
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void SetSource(jpeg_decompress_struct& info, FileBinary& file) {
    auto* source = static_cast<SourceManager*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(SourceManager)));
    info.src = &source->pub;
    if (const std::uint8_t* data = file.GetData()) {
        source->file = nullptr;
        source->buffer = data;
        source->offset = 0;
        source->dataSize = file.GetSize();
    } else {
        source->file = &file;
        source->buffer = static_cast<JOCTET*>(
            (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, kBlockBytes));
        source->offset = 0;
        source->dataSize = 0;
    }
    source->endMarker[0] = 0xFF;
    source->endMarker[1] = JPEG_EOI;
    source->startOfFile = true;
    source->pub.init_source = InitSource;
    source->pub.fill_input_buffer = FillInputBuffer;
    source->pub.skip_input_data = SkipInputData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermSource;
    source->pub.bytes_in_buffer = 0;
    source->pub.next_input_byte = nullptr;
}

struct Decompressor {
    jpeg_decompress_struct info;
    ErrorManager error;
};

struct Compressor {
    jpeg_compress_struct info;
    ErrorManager error;
};

enum class DecodeResult { Loaded, Incorrect, Unsupported };

// Four components are CMYK, or YCCK that the library turns into CMYK. Image editors store them
// inverted (255 is no ink) and mark their files with an Adobe marker; without one, what the
// values mean is unknown.
bool ConvertibleCmyk(const jpeg_decompress_struct& info) {
    return info.num_components == 4 && info.saw_Adobe_marker &&
           (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK);
}

// Inverted CMYK to RGB: each colour is what its ink and the black ink leave of the light.
void CmykToRgb(const JSAMPLE* cmyk, std::uint32_t width, std::uint8_t* rgb) {
    for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const std::uint32_t k = cmyk[3];
        for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>((cmyk[c] * k + 127) / 255);
    }
}

// A library error jumps back to the setjmp here, past every frame called since: this function
// keeps no objects with destructors, and its state lives in the caller's `d`.
DecodeResult Decode(Decompressor& d, Image& image, FileBinary& file, bool loadPixels) {
    d.info.err = &d.error.pub;
    UseErrorManager(d.error, file.GetName());
    if (setjmp(d.error.jump)) {
        jpeg_destroy_decompress(&d.info);
        return DecodeResult::Incorrect;
    }
    jpeg_create_decompress(&d.info);
    SetSource(d.info, file);
    jpeg_read_header(&d.info, TRUE);
    const std::uint32_t width = d.info.image_width;
    const std::uint32_t height = d.info.image_height;
    const int components = d.info.num_components;
    if (components == 4 && !ConvertibleCmyk(d.info)) {
        jpeg_destroy_decompress(&d.info);
        return DecodeResult::Unsupported;
    }
    const bool cmyk = components == 4;
    const std::uint32_t bits = components == 1 ? 8 : 24;
    if ((components != 1 && components != 3 && !cmyk) || !AcceptableImageSize(width, height, bits)) {
        jpeg_destroy_decompress(&d.info);
        return DecodeResult::Incorrect;
    }
    image.Create(width, height, bits, loadPixels, 0, 0);
    if (loadPixels) {
        if (cmyk) d.info.out_color_space = JCS_CMYK;
        jpeg_start_decompress(&d.info);
        if (d.info.output_width != width || d.info.output_height != height || d.info.output_components != components) {
            jpeg_destroy_decompress(&d.info);
            return DecodeResult::Incorrect;
        }
        // CMYK lines go through a line of the library's pool, freed with the decompressor.
        JSAMPARRAY cmykLine =
            cmyk ? (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE, width * 4, 1)
                 : nullptr;
        const std::uint32_t rowBytes = image.RowBytes();
        while (d.info.output_scanline < d.info.output_height) {
            JSAMPROW row = image.data + std::size_t{rowBytes} * (height - 1 - d.info.output_scanline);
            if (!cmyk) {
                jpeg_read_scanlines(&d.info, &row, 1);
                continue;
            }
            jpeg_read_scanlines(&d.info, cmykLine, 1);
            CmykToRgb(cmykLine[0], width, row);
        }
        jpeg_finish_decompress(&d.info);
    }
    jpeg_destroy_decompress(&d.info);
    return DecodeResult::Loaded;
}

// As Decode: no objects with destructors past the setjmp.
bool Encode(Compressor& c, const Image& image, std::FILE* out, const std::wstring& name) {
    c.info.err = &c.error.pub;
    UseErrorManager(c.error, name);
    if (setjmp(c.error.jump)) {
        jpeg_destroy_compress(&c.info);
        return false;
    }
    jpeg_create_compress(&c.info);
    c.info.in_color_space = image.bitsPerPixel == 8 ? JCS_GRAYSCALE : JCS_RGB;
    c.info.input_components = static_cast<int>(image.BytesPerPixel());
    c.info.image_width = image.width;
    c.info.image_height = image.height;
    jpeg_set_defaults(&c.info);
    c.info.input_gamma = 1.0;
    c.info.data_precision = 8;
    jpeg_set_quality(&c.info, kQuality, FALSE);
    jpeg_stdio_dest(&c.info, out);
    jpeg_start_compress(&c.info, TRUE);
    const std::uint32_t rowBytes = image.RowBytes();
    for (std::uint32_t i = 0; i < image.height; ++i) {
        JSAMPROW row = image.data + std::size_t{rowBytes} * (image.height - 1 - i);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    jpeg_destroy_compress(&c.info);
    return true;
}

}  // namespace

bool LoadJpeg(Image& image, FileBinary& file, bool loadPixels) {
    Decompressor d{};
    switch (Decode(d, image, file, loadPixels)) {
        case DecodeResult::Loaded:
            return true;
        case DecodeResult::Unsupported:
            LogError(UnsupportedFormatText(file));
            return false;
        case DecodeResult::Incorrect:
            break;
    }
    LogError(IncorrectFormatText(file));
    return false;
}

bool SaveJpeg(const Image& image, const std::wstring& name) {
    std::FILE* out = OpenImageForWriting(image, name);
    if (!out) return false;
    const std::uint32_t bits = image.bitsPerPixel;
    Image converted;
    if (bits == 32) {
        // Converting into another image leaves this one as it is.
        const_cast<Image&>(image).ConvertTo(24, &converted);
    }
    Compressor c{};
    const bool written = Encode(c, bits == 32 ? converted : image, out, name);
    std::fclose(out);
    if (!written) LogError(FailedToSaveText(name));
    return written;
}

}  // namespace Halvorn
