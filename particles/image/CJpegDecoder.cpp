/*
 * Decodes JPEG with libjpeg through a custom error manager and a custom source manager. All state
 * sits in one heap JpegJob, so nothing on the stack matters when libjpeg's errors longjmp. Decode
 * wires the callbacks into the job, and RunJpeg sets the jump point before calling DecodeBody.
 * DecodeBody reads scanlines into RGBA. On a jump, RunJpeg destroys the decompressor and frees any
 * pixels; on success Decode gives the pixel array to out.
 */
#include "particles/image/CJpegDecoder.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <memory>

#include "particles/image/CDecodedImage.h"
#include "particles/image/CFile.h"

namespace CBitmapIO {

namespace {

// Bytes requested from the CFile per refill.
constexpr int kBlockSize = 16384;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct JpegSource {
    jpeg_source_mgr manager;
    CFile* file;
    // Separates a stream with no data at all, which is an error, from one cut off midway.
    bool started;
    JOCTET buffer[kBlockSize];
};

// Everything the decode touches lives here, outside the frames that libjpeg's errors jump across.
struct JpegJob {
    jpeg_decompress_struct info;
    JpegErrors errors;
    JpegSource source;
    std::uint8_t alpha;
    std::uint8_t* pixels;
    JDIMENSION width;
    JDIMENSION height;
};

// Callbacks find the job through client_data, which both Decode and DecodeBody set.
JpegJob* JobOf(j_common_ptr info) { return static_cast<JpegJob*>(info->client_data); }

// Replaces libjpeg's default exit with a jump back into RunJpeg, which cleans up.
[[noreturn]] void ErrorExit(j_common_ptr info) { std::longjmp(JobOf(info)->errors.jump, 1); }

void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    JpegSource& source = JobOf(reinterpret_cast<j_common_ptr>(info))->source;
    std::int32_t count = source.file->Read(source.buffer, kBlockSize);
    if (count <= 0) {
        // ERREXIT calls ErrorExit, so this jumps out on a stream that yields nothing from its
        // first read.
        if (!source.started) ERREXIT(info, JERR_INPUT_EMPTY);
        // A cut-off picture: end it here, as libjpeg's own file source does.
        WARNMS(info, JWRN_JPEG_EOF);
        // A fake end-of-image marker lets libjpeg finish with what it has.
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        count = 2;
    }
    source.started = true;
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = static_cast<std::size_t>(count);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& manager = *info->src;
    // Each refill at end of stream yields the two marker bytes, so the loop still ends. Example:
    // skipping 40000 with 100 buffered consumes 100, then whole 16384-byte blocks, until the rest
    // fits in the buffer.
    while (count > static_cast<long>(manager.bytes_in_buffer)) {
        count -= static_cast<long>(manager.bytes_in_buffer);
        manager.fill_input_buffer(info);
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

[[noreturn]] void Fail(JpegJob* job) { std::longjmp(job->errors.jump, 1); }

// Runs below the jump point; holds nothing that needs destroying.
void DecodeBody(JpegJob* job) {
    jpeg_decompress_struct& info = job->info;
    jpeg_create_decompress(&info);
    info.client_data = job;
    info.src = &job->source.manager;
    jpeg_read_header(&info, TRUE);
    // Colour spaces with other component counts are refused before any pixels are allocated.
    if (info.num_components != 1 && info.num_components != 3) Fail(job);
    if (!CDecodedImage::SidesFit(info.image_width, info.image_height)) Fail(job);
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    // Checked again on the output, which libjpeg's colour conversion decides.
    if (components != 1 && components != 3) Fail(job);
    job->width = info.output_width;
    job->height = info.output_height;
    // Owned by the job until Decode hands it on; a later jump frees it in RunJpeg.
    job->pixels = CDecodedImage::NewPixels(job->width, job->height);
    if (!job->pixels) Fail(job);
    // Taken from libjpeg's image pool, which destroying the decompressor frees, so a jump leaks
    // nothing.
    JSAMPARRAY row = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            job->width * static_cast<JDIMENSION>(components), 1);
    while (info.output_scanline < info.output_height) {
        // Computed before the read, since jpeg_read_scanlines advances output_scanline.
        std::uint8_t* out = job->pixels + static_cast<std::size_t>(info.output_scanline) * job->width * 4;
        if (jpeg_read_scanlines(&info, row, 1) != 1) Fail(job);
        const JSAMPLE* in = row[0];
        for (JDIMENSION x = 0; x < job->width; ++x, in += components, out += 4) {
            out[0] = in[0];
            // A gray sample feeds all three colour bytes.
            out[1] = in[components == 3 ? 1 : 0];
            out[2] = in[components == 3 ? 2 : 0];
            out[3] = job->alpha;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

bool RunJpeg(JpegJob* job) {
    // setjmp returns nonzero only after ErrorExit or Fail jumps here.
    if (setjmp(job->errors.jump)) {
        jpeg_destroy_decompress(&job->info);
        delete[] job->pixels;
        job->pixels = nullptr;
        return false;
    }
    DecodeBody(job);
    return true;
}

}  // namespace

bool CJpegDecoder::Decode(CFile& file, std::uint8_t alpha, CDecodedImage& out) {
    // make_unique value-initialises the job, so pixels starts null and the cleanup's delete is
    // harmless if the jump comes before allocation.
    auto job = std::make_unique<JpegJob>();
    job->info.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = ErrorExit;
    job->errors.manager.output_message = OutputMessage;
    job->info.client_data = job.get();
    job->source.manager.init_source = InitSource;
    job->source.manager.fill_input_buffer = FillInputBuffer;
    job->source.manager.skip_input_data = SkipInputData;
    // libjpeg's standard restart-marker recovery.
    job->source.manager.resync_to_restart = jpeg_resync_to_restart;
    job->source.manager.term_source = TermSource;
    job->source.file = &file;
    job->alpha = alpha;
    if (!RunJpeg(job.get())) return false;
    out.width = static_cast<std::int32_t>(job->width);
    out.height = static_cast<std::int32_t>(job->height);
    out.pixels.reset(job->pixels);
    return true;
}

}  // namespace CBitmapIO
