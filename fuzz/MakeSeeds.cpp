// Writes every harness's seed folder with the project's own writers: `fuzz_make_seeds <fuzz/seeds>`.
// Built with the tests, run by hand when a writer or a harness's input layout changes; its output is
// kept in the repository (small files, the same bytes on every run).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/files/BinaryFields.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/FileTextual.h"
#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/render/animation/AnimationControl.h"
#include "fuzz/support/AchievementsShape.h"
#include "fuzz/support/BinaryFieldsFuzz.h"
#include "fuzz/support/NavigationShape.h"
#include "fuzz/support/QuestStateShape.h"
#include "fuzz/support/SceneProgressShape.h"
#include "fuzz/support/SceneStateShape.h"
#include "game/app/Profile.h"
#include "game/app/VideoManagerState.h"
#include "gametools/files/FileFormat.h"
#include "gametools/script/ScriptStorage.h"
#include "gametools/video/VideoPlayerState.h"
#include "questengine/achievements/AchievementManager.h"
#include "questengine/hidden_objects/ProfileScene.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/quests/QuestGraph.h"
#include "scenetools/camera/SceneCameraAnimationState.h"
#include "scenetools/state/SceneState.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "scenetools/variables/SceneVariableManagerState.h"
#include "tests/platform/bass/BassTestFiles.h"
#include "tests/support/FontFiles.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/MovementFiles.h"
#include "tests/support/PackWriter.h"
#include "tests/support/ParticleSystemFiles.h"
#include "tests/support/PvrFiles.h"
#include "tests/support/RegistryFiles.h"
#include "tests/support/TextureFiles.h"
#include "tests/support/TexturePackFiles.h"
#include "tests/support/TheoraWriter.h"
#include "tests/support/XmlFiles.h"

namespace {

using namespace Halvorn;

// The absolute seed root, set by main before any writer runs. WriteBytes joins names under it, and
// MakeFolderOf makes the folders the engine's writers need for the same relative names, which
// reach this folder through the FileManager rooted here.
std::filesystem::path g_seeds;

// Writes one seed file, making its folders first; names here use '/' and are relative to g_seeds.
void WriteBytes(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = g_seeds / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through write and flush. This one check therefore
    // covers opening, writing and flushing, and the run stops with the path in its message.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The bytes become a string of the same length, each byte kept, for the string overload.
    WriteBytes(name, std::string(bytes.begin(), bytes.end()));
}

void Packs() {
    // One pack tree with files at several depths and an empty folder. It is written bare and again
    // appended after other bytes, followed by a pack with no entries.
    TestSupport::PackWriter pack;
    pack.AddFile("textures.tsf", "registry");
    pack.AddFile("fonts/console/font.fnt", "console font");
    // A 300-byte body, longer than the other entries here.
    pack.AddFile("fonts/main/big.fnt", std::string(300, 'b'));
    pack.AddFile("scenes/s.xml", "<scene/>");
    pack.AddFolder("empty");
    WriteBytes("pack/tree.pak", pack.Build());
    WriteBytes("pack/appended.exe", TestSupport::PackWriter::AppendPack("a program's bytes", pack.Build()));
    WriteBytes("pack/empty.pak", TestSupport::PackWriter().Build());
}

// A picture whose bytes all differ from their neighbours, smooth enough for JPEG.
void MakePicture(Image& image, std::uint32_t width, std::uint32_t height, std::uint32_t bits) {
    // Rows are indexed as tightly packed, width times bytes per pixel each. For the 7 x 5 pictures
    // the largest value is 16*6 + 8*4 + 40*3 = 248 at 32 bits, so the byte cast never wraps.
    image.Create(width, height, bits, true);
    // Only whole bytes per pixel are filled: 8, 24 and 32 bits give 1, 3 and 4 channels.
    const std::uint32_t n = bits / 8;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t k = 0; k < n; ++k)
                image.data[(y * width + x) * n + k] = static_cast<std::uint8_t>(16 * x + 8 * y + 40 * k);
}

void Pictures() {
    const struct {
        const char* folder;
        const char* extension;
        std::vector<std::uint32_t> depths;
    } formats[] = {
        {"bmp", "bmp", {8, 24, 32}},
        {"tga", "tga", {8, 24, 32}},
        {"jpeg", "jpg", {8, 24}},
        {"png", "png", {8, 24, 32}},
    };
    // Eleven pictures: three depths for each format, but JPEG has no 32-bit one.
    for (const auto& format : formats) {
        for (const std::uint32_t bits : format.depths) {
            Image image;
            MakePicture(image, 7, 5, bits);
            // Names use a backslash as separator, for example jpeg\8bit.jpg, with the folder and
            // extension taken from the table.
            const std::string name =
                std::string(format.folder) + "\\" + std::to_string(bits) + "bit." + format.extension;
            // Image::Save gets the name through ToWide; a false return ends the run with that
            // name.
            if (!Image::Save(ToWide(name), image)) throw std::runtime_error("cannot save " + name);
        }
    }
}

void Sounds() {
    // Entry i of this array pairs with names[i]. The two lists must keep the same order and
    // length, since the loop below counts by names.
    const std::vector<std::uint8_t> sounds[] = {
        BassTest::Wav(1, 1, 8000, 8, {128, 200, 255, 200, 128, 60, 0, 60}),
        BassTest::Wav(1, 2, 22050, 16, {0, 0, 16000, -16000, 32767, -32768, -16000, 16000}),
        BassTest::OggTones(8000, 1, {440.0}, 0.1, 0.5f),
        BassTest::OggTones(11025, 2, {440.0, 880.0}, 0.05, 0.5f),
        BassTest::Wav(1, 1, 11025, 24, {0, 0x7FFFFF, -0x800000, 0x123456, -0x123456, -1}),
        BassTest::Wav(1, 2, 22050, 24, {0, 0, 0x400000, -0x400000, 0x7FFFFF, -0x800000, -0x000180, 0x000180}),
        BassTest::Wav(0xFFFE, 2, 22050, 16, {0, 0, 16000, -16000, 32767, -32768}, {}, BassTest::Extensible(1, 16, 3)),
        BassTest::Wav(0xFFFE, 1, 8000, 24, {0x000010, 0x7FFFF0, -0x800000, -0x000010}, {},
                      BassTest::Extensible(1, 20, 4)),
    };
    const char* names[] = {"mono8.wav",
                           "stereo16.wav",
                           "mono.ogg",
                           "stereo.ogg",
                           "mono24.wav",
                           "stereo24.wav",
                           "extensible_stereo16.wav",
                           "extensible_mono20in24.wav"};
    // Both folders receive the same eight files, one set for each harness.
    for (const char* folder : {"bass_sample/", "bass_stream/"})
        for (std::size_t i = 0; i < std::size(names); ++i) WriteBytes(folder + std::string(names[i]), sounds[i]);
}

// The screensaver's own Ogg Vorbis reader: mono and stereo streams of a few rates.
void OggReaderSounds() {
    // The first two streams match those written by Sounds; the third adds a rate of 44100.
    WriteBytes("ogg_reader/mono_8000.ogg", BassTest::OggTones(8000, 1, {440.0}, 0.1, 0.5f));
    WriteBytes("ogg_reader/stereo_11025_two_tones.ogg", BassTest::OggTones(11025, 2, {440.0, 880.0}, 0.05, 0.5f));
    WriteBytes("ogg_reader/stereo_44100.ogg", BassTest::OggTones(44100, 2, {440.0}, 0.05, 0.5f));
}

// The engine's writers open files in folders that exist; a fresh seed folder has none yet.
void MakeFolderOf(const std::string& name) {
    // Engine names use backslashes. Where only '/' separates paths, std::filesystem would read
    // text\ansi.txt as one file name in the root, and the folder would never be made.
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::filesystem::create_directories((g_seeds / path).parent_path());
}

void WriteText(const std::string& name, int encoding, const std::vector<std::string>& lines) {
    MakeFolderOf(name);
    // FileTextual takes over the FileBinary it is given; the encoding argument picks how the lines
    // are stored.
    FileTextual text(std::make_unique<FileBinary>(ToWide(name), 1, 0), 1, encoding);
    for (const std::string& line : lines) {
        text.Write(line);
        // Every line, the empty one and the last included, is followed by a line break.
        text.WriteNewLine();
    }
    text.Flush();
}

void Texts() {
    // ASCII, Latin, a character of the Basic Multilingual Plane and one beyond it.
    const std::vector<std::string> lines = {"plain line", "", "caf\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80", "last"};
    WriteText("text\\ansi.txt", FileTextual::EncodingAnsi, lines);
    WriteText("text\\utf16be.txt", FileTextual::EncodingUtf16BigEndian, lines);
    WriteText("text\\utf16le.txt", FileTextual::EncodingUtf16LittleEndian, lines);
    WriteText("text\\utf8.txt", FileTextual::EncodingUtf8, lines);
}

void Configs() {
    MakeFolderOf("config\\saved.ini");
    Config config(FileManager::Instance()->GetFullPath(L"config"), L"saved", false, "", false, false);
    bool* watched = nullptr;
    std::int32_t* number = nullptr;
    std::string* mode = nullptr;
    float* late = nullptr;
    std::string* text = nullptr;
    // Each Register call receives the address of one of the pointers above; three of them also get
    // a default text.
    config.RegisterBool(&watched, "0", "f_watched", true, true);
    config.RegisterInt(&number, "7", "f_number", true);
    config.RegisterString(&mode, "v_mode");
    config.RegisterFloat(&late, "0.5", "f_late");
    config.RegisterString(&text, "f_text");
    // Every registered name is then given a value other than any default it was registered with.
    config.SetValue("f_watched", "1");
    config.SetValue("f_number", "-12");
    config.SetValue("v_mode", "1280x720x32");
    config.SetValue("f_late", "2.25");
    config.SetValue("f_text", "some words");
    // v_gamma is set without being registered, unlike the five names above.
    config.SetValue("v_gamma", "1.5");
    config.Save();
    // Each backslash is doubled in the C++ literal, so the file holds two backslashes where the
    // source shows four. The lines mix a comment after a value, a padded name in capitals, names
    // with no value, an unknown name, a comment-only line and a mode with a capital X.
    WriteText("config\\console.ini", FileTextual::EncodingAnsi,
              {"v_fullscreen 1 \\\\ full screen", "  F_NUMBER   42", "f_command", "reset_config", "unknown_name 3",
               "\\\\ a comment only", "v_mode 800X600x16", "f_text"});
}

void BinaryFields() {
    using FuzzSupport::FieldTag;
    // Writes the header with a size of 0, then the fields. It then seeks back to the start and
    // writes the header again with the total from Tell, which is known only once the fields are
    // written.
    const auto write = [](const std::string& name, const auto& fields) {
        MakeFolderOf(name);
        FileBinary file(ToWide(name), 1, 0);
        WriteFileHeader(file, 0, FuzzSupport::kFieldsMagic, FuzzSupport::kFieldsVersion);
        fields(file);
        const std::uint32_t total = file.Tell();
        file.Seek(0, 0);
        WriteFileHeader(file, total, FuzzSupport::kFieldsMagic, FuzzSupport::kFieldsVersion);
    };
    // A tag is one byte in the file: the first byte of the FieldTag value.
    const auto tag = [](FileBinary& file, FieldTag t) { file.Write(&t, 1, 1); };
    write("binary_fields\\every_field.bin", [&](FileBinary& file) {
        // One field of each tagged kind follows, each tag before its data.
        tag(file, FieldTag::Narrow);
        WriteShortString(file, std::string("narrow text"));
        tag(file, FieldTag::Wide);
        // The wide text holds non-ASCII characters, one of them beyond the Basic Multilingual
        // Plane.
        WriteShortString(file, std::wstring(L"wide \u00E9\u6F22\U0001F600"));
        tag(file, FieldTag::Bool);
        const std::uint8_t yes = 1;
        file.Write(&yes, 1, 1);
        tag(file, FieldTag::Int);
        const std::uint32_t number = 0x12345678;
        // Numbers are written as their bytes in memory, so the seed follows the host's byte order.
        file.Write(&number, 4, 1);
        tag(file, FieldTag::Float);
        const float value = 1.5f;
        file.Write(&value, 4, 1);
        tag(file, FieldTag::Block);
        const std::uint8_t count = 4;
        // A block is its count byte, 4, followed by that many bytes.
        file.Write(&count, 1, 1);
        file.Write("abcd", 1, 4);
        tag(file, FieldTag::Seek);
        const std::uint8_t origin = 2;
        const std::int32_t offset = 0;
        file.Write(&origin, 1, 1);
        file.Write(&offset, 4, 1);
    });
    write("binary_fields\\string_table.bin", [&](FileBinary& file) {
        tag(file, FieldTag::Strings);
        const std::uint8_t count = 3;
        file.Write(&count, 1, 1);
        // Three strings, the middle one empty, follow their count.
        for (const char* text : {"first", "", "third"}) WriteShortString(file, std::string(text));
        tag(file, FieldTag::Wide);
        WriteShortString(file, std::wstring(254, L'w'));
    });
}

void Materials() {
    using TestSupport::Material;
    using TestSupport::MaterialLayer;
    // A one-layer font material with blending on and mipmapped glyphs.
    Material font;
    font.alphaBlend = true;
    font.blendSource = 4;
    font.blendDestination = 5;
    MaterialLayer glyphs;
    glyphs.mipmaps = true;
    glyphs.textureName = "font";
    font.layers.push_back(glyphs);
    WriteBytes("material/font.srf", TestSupport::BuildMaterialFile(font));

    Material animated;
    animated.filter = false;
    MaterialLayer atlas;
    atlas.kind = 1;
    // A 4 x 4 atlas holds 16 cells, the frameCount given.
    atlas.columns = atlas.rows = 4;
    atlas.frameCount = 16;
    atlas.speed = 8.0f;
    atlas.addressMode = 1;
    atlas.textureName = "cells";
    MaterialLayer sequence;
    sequence.kind = 2;
    sequence.frameCount = 12;
    sequence.speed = 24.0f;
    sequence.textureName = "data\\fx\\spark_00";
    animated.layers = {atlas, sequence};
    WriteBytes("material/atlas_and_sequence.srf", TestSupport::BuildMaterialFile(animated));

    // A default Material gives a file with no layers.
    WriteBytes("material/no_layers.srf", TestSupport::BuildMaterialFile(Material{}));
}

// PVR textures of every decoded pixel type, with mip chains down to 1 x 1.
void PvrTextures() {
    using TestSupport::BuildPvr;
    using TestSupport::PvrLayout;
    using TestSupport::PvrtcBlock;
    std::string rgba;
    // (64 + 16 + 4 + 1) * 4 = 340 bytes: four for each pixel of the 8 x 8, 4 x 4, 2 x 2 and 1 x 1
    // levels. Byte i is i * 29 modulo 256.
    for (std::uint32_t i = 0; i < (64 + 16 + 4 + 1) * 4; ++i) rgba.push_back(static_cast<char>(i * 29));
    WriteBytes("pvr/rgba8888_8x8_four_levels.pvr", BuildPvr(PvrLayout{8, 8, 0x12, 4, true}, rgba));
    // 16 bytes for the 4 x 2 pixels, two bytes per pixel.
    const std::uint8_t nibbles[] = {0x21, 0x43, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0xF0,
                                    0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    WriteBytes("pvr/rgba4444_4x2.pvr",
               BuildPvr(PvrLayout{4, 2, 0x10}, std::string(std::begin(nibbles), std::end(nibbles))));
    // 4 bpp: 16 x 16 down to 1 x 1, each level's blocks of their own colours, some punch-through.
    std::string pvrtc4;
    // 16 blocks for the 16 x 16 level and 4 for each of the four smaller levels: 32 blocks in all,
    // one PvrtcBlock call each.
    const std::uint32_t blocks4[] = {16, 4, 4, 4, 4};
    for (std::uint32_t level = 0; level < 5; ++level)
        for (std::uint32_t i = 0; i < blocks4[level]; ++i)
            pvrtc4 += PvrtcBlock(0x1B1B1B1Bu * (i + 1),
                                 TestSupport::PvrtcOpaqueColours(i * 3, 31 - i, level * 2, 31 - i * 2, i, 20, i % 2));
    WriteBytes("pvr/pvrtc4_16x16_five_levels.pvr", BuildPvr(PvrLayout{16, 16, 0x19, 5, true}, pvrtc4));
    // 2 bpp: 32 x 8 down to 1 x 1, one-bit and interpolating blocks, opaque and translucent colours.
    std::string pvrtc2;
    // 8 + 4 * 5 = 28 blocks over the six levels.
    const std::uint32_t blocks2[] = {8, 4, 4, 4, 4, 4};
    for (std::uint32_t level = 0; level < 6; ++level)
        for (std::uint32_t i = 0; i < blocks2[level]; ++i)
            pvrtc2 += PvrtcBlock(0x9C6E1B2Du + i,
                                 i % 2 ? 0x7A5C3B29u : TestSupport::PvrtcOpaqueColours(1, 2, 3, 30, 29, 28, true));
    WriteBytes("pvr/pvrtc2_32x8_six_levels.pvr", BuildPvr(PvrLayout{32, 8, 0x18, 6, true}, pvrtc2));
}

void Fonts() {
    using TestSupport::FontFileContent;
    using TestSupport::FontGlyph;
    const FontGlyph a{'A', 0.0f, 0.0f, 0.25f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 12, 1};
    const FontGlyph v{'V', 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, -1.0f, 0.0f, 0.0f, 11, 0};
    const FontGlyph space{' ', 0.5f, 0.0f, 0.25f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 6, 1};
    // Four files, one per version, all with the same content.
    for (std::uint32_t version : {202u, 203u, 300u, 301u}) {
        FontFileContent content;
        content.version = version;
        // The glyphs are listed as V, space, A rather than in character order.
        content.glyphs = {v, space, a};
        // Kerning pairs in both directions of the same two letters, each with its own amount.
        content.kerning = {{'A', 'V', -3}, {'V', 'A', -2}};
        WriteBytes("font/version" + std::to_string(version) + ".fnt", TestSupport::BuildFontFile(content));
    }
}

// Label settings (width and height in units of two, option bits, alignment bits) and a text: the
// markup, its faulty forms, and texts that wrap, break, fit and align.
void TextLabels() {
    struct Seed {
        const char* name;
        std::uint8_t width, height, options, align;
        std::string text;
    };
    // The no_break text is two literals because a hex escape takes every hex digit after it: as
    // one literal, the escape before "four" would also swallow its f.
    const Seed seeds[] = {
        {"markup", 150, 40, 0x00, 0x00, "{rule color(1,0,0,1)}{Red} and plain"},
        {"rules", 150, 40, 0x00, 0x09, "a{rule font(other) scale(2) id(x)}{bc}d{rule font(missing)}{e}"},
        {"faulty", 150, 40, 0x00, 0x00, "x{rule}{rule{rule}{a}}}{rule"},
        {"wrapping", 20, 100, 0x01, 0x12, "aaa bbb\ncc\n\n\ndd\n"},
        {"hard_breaks", 0, 100, 0x03, 0x00, "Averylongwordwithoutanyspace"},
        {"no_break", 1, 100, 0x11, 0x02,
         "one, two! three? \xC2\xA0"
         "four."},
        {"fit", 30, 10, 0x08, 0x11, "{rule scale(0)}{}Too long to fit"},
        {"group", 40, 20, 0x4D, 0x08, "To AV {rule scale(1.5)}{big}"},
        {"monospace", 60, 60, 0x25, 0x01, "mono\r\nspace"},
    };
    for (const Seed& seed : seeds) {
        // Four settings bytes, each cast to char so that values above 127, such as 150, keep their
        // bit pattern. The text follows with no terminator or length.
        std::string bytes = {static_cast<char>(seed.width), static_cast<char>(seed.height),
                             static_cast<char>(seed.options), static_cast<char>(seed.align)};
        WriteBytes(std::string("text_label/") + seed.name + ".txt", bytes + seed.text);
    }
}

// Edit-box settings (length limit, visible width in half units, option bits) and frames of a
// virtual-key code and a character: typing, the editing keys, a view so narrow that its jumps pass
// the caret, the limits, overwriting, markup braces typed in, and a box disabled while it blinks.
void EditBoxes() {
    struct Seed {
        const char* name;
        std::uint8_t maxLength, visibleWidth, options;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> frames;
    };
    // Virtual-key codes named for the frames below; the other key bytes are letters, punctuation
    // or values used as they stand.
    const std::uint8_t home = 36, end = 35, left = 37, right = 39, back = 8, del = 46, insert = 45;
    const Seed seeds[] = {
        {"typing", 0xFF, 200, 0x00, {{'A', 'a'}, {'B', 'b'}, {'C', 'c'}, {home, 0}, {'X', 'x'}, {end, 0}, {back, 8}}},
        {"narrow_view",
         0xFF,
         6,
         0x00,
         {{0xFF, 20},
          {home, 0},
          {right, 0},
          {right, 0},
          {right, 0},
          {right, 0},
          {'A', 'a'},
          {left, 0},
          {left, 0},
          {left, 0},
          {end, 0},
          {back, 8}}},
        {"limits", 4, 200, 0x0C, {{'A', 'a'}, {'D', 'd'}, {0x20, ' '}, {'B', 'b'}, {'C', 'c'}, {del, 0}, {0xFF, 30}}},
        {"overwrite",
         0xFF,
         40,
         0x01,
         {{0xFF, 8}, {home, 0}, {'Z', 'z'}, {insert, 0}, {'Y', 'y'}, {end, 0}, {'W', 'w'}}},
        {"markup",
         0xFF,
         60,
         0x02,
         {{0xDB, '{'},
          {'R', 'r'},
          {'U', 'u'},
          {'L', 'l'},
          {'E', 'e'},
          {0xDD, '}'},
          {0xDB, '{'},
          {left, 0},
          {left, 0},
          {'~', '~'}}},
        {"disabled",
         0,
         20,
         0x00,
         {{'A', 'a'}, {0xFD, 0}, {'B', 'b'}, {0xFE, 0}, {0xFD, 0}, {9, 9}, {13, 13}, {27, 27}}},
    };
    for (const Seed& seed : seeds) {
        // Three settings bytes, then two per frame: "typing" gives 3 + 7 * 2 = 17 bytes.
        std::string bytes = {static_cast<char>(seed.maxLength), static_cast<char>(seed.visibleWidth),
                             static_cast<char>(seed.options)};
        for (const auto& [key, character] : seed.frames) {
            bytes += static_cast<char>(key);
            bytes += static_cast<char>(character);
        }
        WriteBytes(std::string("edit_box/") + seed.name + ".txt", bytes);
    }
}

// Frames of the console's harness: an operation byte and its data.
void Consoles() {
    // In the frames built here, key and character take one data byte each, log takes a kind, a
    // length and the text, and paste takes a length and the text. Toggle and frame take none.
    const std::uint8_t paste = 1, key = 2, character = 3, log = 4, toggle = 5, frame = 16;
    const std::uint8_t enter = 13, tab = 9, up = 38, down = 40, pageUp = 33, pageDown = 34, escape = 27;
    const auto typed = [&](const std::string& text) {
        std::string bytes;
        // Each character becomes a character operation followed by that byte, so "V_" is four
        // bytes.
        for (char c : text) bytes += {static_cast<char>(character), c};
        return bytes;
    };
    const auto bytes = [](std::initializer_list<std::uint8_t> list) { return std::string(list.begin(), list.end()); };
    std::string open = bytes({toggle});
    // A toggle, then eight frames before any input.
    for (int i = 0; i < 8; ++i) open += static_cast<char>(frame);
    // The doubled backslash in the source types one backslash before "v_gamma 1.5". Enter, two
    // ups, two downs and escape follow.
    WriteBytes("console/commands.txt", open + typed("v_gamma") + bytes({key, enter}) + typed("\\v_gamma 1.5") +
                                           bytes({key, enter, key, up, key, up, key, down, key, down, key, escape}));
    WriteBytes("console/complete.txt", open + typed("V_") + bytes({key, tab}) + typed("g") + bytes({key, tab}));
    std::string lines = open;
    const std::string message = "line\xC3\xA9 of log";
    // Six log kinds, 0 to 5, each with the same message after its length byte; the length fits in
    // one byte only because the message is short.
    for (std::uint8_t kind = 0; kind < 6; ++kind)
        lines += bytes({log, kind, static_cast<std::uint8_t>(message.size())}) + message;
    // Nine page-ups, then one page-down and two toggles with frames between them.
    for (int i = 0; i < 9; ++i) lines += bytes({key, pageUp});
    lines += bytes({key, pageDown, toggle, frame, frame, toggle});
    WriteBytes("console/lines.txt", lines);
    const std::string clip = "pasted \xE2\x9C\x93 text";
    // A paste of the text with its length, then a paste of length 0, then enter.
    WriteBytes("console/paste.txt",
               open + bytes({paste, static_cast<std::uint8_t>(clip.size())}) + clip + bytes({paste, 0, key, enter}));
}

// Frames of the GUI manager's harness: an operation byte and its data. Widgets 0 to 3 are the
// manager's root and layer windows; the ones made follow in order.
void GuiManagers() {
    // Operation codes of the GUI harness; none (0xFF) is used as the new-parent byte of a
    // reparent.
    const std::uint8_t make = 1, destroy = 2, reparent = 3, addTop = 4, removeTop = 5, text = 6, clientArea = 7,
                       cursor = 8, button = 9, state = 10, frame = 16, none = 0xFF;
    const auto bytes = [](std::initializer_list<std::uint8_t> list) { return std::string(list.begin(), list.end()); };
    // One of each kind under the middle layer (widget 2), side by side.
    std::string every;
    // Seven makes under widget 2, which become widgets 4 to 10. The fourth byte steps by 20 for
    // each kind, and kind 4 is written as 0x84.
    for (std::uint8_t kind = 0; kind < 7; ++kind)
        every += bytes({make, static_cast<std::uint8_t>(kind == 4 ? 0x84 : kind), 2,
                        static_cast<std::uint8_t>(kind * 20), 10, 15, 15});
    const std::string press = bytes({cursor, 12, 50, button, frame, button, frame});
    // The cursor and button frames of press follow the widgets, then two more frames.
    WriteBytes("gui_manager/every_kind.txt", every + press + bytes({frame, frame}));
    // A dialog on top deleted while it is still listed, then the frames after it.
    WriteBytes("gui_manager/deleted_top.txt",
               every + bytes({addTop, 4, frame, destroy, 4, frame, addTop, 5, destroy, 5, frame, removeTop, 6, frame}));
    // A window, its child and its grandchild (widgets 4, 5, 6), then parents that would close a
    // circle, and the depth walks after them.
    const std::string family =
        bytes({make, 0, 0, 0, 0, 50, 50}) + bytes({make, 0, 4, 5, 5, 10, 10}) + bytes({make, 0, 5, 1, 1, 5, 5});
    // Widget 4 is asked to go under itself and under its grandchild 6, and 5 under its child 6.
    // Once 6 is moved to none, 4 under 6 is asked again.
    WriteBytes("gui_manager/circles.txt", family + bytes({reparent, 4, 4, reparent, 4, 6, reparent, 5, 6}) +
                                              bytes({reparent, 6, none, reparent, 4, 6, frame}));
    // Minimised and restored with the cursor and the button in use.
    WriteBytes("gui_manager/minimised.txt", every + press +
                                                bytes({clientArea, 0, 0, frame, cursor, 30, 30, frame, clientArea, 80,
                                                       0, frame, clientArea, 80, 60, frame}));
    // Labels with letters the font lacks, hidden, faded and deleted.
    const std::string words = "missing GLYPHS \xC3 and {rule}{markup}";
    // Widget 8 is the fifth made, kind 4, and widget 9 the sixth, kind 5. Widget 8 gets the text
    // with its length and 9 gets abcde; then 8's state is set to 0x02 and 0xFF before it is
    // destroyed.
    WriteBytes("gui_manager/texts.txt", every + bytes({text, 8, static_cast<std::uint8_t>(words.size())}) + words +
                                            bytes({text, 9, 5}) + "abcde" +
                                            bytes({state, 8, 0x02, frame, state, 8, 0xFF, frame, destroy, 8, frame}));
}

void Models() {
    using TestSupport::BuildModelFile;
    using TestSupport::ModelFileContent;
    // The same content is altered for the second file, so the two files differ only in the flag
    // bit and meshScale.
    ModelFileContent quad = TestSupport::QuadModel(-1, -1, 1, 1, -4);
    WriteBytes("model/static_quad.mlf", BuildModelFile(quad));
    quad.flags |= 0x1000000;
    quad.meshScale = {2.0f, 0.5f};
    WriteBytes("model/scaled_quad.mlf", BuildModelFile(quad));

    ModelFileContent frames;
    // Two frames, each a triangle of three vertices with a box: six vertices over the three
    // indices.
    frames.flags = 0x2 | 0x40000;
    frames.frameCount = 2;
    frames.speed = 10.0f;
    frames.indices = {0, 1, 2};
    for (float dx : {0.0f, 2.0f}) {
        // The second frame is the first one moved 2 along x.
        frames.vertices.push_back({0, 0, {0, 0, 1}, {-1 + dx, -1, -4}});
        frames.vertices.push_back({1, 0, {0, 0, 1}, {1 + dx, -1, -4}});
        frames.vertices.push_back({0, 1, {0, 0, 1}, {dx, 1, -4}});
        frames.boxes.push_back({{-1 + dx, -1, -4}, {1 + dx, 1, -4}});
    }
    WriteBytes("model/vertex_frames.mlf", BuildModelFile(frames));

    // Two bones over two frames; each vertex shares itself between them.
    for (std::uint32_t version : {201u, 203u}) {
        ModelFileContent skinned;
        skinned.version = version;
        skinned.flags = 0x4 | 0x8 | 0x40000;
        skinned.frameCount = 2;
        skinned.speed = 5.0f;
        skinned.bones = {{false, "root", {0, 0, 0}, {}, 1, 2}, {true, "arm", {1, 0, 0}, {}, 3, 4}};
        // Four keys of ten floats, 40 in all, matching 2 bones times 2 frames.
        for (int key = 0; key < 4; ++key)
            skinned.skeletonKeys.insert(skinned.skeletonKeys.end(), {0, 0, -0.5f * key, 0, 0, 0, 1, 1, 1, 1});
        skinned.indices = {0, 1, 2};
        for (int v = 0; v < 3; ++v) {
            TestSupport::SkinnedVertex vertex;
            vertex.u = 0.5f * static_cast<float>(v);
            // The weights 0.75 and 0.25 of the two bones add up to 1 for every vertex.
            vertex.influences = {{0, 0.75f, {0, 0, 1}, {static_cast<float>(v), 1, -4}},
                                 {1, 0.25f, {0, 1, 0}, {static_cast<float>(v), -1, -4}}};
            skinned.skinnedVertices.push_back(vertex);
        }
        skinned.boxes = {TestSupport::ModelBox{}};
        WriteBytes("model/skinned_" + std::to_string(version) + ".mlf", BuildModelFile(skinned));
    }
}

void TexturePacks() {
    using TestSupport::PackFrame;
    using TestSupport::PackLayer;
    // One frame with most fields set, and one left default except for its page.
    PackFrame rotated;
    rotated.page = 1;
    rotated.uMin = 0.5f;
    rotated.vMax = 0.5f;
    rotated.rotated = 1;
    rotated.offsetX = -3.0f;
    rotated.offsetY = 7.5f;
    rotated.maskWidth = 12;
    rotated.maskHeight = 5;
    rotated.mask.assign(8, 0x5A);
    PackFrame plain;
    plain.page = 0xFFFFFFFF;
    TestSupport::TexturePackFile pack;
    pack.layers = {PackLayer{"walk", 12.0f, {rotated, plain}, {}}, PackLayer{"idle", 0.0f, {plain}, {}},
                   PackLayer{"empty", 0.0f, {}, {}}};
    // The same layers are written for each version; only pack.version changes.
    for (std::uint32_t version : {101u, 102u, 103u}) {
        pack.version = version;
        WriteBytes("texture_pack/v" + std::to_string(version) + ".tpf", TestSupport::BuildTexturePackFile(pack));
    }
    TestSupport::TexturePackFile single;
    single.layers = {PackLayer{"a", 0.0f, {plain}, {}}};
    // A pack with a single layer of one frame, left at its default version.
    WriteBytes("texture_pack/single.tpf", TestSupport::BuildTexturePackFile(single));
}

void MovementFiles() {
    TestSupport::MovementFile three;
    three.offsets = {{0.0f, 0.0f}, {4.0f, -2.0f}, {8.5f, 1.0f}};
    three.sizes = {{16.0f, 8.0f}, {12.0f, 8.0f}, {10.0f, 6.0f}};
    WriteBytes("movement/three.mvf", TestSupport::BuildMovementFile(three));
    TestSupport::MovementFile none;
    // A MovementFile left default, written as it is.
    WriteBytes("movement/empty.mvf", TestSupport::BuildMovementFile(none));
    TestSupport::MovementFile uneven = three;
    uneven.sizes.pop_back();
    // uneven keeps all three offsets but only two sizes.
    WriteBytes("movement/uneven.mvf", TestSupport::BuildMovementFile(uneven));
}

void ParticleSystems() {
    TestSupport::ParticleSystemFileContent content;
    content.emissionRate = {3, 1, 0, 0, 2, 0};
    content.floorEnabled = true;
    content.gravityEnabled = true;
    content.shapeMode = 1;
    content.boxMax = {1, 1, 1};
    WriteBytes("particle_system/fountain_204.psf", TestSupport::BuildParticleSystemFile(content));
    // The second file reuses the fountain content and changes only the version, to 203, and
    // maxParticles, to 0.
    content.version = 203;
    content.maxParticles = 0;
    WriteBytes("particle_system/empty_203.psf", TestSupport::BuildParticleSystemFile(content));
}

void ScriptStorages() {
    using GameTools::ScriptStorage;
    // Only the first file makes the folder; the later ones go into it.
    MakeFolderOf("script_storage\\empty.stor");
    ScriptStorage().SaveToFile(L"script_storage\\empty.stor");

    ScriptStorage flat;
    flat.Set("a", true);
    flat.Set("b", 2.5f);
    flat.Set("name", std::string("cellar door"));
    // An empty key, then a 254-character key with an empty text.
    flat.Set("", false);
    flat.Set(std::string(254, 'k'), std::string());
    flat.SaveToFile(L"script_storage\\flat.stor");

    ScriptStorage nested;
    nested.Set("level", 3.0f);
    // items holds a text, a nested storage and an empty one, and is itself stored under nested.
    auto items = std::make_shared<ScriptStorage>();
    items->Set("key", std::string("found"));
    auto deeper = std::make_shared<ScriptStorage>();
    deeper->Set("count", 7.0f);
    items->Set("deeper", deeper);
    items->Set("empty", std::make_shared<ScriptStorage>());
    nested.Set("items", items);
    nested.SaveToFile(L"script_storage\\nested.stor");

    ScriptStorage deep;
    ScriptStorage* level = &deep;
    // 40 levels deep: each level holds "d" for the next one and "n" with its depth, 0 to 39.
    for (int i = 0; i < 40; ++i) {
        auto next = std::make_shared<ScriptStorage>();
        level->Set("d", next);
        level->Set("n", static_cast<float>(i));
        level = next.get();
    }
    deep.SaveToFile(L"script_storage\\deep.stor");
}

void SceneVariables() {
    using SceneTools::SceneVariableManagerState;
    // The first save is of a default state; the second reuses that state with values set.
    MakeFolderOf("scene_variables\\empty.svmsf");
    SceneVariableManagerState state;
    SceneVariableManagerState::SaveToFile(L"scene_variables\\empty.svmsf", state);

    // Read two at a time, the list holds a name with a value, the same name in other case with an
    // empty value, an empty name, and a 300-character value.
    state.values = {"_engine_next_screen", "menu",  "_Engine_Next_Screen", "", "",
                    "empty name",          "_long", std::string(300, 'v')};
    SceneVariableManagerState::SaveToFile(L"scene_variables\\pairs.svmsf", state);
}

void SceneStates() {
    // Every kind at its start, and mid-animation with points, a stored text, timers, variables and
    // sounds.
    MakeFolderOf("scene_state\\fresh.scstf");
    FuzzSupport::MakeSceneStateShape()->Save(L"scene_state\\fresh.scstf");

    std::unique_ptr<SceneTools::SceneState> busy = FuzzSupport::MakeSceneStateShape();
    auto& all = busy->layers->layers[0]->animation.subStates;
    // Sets inactive to 0 on every sub-state before four of them get data.
    for (auto& sub : all) sub->inactive = 0;
    // static_cast does no check, so the shape builder must put a movement state at
    // kSubAnimationMovement; the same holds for the three casts below.
    auto& movement = static_cast<SceneTools::SceneMovementSubAnimationState&>(*all[SceneTools::kSubAnimationMovement]);
    movement.points = {{0, 0}, {50, 10}, {80, 90}};
    // 2 is the last index of the three points.
    movement.to = 2;
    movement.rangeLast = 2;
    auto& scale = static_cast<SceneTools::SceneScaleSubAnimationState&>(*all[SceneTools::kSubAnimationScale]);
    scale.points = {{1, 1}, {2, 2}};
    scale.to = 1;
    auto& label = static_cast<SceneTools::SceneTextLabelSubAnimationState&>(*all[SceneTools::kSubAnimationTextLabel]);
    label.hasText = 1;
    label.text = L"Hello";
    auto& model = static_cast<SceneTools::SceneModelSubAnimationState&>(*all[SceneTools::kSubAnimationModel]);
    model.name = "models/gate";
    // One timer, one variable pair, one sound and one muted group, then the scene clock and play
    // state.
    auto timer = std::make_unique<SceneTools::SceneTimerState>();
    timer->name = "blink";
    timer->duration = 2.0f;
    busy->timers->timers.push_back(std::move(timer));
    busy->variables->values = {"_door", "open"};
    busy->sounds->sounds.push_back({"sounds/wind", 1, 0.5f});
    busy->sounds->mutedGroups = {2};
    busy->sceneTime = 4.0f;
    busy->playState = 2;
    busy->Save(L"scene_state\\busy.scstf");
}

void CameraAnimationStates() {
    using SceneTools::SceneCameraAnimationState;
    // The file object ends with the lambda, after Save has written to it.
    const auto save = [](const std::string& name, const SceneCameraAnimationState& state) {
        MakeFolderOf(name);
        FileBinary file(ToWide(name), 1, 0);
        state.Save(file);
    };
    // Saved before the camera had a model, and while a camera model looped.
    SceneCameraAnimationState bare;
    bare.command = "_on_load";
    save("camera_animation_state\\no_model.bin", bare);

    SceneCameraAnimationState looping;
    looping.command = "loop_on_load";
    looping.modelName = "cameras/intro";
    looping.frameTime = 12.5f;
    // The control's values agree with each other: time equals frameTime, 12.5, and lies between
    // currentFrame 12 and nextFrame 13 with blendFactor 0.5.
    looping.loadedControl = std::make_unique<AnimationControl>(40, 1);
    looping.loadedControl->speed = 10.0f;
    looping.loadedControl->time = 12.5f;
    looping.loadedControl->loop = true;
    looping.loadedControl->playing = true;
    looping.loadedControl->currentFrame = 12;
    looping.loadedControl->nextFrame = 13;
    looping.loadedControl->blendFactor = 0.5f;
    save("camera_animation_state\\looping.bin", looping);
}

// Full-screen video states: a looping cut-scene saved while it faded in, and one saved in its last
// frames with both names at their longest.
void VideoManagerStates() {
    const auto save = [](const std::string& name, const TheGame::VideoManagerState& state) {
        MakeFolderOf(name);
        FileBinary file(ToWide(name), 1, 0);
        state.Save(file);
    };
    TheGame::VideoManagerState fading;
    fading.fadingIn = true;
    fading.stateText = "playing";
    fading.videoName = "data\\videos\\intro.ogv";
    fading.soundName = "voices/intro";
    fading.verticalPosition = 30.0f;
    // playerState is used right after default construction, so the VideoManagerState constructor
    // provides it.
    fading.playerState->loop = true;
    fading.playerState->speed = 1.0f;
    fading.playerState->colourTime = 0.35;
    fading.playerState->hasColourVideo = true;
    fading.playerState->state = 3;
    save("video_manager_state\\fading.bin", fading);

    TheGame::VideoManagerState ending;
    // ending differs in framesNotPlaying, height, a later colourTime, state 5 and names of 254
    // characters.
    ending.framesNotPlaying = 1;
    ending.stateText = "playing";
    ending.videoName = std::string(254, 'v');
    ending.soundName = std::string(254, 's');
    ending.height = 240.0f;
    ending.verticalPosition = 0.0f;
    ending.playerState->colourTime = 12.75;
    ending.playerState->hasColourVideo = true;
    ending.playerState->state = 5;
    save("video_manager_state\\ending.bin", ending);
}

// Quest-graph records of the harness's level: as a new game saves it, after some play (a condition
// met, a quest solved out of order), and from a level that has one quest more.
void QuestStates() {
    using QuestEngine::QuestGraph;
    SceneTools::SceneVariableManager variables;
    // Writes the level, builds the graph from it and removes the level again, so only the quest
    // record stays among the seeds.
    const auto save = [&variables](const std::string& name, bool extra, const std::vector<std::string>& solved) {
        WriteBytes(FuzzSupport::kQuestStateLevel, FuzzSupport::MakeQuestStateLevel(extra));
        QuestGraph graph(variables, FuzzSupport::kQuestStateLevel, "");
        std::filesystem::remove(g_seeds / FuzzSupport::kQuestStateLevel);
        graph.UpdateConditionVariables();
        // FindQuest's result is used unchecked, so every listed name, the 254-character one too,
        // must be a quest of the level built.
        for (const std::string& quest : solved) graph.FindQuest(quest)->solved = true;
        MakeFolderOf(name);
        FileBinary file(ToWide(name), 1, 0);
        graph.SaveState(file);
    };
    save("quest_state\\new_game.bin", false, {});
    // variables lives across the three saves: _lamp, set here, stays set for the played and
    // larger_level graphs.
    variables.SetVariable("_lamp", "1");
    save("quest_state\\played.bin", false, {"get_key", "open_door", "ring_bell", std::string(254, 'm')});
    save("quest_state\\larger_level.bin", true, {"get_rope", "get_key"});
}

// Hidden-object progress records through the level record's writer: a new scene's single empty
// stage, two stages with the second being played, and three stages, one without a group order and
// one holding the longest name a record keeps.
void SceneProgress() {
    using QuestEngine::ProfileScene;
    const auto save = [](const std::string& name, const ProfileScene& scene) {
        // The scene_progress folder is added to the name here; a false WriteFile ends the run with
        // an Error.
        if (!scene.WriteFile(ToWide("scene_progress\\" + name))) throw Error(L"Cannot write the seed " + ToWide(name));
    };
    save("new_scene.sif", ProfileScene("pantry"));
    save("played.sif", FuzzSupport::MakePlayedSceneProgress());
    ProfileScene staged("attic");
    // Three stages, each a group list and items with a flag; the second stage has no groups.
    staged.stages = {{{"lamps"}, {{"lamp", false}}},
                     {{}, {{"book", true}, {"quill", true}}},
                     {{std::string(254, 'g'), "rings"}, {{std::string(254, 'i'), true}, {"ring", false}}}};
    staged.SetCurrentStage(2);
    save("three_stages.sif", staged);
}

// The game's part of profile bodies: a new player's, and one with every field in use.
void GameProfileBodies() {
    // The profile makes its state folder on construction: outside the seed folders.
    const std::filesystem::path saveFolder = std::filesystem::temp_directory_path() / "halvorn_seed_game_profile";
    {
        // The profile lives in this block, so it is destroyed before remove_all deletes the folder
        // it made.
        TheGame::Profile profile(ToWide(saveFolder.string()), 0, L"seed.upf", false);
        const auto save = [&profile](const std::string& name) {
            MakeFolderOf(name);
            FileBinary file(ToWide(name), 1, 0);
            profile.WriteGameBody(file);
        };
        // Written before any field changes: the new player's body.
        save("game_profile_body\\new_player.body");

        profile.difficulty.mode = 1;
        profile.difficulty.hintRecharge = 60.0f;
        profile.difficulty.skipEnabled = false;
        profile.valueB = 3;
        profile.GetRecordStore().records = {{"found", "hall", 12, true}, {std::string(254, 'r'), "", -1, false}};
        profile.GetRecordStore().nameSetA = {"a", "b"};
        profile.GetRecordStore().nameSetB = {"scored"};
        // Every piece is zeroed and then piece 6 is set, which needs kPieceCount above 6.
        profile.GetCollectorState().pieces.assign(TheGame::ExtrasPuzzle::kPieceCount, 0);
        profile.GetCollectorState().pieces[6] = 1;
        TheGame::ExtrasPuzzle::State& puzzle = profile.GetPuzzleState();
        puzzle.valid = true;
        puzzle.available = {6, 2, 9};
        puzzle.panelSequence = {0, 2};
        puzzle.placed = {9};
        puzzle.next = 3;
        profile.nameC = "c";
        profile.impName = L"Grimble";
        profile.flagA = false;
        profile.gameplayCompleted = 1;
        save("game_profile_body\\played.body");
    }
    // remove_all deletes the folder and everything the profile left in it.
    std::filesystem::remove_all(saveFolder);
}

// Achievement files of the harness's set: nothing counted, some progress, every achievement unlocked
// (with a longest id).
void Achievements() {
    using QuestEngine::AchievementManager;
    const auto save = [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& counts) {
        // A fresh manager for each file, so progress from one seed never reaches the next.
        AchievementManager manager;
        FuzzSupport::AddFuzzAchievements(manager);
        for (const auto& [achievement, id] : counts) manager.SetProgress(achievement, id);
        MakeFolderOf(name);
        // WriteReplacing hands the open file to Save through the lambda.
        GameTools::FileFormat(AchievementManager::kMagic, AchievementManager::kVersion, true)
            .WriteReplacing(ToWide(name), [&manager](FileBinary& file) { manager.Save(file); });
    };
    save("achievements\\new_profile.ffs", {});
    save("achievements\\some_progress.ffs", {{"finder", "key"}, {"finder", "ring"}});
    save("achievements\\all_unlocked.ffs", {{"finder", "key"},
                                            {"finder", "ring"},
                                            {"finder", std::string(254, 'c')},
                                            {"sleeper", ""},
                                            {"runner", "first_scene"}});
}

// Mini-game states as a new game, a game played a while and a skipped game save them.
void MiniGameStates() {
    const auto save = [](const std::string& folder, bool completed, bool skippable, bool skipped, float playTime) {
        QuestEngine::MiniGameStateBase state;
        state.completed = completed;
        state.skippable = skippable;
        state.skipped = skipped;
        state.playTime = playTime;
        // Save writes into a folder of that name; its base_info.mgs is moved up as folder.mgs and
        // the folder is removed.
        state.Save(ToWide("minigame_state\\" + folder));
        std::filesystem::rename(g_seeds / "minigame_state" / folder / "base_info.mgs",
                                g_seeds / "minigame_state" / (folder + ".mgs"));
        // std::filesystem::remove deletes only an empty folder and throws otherwise, so a Save
        // that wrote more than base_info.mgs ends the run.
        std::filesystem::remove(g_seeds / "minigame_state" / folder);
    };
    save("new_game", false, true, false, 0.0f);
    save("playing", false, true, false, 83.25f);
    save("skipped", true, false, true, 12.5f);
}

// Navigation files over the quest state harness's level.
void Navigations() {
    // Names and bytes come from FuzzSupport::MakeNavigationSeeds; each file goes under
    // navigation/.
    for (const auto& [name, bytes] : FuzzSupport::MakeNavigationSeeds()) WriteBytes("navigation/" + name, bytes);
}

// Mapping lists as the kernel writes them: a program with its libraries and the named areas, a line
// without its line feed, and a path longer than the reader keeps. The first two bytes are the
// harness's piece size and stop count.
void MemoryMaps() {
    const std::string program =
        "55d0c0a00000-55d0c0a02000 r--p 00000000 fd:01 1234                       /usr/games/harbour\n"
        "55d0c0a02000-55d0c0a09000 r-xp 00002000 fd:01 1234                       /usr/games/harbour\n"
        "55d0c0a09000-55d0c0a0b000 rw-p 00009000 fd:01 1234                       /usr/games/harbour\n"
        "55d0c0a0b000-55d0c0a0c000 rw-p 00000000 00:00 0\n"
        "55d0c1000000-55d0c1021000 rw-p 00000000 00:00 0                          [heap]\n"
        "7f1a20000000-7f1a20028000 r--p 00000000 fd:01 5678                       /usr/lib/x86_64-linux-gnu/libc.so.6\n"
        "7ffc1e2f0000-7ffc1e311000 rw-p 00000000 00:00 0                          [stack]\n"
        "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0                  [vsyscall]\n";
    // Each prefix is built with an explicit length of 2 because its second byte is zero, where a
    // plain literal would stop.
    WriteBytes("maps/program.txt", std::string("\x07\x00", 2) + program);
    WriteBytes("maps/stops.txt", std::string("\x00\x03", 2) + program);
    WriteBytes("maps/open_end.txt", std::string("\x3F\x00", 2) + "1000-2000 r-xp 0 00:00 0 /home/fay/My Games/x");
    // A 4200-character path on the first line, then a short second line.
    WriteBytes("maps/long_path.txt", std::string("\x10\x00", 2) + "1000-2000 r--p 0 0 0 /" + std::string(4200, 'p') +
                                         "\n3000-4000 r--p 0 0 0 /n\n");
}

}  // namespace

// The data lists of the game tools go through the XML harness: a text file with its settings and
// nested texts, a texts configuration, a fonts list and a font's metrics, and a resource list.
void XmlDataLists() {
    using TestSupport::XmlElement;
    // Text file settings, two letter lists each flagged true, and texts nested two deep.
    TestSupport::TextFileContent texts;
    texts.hardLineBreak = "1";
    texts.inputLetters = {true, "abc\xD0\xB0"};
    texts.noBreakLinesLetters = {true, ".,!"};
    texts.texts = {TestSupport::Text("title", "Halls", {TestSupport::Text("ce_full", "Halls & more")}),
                   TestSupport::Text("gameplay", "", {TestSupport::Text("dialogs", "<ask>")})};
    WriteBytes("xml/text_file.xml", TestSupport::BuildTextFile(texts));
    // One field absent (nullopt) and one present but empty.
    WriteBytes("xml/texts_config.xml", TestSupport::BuildTextsConfig({"texts.xml", std::nullopt, ""}));
    // One font with all three values, and one with the last two absent.
    WriteBytes("xml/fonts_list.xml",
               TestSupport::BuildFontList({{"console", "console", "1 0.5 0 1"}, {"menu", std::nullopt, std::nullopt}}));
    TestSupport::FontMetricsContent metrics;
    metrics.size = "20";
    metrics.virtualSize = "40";
    metrics.lineSpacing = "1.5";
    WriteBytes("xml/font_metrics.xml", TestSupport::BuildFontMetrics(metrics));
    // One ui group holding a shader, a model, particles and a texture pack, each with its
    // attributes as text.
    WriteBytes("xml/resource_list.xml",
               TestSupport::BuildResourceList({XmlElement{
                   "ui",
                   {},
                   {XmlElement{"shader",
                               {{"name", "button"},
                                {"texture_name", "button_00.png"},
                                {"frame_count", "4"},
                                {"net_size", "2 2"},
                                {"alpha_blend", "1"}},
                               {}},
                    XmlElement{"model", {{"name", "m"}, {"file_name", "m.mlf"}, {"animation_speed", "0"}}, {}},
                    XmlElement{"particles", {{"name", "p"}, {"file_name", "\\data\\p.psf"}}, {}},
                    XmlElement{"texture_pack", {{"name", "t"}, {"temporary_textures", "0"}}, {}}}}}));
}

// Short videos of solid colours with a fine pattern at the left (so that key frames come at their
// interval), in each chroma layout, with another stream first, and cut; for the index harness each
// beside its index (a u32 length, the video, the index), whole and damaged.
void Videos() {
    std::vector<TestSupport::Rgb> colours;
    // Six colours, the first channel stepping up by 40 and the third falling by 30: i = 5 gives
    // (200, 200, 70).
    for (int i = 0; i < 6; ++i)
        colours.push_back({static_cast<std::uint8_t>(40 * i), 200, static_cast<std::uint8_t>(220 - 30 * i)});
    TestSupport::TheoraVideoLayout layout;
    layout.width = 32;
    layout.height = 32;
    // A key-frame interval of 3 over six frames.
    layout.keyFrameInterval = 3;
    layout.patternColumns = 16;
    layout.frames = colours;
    const TestSupport::EncodedVideo plain = TestSupport::EncodeTheora(layout);
    WriteBytes("video_file/plain.ogv", plain.bytes);
    // Integer arithmetic keeps the first size * 2 / 3 bytes: a 900-byte video becomes 600.
    WriteBytes("video_file/cut.ogv", plain.bytes.substr(0, plain.bytes.size() * 2 / 3));
    for (const int chroma : {422, 444}) {
        TestSupport::TheoraVideoLayout sampled = layout;
        sampled.chroma = chroma;
        // Each chroma layout gets only the first two frames.
        sampled.frames.resize(2);
        WriteBytes("video_file/chroma" + std::to_string(chroma) + ".ogv", TestSupport::EncodeTheora(sampled).bytes);
    }
    TestSupport::TheoraVideoLayout two = layout;
    two.otherStreamFirst = true;
    two.width = 48;
    two.height = 16;
    two.frames.resize(3);
    WriteBytes("video_file/other_stream_first.ogv", TestSupport::EncodeTheora(two).bytes);

    const auto paired = [&plain](const std::string& index) {
        std::string out;
        const auto size = static_cast<std::uint32_t>(plain.bytes.size());
        // >> binds tighter than &, so each byte is (size >> 8i) & 0xFF, least significant first:
        // 0x1234 gives 34 12 00 00 whatever the host order.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(size >> (8 * i) & 0xFF));
        return out + plain.bytes + index;
    };
    const std::vector<TestSupport::KeyFrame>& keys = plain.keyFrames;
    WriteBytes("video_index/index.bin", paired(TestSupport::BuildKeyFrameIndex(keys)));
    WriteBytes("video_index/no_records.bin", paired(TestSupport::BuildKeyFrameIndex({})));
    WriteBytes("video_index/inflated_count.bin",
               paired(TestSupport::BuildKeyFrameIndex(keys, {0x0FFFFFFFu, std::nullopt, 100, "HVVKF"})));
    std::vector<TestSupport::KeyFrame> wild = keys;
    // One key frame appended far past the video, and the first one's time moved to 5.
    wild.push_back({99, 0xFFFFFFF0u, 1e6});
    wild.front().time = 5.0f;
    WriteBytes("video_index/offsets_past_the_end.bin", paired(TestSupport::BuildKeyFrameIndex(wild)));
}

// Scenes for the loader harness, which lays them beside its own include library (aliases "a" and
// "b"): section includes, templates into and out of included scenes, nested players with their
// extra height, and the fatal cases of an unknown alias and a missing template source.
void SceneFiles() {
    // The include list repeats alias a and puts spaces around its separators.
    WriteBytes("scene_loader/includes.xml",
               "<main include='includes_lib.xml'><animations include='a; b;a'><own/></animations>"
               "<maps include='b'/></main>");
    WriteBytes("scene_loader/templates.xml",
               "<main include='includes_lib.xml'><layers><door template='a:door_tpl' y='2'>mine<hinge/></door>"
               "<lamp template='lamp_src'/><lamp_src a='1'><glow/></lamp_src></layers></main>");
    WriteBytes("scene_loader/nested.xml",
               "<main include='includes_lib.xml'><layers><host scene_player='b' extra_height='3'><x/></host>"
               "<after/></layers></main>");
    // zz is not one of the library's aliases.
    WriteBytes("scene_loader/unknown_alias.xml", "<main include='includes_lib.xml'><animations include='zz'/></main>");
    WriteBytes("scene_loader/missing_source.xml",
               "<main include='includes_lib.xml'><maps><m template='a:nothing'/></maps></main>");
}

// Registry files as the registry editor exports them: the game's key with its version and install
// path under both roots, values of every form (strings with escapes and non-ASCII text, numbers,
// hex lists over several lines, the default value) and a deleted key.
void RegistryFiles() {
    using TestSupport::StringData;
    const std::string key = "SOFTWARE\\Lantern Works\\Harbour Lights";
    // The same key under HKEY_LOCAL_MACHINE, with a version and an install path, and under
    // HKEY_CURRENT_USER, with a version only.
    WriteBytes("registry/game.reg",
               TestSupport::BuildRegistryFile(
                   {{"HKEY_LOCAL_MACHINE\\" + key,
                     {{"Version", StringData("102")}, {"InstallPath", StringData("/opt/harbour lights")}}},
                    {"HKEY_CURRENT_USER\\" + key, {{"Version", StringData("7")}}}}));
    std::vector<std::uint8_t> bytes(40);
    // Byte i is i * 7 modulo 256, so the values wrap from i = 37 on: 259 becomes 3.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    // The key starting with '-' is the deleted one; the quoted name and its data carry escaped
    // quotes and a backslash path.
    WriteBytes("registry/forms.reg",
               TestSupport::BuildRegistryFile({{"HKEY_CLASSES_ROOT\\.pak", {{"", StringData("pack")}}},
                                               {"HKEY_USERS\\S-1\\" + key,
                                                {{"Quoted \"name\"", StringData("C:\\games\\\"x\" Caf\xC3\xA9")},
                                                 {"Flags", TestSupport::DwordData(0xDEADBEEF)},
                                                 {"Blob", TestSupport::HexData(bytes)},
                                                 {"Expand", TestSupport::HexData({'%', 0, 'x', 0, 0, 0}, 2)}}},
                                               {"-HKEY_CURRENT_CONFIG\\Gone", {{"Version", StringData("1")}}}}));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seeds folder>\n", argv[0]);
        return 2;
    }
    try {
        // Made absolute first, so every later join and the file manager's root use the same path.
        g_seeds = std::filesystem::absolute(argv[1]);
        std::filesystem::create_directories(g_seeds);
        // The message manager is set up first so that engine code can log; its messages are
        // checked after all the seeds are written.
        MessageManager::Instance(new MessageManager(L"Seeds", L"", L"", false, false));
        // Rooted at the seed folder, so the relative names the engine's writers get end up there.
        FileManager::Instance(new FileManager(ToWide(g_seeds.string()), std::wstring(), false));
        // Each group writes its own folder; QuestStates also writes and removes a level file under
        // the seed folder while it runs.
        Packs();
        Pictures();
        Sounds();
        OggReaderSounds();
        Texts();
        Configs();
        BinaryFields();
        Materials();
        PvrTextures();
        Models();
        TexturePacks();
        MovementFiles();
        Fonts();
        TextLabels();
        EditBoxes();
        Consoles();
        GuiManagers();
        ParticleSystems();
        ScriptStorages();
        SceneVariables();
        CameraAnimationStates();
        VideoManagerStates();
        QuestStates();
        SceneProgress();
        Achievements();
        GameProfileBodies();
        MiniGameStates();
        Navigations();
        SceneStates();
        XmlDataLists();
        Videos();
        SceneFiles();
        MemoryMaps();
        RegistryFiles();
        // Warnings and worse are printed, but only an exception makes the exit code 1.
        for (const LogMessage* message : MessageManager::Instance()->GetMessages())
            if (message->kind >= MessageManager::KindWarning)
                std::fprintf(stderr, "%s\n", ToNarrow(message->text).c_str());
    } catch (const Error& error) {
        // An Error reports its own text; any std::exception, such as a failed filesystem call,
        // reports its what().
        std::fprintf(stderr, "%s\n", ToNarrow(error.GetText()).c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
