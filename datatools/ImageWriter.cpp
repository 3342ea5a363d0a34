/*
 * Turns pixel data into complete image files held in strings. JPEG, PNG and JPEG 2000 go through
 * libjpeg, libpng and OpenJPEG, each writing to memory through a destination or callbacks. TGA,
 * Photoshop and DDS are assembled field by field with ByteString, whose chained calls append
 * little- or big-endian values. PackBits compresses the Photoshop rows. Each function takes its
 * whole input at once and returns the finished bytes, keeping no state between calls.
 */
#include "datatools/ImageWriter.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <openjpeg.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace DataTools {

// Only the low 8 bits are kept, so the wider writers shift and call this repeatedly: U16(0x1234)
// appends 0x34 then 0x12, and U16BE appends 0x12 then 0x34.
ByteString& ByteString::U8(std::uint32_t v) {
    m_bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
}

ByteString& ByteString::Raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
}

ByteString& ByteString::Raw(const std::vector<std::uint8_t>& bytes) {
    m_bytes.append(bytes.begin(), bytes.end());
    return *this;
}

// `samples` must hold width × height × components bytes, row by row, because each scanline is read
// straight from it at that stride.
std::string EncodeJpeg(int width, int height, int components, const std::vector<std::uint8_t>& samples, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the output buffer itself and updates `buffer` and `size` as the output
    // grows. The bytes are copied out once compression has finished.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    // Any component count other than 1 or 3 is treated as CMYK.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // jpeg_set_defaults derives its colour settings from in_color_space, so it must follow that
    // assignment. The quality and sampling changes must come after it, or the defaults would
    // overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour, so that test pixels stay near their values; JFIF even for CMYK.
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    info.write_JFIF_header = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // A scanline starts at next_scanline × width × components, so row 2 of a 4-pixel RGB image
        // begins at byte 24. libjpeg takes non-const row pointers, hence the cast.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The compressed data is copied into the string before the library's buffer is released.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

namespace {

// This is the write callback: the io pointer is the string passed to png_set_write_fn, so every
// piece of output libpng emits is appended to `bytes`.
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Nothing is buffered outside the string, so a flush has nothing to do.
void FlushPng(png_structp) {}

}  // namespace

// layout.rows must hold `height` rows of png_get_rowbytes each, a size derived from width, bit
// depth and colour type. For example, 8-bit RGB at width 3 takes 9 bytes per row, and 16-bit gray
// at width 5 takes 10.
std::string EncodePng(const PngLayout& layout) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendPng, FlushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.bitDepth, layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette entries come from consecutive triples, and one or two trailing bytes are ignored, so
    // 7 bytes give 2 entries.
    for (std::size_t i = 0; i + 2 < layout.palette.size(); i += 3)
        palette.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.transparency.empty()) {
        png_color_16 gray{};
        png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()), &gray);
    }
    // The signature and the header chunks must be written before the image rows.
    png_write_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y) rows.push_back(const_cast<png_bytep>(layout.rows.data() + y * rowBytes));
    // Each row pointer sits rowBytes further into layout.rows. png_write_image writes all rows,
    // making the Adam7 passes itself when interlacing is set.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

namespace {

// In-memory target for OpenJPEG. `position` is the cursor, which seeks may move backwards to patch
// earlier bytes, so `bytes` only ever grows to the furthest point reached.
struct GrowingStream {
    std::string bytes;
    std::size_t position = 0;
};

OPJ_SIZE_T WriteJp2(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* stream = static_cast<GrowingStream*>(user);
    // Growing the string first lets a write past the end extend it, while a write after a
    // backwards seek overwrites bytes in place.
    if (stream->bytes.size() < stream->position + count) stream->bytes.resize(stream->position + count);
    std::memcpy(stream->bytes.data() + stream->position, buffer, count);
    stream->position += count;
    return count;
}

// Moving the cursor past the end zero-fills the gap, so later writes land at the right offset.
OPJ_OFF_T SkipJp2(OPJ_OFF_T count, void* user) {
    auto* stream = static_cast<GrowingStream*>(user);
    stream->position += static_cast<std::size_t>(count);
    if (stream->bytes.size() < stream->position) stream->bytes.resize(stream->position);
    return count;
}

OPJ_BOOL SeekJp2(OPJ_OFF_T position, void* user) {
    auto* stream = static_cast<GrowingStream*>(user);
    stream->position = static_cast<std::size_t>(position);
    if (stream->bytes.size() < stream->position) stream->bytes.resize(stream->position);
    return OPJ_TRUE;
}

}  // namespace

// Each component's size is rounded up: width 5 with dx 2 gives (5 + 1) / 2 = 3 columns. Its
// `samples` must hold that many columns times the rounded-up rows, and they are copied into the
// image buffer.
std::string EncodeJp2(int width, int height, const std::vector<Jp2Component>& components) {
    std::vector<opj_image_cmptparm_t> parameters(components.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
        opj_image_cmptparm_t& p = parameters[i];
        std::memset(&p, 0, sizeof p);
        p.dx = static_cast<OPJ_UINT32>(components[i].dx);
        p.dy = static_cast<OPJ_UINT32>(components[i].dy);
        p.w = static_cast<OPJ_UINT32>((width + components[i].dx - 1) / components[i].dx);
        p.h = static_cast<OPJ_UINT32>((height + components[i].dy - 1) / components[i].dy);
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components.size()), parameters.data(),
                                          components.size() == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    // The image area spans the whole picture, so subsampled components map onto it through their
    // dx and dy.
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32>(width);
    image->y1 = static_cast<OPJ_UINT32>(height);
    for (std::size_t i = 0; i < components.size(); ++i)
        std::copy(components[i].samples.begin(), components[i].samples.end(), image->comps[i].data);

    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    // A single layer with rate 0 asks OpenJPEG for lossless coding. One resolution means no
    // decomposition levels, and tcp_mct 0 codes each component without a colour transform.
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    settings.numresolution = 1;
    settings.tcp_mct = 0;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    GrowingStream out;
    // OPJ_FALSE makes this an output stream; the callbacks below route its writes, skips and seeks
    // into `out`.
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, WriteJp2);
    opj_stream_set_skip_function(stream, SkipJp2);
    opj_stream_set_seek_function(stream, SeekJp2);
    // The && chain stops at the first failing step. Stream, codec and image are destroyed in every
    // case before the error is thrown.
    const bool ok = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) throw std::runtime_error("JPEG 2000 encoding failed");
    return out.bytes;
}

// Writes the 18-byte header with the colour map's first index and the x and y origins set to zero.
// The id, map and pixels follow exactly as given, so their sizes must agree with the header
// fields.
std::string WriteTga(const TgaLayout& layout) {
    ByteString b;
    b.U8(static_cast<std::uint32_t>(layout.id.size())).U8(layout.mapType).U8(layout.type);
    b.U16(0).U16(layout.mapLength).U8(layout.mapEntryBits);
    b.U16(0).U16(0).U16(layout.width).U16(layout.height).U8(layout.depth).U8(layout.descriptor);
    return b.Raw(layout.id).Raw(layout.map).Raw(layout.pixels).Str();
}

// Greedy encoder. A run of 3 to 128 equal bytes becomes the header byte 257 − run followed by the
// byte, so a run of 5 gives 252. Anything else becomes a literal of up to 128 bytes with the
// header literal − 1.
std::string PackBits(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = 1;
        while (i + run < bytes.size() && run < 128 && bytes[i + run] == bytes[i]) ++run;
        // Pairs are not worth a repeat packet, so they stay inside literals.
        if (run >= 3) {
            out += static_cast<char>(257 - run);
            out += bytes[i];
            i += run;
            continue;
        }
        // A literal up to the next run of three.
        std::size_t literal = 0;
        while (i + literal < bytes.size() && literal < 128) {
            // A literal stops where three equal bytes begin, so that run is packed next. "ABCCC"
            // gives the header 1 with "AB", then 254 with 'C'.
            if (i + literal + 2 < bytes.size() && bytes[i + literal] == bytes[i + literal + 1] &&
                bytes[i + literal] == bytes[i + literal + 2])
                break;
            ++literal;
        }
        // `literal` is at least 1 here: run < 3 means the bytes at i, i+1 and i+2 are not all
        // equal, so the first check never breaks.
        out += static_cast<char>(literal - 1);
        out.append(bytes, i, literal);
        i += literal;
    }
    return out;
}

// The header is the signature, version 1 and six zero bytes, followed by big-endian fields and the
// length-prefixed colour data, with empty resource and layer sections.
std::string WritePsd(const PsdLayout& layout) {
    ByteString b;
    b.Raw(std::string("8BPS")).U16BE(1).Raw(std::string(6, '\0'));
    b.U16BE(layout.channels).U32BE(layout.height).U32BE(layout.width).U16BE(layout.depth).U16BE(layout.mode);
    b.U32BE(static_cast<std::uint32_t>(layout.colourData.size())).Raw(layout.colourData);
    b.U32BE(0).U32BE(0);  // no image resources, no layers
    b.U16BE(layout.compression);
    // Any compression other than 1 writes the planes raw, one after another.
    if (layout.compression != 1) {
        for (const std::string& plane : layout.planes) b.Raw(plane);
        return b.Str();
    }
    // With `packed` supplied, the row byte-count table is channels × height zeros and the packed
    // bytes follow unchanged.
    if (!layout.packed.empty()) {
        for (int i = 0; i < layout.channels * layout.height; ++i) b.U16BE(0);
        return b.Raw(layout.packed).Str();
    }
    // Width 3 at depth 16 gives 6 bytes per row.
    const std::size_t rowBytes = static_cast<std::size_t>(layout.width * layout.depth / 8);
    std::vector<std::string> rows;
    for (const std::string& plane : layout.planes)
        for (int y = 0; y < layout.height; ++y) rows.push_back(PackBits(plane.substr(y * rowBytes, rowBytes)));
    // All byte counts come first, in the same channel-major order as the rows that follow.
    for (const std::string& row : rows) b.U16BE(static_cast<std::uint32_t>(row.size()));
    for (const std::string& row : rows) b.Raw(row);
    return b.Str();
}

// After the magic, the header size field is 124 and the mipmap count is written as 0.
std::string WriteDds(const DdsFileLayout& layout) {
    ByteString b;
    b.Raw(std::string("DDS ")).U32(124).U32(layout.flags).U32(layout.height).U32(layout.width);
    b.U32(layout.pitchOrLinearSize).U32(layout.depth).U32(0);
    // Eleven reserved u32 fields.
    b.Raw(std::string(44, '\0'));
    std::string fourCC = layout.fourCC;
    // The FourCC is padded with zeros or cut to exactly four bytes.
    fourCC.resize(4, '\0');
    b.U32(32).U32(layout.formatFlags).Raw(fourCC).U32(layout.bitCount);
    for (std::uint32_t mask : layout.masks) b.U32(mask);
    // caps and caps2 are followed by three zero u32s, closing the 124-byte header before the data.
    b.U32(layout.caps).U32(layout.caps2).U32(0).U32(0).U32(0);
    return b.Raw(layout.data).Str();
}

}  // namespace DataTools
