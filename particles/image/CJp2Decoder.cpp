/*
 * Decodes JP2 by reading the rest of the stream into memory and serving it to OpenJPEG through
 * three callbacks over a shared MemoryStream. The header is read and checked for sizes, component
 * subsampling and precision before opj_decode runs. Afterwards each output pixel samples its
 * components at their own resolution into 8-bit RGBA. The codec, stream and image are owned by
 * unique_ptrs, so every early return frees them.
 */
#include "particles/image/CJp2Decoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "particles/image/CDecodedImage.h"
#include "particles/image/CImageReader.h"

namespace CBitmapIO {

namespace {

// Shared by the read, skip and seek callbacks, each of which keeps position within 0 to size.
struct MemoryStream {
    const std::uint8_t* data;
    OPJ_UINT64 size;
    OPJ_UINT64 position;
};

OPJ_SIZE_T ReadStream(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    const OPJ_UINT64 left = stream->size - stream->position;
    // OpenJPEG reads a return of (OPJ_SIZE_T)-1 as end of stream.
    if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
    // Example: a request of 4096 with 100 bytes left copies 100.
    const OPJ_SIZE_T n = static_cast<OPJ_SIZE_T>(std::min<OPJ_UINT64>(count, left));
    std::memcpy(buffer, stream->data + stream->position, n);
    stream->position += n;
    return n;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    if (count < 0) return -1;
    // Clamps at the end and returns the distance actually moved; a negative count fails.
    const OPJ_UINT64 n = std::min<OPJ_UINT64>(static_cast<OPJ_UINT64>(count), stream->size - stream->position);
    stream->position += n;
    return static_cast<OPJ_OFF_T>(n);
}

OPJ_BOOL SeekStream(OPJ_OFF_T position, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    // Seeking exactly to size is allowed and leaves nothing to read.
    if (position < 0 || static_cast<OPJ_UINT64>(position) > stream->size) return OPJ_FALSE;
    stream->position = static_cast<OPJ_UINT64>(position);
    return OPJ_TRUE;
}

// Discards OpenJPEG's messages; failures are still reported through return values.
void Silent(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

bool ComponentUsable(const opj_image_comp_t& component) {
    // dx and dy are later used as divisors when sampling, so zero must be rejected.
    return component.dx > 0 && component.dy > 0 && component.prec <= 16;
}

}  // namespace

bool CJp2Decoder::Decode(CImageReader& input, std::uint8_t alpha, CDecodedImage& out) {
    std::vector<std::uint8_t> bytes;
    if (!input.ReadRest(bytes) || bytes.empty()) return false;
    // memory is declared before stream, so it outlives the stream that points at it.
    MemoryStream memory{bytes.data(), bytes.size(), 0};

    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(OPJ_CODEC_JP2));
    if (!stream || !codec) return false;
    opj_stream_set_user_data(stream.get(), &memory, nullptr);
    opj_stream_set_user_data_length(stream.get(), memory.size);
    opj_stream_set_read_function(stream.get(), ReadStream);
    opj_stream_set_skip_function(stream.get(), SkipStream);
    opj_stream_set_seek_function(stream.get(), SeekStream);
    opj_set_info_handler(codec.get(), Silent, nullptr);
    opj_set_warning_handler(codec.get(), Silent, nullptr);
    opj_set_error_handler(codec.get(), Silent, nullptr);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return false;
    opj_image_t* header = nullptr;
    const bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
    // From here the header image is freed on every return, including when opj_read_header failed
    // after allocating it.
    std::unique_ptr<opj_image_t, ImageDeleter> image(header);
    if (!headerRead || !image || image->numcomps == 0 || !image->comps) return false;
    if (image->x1 <= image->x0 || image->y1 <= image->y0) return false;
    // Computed in 64 bits after x1 > x0 and y1 > y0 are confirmed, so both sides are positive.
    const std::int64_t width = std::int64_t{image->x1} - image->x0;
    const std::int64_t height = std::int64_t{image->y1} - image->y0;
    if (!CDecodedImage::SidesFit(width, height)) return false;
    // Rejecting unusable components before opj_decode means no decoding work is done for them.
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
        if (!ComponentUsable(image->comps[i])) return false;
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return false;

    const OPJ_UINT32 used = image->numcomps == 3 ? 3 : 1;
    for (OPJ_UINT32 i = 0; i < used; ++i) {
        const opj_image_comp_t& component = image->comps[i];
        // Decoding fills component data, so the data pointer and sizes are checked again here,
        // only for the components actually read.
        if (!component.data || component.w == 0 || component.h == 0 || !ComponentUsable(component)) return false;
    }
    if (!out.Allocate(width, height)) return false;
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = out.Pixel(x, y);
            for (OPJ_UINT32 i = 0; i < used; ++i) {
                // A subsampled component is smaller than the picture: read it at its own size.
                const opj_image_comp_t& component = image->comps[i];
                // Example: dx 2, w 50, x 99 gives 49; the min keeps an odd-sized edge inside the
                // component.
                const std::int64_t cx = std::min<std::int64_t>(x / component.dx, component.w - 1);
                const std::int64_t cy = std::min<std::int64_t>(y / component.dy, component.h - 1);
                pixel[i] = static_cast<std::uint8_t>(component.data[cy * component.w + cx]);
            }
            // Example: a four-component picture uses only component 0, written to red, green and
            // blue.
            if (used == 1) pixel[1] = pixel[2] = pixel[0];
            pixel[3] = alpha;
        }
    }
    return true;
}

}  // namespace CBitmapIO
