/*
 * Decodes PNG with libpng, reading straight from the CFile through ReadData. libpng errors longjmp
 * to the jump point in RunPng, so all state lives in one heap PngJob. DecodeBody checks the size
 * against what the stream could hold, and asks libpng to turn every colour type into 8-bit RGBA.
 * It then reads every row of every interlace pass. Decode creates the read and info structs and
 * passes ownership of the pixels to out only on success.
 */
#include "particles/image/CPngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <memory>

#include "particles/image/CDecodedImage.h"
#include "particles/image/CFile.h"

namespace CBitmapIO {

namespace {

// Everything the decode touches lives here, outside the frames that libpng's errors jump across.
struct PngJob {
    png_structp png;
    png_infop info;
    CFile* file;
    std::uint8_t alpha;
    std::uint8_t* pixels;
    png_uint_32 width;
    png_uint_32 height;
};

// Must not return; png_longjmp goes to the setjmp in RunPng.
[[noreturn]] void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void Warning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, png_size_t length) {
    PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // Lengths beyond CFile's 32-bit count, and short reads, become libpng errors.
    if (length > 0x7FFFFFFF ||
        job->file->Read(data, static_cast<std::int32_t>(length)) != static_cast<std::int32_t>(length))
        png_error(png, "read Error");
}

// Runs below the jump point; holds nothing that needs destroying.
void DecodeBody(PngJob* job) {
    png_structp png = job->png;
    png_infop info = job->info;
    png_set_read_fn(png, job, ReadData);
    png_read_info(png, info);
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &job->width, &job->height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!CDecodedImage::SidesFit(job->width, job->height)) png_error(png, "too large");
    // Deflate expands at most 1032 times: rows that the rest of the stream cannot hold fail here,
    // before their pixels are allocated.
    const std::int64_t rows = std::int64_t{job->height} * (1 + static_cast<std::int64_t>(png_get_rowbytes(png, info)));
    const std::int64_t remaining = std::int64_t{job->file->GetSize()} - job->file->Tell();
    if (remaining < rows / 1032) png_error(png, "too short");

    // libpng makes every kind 8-bit red, green, blue, alpha, so no palette index is looked up here.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // tRNS transparency becomes a real alpha channel, so the filler below is skipped for it.
    if (transparency) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    // The filler byte is the caller's alpha, placed after blue.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_add_alpha(png, job->alpha, PNG_FILLER_AFTER);
    // 1 for plain pictures, 7 for Adam7; each pass reads every row into place.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms the transforms produced 4 bytes per pixel before rows are written into the array.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA || png_get_bit_depth(png, info) != 8 ||
        png_get_rowbytes(png, info) != static_cast<png_size_t>(job->width) * 4)
        png_error(png, "unsupported");

    job->pixels = CDecodedImage::NewPixels(job->width, job->height);
    if (!job->pixels) png_error(png, "out of memory");
    const std::size_t stride = static_cast<std::size_t>(job->width) * 4;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < job->height; ++y) png_read_row(png, job->pixels + y * stride, nullptr);
}

bool RunPng(PngJob* job) {
    // Reached again after any png_error; both structs are destroyed and any pixels freed.
    if (setjmp(png_jmpbuf(job->png))) {
        png_destroy_read_struct(&job->png, &job->info, nullptr);
        delete[] job->pixels;
        job->pixels = nullptr;
        return false;
    }
    DecodeBody(job);
    // The structs are destroyed on success too; job->pixels survives for Decode.
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    return true;
}

}  // namespace

bool CPngDecoder::Decode(CFile& file, std::uint8_t alpha, CDecodedImage& out) {
    // Value-initialised, so pixels is null until DecodeBody allocates it.
    auto job = std::make_unique<PngJob>();
    job->file = &file;
    job->alpha = alpha;
    // The job is passed as the error pointer; Error jumps through png_longjmp without needing it.
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), Error, Warning);
    if (!job->png) return false;
    job->info = png_create_info_struct(job->png);
    if (!job->info) {
        png_destroy_read_struct(&job->png, nullptr, nullptr);
        return false;
    }
    if (!RunPng(job.get())) return false;
    out.width = static_cast<std::int32_t>(job->width);
    out.height = static_cast<std::int32_t>(job->height);
    out.pixels.reset(job->pixels);
    return true;
}

}  // namespace CBitmapIO
