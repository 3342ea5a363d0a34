/*
 * Gives each Texture2D a Direct3D 8 managed-pool texture. The constructors make it at once unless
 * the texture is deferred. CreateDeviceTexture loads the pictures through TextureImage, creates
 * one device level per picture, uploads them and then drops the pictures. ReleaseDeviceTexture
 * unbinds and frees the device texture, so it can be made again later. Upload copies DXT blocks as
 * stored once their size is checked, and converts 8-, 24- and 32-bit pictures to four bytes a
 * texel, merging a separate alpha picture into the base level; memorySize sums what each upload
 * writes.
 */
#include "engine/render/texture/Texture2D_D3D8.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/device/RenderSystem_D3D8.h"
#include "engine/render/texture/TextureImage.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DTexture8.h"

namespace Halvorn {

namespace {

constexpr const char* kCheckName = "Texture2D_D3D8::Texture2D_D3D8";

// True for the five DXT codes 7 to 11, which run consecutively in the enum.
bool IsCompressed(std::uint32_t format) {
    return format >= TextureImage::FormatDXT1 && format <= TextureImage::FormatDXT5;
}

D3DFORMAT DeviceFormat(const TextureImage& image) {
    static const D3DFORMAT compressed[] = {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5};
    // Because the codes are consecutive, FormatDXT3 (9) minus FormatDXT1 (7) picks index 2,
    // D3DFMT_DXT3. Every uncompressed texture is 32 bits on the device; a 24-bit one only leaves
    // the alpha byte unused.
    if (IsCompressed(image.format)) return compressed[image.format - TextureImage::FormatDXT1];
    return image.bitsPerPixel == 24 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
}

// One row of texels as the device keeps them: blue, green, red, alpha.
void WriteRow(std::uint8_t* target, const std::uint8_t* source, std::uint32_t width, std::uint32_t bytesPerPixel,
              std::uint32_t imageFormat, const std::uint8_t* alpha, std::uint32_t alphaBytes) {
    for (std::uint32_t x = 0; x < width; ++x, target += 4, source += bytesPerPixel) {
        // A one-byte source is grey and goes into blue, green and red alike. Other sources are
        // read as red, green, blue and swapped into blue, green, red.
        if (bytesPerPixel == 1) {
            target[0] = target[1] = target[2] = source[0];
        } else if (bytesPerPixel == 4 && imageFormat == Image::FormatBGRA && !alpha) {
            std::memcpy(target, source, 4);
            continue;
        } else {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
        if (alpha) {
            // A 4-byte alpha picture gives its fourth byte and any other gives its first. For
            // example, with alphaBytes 4, texel x = 2 reads byte 11.
            target[3] = alpha[x * alphaBytes + (alphaBytes == 4 ? 3 : 0)];
        } else {
            // Without an alpha picture, a 32-bit source keeps its own alpha and every other depth
            // is opaque.
            target[3] = bytesPerPixel == 4 ? source[3] : 255;
        }
    }
}

// The picture is the device level's size and holds its 4 x 4 blocks, at least one a side: 8 bytes a
// block for DXT1, 16 for the others.
bool HoldsLevelBlocks(const Image& picture, const TextureImage& image, UINT level) {
    // The shift is capped at 31 so a large level number cannot shift by the full width. For
    // example, a 256 x 64 DXT1 texture at level 3 is 32 x 8, which is 8 x 2 blocks or 128 bytes.
    const std::uint32_t levelWidth = std::max(image.width >> std::min(level, 31u), 1u);
    const std::uint32_t levelHeight = std::max(image.height >> std::min(level, 31u), 1u);
    // Partial blocks round up and a side is never less than one block. The 64-bit arithmetic keeps
    // the product from overflowing.
    const auto blocks = [](std::uint32_t side) { return std::max<std::uint64_t>((std::uint64_t{side} + 3) / 4, 1); };
    const std::uint64_t bytes =
        blocks(levelWidth) * blocks(levelHeight) * (image.format == TextureImage::FormatDXT1 ? 8 : 16);
    return picture.data && picture.width == levelWidth && picture.height == levelHeight && picture.size == bytes;
}

}  // namespace

Texture2D_D3D8::Texture2D_D3D8(const char* textureName, bool mipmaps, bool skipSizeRead, bool isDeferred,
                               std::int32_t limit, bool showMipmaps)
    : Texture2D(textureName, mipmaps, skipSizeRead, isDeferred, limit, showMipmaps) {
    // A deferred texture waits for its first binding. CreateDeviceTexture also does nothing while
    // the device is not ready.
    if (!deferred) CreateDeviceTexture();
}

Texture2D_D3D8::Texture2D_D3D8(const char* textureName, Image* color, Image* alpha, bool mipmaps, bool isDeferred,
                               std::int32_t limit, bool showMipmaps)
    : Texture2D(textureName, color, alpha, mipmaps, isDeferred, limit, showMipmaps) {
    if (!deferred) CreateDeviceTexture();
}

Texture2D_D3D8::~Texture2D_D3D8() {
    // Off the stages first, so that the device lets go of its reference before ours goes.
    LeaveStages();
    deviceTexture.reset();
    memorySize = 0;
}

void Texture2D_D3D8::CreateDeviceTexture() {
    RenderSystem_D3D8* renderSystem = RenderSystem_D3D8::Get();
    // Returns without change when a device texture already exists or the device is not ready, so
    // repeated calls make at most one device texture.
    if (deviceTexture || !renderSystem || !renderSystem->deviceReady) return;
    memorySize = 0;
    // Loading may pad, resize or replace the pictures, so the size is taken afterwards rather than
    // from the header.
    image->LoadImages();
    width = image->width;
    height = image->height;
    // As many device levels as there are pictures: a DDS file may hold fewer levels than the full
    // chain, and a level left unfilled would leave the texture incomplete.
    const auto pictures = static_cast<UINT>(image->levels.size() + (image->colorImage ? 1 : 0));
    IDirect3DTexture8* created = nullptr;
    // At least one level is asked for even with no pictures. A failed creation is logged by
    // CheckResult and leaves deviceTexture empty, so Upload then returns at once.
    const HRESULT result = renderSystem->device->CreateTexture(width, height, std::max(pictures, 1u), 0,
                                                               DeviceFormat(*image), D3DPOOL_MANAGED, &created);
    if (renderSystem->CheckResult(kCheckName, result)) deviceTexture.reset(created);
    Upload();
    // The pictures go only after the upload. For a texture made from pictures, ReleaseImages keeps
    // them and drops only the mip levels.
    image->ReleaseImages();
}

void Texture2D_D3D8::ReleaseDeviceTexture() {
    // Unbinds first, as the destructor does, so no stage still holds the device texture that is
    // freed next.
    LeaveStages();
    deviceTexture.reset();
    memorySize = 0;
}

void Texture2D_D3D8::Upload() {
    if (!deviceTexture) return;
    RenderSystem_D3D8* renderSystem = RenderSystem_D3D8::Get();
    // The size is counted afresh on each upload, so uploading again does not add to it.
    memorySize = 0;
    // Level 0 is the base picture when there is one, then the levels in order, matching the count
    // CreateDeviceTexture used.
    std::vector<const Image*> pictures;
    if (image->colorImage) pictures.push_back(image->colorImage.get());
    for (const auto& level : image->levels) pictures.push_back(level.get());
    const bool compressed = IsCompressed(image->format);
    for (UINT level = 0; level < pictures.size(); ++level) {
        const Image& picture = *pictures[level];
        // The lock hands out exactly the level's blocks; anything else would be copied past them.
        if (compressed && !HoldsLevelBlocks(picture, *image, level)) {
            LogError(L"Texture2D_D3D8: level " + std::to_wstring(level) + L" of '" + ToWide(name) +
                     L"' does not hold the blocks of its size");
            continue;
        }
        // The whole level is locked. For compressed levels the picture was just checked to be the
        // level's size.
        const RECT whole{0, 0, static_cast<LONG>(picture.width), static_cast<LONG>(picture.height)};
        D3DLOCKED_RECT locked{};
        // A level that cannot be locked keeps what it had; the failure is logged.
        if (!renderSystem->CheckResult(kCheckName, deviceTexture->LockRect(level, &locked, &whole, 0))) continue;
        if (compressed) {
            std::memcpy(locked.pBits, picture.data, picture.size);
            memorySize += picture.size;
        } else {
            // The separate alpha picture is merged only into the base level, since the levels
            // HalveImage makes already carry alpha in their 32 bits.
            const Image* alpha = level == 0 && image->colorImage ? image->alphaImage.get() : nullptr;
            const std::uint32_t n = picture.BytesPerPixel();
            auto* target = static_cast<std::uint8_t*>(locked.pBits);
            // Other depths leave the level's texels as the lock gave them, though memorySize still
            // counts them.
            if (n == 1 || n == 3 || n == 4) {
                for (std::uint32_t y = 0; y < picture.height; ++y) {
                    const std::uint8_t* alphaRow =
                        alpha ? &alpha->data[static_cast<std::size_t>(y) * alpha->width * alpha->BytesPerPixel()]
                              : nullptr;
                    // Rows are written at the lock's pitch, which may exceed width times 4, and
                    // read at the picture's own row length.
                    WriteRow(target + static_cast<std::size_t>(y) * locked.Pitch,
                             &picture.data[static_cast<std::size_t>(y) * picture.RowBytes()], picture.width, n,
                             picture.format, alphaRow, alpha ? alpha->BytesPerPixel() : 0);
                }
            }
            // Four bytes a texel, matching the 32-bit device formats chosen by DeviceFormat.
            memorySize += picture.width * picture.height * 4;
        }
        // Each locked level is unlocked, and a failed unlock is only logged.
        renderSystem->CheckResult(kCheckName, deviceTexture->UnlockRect(level));
    }
}

}  // namespace Halvorn
