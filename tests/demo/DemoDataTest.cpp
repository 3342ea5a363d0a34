/*
 * Checks the demo data builder and the packs it makes. Building twice must give equal bytes.
 * Reference checking must name each broken reference with the file that makes it, and a build
 * missing a required file must fail with a message naming it. The built packs are then mounted
 * through a fresh FileManager and read with the engine's XML parser, texture registry, font, image
 * and WAV readers. The screensaver pack is checked the same way, together with the PVR pixel types
 * it holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/DemoData.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/image/Image.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/sound/SoundFileReaderWAV.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "gametools/xml/XMLParser.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/GlyphReference.h"
#include "tests/support/TestStrings.h"

namespace RenderTest {
namespace {

using TestSupport::W;

// Every test builds from these options; FailureWithout passes a temporary copy's path instead of
// the default source folder.
DemoData::Options SourceOptions(const std::string& sources = DEMO_SOURCES) {
    DemoData::Options options;
    options.sources = sources;
    options.fontFolder = DEMO_FONT_FOLDER;
    return options;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The engine's names: backslashes, no extension for textures.
std::string EngineName(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(DemoData, TheSameSourcesGiveTheSameSmallPacks) {
    // Two builds from the same sources must compare equal as whole maps: the same pack names
    // holding the same bytes.
    const DemoData::Packs first = DemoData::BuildPacks(SourceOptions());
    const DemoData::Packs second = DemoData::BuildPacks(SourceOptions());
    EXPECT_TRUE(first == second);
    std::size_t total = 0;
    for (const auto& [name, bytes] : first) {
        total += bytes.size();
        // Every pack, whatever its name, carries "VOZAR" at bytes 4 to 8.
        EXPECT_EQ(bytes.substr(4, 5), "VOZAR") << name;
    }
    EXPECT_TRUE(first.count("data/pack0.pak"));
    // 4u << 20 is 4 MiB, summed over all packs.
    EXPECT_LT(total, 4u << 20);
}

TEST(DemoData, TheSourcesReferToNothingTheyLack) {
    const DemoData::Files files = DemoData::BuildFiles(SourceOptions());
    // The empty vector is compared whole, so the failure message prints every missing reference at
    // once.
    EXPECT_EQ(DemoData::FindMissingReferences(files), std::vector<std::string>{});
    for (const std::string& required : DemoData::RequiredFiles()) EXPECT_TRUE(files.count(required)) << required;
}

// Each change takes away or misspells one thing; the check names it with the file that refers to it.
TEST(DemoData, AMissingReferenceIsNamedWithItsFile) {
    // Built once; each case below works on its own copy, so one case's change never leaks into the
    // next.
    const DemoData::Files intact = DemoData::BuildFiles(SourceOptions());
    const struct {
        const char* removed;  // a file taken out, or null
        const char* file;     // a file whose text changes, or null
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"data/audio/gui/click.wav", nullptr, "", "", "data/audio/audio.xml: file 'gui\\click.wav'"},
        {"data/ui/main_menu.lua", nullptr, "", "", "data/ui/main_menu_loaded_ce.xml: file 'main_menu.lua'"},
        {"data/fonts/title/font.fnt", nullptr, "", "", "data/fonts/fonts.xml: file 'data/fonts/title/font.fnt'"},
        {nullptr, "data/ui/main_menu_loaded_ce.xml", "shader=\"windows/options\"", "shader=\"windows/option\"",
         "data/ui/main_menu_loaded_ce.xml: shader 'windows/option'"},
        {nullptr, "data/ui/main_menu_loaded_ce.xml", "font=\"title\"", "font=\"titles\"",
         "data/ui/main_menu_loaded_ce.xml: font 'titles'"},
        {nullptr, "data/ui/main_menu_loaded_ce.xml", "text=\"main_menu/welcome/ok\"", "text=\"main_menu/welcome/okay\"",
         "data/ui/main_menu_loaded_ce.xml: text 'main_menu/welcome/okay'"},
        {nullptr, "data/audio/playlists.xml", "music=\"music/game\"", "music=\"music/games\"",
         "data/audio/playlists.xml: sound 'music/games'"},
        {nullptr, "data/ui/main_menu_resources_loaded.xml", "\\data\\ui\\main_menu\\background",
         "\\data\\ui\\main_menu\\backdrop",
         "data/ui/main_menu_resources_loaded.xml: texture '\\data\\ui\\main_menu\\backdrop'"},
        {nullptr, "data/ui/main_menu.lua", "window_options/controls/button_2", "window_options/controls/button_9",
         "data/ui/main_menu.lua: layer 'window_options/controls/button_9'"},
        {nullptr, "data/levels/levels.xml", "scene_folder=\"hall\" scene_file=\"scene.xml\" place=\"hall_bonus\"",
         "scene_folder=\"hal\" scene_file=\"scene.xml\" place=\"hall_bonus\"",
         "data/levels/levels.xml: scene folder 'hal'"},
        // The location's play: its files, its hidden objects with their texts and layers, the mini
        // games its scenes play, and what its layers give, take and show.
        {nullptr, "data/levels/levels.xml", "music_box.xml", "music_case.xml",
         "data/levels/levels.xml: file 'data/scenes/hall/music_case.xml'"},
        {"data/scenes/study/hints.xml", nullptr, "", "", "data/levels/levels.xml: file 'data/scenes/study/hints.xml'"},
        {"data/scenes/study/items.xml", nullptr, "", "",
         "data/scenes/study/item_groups.xml: file 'data/scenes/study/items.xml'"},
        {nullptr, "data/scenes/study/items.xml", "<bell group=\"bell\" layer_full_name=\"bell\"",
         "<bell group=\"bell\" layer_full_name=\"bells\"", "data/scenes/study/items.xml: layer 'bells'"},
        {nullptr, "data/texts/texts.xml", "<study_bonus>\n        <feather>", "<study_bonus>\n        <feathers>",
         "data/scenes/study/items.xml: text 'gameplay/ho_items/study_bonus/feather/_1'"},
        {nullptr, "data/scenes/hall/music_box.xml", "mini_game_name=\"music_box_game\"",
         "mini_game_name=\"music_game\"", "data/scenes/hall/music_box.xml: mini game 'music_game'"},
        {nullptr, "data/scenes/hall/scene.xml", "accepts_items=\"key\"", "accepts_items=\"key | keys\"",
         "data/scenes/hall/scene.xml: inventory item 'keys'"},
        {nullptr, "data/scenes/study/scene.xml", "cursor=\"arrow_down\"", "cursor=\"arrow_south\"",
         "data/scenes/study/scene.xml: cursor 'arrow_south'"},
        {nullptr, "data/inventory/resources.xml", "name=\"gear_big\"", "name=\"gear_large\"",
         "data/inventory/inventory.xml: shader 'inventory/items/gear_big'"},
        {nullptr, "data/texts/texts.xml",
         "<gear text=", "<cog text=", "data/inventory/inventory.xml: text 'gameplay/inventory_items/gear'"},
        {nullptr, "data/map/scenes_names_ce.xml", "name=\"study_bonus\"", "name=\"library_bonus\"",
         "data/map/scenes_names_ce.xml: text 'gameplay/map/location_titles/library_bonus'"},
        {"data/cursors/resources.xml", nullptr, "", "", "data/cursors/cursors.xml: shader 'ui/cursors/click'"},
        {nullptr, "data/ui/gui_loaded.xml", "</gui_loaded>", "", "data/ui/gui_loaded.xml: well-formed XML"},
        {nullptr, "data/scenes/study/scene.xml", "<maps/>", "", "data/scenes/study/scene.xml: scene node 'maps'"},
        {nullptr, "data/ui/main_menu_loaded_ce.xml", "maps=\"slider\"", "maps=\"slider | sliders\"",
         "data/ui/main_menu_loaded_ce.xml: map 'sliders'"},
        {nullptr, "data/ui/main_menu_loaded_ce.xml", "animation=\"slider\"", "animation=\"sliding\"",
         "data/ui/main_menu_loaded_ce.xml: animation 'sliding'"},
        {nullptr, "data/ui/windows.lua", "play_animation_on_layer(\"hide\"", "play_animation_on_layer(\"hid\"",
         "data/ui/windows.lua: animation 'hid'"},
        {"data/ui/windows.lua", nullptr, "", "", "data/ingame_ui/ui.xml: file '\\data\\ui\\windows.lua'"},
        {"logos/0_logo_big.vkf", nullptr, "", "", "logos/0_logo_big.ogv: file 'logos/0_logo_big.vkf'"},
        {nullptr, "data/audio/audio.xml", "<back0_logo_big ", "<back9_logo_big ",
         "logos/0_logo_big.ogv: sound 'logos/back0_logo_big'"},
    };
    // A case either erases one file or replaces the first occurrence of `from` in one file's text;
    // an empty `to` simply deletes the text, as the gui_loaded case does to break the XML.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        DemoData::Files files = intact;
        if (c.removed) {
            // Asserting that exactly one entry was erased makes a case whose file no longer exists
            // fail, rather than pass without changing anything.
            ASSERT_EQ(files.erase(c.removed), 1u);
        }
        if (c.file) {
            std::string& text = files.at(c.file);
            const std::size_t at = text.find(c.from);
            // Likewise the original text must still be found, or the case would test the intact
            // data.
            ASSERT_NE(at, std::string::npos);
            text.replace(at, std::string(c.from).size(), c.to);
        }
        const std::vector<std::string> missing = DemoData::FindMissingReferences(files);
        // Only a prefix match is needed, so a line may go on past `expected`. Other missing
        // references may also be reported; one line naming the case is enough.
        const bool named = std::any_of(missing.begin(), missing.end(),
                                       [&](const std::string& line) { return line.rfind(c.expected, 0) == 0; });
        EXPECT_TRUE(named) << ::testing::PrintToString(missing);
    }
}

// What building from a copy of `sources` without the `removed` files throws ("" when it builds).
template <typename Build>
std::string FailureWithout(const std::string& sources, const std::vector<std::string>& removed, Build build) {
    // The folder name combines the test run's random seed with the address of this local variable.
    // The copy goes under the system temporary folder so the real sources are never touched.
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() /
        ("demo_sources_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(reinterpret_cast<std::uintptr_t>(&copy)));
    // The copy is recursive; `removed` paths are relative to the copied root, and remove on a path
    // that is not there returns false without throwing.
    std::filesystem::copy(sources, copy, std::filesystem::copy_options::recursive);
    for (const std::string& file : removed) std::filesystem::remove(copy / file);
    std::string message;
    try {
        // Only std::runtime_error and its subclasses are caught and turned into the message. A
        // build that succeeds leaves the message empty.
        build(SourceOptions(copy.string()));
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    // Removed after the try block, so the copy goes both when the build throws a runtime_error and
    // when it succeeds.
    std::filesystem::remove_all(copy);
    return message;
}

TEST(DemoData, TheBuildFailsNamingWhatIsMissing) {
    // Two files are taken out at once. The message must name both, the reference from
    // gui_loaded.xml and the required map resource, so the build reports every problem rather than
    // stopping at the first.
    const std::string message =
        FailureWithout(DEMO_SOURCES, {"data/ui/gui_loaded.lua", "data/map/resources.xml"}, &DemoData::BuildPacks);
    EXPECT_NE(message.find("data/ui/gui_loaded.xml: file 'gui_loaded.lua'"), std::string::npos) << message;
    EXPECT_NE(message.find("the game needs 'data/map/resources.xml'"), std::string::npos) << message;
}

// The screensaver's pack: the same bytes every build, everything the saver reads at start, one
// texture in each PVR pixel type it decodes, and what a file refers to checked.
DemoData::Options ScreenSaverSources() { return SourceOptions(std::string(DEMO_SOURCES) + "/screensaver"); }

TEST(DemoScreenSaver, TheSameSourcesGiveTheSamePackWithWhatTheSaverReads) {
    // Built twice with the same options and compared byte for byte, like the game's packs above;
    // the single pack must stay under 1 MiB.
    const std::string pack = DemoData::BuildScreenSaverPack(ScreenSaverSources());
    EXPECT_EQ(DemoData::BuildScreenSaverPack(ScreenSaverSources()), pack);
    EXPECT_EQ(pack.substr(4, 5), "VOZAR");
    EXPECT_LT(pack.size(), 1u << 20);

    // The same sources read as loose files, for the reference check and the lists below.
    const DemoData::Files files = DemoData::BuildFiles(ScreenSaverSources());
    EXPECT_EQ(DemoData::FindMissingReferences(files), std::vector<std::string>{});
    for (const std::string& required : DemoData::ScreenSaverRequiredFiles())
        EXPECT_TRUE(files.count(required)) << required;
    // The fifth header field's low byte is the pixel type.
    std::vector<int> pixelTypes;
    // Files are iterated by path, and every file ending in ".pvr" adds one entry, so the sorted
    // list must hold exactly one texture per pixel type.
    for (const auto& [path, bytes] : files)
        if (EndsWith(path, ".pvr")) {
            // The whole 52-byte header must be present before reading inside it.
            ASSERT_GE(bytes.size(), 52u) << path;
            // Offset 16 is past four 4-byte fields, and the fields are little-endian, so this byte
            // is the low byte of the flags field.
            pixelTypes.push_back(static_cast<unsigned char>(bytes[16]));
        }
    std::sort(pixelTypes.begin(), pixelTypes.end());
    // These are FilePVR's RGBA 4444, RGBA 8888, PVRTC 2 bpp and PVRTC 4 bpp codes, the types it
    // decodes to pixels.
    EXPECT_EQ(pixelTypes, (std::vector<int>{0x10, 0x12, 0x18, 0x19}));
    EXPECT_TRUE(files.count("data/scenes/common/particles/sparks.ember"));
}

TEST(DemoScreenSaver, AMissingPieceIsNamedWithItsFile) {
    const DemoData::Files intact = DemoData::BuildFiles(ScreenSaverSources());
    const struct {
        const char* removed;
        const char* expected;
    } cases[] = {
        {"data/scenes/common/particles/sparks.ember",
         "data/scenes/scene/scene.xml: file 'data/scenes/common/particles/sparks.ember'"},
        {"data/scenes/scene/moon.pvr", "data/scenes/scene/resources.xml: texture '\\data\\scenes\\scene\\moon'"},
        {"data/scenes/scene/scene.lua", "data/scenes/scene/scene.xml: file 'scene.lua'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        DemoData::Files files = intact;
        ASSERT_EQ(files.erase(c.removed), 1u);
        // Unlike the game's cases this compares the whole list, so taking out one file must
        // produce exactly this one line and nothing else.
        EXPECT_EQ(DemoData::FindMissingReferences(files), std::vector<std::string>{c.expected});
    }
}

TEST(DemoScreenSaver, ThePackIsRefusedWithoutItsScene) {
    const std::string message =
        FailureWithout(ScreenSaverSources().sources, {"data/scenes/scene/scene.xml"}, &DemoData::BuildScreenSaverPack);
    EXPECT_NE(message.find("the screensaver needs 'data/scenes/scene/scene.xml'"), std::string::npos) << message;
}

// The pack mounted as the game mounts it, read through the engine's own readers. The demo is built
// once for all of them (each build encodes its videos again), and each test mounts its own copy.
class DemoPack : public ModelTest {
protected:
    static const DemoData::Files& BuiltFiles() {
        // A function-local static, so the build runs once per test process on first use and every
        // DemoPack test shares it.
        static const DemoData::Files files = DemoData::BuildFiles(SourceOptions());
        return files;
    }
    static const DemoData::Packs& BuiltPacks() {
        static const DemoData::Packs packs = DemoData::BuildPacks(SourceOptions());
        return packs;
    }

    void SetUp() override {
        // The base set-up runs first. m_dir, which the packs are written into, comes from
        // ModelTest.
        ModelTest::SetUp();
        m_files = BuiltFiles();
        // Packs keep their built names, such as "data/pack0.pak", under the "root" folder given to
        // the FileManager below.
        for (const auto& [name, bytes] : BuiltPacks()) m_dir.Write("root/" + name, bytes);
        // Replaces the engine's file manager with one rooted at the written packs. The texture
        // registry that follows is also new, so each test finds textures only in this copy.
        Halvorn::FileManager::Instance(
            new Halvorn::FileManager(W(m_dir / "root"), W(m_dir / "save"), true, W(m_dir / "no-program")));
        Halvorn::TextureInfoBox::Instance(new Halvorn::TextureInfoBox);
    }

    DemoData::Files m_files;
};

TEST_F(DemoPack, EveryFileIsInThePackAndEveryXmlFileParses) {
    for (const auto& [path, bytes] : m_files) {
        SCOPED_TRACE(path);
        // Every file from the build must be reachable by its engine name, whether it is XML or
        // not; only XML files are then parsed.
        ASSERT_TRUE(Halvorn::FileManager::Instance()->FileExists(EngineName(path)));
        if (!EndsWith(path, ".xml")) continue;
        std::unique_ptr<GameTools::XMLNode<char>> root;
        // Parsing must neither throw nor leave the root empty, and the fixture's error log must
        // stay empty across all files.
        EXPECT_NO_THROW(GameTools::XMLParser().LoadFile(EngineName(path), root));
        EXPECT_TRUE(root);
    }
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{});
}

TEST_F(DemoPack, PicturesAreInTheRegistryAndShowTheirColour) {
    const struct {
        const char* texture;
        std::uint8_t red, green, blue;
    } cases[] = {{"data\\ui\\main_menu\\background", 46, 84, 140}, {"data\\ui\\windows\\options", 90, 60, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        std::string colorFile;
        // The registry maps the extensionless engine texture name to the file holding its colour
        // picture.
        ASSERT_TRUE(Halvorn::TextureInfoBox::Instance()->FindTexture(c.texture, &colorFile, nullptr));
        Halvorn::Image image;
        ASSERT_TRUE(Halvorn::Image::Load(colorFile, image, true));
        // At least 24 bits per pixel, so the first pixel has the three bytes compared below.
        ASSERT_GE(image.bitsPerPixel, 24u);
        const std::uint8_t* pixel = image.data;
        // Only the first pixel in the image's data is checked against the colour the case expects.
        EXPECT_EQ(pixel[0], c.red);
        EXPECT_EQ(pixel[1], c.green);
        EXPECT_EQ(pixel[2], c.blue);
    }
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{});
}

TEST_F(DemoPack, FontsReadWithTheirGlyphsAndMaterial) {
    for (const char* folder : {"button", "title", "text"}) {
        SCOPED_TRACE(folder);
        const std::string base = std::string("data\\fonts\\") + folder;
        // Each font's material must have exactly one layer, and its texture must be registered
        // under the folder's "font" name.
        const Halvorn::ShaderDescriptor material(base + "\\font.srf");
        ASSERT_EQ(material.layers.size(), 1u);
        std::string colorFile;
        EXPECT_TRUE(Halvorn::TextureInfoBox::Instance()->FindTexture(base + "\\font", &colorFile, nullptr));
        Halvorn::GUIFont font(material, false, &DefaultCamera(), base + "\\font.fnt");
        // Covers an upper-case letter, a lower-case letter, a digit and one accented letter; each
        // glyph must have width and must not reach past the top of the texture (v + dv at most 1).
        for (char32_t code : {U'A', U'z', U'0', U'é'}) {
            const Halvorn::GUIFontGlyph* glyph = font.GetGlyph(code);
            ASSERT_NE(glyph, nullptr) << static_cast<std::uint32_t>(code);
            EXPECT_GT(glyph->widthRatio, 0.0f);
            EXPECT_GT(glyph->du, 0.0f);
            EXPECT_LE(glyph->v + glyph->dv, 1.0f);
        }
    }
}

// Every glyph's cell, where its record places it in the picture the engine loads (rows bottom-up, so
// texture coordinates count from the bottom), holds what FreeType draws for the character: the same
// width, ink left of the pen and past the advance included, and nothing of its neighbours.
TEST_F(DemoPack, EveryGlyphCellHoldsWhatFreeTypeDrawsForItsCharacter) {
    pugi::xml_document assets;
    // The fonts are read from the asset list in the source folder rather than a fixed list, and
    // the test fails below if that list is empty.
    ASSERT_TRUE(assets.load_file((std::string(DEMO_SOURCES) + "/assets.xml").c_str()));
    int fonts = 0;
    for (const pugi::xml_node& source : assets.child("assets").child("fonts").children("font")) {
        ++fonts;
        const std::string folder = source.attribute("folder").as_string();
        SCOPED_TRACE(folder);
        const std::string face = std::string(DEMO_FONT_FOLDER) + "/" + source.attribute("face").as_string();
        // A font without "pixel_size" is drawn at 24.
        const int pixelSize = source.attribute("pixel_size").as_int(24);
        const std::string base = "data\\fonts\\" + folder;
        const Halvorn::ShaderDescriptor material(base + "\\font.srf");
        Halvorn::GUIFont font(material, false, &DefaultCamera(), base + "\\font.fnt");
        std::string colorFile;
        ASSERT_TRUE(Halvorn::TextureInfoBox::Instance()->FindTexture(base + "\\font", &colorFile, nullptr));
        Halvorn::Image page;
        ASSERT_TRUE(Halvorn::Image::Load(colorFile, page, true));
        ASSERT_EQ(page.bitsPerPixel, 32u);
        // "j" and "f" reach left of the pen or past their advance in these faces.
        for (char32_t code : std::u32string(U"AVPlayersjf0,.\u00e9\u00f4")) {
            SCOPED_TRACE(static_cast<std::uint32_t>(code));
            const Halvorn::GUIFontGlyph* glyph = font.GetGlyph(code);
            ASSERT_NE(glyph, nullptr);
            const TestSupport::AlphaBitmap drawn = TestSupport::DrawString(face, pixelSize, std::u32string(1, code));
            // The cell's corner in pixels. For example, u = 0.25 on a 512-wide page gives column
            // 128, and v counts from the bottom row.
            const int left = static_cast<int>(std::lround(glyph->u * page.width));
            const int bottom = static_cast<int>(std::lround(glyph->v * page.height));
            // The cell must be exactly as wide and high as FreeType's bitmap. The bearing must be
            // the negated origin, so a glyph whose ink starts left of the pen has a positive
            // origin and a negative bearing.
            ASSERT_EQ(std::lround(glyph->du * page.width), drawn.width);
            ASSERT_EQ(std::lround(glyph->dv * page.height), drawn.height);
            EXPECT_EQ(glyph->bearing, static_cast<float>(-drawn.originX));
            int wrong = 0;
            for (int y = 0; y < drawn.height; ++y)
                for (int x = 0; x < drawn.width; ++x) {
                    // Row y from the cell's top is picture row bottom + height - 1 - y from the bottom.
                    const std::size_t row = static_cast<std::size_t>(bottom + drawn.height - 1 - y);
                    // The page is 32 bits, so each pixel takes 4 bytes and byte 3 is its alpha.
                    // For example, with bottom 10 and drawn height 12, drawn row 0 reads picture
                    // row 21.
                    const std::uint8_t alpha = page.data[row * page.RowBytes() + (left + x) * 4 + 3];
                    if (alpha != drawn.At(x, y)) ++wrong;
                }
            // Counting mismatches instead of failing on each keeps one failure per glyph while
            // still requiring every alpha value to match.
            EXPECT_EQ(wrong, 0);
        }
    }
    EXPECT_GT(fonts, 0);
}

TEST_F(DemoPack, SoundsReadAsWaveFiles) {
    std::size_t sounds = 0;
    for (const auto& [path, bytes] : m_files) {
        if (!EndsWith(path, ".wav")) continue;
        SCOPED_TRACE(path);
        ++sounds;
        // Files are opened by their engine names through the mounted packs, not from the loose
        // sources.
        Halvorn::SoundFileReaderWAV reader(EngineName(path));
        reader.Open();
        EXPECT_EQ(reader.sampleRate, 22050u);
        EXPECT_EQ(reader.channels, 1u);
        EXPECT_EQ(reader.bitsPerSample, 16u);
        // The header's data size is what the file holds after it.
        EXPECT_EQ(std::size_t{reader.dataSize}, bytes.size() - 44);
        EXPECT_GT(reader.dataSize, 0u);
    }
    // Guards against a build with no sounds, where the loop above would check nothing.
    EXPECT_GT(sounds, 0u);
    EXPECT_EQ(LogErrors(), std::vector<std::wstring>{});
}

}  // namespace
}  // namespace RenderTest
