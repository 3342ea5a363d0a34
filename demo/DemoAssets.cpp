#include "demo/DemoAssets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "datatools/EmberWriter.h"
#include "datatools/FontFiles.h"
#include "datatools/ImageWriter.h"
#include "datatools/LittleEndian.h"
#include "datatools/ModelFiles.h"
#include "datatools/ParticleSystemFiles.h"
#include "datatools/PvrFiles.h"
#include "datatools/TextureFiles.h"
#include "datatools/TheoraWriter.h"
#include "datatools/VorbisWriter.h"
#include "datatools/XmlFiles.h"

namespace DemoData {

namespace {

constexpr std::uint32_t kSampleRate = 22050;
// The characters every font holds: printable ASCII and Latin-1, enough for the English texts and
// for names players type.
constexpr std::uint32_t kFirstCode = 32;
constexpr std::uint32_t kLastCode = 255;
constexpr std::uint32_t kAtlasWidth = 512;
// Blend factors of the ordinary alpha blend.
constexpr std::uint32_t kSourceAlpha = 4;
constexpr std::uint32_t kInverseSourceAlpha = 5;

std::vector<int> Numbers(const pugi::xml_node& node, const char* attribute, std::size_t count) {
    std::vector<int> values;
    std::istringstream in(node.attribute(attribute).as_string());
    int value = 0;
    while (in >> value) values.push_back(value);
    if (values.size() != count)
        throw std::runtime_error(std::string("assets.xml: '") + attribute + "' of <" + node.name() + "> needs " +
                                 std::to_string(count) + " numbers");
    return values;
}

std::string Required(const pugi::xml_node& node, const char* attribute) {
    const std::string value = node.attribute(attribute).as_string();
    if (value.empty())
        throw std::runtime_error(std::string("assets.xml: <") + node.name() + "> lacks '" + attribute + "'");
    return value;
}

// "data\ui\x" -> "data/ui/x": the pack's folders.
std::string PackPath(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Texture names as the engine asks for them, with backslashes.
std::string TextureName(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::string FlatPng(int width, int height, const std::vector<int>& rgb) {
    DataTools::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = 2;
    layout.rows.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 3; ++c) layout.rows.push_back(static_cast<std::uint8_t>(rgb[c]));
    return DataTools::EncodePng(layout);
}

// The colour only on `stripe` rows across the middle, or `below` rows lower, transparent above and
// below and in `inset` columns at either end: a stroke, such as the line that crosses out a title
// through the middle of its lower-case letters, which lies below the middle of the line. With `rims`
// set, the other way round: the colour on that many rows at the top and at the bottom, transparent
// between them and in a border of one texel all round, so that a drawing of the picture at one
// pixel's size, which samples it at a corner or in the middle, shows nothing.
std::string StripePng(int width, int height, const std::vector<int>& rgb, int stripe, bool rims, int inset, int below) {
    DataTools::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = 6;
    const int top = (height - stripe) / 2 + below;
    layout.rows.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const bool painted = rims ? (y >= 1 && y <= stripe) || (y >= height - 1 - stripe && y < height - 1)
                                  : y >= top && y < top + stripe;
        const int border = rims ? 1 : inset;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) layout.rows.push_back(static_cast<std::uint8_t>(rgb[c]));
            layout.rows.push_back(painted && x >= border && x < width - border ? 255 : 0);
        }
    }
    return DataTools::EncodePng(layout);
}

// The colour with a close mark over it: an X in `mark` from corner to corner of the picture's middle
// half, its strokes an eighth of the side wide, so that a close button says what it does.
std::string MarkedPng(int width, int height, const std::vector<int>& rgb, const std::vector<int>& mark) {
    DataTools::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = 2;
    const double side = std::min(width, height);
    layout.rows.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // From the middle, in sides of the picture.
            const double u = (x + 0.5) / width - 0.5;
            const double v = (y + 0.5) / height - 0.5;
            const double offDiagonal = std::min(std::abs(u - v), std::abs(u + v)) * side / std::sqrt(2.0);
            const bool marked = std::abs(u) <= 0.25 && std::abs(v) <= 0.25 && offDiagonal <= side / 16.0;
            for (int c = 0; c < 3; ++c) layout.rows.push_back(static_cast<std::uint8_t>(marked ? mark[c] : rgb[c]));
        }
    return DataTools::EncodePng(layout);
}

// The picture cut into `across` x `down` cells, each holding a round spot of the colour that fades
// from its middle to nothing at the cell's edge, fainter cell by cell in reading order: the frames
// of a flash that lights up and dies away, and leaves the corners of its square untouched.
std::string GlowPng(int width, int height, const std::vector<int>& rgb, int across, int down) {
    DataTools::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = 6;
    const int cellWidth = width / across;
    const int cellHeight = height / down;
    const double radius = std::min(cellWidth, cellHeight) / 2.0 - 1.0;
    const int cells = across * down;
    layout.rows.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cell = (y / cellHeight) * across + x / cellWidth;
            const double dx = x % cellWidth + 0.5 - cellWidth / 2.0;
            const double dy = y % cellHeight + 0.5 - cellHeight / 2.0;
            const double fall = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / radius);
            const double peak = 200.0 * (cells - cell) / cells;
            for (int c = 0; c < 3; ++c) layout.rows.push_back(static_cast<std::uint8_t>(rgb[c]));
            layout.rows.push_back(static_cast<std::uint8_t>(std::lround(peak * fall * fall)));
        }
    return DataTools::EncodePng(layout);
}

bool PowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// One flat-colour level of a PVR texture in the pixel type its format names. PVRTC blocks hold the
// colour as both of their colours (A has a 4-bit blue), so every modulation gives it.
std::string FlatPvr(const pugi::xml_node& picture) {
    const std::vector<int> size = Numbers(picture, "size", 2);
    const std::vector<int> rgb = Numbers(picture, "color", 3);
    const int alpha = picture.attribute("alpha").as_int(255);
    const std::string format = Required(picture, "format");
    const auto w = static_cast<std::uint32_t>(size[0]);
    const auto h = static_cast<std::uint32_t>(size[1]);
    if (size[0] <= 0 || size[1] <= 0 || size[0] > 4096 || size[1] > 4096)
        throw std::runtime_error("assets.xml: PVR texture " + Required(picture, "name") + " is not 1 to 4096 a side");
    for (int channel : {rgb[0], rgb[1], rgb[2], alpha})
        if (channel < 0 || channel > 255)
            throw std::runtime_error("assets.xml: PVR texture " + Required(picture, "name") +
                                     " has a channel past 255");
    std::string level;
    std::uint32_t pixelType = 0;
    if (format == "rgba8888") {
        pixelType = 0x12;
        for (std::uint32_t i = 0; i < w * h; ++i)
            level += std::string{static_cast<char>(rgb[0]), static_cast<char>(rgb[1]), static_cast<char>(rgb[2]),
                                 static_cast<char>(alpha)};
    } else if (format == "rgba4444") {
        pixelType = 0x10;
        // Stored low byte first: blue and alpha, then red and green.
        const auto low = static_cast<char>((rgb[2] & 0xF0) | (alpha >> 4));
        const auto high = static_cast<char>((rgb[0] & 0xF0) | (rgb[1] >> 4));
        for (std::uint32_t i = 0; i < w * h; ++i) level += std::string{low, high};
    } else if (format == "pvrtc4" || format == "pvrtc2") {
        const bool twoBits = format == "pvrtc2";
        pixelType = twoBits ? 0x18 : 0x19;
        if (!PowerOfTwo(size[0]) || !PowerOfTwo(size[1]) || size[0] < (twoBits ? 16 : 8) || size[1] < 8)
            throw std::runtime_error("assets.xml: PVRTC texture " + Required(picture, "name") +
                                     " needs power-of-two sides of at least " + (twoBits ? "16 x 8" : "8 x 8"));
        const std::uint32_t colour =
            DataTools::PvrtcOpaqueColours(rgb[0] >> 3, rgb[1] >> 3, rgb[2] >> 4, rgb[0] >> 3, rgb[1] >> 3, rgb[2] >> 3);
        const std::uint32_t blocks = (w / (twoBits ? 8 : 4)) * (h / 4);
        for (std::uint32_t i = 0; i < blocks; ++i) level += DataTools::PvrtcBlock(0, colour);
    } else {
        throw std::runtime_error("assets.xml: unknown PVR format '" + format + "'");
    }
    return DataTools::BuildPvr(DataTools::PvrLayout{w, h, pixelType}, level);
}

class Textures {
public:
    void Add(const std::string& name, Files& files, std::string png) { Add(name, ".png", files, std::move(png)); }
    void Add(const std::string& name, const std::string& extension, Files& files, std::string bytes) {
        files[PackPath(name) + extension] = std::move(bytes);
        entries.push_back({TextureName(name), extension, "", 0, 0, 0, 0, 0});
    }
    // The registry lists its names sorted byte by byte, as the engine searches them.
    std::string Registry() {
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return DataTools::BuildTextureRegistry(entries);
    }

private:
    std::vector<DataTools::RegistryEntry> entries;
};

void AddPictures(const pugi::xml_node& list, Files& files, Textures& textures) {
    for (const pugi::xml_node& picture : list.children("picture")) {
        const std::vector<int> size = Numbers(picture, "size", 2);
        const std::vector<int> rgb = Numbers(picture, "color", 3);
        if (picture.attribute("glow")) {
            const std::vector<int> cells = Numbers(picture, "glow", 2);
            if (cells[0] < 1 || cells[1] < 1 || size[0] % cells[0] != 0 || size[1] % cells[1] != 0)
                throw std::runtime_error("assets.xml: the glow of " + Required(picture, "name") +
                                         " needs cells that divide its size");
            textures.Add(Required(picture, "name"), files, GlowPng(size[0], size[1], rgb, cells[0], cells[1]));
            continue;
        }
        if (picture.attribute("mark")) {
            textures.Add(Required(picture, "name"), files,
                         MarkedPng(size[0], size[1], rgb, Numbers(picture, "mark", 3)));
            continue;
        }
        const bool rims = picture.attribute("rims");
        if (!picture.attribute("stripe") && !rims) {
            textures.Add(Required(picture, "name"), files, FlatPng(size[0], size[1], rgb));
            continue;
        }
        const int stripe = picture.attribute(rims ? "rims" : "stripe").as_int();
        if (stripe < 1 || stripe > (rims ? size[1] / 2 - 1 : size[1]))
            throw std::runtime_error("assets.xml: the " + std::string(rims ? "rims" : "stripe") + " of " +
                                     Required(picture, "name") + " need 1 to " + (rims ? "half " : "") +
                                     "its height of rows");
        const int inset = picture.attribute("inset").as_int(0);
        if (inset < 0 || inset * 2 >= size[0] || (rims && inset != 0))
            throw std::runtime_error("assets.xml: the inset of " + Required(picture, "name") +
                                     " belongs to a stripe and leaves some of its width");
        const int below = picture.attribute("below").as_int(0);
        const int top = (size[1] - stripe) / 2 + below;
        if (top < 0 || top + stripe > size[1] || (rims && below != 0))
            throw std::runtime_error("assets.xml: the stripe of " + Required(picture, "name") +
                                     " lies outside its rows");
        textures.Add(Required(picture, "name"), files, StripePng(size[0], size[1], rgb, stripe, rims, inset, below));
    }
    for (const pugi::xml_node& picture : list.children("pvr"))
        textures.Add(Required(picture, "name"), ".pvr", files, FlatPvr(picture));
}

// Ember effect files: one emitter whose particles are a flat-colour square, `rate` a second, each
// living `life` ticks.
void AddParticles(const pugi::xml_node& list, Files& files) {
    for (const pugi::xml_node& effect : list.children("ember")) {
        const std::vector<int> rgb = Numbers(effect, "color", 3);
        DataTools::TgaLayout tga;
        tga.width = 4;
        tga.height = 4;
        for (int i = 0; i < 16; ++i)
            tga.pixels += std::string{static_cast<char>(rgb[2]), static_cast<char>(rgb[1]), static_cast<char>(rgb[0])};
        const float half = effect.attribute("size").as_float(8.0f) / 2.0f;
        DataTools::EmberShapeLayout shape;
        shape.frames.push_back({DataTools::WriteTga(tga), half, half});
        DataTools::EmberLayerLayout layer;
        layer.hasShape = true;
        layer.shapeId = shape.id;
        layer.gradient.keys.push_back({0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
        layer.curves["Life"] = DataTools::FlatCurve(effect.attribute("life").as_float(50.0f));
        layer.curves["Number"] = DataTools::FlatCurve(effect.attribute("rate").as_float(10.0f));
        DataTools::EmberPrototypeLayout prototype;
        prototype.layers.push_back(layer);
        DataTools::EmberFileLayout layout;
        layout.shapes.push_back(shape);
        layout.prototypes.push_back(prototype);
        files[PackPath(Required(effect, "file"))] = DataTools::WriteEmber(layout);
    }
}

// FreeType's handles, released in the right order whatever throws.
struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string faceBytes;  // the face reads from this memory as long as it lives
    void Open(const std::string& facePath, int pixelSize) {
        faceBytes = ReadFile(facePath);
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(faceBytes.data()),
                               static_cast<FT_Long>(faceBytes.size()), 0, &face) != 0)
            throw std::runtime_error("not a font face: " + facePath);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
            throw std::runtime_error("no size " + std::to_string(pixelSize) + " in " + facePath);
    }
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// An RGB picture, rows top-down, of one colour, with the element's "caption" (when it has one) set
// in the middle of its bottom-left `area` by FreeType from the face and pixel size it names, each
// glyph moved on by its whole-pixel advance: a logo that says what it is.
std::vector<std::uint8_t> CaptionedPicture(const pugi::xml_node& element, int width, int height, int areaWidth,
                                           int areaHeight, const std::string& fontFolder) {
    const std::vector<int> rgb = Numbers(element, "color", 3);
    std::vector<std::uint8_t> samples;
    samples.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 3; ++c) samples.push_back(static_cast<std::uint8_t>(rgb[c]));
    if (!element.attribute("caption")) return samples;

    const std::vector<int> ink = Numbers(element, "caption_color", 3);
    FreeType ft;
    ft.Open(fontFolder + "/" + Required(element, "face"), element.attribute("pixel_size").as_int(24));
    const std::wstring text = pugi::as_wide(Required(element, "caption").c_str());
    int textWidth = 0;
    for (wchar_t code : text) {
        if (FT_Load_Char(ft.face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) != 0)
            throw std::runtime_error("FreeType cannot load a glyph of the caption of " + Required(element, "file"));
        textWidth += std::max(1, static_cast<int>(ft.face->glyph->advance.x >> 6));
    }
    const int ascender = static_cast<int>(ft.face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>((ft.face->size->metrics.ascender - ft.face->size->metrics.descender) >> 6);
    int pen = (std::min(areaWidth, width) - textWidth) / 2;
    const int baseline =
        height - std::min(areaHeight, height) + (std::min(areaHeight, height) - lineHeight) / 2 + ascender;
    for (wchar_t code : text) {
        if (FT_Load_Char(ft.face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
            throw std::runtime_error("FreeType cannot render a glyph of the caption of " + Required(element, "file"));
        const FT_GlyphSlot slot = ft.face->glyph;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
            for (unsigned column = 0; column < slot->bitmap.width; ++column) {
                const int x = pen + slot->bitmap_left + static_cast<int>(column);
                const int y = baseline - slot->bitmap_top + static_cast<int>(row);
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const int coverage = slot->bitmap.buffer[static_cast<std::size_t>(row) * slot->bitmap.pitch + column];
                std::uint8_t* pixel = &samples[(static_cast<std::size_t>(y) * width + x) * 3];
                for (int c = 0; c < 3; ++c)
                    pixel[c] = static_cast<std::uint8_t>((rgb[c] * (255 - coverage) + ink[c] * coverage + 127) / 255);
            }
        pen += std::max(1, static_cast<int>(slot->advance.x >> 6));
    }
    return samples;
}

// A picture logo: its "area" (the whole picture unless given) is the part the logo screen shows,
// which is the picture's bottom left: the logo keeps the part of its texture's coordinates nearest
// their origin, and the engine's textures count their rows from the picture's bottom.
void AddJpeg(const pugi::xml_node& jpeg, const std::string& fontFolder, Files& files) {
    const std::vector<int> size = Numbers(jpeg, "size", 2);
    const std::vector<int> area = jpeg.attribute("area") ? Numbers(jpeg, "area", 2) : size;
    const std::vector<std::uint8_t> samples = CaptionedPicture(jpeg, size[0], size[1], area[0], area[1], fontFolder);
    files[PackPath(Required(jpeg, "file"))] =
        DataTools::EncodeJpeg(size[0], size[1], 3, samples, jpeg.attribute("quality").as_int(95));
}

void AddVideo(const pugi::xml_node& video, const std::string& fontFolder, Files& files) {
    const std::vector<int> size = Numbers(video, "size", 2);
    const std::vector<int> rgb = Numbers(video, "color", 3);
    DataTools::TheoraVideoLayout layout;
    layout.width = static_cast<std::uint32_t>(size[0]);
    layout.height = static_cast<std::uint32_t>(size[1]);
    if (video.attribute("caption"))
        layout.picture = CaptionedPicture(video, size[0], size[1], size[0], size[1], fontFolder);
    layout.fpsNumerator = video.attribute("fps").as_uint(10);
    layout.chroma = video.attribute("chroma").as_int(420);
    layout.keyFrameInterval = 4;
    const DataTools::Rgb colour{static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                static_cast<std::uint8_t>(rgb[2])};
    layout.frames.assign(video.attribute("frames").as_uint(10), colour);
    const DataTools::EncodedVideo encoded = DataTools::EncodeTheora(layout);
    const std::string file = PackPath(Required(video, "file"));
    files[file] = encoded.bytes;
    // The player finds its key frames in the index beside the video, named as the video without its extension.
    files[file.substr(0, file.rfind('.')) + ".vkf"] = DataTools::BuildKeyFrameIndex(encoded.keyFrames);
}

// Models: one flat quad of `size` units from the origin, in `frames` vertex frames so that a model
// whose frames are played (an inventory item's, the name plate's scroll) has them to play.
void AddModels(const pugi::xml_node& list, Files& files) {
    for (const pugi::xml_node& model : list.children("quad")) {
        const std::vector<int> size = Numbers(model, "size", 2);
        const int frames = model.attribute("frames").as_int(1);
        if (frames < 1 || frames > 1000)
            throw std::runtime_error("assets.xml: model " + Required(model, "file") + " needs 1 to 1000 frames");
        const DataTools::ModelFileContent content =
            DataTools::AnimatedQuadModel(static_cast<std::uint32_t>(frames), 0.0f, 0.0f, static_cast<float>(size[0]),
                                         static_cast<float>(size[1]), 0.0f);
        files[PackPath(Required(model, "file"))] = DataTools::BuildModelFile(content);
    }
}

// The engine's own particle systems: `rate` particles a second of one colour and `size`, each living
// `life` seconds, thrown up at `speed` units a second.
void AddParticleSystems(const pugi::xml_node& list, Files& files) {
    for (const pugi::xml_node& system : list.children("psf")) {
        const std::vector<int> rgb = Numbers(system, "color", 3);
        DataTools::ParticleSystemFileContent content;
        content.maxParticles = system.attribute("max_particles").as_uint(40);
        content.duration = 1.0f;
        content.emissionRate.fill(system.attribute("rate").as_float(20.0f));
        content.life.fill(system.attribute("life").as_float(0.5f));
        content.size.fill(system.attribute("size").as_float(8.0f));
        content.speed.fill(system.attribute("speed").as_float(20.0f));
        for (auto& direction : content.direction) direction = {0.0f, 1.0f, 0.0f};
        for (auto& spread : content.directionSpread) spread = {1.0f, 1.0f, 0.0f};
        for (auto& colour : content.color)
            colour = {static_cast<float>(rgb[0]) / 255.0f, static_cast<float>(rgb[1]) / 255.0f,
                      static_cast<float>(rgb[2]) / 255.0f, 1.0f};
        files[PackPath(Required(system, "file"))] = DataTools::BuildParticleSystemFile(content);
    }
}

// One font folder: the glyphs side by side in rows of one line height on a white texture whose
// alpha is the glyphs' coverage; the glyph file gives each glyph's place, its width in line heights
// and its advance in units at the font's size.
void AddFont(const pugi::xml_node& font, const std::string& fontFolder, Files& files, Textures& textures) {
    const std::string folder = Required(font, "folder");
    const std::string facePath = fontFolder + "/" + Required(font, "face");
    const int pixelSize = font.attribute("pixel_size").as_int(24);

    FreeType ft;
    ft.Open(facePath, pixelSize);

    const int ascender = static_cast<int>(ft.face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>((ft.face->size->metrics.ascender - ft.face->size->metrics.descender) >> 6);

    // Each glyph's cell spans its advance and its ink, so that ink left of the pen or past the
    // advance (a "j", a slanted tail) is drawn too: the cell starts at the bearing.
    struct Placed {
        std::uint32_t code;
        int x, y, advance, left, right;
    };
    std::vector<Placed> placed;
    int x = 0;
    int y = 0;
    for (std::uint32_t code = kFirstCode; code <= kLastCode; ++code) {
        if (code >= 127 && code < 160) continue;  // control characters
        if (FT_Get_Char_Index(ft.face, code) == 0) continue;
        if (FT_Load_Char(ft.face, code, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        const int advance = std::max(1, static_cast<int>(slot->advance.x >> 6));
        const int left = std::min(0, slot->bitmap_left);
        const int right = std::max(advance, slot->bitmap_left + static_cast<int>(slot->bitmap.width));
        if (x + right - left > static_cast<int>(kAtlasWidth)) {
            x = 0;
            y += lineHeight + 1;
        }
        placed.push_back({code, x, y, advance, left, right});
        // A clear texel between cells keeps filtered edges from reaching a neighbour.
        x += right - left + 1;
    }
    int height = 1;
    while (height < y + lineHeight) height *= 2;

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kAtlasWidth) * height * 4, 255);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    DataTools::FontFileContent content;
    int spaceAdvance = lineHeight / 3;
    content.version = 301;
    for (const Placed& glyph : placed) {
        if (FT_Load_Char(ft.face, glyph.code, FT_LOAD_RENDER) != 0)
            throw std::runtime_error("FreeType cannot render a glyph of " + facePath);
        const FT_Bitmap& bitmap = ft.face->glyph->bitmap;
        const int width = glyph.right - glyph.left;
        const int left = glyph.x - glyph.left + ft.face->glyph->bitmap_left;
        const int top = glyph.y + ascender - ft.face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int px = left + static_cast<int>(column);
                const int py = top + static_cast<int>(row);
                // Ink above the ascender or below the descender would reach the next row: cut.
                if (py < glyph.y || py >= glyph.y + lineHeight) continue;
                rgba[(static_cast<std::size_t>(py) * kAtlasWidth + px) * 4 + 3] =
                    bitmap.buffer[static_cast<std::size_t>(row) * bitmap.pitch + column];
            }
        }
        DataTools::FontGlyph record;
        record.code = static_cast<std::uint16_t>(glyph.code);
        // The engine's pictures hold their rows bottom-up, so texture coordinates count from the
        // picture's bottom row: the cell's v is where its lowest row lies.
        record.u = static_cast<float>(glyph.x) / kAtlasWidth;
        record.v = static_cast<float>(height - glyph.y - lineHeight) / static_cast<float>(height);
        record.du = static_cast<float>(width) / kAtlasWidth;
        record.dv = static_cast<float>(lineHeight) / static_cast<float>(height);
        record.widthRatio = static_cast<float>(width) / static_cast<float>(lineHeight);
        record.bearing = static_cast<float>(glyph.left);
        // The label adds one unit of scale after every character: the stored advance leaves it
        // out, so that the pen moves as FreeType's does.
        record.advance = glyph.advance - 1;
        if (glyph.code == ' ') spaceAdvance = glyph.advance;
        content.glyphs.push_back(record);
    }

    DataTools::PngLayout png;
    png.width = static_cast<int>(kAtlasWidth);
    png.height = height;
    png.colorType = 6;
    png.rows = std::move(rgba);
    const std::string base = "data/fonts/" + folder;
    textures.Add(base + "/font", files, DataTools::EncodePng(png));
    files[base + "/font.fnt"] = DataTools::BuildFontFile(content);

    DataTools::Material material;
    material.alphaBlend = true;
    material.blendSource = kSourceAlpha;
    material.blendDestination = kInverseSourceAlpha;
    DataTools::MaterialLayer layer;
    layer.textureName = TextureName(base + "/font");
    material.layers.push_back(layer);
    files[base + "/font.srf"] = DataTools::BuildMaterialFile(material);

    DataTools::FontMetricsContent metrics;
    metrics.size = std::to_string(lineHeight);
    // A label moves its pen past a space by twice this and one unit: so it moves by the space's
    // advance.
    metrics.space = std::to_string(static_cast<float>(spaceAdvance - 1) / 2.0f);
    metrics.lineSpacing = "1.1";
    files[base + "/font.xml"] = DataTools::BuildFontMetrics(metrics);
}

// 16-bit mono samples of a sine, with short fades at both ends so that no note clicks.
void AppendTone(std::vector<std::int16_t>& samples, double frequency, double seconds) {
    const auto count = static_cast<std::size_t>(seconds * kSampleRate);
    const std::size_t fade = std::min<std::size_t>(count / 4, kSampleRate / 100);
    constexpr double kPi = 3.14159265358979323846;
    for (std::size_t i = 0; i < count; ++i) {
        double envelope = 1.0;
        if (fade > 0 && i < fade) envelope = static_cast<double>(i) / fade;
        if (fade > 0 && count - i <= fade) envelope = static_cast<double>(count - i - 1) / fade;
        const double value = 0.4 * envelope * std::sin(2.0 * kPi * frequency * static_cast<double>(i) / kSampleRate);
        samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
    }
}

std::string Wav(const std::vector<std::int16_t>& samples) {
    std::string format;
    DataTools::PutU16(format, 1);  // PCM
    DataTools::PutU16(format, 1);  // mono
    DataTools::PutU32(format, kSampleRate);
    DataTools::PutU32(format, kSampleRate * 2);
    DataTools::PutU16(format, 2);
    DataTools::PutU16(format, 16);
    std::string data;
    for (std::int16_t sample : samples) DataTools::PutU16(data, static_cast<std::uint16_t>(sample));
    std::string body = "WAVE";
    body += "fmt ";
    DataTools::PutU32(body, static_cast<std::uint32_t>(format.size()));
    body += format;
    body += "data";
    DataTools::PutU32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    DataTools::PutU32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::string Ogg(const std::vector<std::int16_t>& samples) {
    std::vector<std::vector<float>> mono(1);
    mono[0].reserve(samples.size());
    for (std::int16_t sample : samples) mono[0].push_back(static_cast<float>(sample) / 32768.0f);
    const std::vector<std::uint8_t> bytes = DataTools::EncodeVorbis(kSampleRate, mono);
    return std::string(bytes.begin(), bytes.end());
}

void AddSounds(const pugi::xml_node& list, Files& files) {
    for (const pugi::xml_node& sound : list.children()) {
        std::vector<std::int16_t> samples;
        const std::string name = sound.name();
        if (name == "tone") {
            AppendTone(samples, sound.attribute("frequency").as_double(), sound.attribute("seconds").as_double());
        } else if (name == "melody") {
            std::istringstream notes(sound.attribute("notes").as_string());
            const double length = sound.attribute("note").as_double(0.5);
            double frequency = 0.0;
            while (notes >> frequency) AppendTone(samples, frequency, length);
        } else {
            throw std::runtime_error("assets.xml: unknown sound <" + name + ">");
        }
        if (samples.empty()) throw std::runtime_error("assets.xml: a silent <" + name + ">");
        const std::string file = PackPath(Required(sound, "file"));
        files[file] = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0 ? Ogg(samples) : Wav(samples);
    }
}

}  // namespace

void AddAssets(const pugi::xml_node& assets, const std::string& fontFolder, Files& files) {
    Textures textures;
    AddPictures(assets.child("pictures"), files, textures);
    for (const pugi::xml_node& jpeg : assets.children("jpeg")) AddJpeg(jpeg, fontFolder, files);
    for (const pugi::xml_node& video : assets.children("video")) AddVideo(video, fontFolder, files);
    for (const pugi::xml_node& font : assets.child("fonts").children("font"))
        AddFont(font, fontFolder, files, textures);
    AddSounds(assets.child("sounds"), files);
    AddParticles(assets.child("particles"), files);
    AddModels(assets.child("models"), files);
    AddParticleSystems(assets.child("particle_systems"), files);
    files["data/textures.tsf"] = textures.Registry();
}

}  // namespace DemoData
