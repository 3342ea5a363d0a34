/*
 * Gathers the pixels of one texture for upload. A texture made from a name gets its file names,
 * and its size when known, from the texture registry; ReadSize fills the size from a header
 * without keeping pixels. LoadImages takes a DDS file, a registered reader's file, or a plain
 * picture with an optional alpha picture. Plain pictures are padded to powers of two, fitted to
 * the device limits and given a generated mip chain, while DDS and reader files keep their own
 * levels. ReleaseImages then drops what was loaded, and readers live in a function-local map keyed
 * by extension.
 */
#include "engine/render/texture/TextureImage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/base/Error.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/texture/FileDDS.h"
#include "engine/render/texture/TextureInfoBox.h"

namespace Halvorn {

namespace {

// This is the cap for NextPowerOfTwo. Without it, a size above 2^31 would shift p to 0 and the
// loop would never end.
constexpr std::uint32_t kLargestPowerOfTwo = 32768;

void Warn(const std::string& text) {
    if (MessageManager* log = MessageManager::Instance()) log->Warning(ToWide(text));
}

void LogPlain(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Instance()) log->AddMessage(text, MessageManager::KindMessage);
}

// The text after the last '.'; empty for a name without one.
std::string_view Extension(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    // For "stone.tga" this gives "tga"; a name ending in '.' gives an empty extension.
    return dot == std::string::npos ? std::string_view() : std::string_view(file).substr(dot + 1);
}

bool IsDdsFile(const std::string& file) { return Extension(file) == "dds"; }

// The map is built on first use, so a registration from another file's static initialisation does
// not depend on initialisation order. std::less<> allows heterogeneous lookup.
std::map<std::string, TextureFileReader, std::less<>>& Readers() {
    static std::map<std::string, TextureFileReader, std::less<>> readers;
    return readers;
}

// Half the size, each pixel the rounded mean of a 2 x 2 block; a one-pixel side repeats its only
// row or column. With an alpha picture the level has 32 bits and takes its alpha from there.
std::unique_ptr<Image> HalveImage(const Image& source, const Image* alpha) {
    // For odd sides the last row or column is dropped: a 5 x 3 source gives 2 x 1, and a 1 x 1
    // source stays 1 x 1.
    const std::uint32_t w = std::max(source.width / 2, 1u);
    const std::uint32_t h = std::max(source.height / 2, 1u);
    auto level = std::make_unique<Image>();
    level->Create(w, h, alpha ? 32 : source.bitsPerPixel, true);
    const std::uint32_t n = source.BytesPerPixel();
    const std::uint32_t out = level->BytesPerPixel();
    const auto mean = [](const Image& image, std::uint32_t x, std::uint32_t y, std::uint32_t byte) {
        // A one-pixel side reads the same column or row twice, so a 1 x 4 picture averages
        // vertical pairs only.
        const std::uint32_t x1 = image.width > 1 ? x + 1 : x;
        const std::uint32_t y1 = image.height > 1 ? y + 1 : y;
        const std::uint32_t k = image.BytesPerPixel();
        const auto at = [&](std::uint32_t px, std::uint32_t py) {
            return static_cast<std::uint32_t>(image.data[(static_cast<std::size_t>(py) * image.width + px) * k + byte]);
        };
        // Adding 2 rounds half up: 10, 10, 11 and 11 give (42 + 2) / 4 = 11.
        return static_cast<std::uint8_t>((at(x, y) + at(x1, y) + at(x, y1) + at(x1, y1) + 2) / 4);
    };
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* p = &level->data[(static_cast<std::size_t>(y) * w + x) * out];
            const std::uint32_t sx = 2 * x;
            const std::uint32_t sy = 2 * y;
            if (!alpha) {
                for (std::uint32_t b = 0; b < n; ++b) p[b] = mean(source, sx, sy, b);
                continue;
            }
            // Colour comes from bytes 0 to 2, or from byte 0 for all three when the source has
            // fewer than three bytes. Alpha comes from the alpha picture's fourth byte, or its
            // first when it has fewer.
            for (std::uint32_t b = 0; b < 3; ++b) p[b] = mean(source, sx, sy, n >= 3 ? b : 0);
            p[3] = mean(*alpha, sx, sy, alpha->BytesPerPixel() == 4 ? 3 : 0);
        }
    }
    return level;
}

// The picture padded with transparent black to the next powers of two; the picture is not
// stretched.
void PadToPowerOfTwo(std::unique_ptr<Image>& image, std::uint32_t width, std::uint32_t height) {
    auto padded = std::make_unique<Image>();
    // The padded picture keeps the same depth. Fill clears the whole canvas before the picture
    // goes to the top-left corner, so the new right and bottom strips stay transparent black.
    padded->Create(width, height, image->bitsPerPixel, true);
    padded->Fill(Color{0.0f, 0.0f, 0.0f, 0.0f});
    padded->CopyFrom(0, 0, *image);
    image = std::move(padded);
}

}  // namespace

std::uint32_t NextPowerOfTwo(std::uint32_t n) {
    // For example, 300 gives 512, 512 stays 512, and 40000 gives 32768.
    if (n > kLargestPowerOfTwo) return kLargestPowerOfTwo;
    std::uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// So 0 is not a power of two (NextPowerOfTwo(0) is 1), and every size above 32768 also fails.
bool IsPowerOfTwo(std::uint32_t n) { return n == NextPowerOfTwo(n); }

void RegisterTextureFileReader(const std::string& extension, const TextureFileReader& reader) {
    // Registering again for the same extension replaces the earlier reader.
    if (reader.describe && reader.load)
        Readers()[extension] = reader;
    else
        Readers().erase(extension);
}

const TextureFileReader* FindTextureFileReader(const std::string& extension) {
    const auto& readers = Readers();
    const auto found = readers.find(extension);
    // The pointer refers to the stored reader, which a later registration for that extension
    // overwrites and a removal destroys.
    return found == readers.end() ? nullptr : &found->second;
}

TextureImage::TextureImage(const char* textureName, bool mipmaps, bool showMipmaps)
    : settings(Config::Instance()->GetEngineVariables()), name(textureName ? textureName : ""), fromFile(true) {
    SetMipmapFlags(mipmaps, showMipmaps);
    const TextureInfoBox* registry = TextureInfoBox::Instance();
    if (!registry) return;
    // FindTexture fills colorFile and alphaFile even for a name the registry lacks, by probing the
    // disk. Only a registry entry supplies size, depth, format and flag; otherwise they stay 0 for
    // ReadSize to fill.
    if (const TextureInfoBox::Entry* entry = registry->FindTexture(name, &colorFile, &alphaFile)) {
        width = entry->Width();
        height = entry->Height();
        bitsPerPixel = entry->BitsPerPixel();
        format = entry->Format();
        registryFlag = entry->Flag();
    }
}

TextureImage::TextureImage(std::unique_ptr<Image> color, std::unique_ptr<Image> alpha, bool mipmaps, bool showMipmaps)
    : settings(Config::Instance()->GetEngineVariables()),
      fromFile(false),
      colorImage(std::move(color)),
      alphaImage(std::move(alpha)) {
    SetMipmapFlags(mipmaps, showMipmaps);
    const RenderSystem* renderSystem = RenderSystem::Instance();
    // Only the reported size is clamped to the device limits; the pictures keep their size until
    // LoadImages fits them. A render system must exist here.
    width = std::min(colorImage->width, renderSystem->maxTextureWidth);
    height = std::min(colorImage->height, renderSystem->maxTextureHeight);
    TakeDepthFromImages();
}

TextureImage::~TextureImage() = default;

void TextureImage::SetMipmapFlags(bool mipmaps, bool showMipmaps) {
    // The engine switch overrides both flags: with mip-mapping off, no chain is wanted or marked.
    const bool useMipMapping = *settings->useMipMapping;
    wantsMipmaps = mipmaps && useMipMapping;
    marksMipmaps = showMipmaps && useMipMapping;
}

void TextureImage::TakeDepthFromImages() {
    // An alpha picture or a 32-bit colour picture makes the texture 32 bits; every other depth
    // counts as 24.
    bitsPerPixel = alphaImage || colorImage->bitsPerPixel == 32 ? 32 : 24;
    format = bitsPerPixel == 32 ? Format32 : Format24;
}

void TextureImage::ReadSize() {
    // A size already known, for instance from the registry, skips reading the file.
    if (width && height && bitsPerPixel) return;
    if (IsDdsFile(colorFile)) {
        ReadDdsSize();
        return;
    }
    if (const TextureFileReader* reader = FindTextureFileReader(std::string(Extension(colorFile)))) {
        try {
            TextureFileReader::Description description;
            reader->describe(colorFile, description);
            width = description.width;
            height = description.height;
            bitsPerPixel = description.bitsPerPixel;
            format = description.format;
            KeepMipmapsFor(description.levelCount);
        } catch (const FileError& error) {
            LogPlain(error.GetText());
        }
        return;
    }
    Image header;
    // A file that cannot be read is sized as the checkerboard, which LoadImages also falls back
    // to.
    if (!Image::Load(colorFile, header, false)) header.CreateCheckerboard();
    if (!IsPowerOfTwo(header.width) || !IsPowerOfTwo(header.height))
        Warn(std::string("Texture Image: '") + colorFile + "' image size should be power of two");
    const RenderSystem* renderSystem = RenderSystem::Instance();
    width = std::min(header.width, renderSystem->maxTextureWidth);
    height = std::min(header.height, renderSystem->maxTextureHeight);
    // This is the same rule as TakeDepthFromImages, applied to the header instead of a loaded
    // picture.
    bitsPerPixel = alphaImage || header.bitsPerPixel == 32 ? 32 : 24;
    format = bitsPerPixel == 32 ? Format32 : Format24;
}

void TextureImage::ReadDdsSize() {
    try {
        const FileDDS dds(colorFile);
        width = dds.Width();
        height = dds.Height();
        // A DDS size is reported as 32 bits whatever its blocks are, and format takes the file's
        // own code as it stands.
        bitsPerPixel = 32;
        format = dds.formatCode;
        const bool hasLevels = dds.LevelCount() > 1;
        // Unlike KeepMipmapsFor, this sets wantsMipmaps from the file even when the caller asked
        // for none, so a DDS file with levels uses them.
        wantsMipmaps = hasLevels;
        marksMipmaps = marksMipmaps && hasLevels;
    } catch (const FileError& error) {
        LogPlain(error.GetText());
    }
}

bool TextureImage::LoadDds() {
    // colorImage is replaced on every call, so after a failure the texture still ends with a
    // picture, the checkerboard.
    colorImage = std::make_unique<Image>();
    bool loaded = false;
    std::uint32_t levelCount = 1;
    std::uint32_t code = 0;
    try {
        FileDDS dds(colorFile);
        levelCount = dds.LevelCount();
        code = dds.formatCode;
        loaded = dds.ReadLevel(*colorImage, 0);
        // A file that stops after fewer levels than it announces still has its first one; the others
        // are asked for only when the material wants them, and without them it draws from level 0.
        if (loaded && wantsMipmaps && levelCount > 1 && dds.HeldLevelCount() < levelCount) {
            Warn(std::string("Texture Image: '") + colorFile + "' holds fewer mip levels than it announces; only " +
                 "the first is used");
            // Cutting levelCount to 1 skips the loop below and, after loading, turns mip-mapping
            // off for this texture.
            levelCount = 1;
        }
        // Reading stops at the first level that fails, and that failure makes the whole load fail,
        // dropping the levels already read.
        for (std::uint32_t i = 1; loaded && wantsMipmaps && i < levelCount; ++i) {
            levels.push_back(std::make_unique<Image>());
            loaded = dds.ReadLevel(*levels.back(), i);
        }
    } catch (const FileError& error) {
        LogPlain(error.GetText());
        loaded = false;
    }
    if (loaded) {
        width = colorImage->width;
        height = colorImage->height;
        // The depth is 32 only for a 32-bit level 0, while the format keeps the file's code.
        bitsPerPixel = colorImage->bitsPerPixel == 32 ? 32 : 24;
        format = code;
        const bool hasLevels = levelCount > 1;
        wantsMipmaps = hasLevels;
        marksMipmaps = marksMipmaps && hasLevels;
        return true;
    }
    if (fromFile) {
        colorImage.reset();
        alphaImage.reset();
    }
    levels.clear();
    // The false return lets LoadImages go on, but its other loaders skip because colorImage is now
    // set. The checkerboard is then padded, fitted and given levels like any plain picture.
    colorImage = std::make_unique<Image>();
    colorImage->CreateCheckerboard();
    return false;
}

void TextureImage::KeepMipmapsFor(std::uint32_t levelCount) {
    // This only narrows: a single-level file turns the chain off, but several levels never turn it
    // on when the caller did not ask for it.
    wantsMipmaps = wantsMipmaps && levelCount > 1;
    marksMipmaps = marksMipmaps && levelCount > 1;
}

bool TextureImage::LoadWithReader(const TextureFileReader& reader) {
    std::vector<std::unique_ptr<Image>> images;
    try {
        // wantsMipmaps decides whether the reader reads further levels at all.
        images = reader.load(colorFile, wantsMipmaps);
    } catch (const FileError& error) {
        LogPlain(error.GetText());
    }
    if (!images.empty()) {
        colorImage = std::move(images.front());
        levels.clear();
        for (std::size_t i = 1; i < images.size(); ++i) levels.push_back(std::move(images[i]));
        width = colorImage->width;
        height = colorImage->height;
        TakeDepthFromImages();
        // For example, three pictures give level 0 plus two levels and keep the flags, while one
        // picture clears them.
        KeepMipmapsFor(static_cast<std::uint32_t>(images.size()));
        return true;
    }
    if (fromFile) alphaImage.reset();
    levels.clear();
    colorImage = std::make_unique<Image>();
    colorImage->CreateCheckerboard();
    return false;
}

void TextureImage::LoadImages() {
    // The blocks of a DDS file go to the device as stored: no padding, no limit, no generated levels.
    if (!colorImage && IsDdsFile(colorFile) && LoadDds()) return;
    // So do the levels of a program's own texture files.
    if (!colorImage) {
        // After a reader fails, the checkerboard in colorImage makes the plain load below skip, so
        // the checkerboard is padded and fitted like any picture.
        if (const TextureFileReader* reader = FindTextureFileReader(std::string(Extension(colorFile))))
            if (LoadWithReader(*reader)) return;
    }
    if (!colorImage) {
        colorImage = std::make_unique<Image>();
        // A failed colour read becomes the checkerboard, while a failed alpha read just drops the
        // alpha picture.
        if (!Image::Load(colorFile, *colorImage, true)) colorImage->CreateCheckerboard();
        if (!alphaFile.empty()) {
            alphaImage = std::make_unique<Image>();
            if (!Image::Load(alphaFile, *alphaImage, true)) alphaImage.reset();
        }
    }
    if (alphaImage && (alphaImage->width != colorImage->width || alphaImage->height != colorImage->height)) {
        Warn(std::string("Texture Image: '") + alphaFile + "' image size should be the same as '" + colorFile + "'");
        // The alpha picture is resized to the colour picture, never the reverse.
        alphaImage->Resize(colorImage->width, colorImage->height);
    }
    if (!IsPowerOfTwo(colorImage->width) || !IsPowerOfTwo(colorImage->height)) {
        Warn(std::string("Texture Image: '") + colorFile + "' image size should be power of two");
        // Both pictures are padded to the colour picture's power-of-two size, so they stay
        // aligned; for example, 300 x 200 becomes 512 x 256.
        const std::uint32_t w = NextPowerOfTwo(colorImage->width);
        const std::uint32_t h = NextPowerOfTwo(colorImage->height);
        PadToPowerOfTwo(colorImage, w, h);
        if (alphaImage) PadToPowerOfTwo(alphaImage, w, h);
    }
    // Fitting comes after padding, so a padded picture larger than the device is then resized to
    // the limits.
    FitToDevice();
    width = colorImage->width;
    height = colorImage->height;
    TakeDepthFromImages();
    // The levels are generated from the final size, after padding and fitting.
    GenerateMipmaps();
}

void TextureImage::FitToDevice() {
    const RenderSystem* renderSystem = RenderSystem::Instance();
    const std::uint32_t maxWidth = renderSystem->maxTextureWidth;
    const std::uint32_t maxHeight = renderSystem->maxTextureHeight;
    // Each side is clamped on its own: 4096 x 1024 on a 2048 x 2048 device becomes 2048 x 1024.
    if (colorImage->width <= maxWidth && colorImage->height <= maxHeight) return;
    const std::uint32_t w = std::min(colorImage->width, maxWidth);
    const std::uint32_t h = std::min(colorImage->height, maxHeight);
    colorImage->Resize(w, h);
    if (alphaImage) alphaImage->Resize(w, h);
}

void TextureImage::GenerateMipmaps() {
    // A texture that only marks its levels still builds them, so the marking can be seen.
    if (!wantsMipmaps && !marksMipmaps) return;
    levels.clear();
    std::uint32_t n = std::max(colorImage->width, colorImage->height);
    // There is one level per halving of the longer side: 256 x 64 gives eight levels, 128 x 32
    // down to 1 x 1.
    while (n >= 2) {
        n /= 2;
        // Only the first level takes the alpha picture; later ones halve the previous level, which
        // already holds alpha.
        levels.push_back(levels.empty() ? HalveImage(*colorImage, alphaImage.get())
                                        : HalveImage(*levels.back(), nullptr));
        Image* level = levels.back().get();
        // The mark needs at least three bytes a texel and overwrites only colour, leaving alpha as
        // it was.
        if (!*settings->showMipMaps || level->BytesPerPixel() < 3) continue;
        // Green for textures that want the chain, red for those that only show it.
        const std::uint8_t mark[3] = {static_cast<std::uint8_t>(wantsMipmaps ? 0 : 255),
                                      static_cast<std::uint8_t>(wantsMipmaps ? 255 : 0), 0};
        const std::uint32_t k = level->BytesPerPixel();
        for (std::uint32_t i = 0; i < level->width * level->height; ++i) std::memcpy(&level->data[i * k], mark, 3);
    }
}

void TextureImage::ReleaseImages() {
    // A texture made from pictures keeps them for its next LoadImages, which generates the levels
    // again.
    if (fromFile) {
        colorImage.reset();
        alphaImage.reset();
    }
    levels.clear();
}

}  // namespace Halvorn
