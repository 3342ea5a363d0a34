// The library's image decoder: recognises JPEG, PNG, JPEG 2000, TGA, Photoshop and DDS pictures
// by their first bytes and holds the result as 32-bit pixels, rows from top to bottom, each pixel
// red, green, blue, alpha.
#pragma once

#include <cstdint>
#include <memory>

namespace CBitmapIO {

class CFile;

class CImage {
public:
    // Decodes the picture at the stream's position and replaces the one held. alpha (0 to 255) is
    // the alpha of formats without one. In alpha-only mode a JPEG or PNG picture gives only the
    // alpha of the held one, which keeps its colours (it starts cleared when the sizes differ):
    // JPEG gives the selected channel (0 to 2; a gray picture's value in every one), PNG its first.
    // False on any failure, with no pixels held afterwards.
    bool Load(CFile* file, std::int32_t alpha, std::int32_t alphaOnly, std::int32_t channel);

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const std::uint8_t* GetPixels() const { return m_pixels.get(); }
    // Hands the pixel array to the caller; the image is empty afterwards.
    std::unique_ptr<std::uint8_t[]> ReleasePixels();
    void Clear();

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::unique_ptr<std::uint8_t[]> m_pixels;
};

}  // namespace CBitmapIO
