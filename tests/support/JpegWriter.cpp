/*
 * Encodes raw pixel rows into a JPEG held in memory with libjpeg, for tests that need a real file
 * of a chosen colour layout. EncodeJpeg checks the pixel count and then drives Encode. Errors
 * inside libjpeg jump back to Encode's setjmp instead of ending the process. EncodeJpeg copies the
 * output buffer that jpeg_mem_dest allocates and then frees it, on success and on failure alike.
 */
#include "tests/support/JpegWriter.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace TestSupport {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Reaches the jump buffer through info->err; the cast holds only because pub is the first member
// of ErrorManager.
[[noreturn]] void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

struct Compressor {
    jpeg_compress_struct info;
    ErrorManager error;
    unsigned char* buffer;
    unsigned long size;
};

// No objects with destructors past the setjmp; the output stays in `c.buffer`.
bool Encode(Compressor& c, std::uint32_t width, std::uint32_t height, JpegColours colours, const std::uint8_t* pixels) {
    c.info.err = jpeg_std_error(&c.error.pub);
    c.error.pub.error_exit = ErrorExit;
    // A longjmp from any later libjpeg call lands here with 1; the compress object is destroyed
    // and false returned.
    if (setjmp(c.error.jump)) {
        jpeg_destroy_compress(&c.info);
        return false;
    }
    jpeg_create_compress(&c.info);
    jpeg_mem_dest(&c.info, &c.buffer, &c.size);
    const int components = colours == JpegColours::Grey ? 1 : colours == JpegColours::Rgb ? 3 : 4;
    c.info.image_width = width;
    c.info.image_height = height;
    c.info.input_components = components;
    c.info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c.info);
    // Ycck takes CMYK input and has libjpeg store it as YCCK.
    if (colours == JpegColours::Ycck) jpeg_set_colorspace(&c.info, JCS_YCCK);
    // Every component at full resolution, so that flat areas keep their edges.
    for (int i = 0; i < c.info.num_components; ++i)
        c.info.comp_info[i].h_samp_factor = c.info.comp_info[i].v_samp_factor = 1;
    // jpeg_set_defaults turns this marker on; clearing it leaves the Adobe marker out of the CMYK
    // file.
    if (colours == JpegColours::CmykWithoutAdobeMarker) c.info.write_Adobe_marker = FALSE;
    // TRUE keeps the quantization values within baseline limits even at quality 100.
    jpeg_set_quality(&c.info, 100, TRUE);
    jpeg_start_compress(&c.info, TRUE);
    const std::size_t rowBytes = std::size_t{width} * static_cast<std::size_t>(components);
    for (std::uint32_t y = 0; y < height; ++y) {
        // The cast only satisfies libjpeg's non-const row type; the rows are read, not written.
        JSAMPROW row = const_cast<JSAMPLE*>(pixels + rowBytes * y);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    jpeg_destroy_compress(&c.info);
    return true;
}

}  // namespace

std::string EncodeJpeg(std::uint32_t width, std::uint32_t height, JpegColours colours,
                       const std::vector<std::uint8_t>& pixels) {
    const std::size_t components = colours == JpegColours::Grey ? 1 : colours == JpegColours::Rgb ? 3 : 4;
    // The size must match exactly; for example, a 2×2 Rgb picture needs 12 bytes and a 2×2 Cmyk
    // picture 16.
    if (pixels.size() != std::size_t{width} * height * components)
        throw std::runtime_error("EncodeJpeg: pixel count does not match the size");
    // Value-initialised, so buffer is null before jpeg_mem_dest sets it; freeing a null pointer
    // does nothing.
    Compressor c{};
    const bool encoded = Encode(c, width, height, colours, pixels.data());
    std::string file = encoded ? std::string(reinterpret_cast<const char*>(c.buffer), c.size) : std::string();
    std::free(c.buffer);
    if (!encoded) throw std::runtime_error("EncodeJpeg: libjpeg refused the picture");
    return file;
}

}  // namespace TestSupport
