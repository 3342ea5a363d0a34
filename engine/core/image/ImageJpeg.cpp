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

// The library's default error exit ends the process; ours jumps back to the call that set `jump`.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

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

// A library error jumps back to the setjmp here, past every frame called since: this function
// keeps no objects with destructors, and its state lives in the caller's `d`.
bool Decode(Decompressor& d, Image& image, FileBinary& file, bool loadPixels) {
    d.info.err = jpeg_std_error(&d.error.pub);
    d.error.pub.error_exit = ErrorExit;
    if (setjmp(d.error.jump)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    jpeg_create_decompress(&d.info);
    SetSource(d.info, file);
    jpeg_read_header(&d.info, TRUE);
    const std::uint32_t width = d.info.image_width;
    const std::uint32_t height = d.info.image_height;
    const int components = d.info.num_components;
    const std::uint32_t bits = 8u * static_cast<std::uint32_t>(components);
    if (width == 0 || height == 0 || (components != 1 && components != 3 && components != 4) ||
        !FitsImageSize(width, height, bits)) {
        jpeg_destroy_decompress(&d.info);
        return false;
    }
    image.Create(width, height, bits, loadPixels, 0, 0);
    if (loadPixels) {
        jpeg_start_decompress(&d.info);
        if (d.info.output_width != width || d.info.output_height != height || d.info.output_components != components) {
            jpeg_destroy_decompress(&d.info);
            return false;
        }
        const std::uint32_t rowBytes = image.RowBytes();
        while (d.info.output_scanline < d.info.output_height) {
            JSAMPROW row = image.data + std::size_t{rowBytes} * (height - 1 - d.info.output_scanline);
            jpeg_read_scanlines(&d.info, &row, 1);
        }
        jpeg_finish_decompress(&d.info);
    }
    jpeg_destroy_decompress(&d.info);
    return true;
}

// As Decode: no objects with destructors past the setjmp.
bool Encode(Compressor& c, const Image& image, std::FILE* out) {
    c.info.err = jpeg_std_error(&c.error.pub);
    c.error.pub.error_exit = ErrorExit;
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
    if (Decode(d, image, file, loadPixels)) return true;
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
    const bool written = Encode(c, bits == 32 ? converted : image, out);
    std::fclose(out);
    if (!written) LogError(FailedToSaveText(name));
    return written;
}

}  // namespace Halvorn
