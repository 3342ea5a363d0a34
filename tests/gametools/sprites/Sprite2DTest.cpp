// Sprites built and drawn: pack sprites animating over their pages under an injected clock and read
// back as pixels, their mirrored, rotated and scaled variants, hover decided by the frame's mask,
// movement sprites moving and resizing their window frame by frame, refused movement files, and the
// rotation, scale, alpha, position and parent operations.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector3.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/sprites/TexturePack.h"
#include "gametools/video/VideoPlayer.h"
#include "gametools/xml/XMLNode.h"
#include "tests/gametools/sprites/SpriteFixture.h"
#include "tests/support/MovementFiles.h"
#include "tests/support/TheoraWriter.h"

namespace SpriteTest {
namespace {

using namespace Halvorn;
using GameTools::Sprite2D;
using GameTools::XMLNode;
using TestSupport::PackFrame;
using TestSupport::PackLayer;
using TestSupport::TexturePackFile;

// A frame covering its whole page.
PackFrame WholePage(std::uint32_t page) {
    PackFrame frame;
    frame.page = page;
    return frame;
}

// speed goes into framesPerSecond. At 2, as in the first test, each frame lasts 0.5 s.
TexturePackFile OneLayer(const std::string& name, std::vector<PackFrame> frames, float speed = 0.0f) {
    PackLayer layer;
    layer.name = name;
    layer.framesPerSecond = speed;
    layer.frames = std::move(frames);
    TexturePackFile pack;
    pack.layers = {layer};
    return pack;
}

// A 16 x 16 mask whose left half (x < 8) is set.
PackFrame LeftHalfMasked(std::uint32_t page) {
    PackFrame frame = WholePage(page);
    frame.maskWidth = 16;
    frame.maskHeight = 16;
    // Each row is 16 bits in 2 bytes, so 16 rows take 32 bytes. Setting the whole first byte of a
    // row sets columns 0 to 7, whatever the bit order within the byte.
    frame.mask.assign(32, 0x00);
    for (int row = 0; row < 16; ++row) frame.mask[row * 2] = 0xFF;
    return frame;
}

// Works like Node but takes string values. Their c_str pointers come from the caller's vector,
// which must be alive during AddAttribute.
std::unique_ptr<XMLNode<char>> AttributesNode(const std::vector<std::pair<std::string, std::string>>& attributes) {
    auto node = std::make_unique<XMLNode<char>>("sprite", nullptr);
    for (const auto& [name, value] : attributes) XMLNode<char>::AddAttribute(node.get(), name, value.c_str());
    return node;
}

class Sprites : public SpriteFixture {};

TEST_F(Sprites, APackSpriteTurnsFromRedToGreenAfterHalfASecond) {
    // Two whole-page frames, red then green, at 2 frames per second.
    GameTools::TexturePack* pack =
        AddPack("flash", OneLayer("blink", {WholePage(0), WholePage(1)}, 2.0f), {Page::Red, Page::Green});
    Manager();
    Sprite2D sprite(pack, "blink");
    sprite.SetPosition({100, 100});
    EXPECT_FLOAT_EQ(sprite.window->size.x, 16.0f) << "the frame's rectangle in pixels of its page";
    EXPECT_FLOAT_EQ(sprite.window->size.y, 16.0f);

    RunFrame();
    // (108,108) is the middle of the 16-pixel sprite placed at (100,100), and (120,108) lies 4
    // pixels past its right edge.
    EXPECT_EQ(GuiPixel(108, 108), kRed);
    EXPECT_EQ(GuiPixel(120, 108), 0u) << "nothing beside the sprite";
    // Four 0.1 s steps reach 0.4 s, just short of 0.5 s. The fifth step below switches to frame 1.
    for (int i = 0; i < 4; ++i) RunFrame(0.1);
    EXPECT_EQ(GuiPixel(108, 108), kRed) << "0.4 s: still the first frame";
    RunFrame(0.1);
    EXPECT_EQ(sprite.pack_frame_shown, 1);
    EXPECT_EQ(GuiPixel(108, 108), kGreen) << "0.5 s at 2 frames per second";
    // Five more steps reach 1.0 s, which is frame 2, and with two frames that wraps back to frame
    // 0.
    for (int i = 0; i < 5; ++i) RunFrame(0.1);
    EXPECT_EQ(GuiPixel(108, 108), kRed) << "the layer loops";
}

TEST_F(Sprites, MirroredRotatedAndScaledFramesPlaceTheirPixels) {
    PackFrame rotatedFrame = WholePage(0);
    rotatedFrame.rotated = 1;
    TexturePackFile pack;
    // Both layers use the same page, which is red on the left and green on the right. The second
    // layer's frame is marked as stored turned.
    pack.layers = {PackLayer{"plain", 0.0f, {WholePage(0)}, {}}, PackLayer{"turned", 0.0f, {rotatedFrame}, {}}};
    AddPack("split", pack, {Page::RedLeftGreenRight});

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> attributes;
        float extent;  // the window's side
        // GUI points relative to the sprite's corner and the colour each shows.
        std::vector<std::pair<std::pair<float, float>, std::uint32_t>> pixels;
    };
    const Case cases[] = {
        {"as stored", {{"texture_name", "plain"}}, 16, {{{4, 8}, kRed}, {{12, 8}, kGreen}}},
        {"mirrored left to right",
         {{"texture_name", "plain"}, {"flip_uv", "v"}},
         16,
         {{{4, 8}, kGreen}, {{12, 8}, kRed}}},
        {"stored turned on its page", {{"texture_name", "turned"}}, 16, {{{8, 4}, kRed}, {{8, 12}, kGreen}}},
        {"scaled twice",
         {{"texture_name", "plain"}, {"scale", "2 2"}},
         32,
         {{{8, 16}, kRed}, {{24, 16}, kGreen}, {{30, 30}, kGreen}, {{34, 16}, 0u}}},
    };
    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets the pack and a position of (60,70), so the expected points are read at
        // that offset.
        auto attributes = c.attributes;
        attributes.push_back({"texture_pack", "split"});
        attributes.push_back({"position", "60 70"});
        auto node = AttributesNode(attributes);
        Sprite2D sprite(node.get(), Keeper());
        // Scale 2 doubles the 16-pixel frame to 32, which is why (34,16) lies outside and shows
        // nothing.
        EXPECT_FLOAT_EQ(sprite.window->size.x, c.extent);
        EXPECT_FLOAT_EQ(sprite.window->size.y, c.extent);
        RunFrame();
        for (const auto& [point, colour] : c.pixels)
            EXPECT_EQ(GuiPixel(60 + point.first, 70 + point.second), colour) << point.first << ", " << point.second;
    }
}

TEST_F(Sprites, HoverFollowsTheSetBitsOfTheFrameMask) {
    TexturePackFile pack;
    pack.layers = {PackLayer{"masked", 0.0f, {LeftHalfMasked(0)}, {}}, PackLayer{"open", 0.0f, {WholePage(0)}, {}}};
    AddPack("hover", pack, {Page::Red});
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> attributes;
        float setX;    // over a set bit, from the sprite's corner
        float clearX;  // over a clear bit; negative: the frame has no clear bit
    };
    const Case cases[] = {
        {"as stored", {{"texture_name", "masked"}}, 3, 12},
        {"mirrored", {{"texture_name", "masked"}, {"flip_uv", "v"}}, 12, 3},
        {"scaled twice", {{"texture_name", "masked"}, {"scale", "2 2"}}, 10, 24},
        {"maskless", {{"texture_name", "open"}}, 3, -1},
    };
    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto attributes = c.attributes;
        attributes.push_back({"texture_pack", "hover"});
        attributes.push_back({"position", "100 100"});
        auto node = AttributesNode(attributes);
        Sprite2D sprite(node.get(), Keeper());
        // A masked frame sets hoverLocked on the window, so hover follows the mask rather than the
        // rectangle.
        EXPECT_TRUE(sprite.window->hoverLocked) << "the mask, not the rectangle, decides";
        // Row 7 lies in the middle of the 16 rows.
        CursorAt(100 + c.setX, 107);
        RunFrame();
        EXPECT_TRUE(sprite.window->hovered);
        // For the maskless frame, x 13 lies on the page's right half and must still hover.
        CursorAt(100 + (c.clearX < 0 ? 13 : c.clearX), 107);
        RunFrame();
        EXPECT_EQ(sprite.window->hovered, c.clearX < 0);
        CursorAt(20, 20);
        RunFrame();
        EXPECT_FALSE(sprite.window->hovered) << "outside the window";
    }
}

TEST_F(Sprites, HitTestEdgeCases) {
    PackFrame shortMask = LeftHalfMasked(0);
    shortMask.mask.resize(4);  // claims 16 x 16 bits, stores two rows
    TexturePackFile pack;
    pack.layers = {PackLayer{"masked", 0.0f, {LeftHalfMasked(0)}, {}}, PackLayer{"open", 0.0f, {WholePage(0)}, {}},
                   PackLayer{"short", 0.0f, {shortMask}, {}}};
    GameTools::TexturePack* loaded = AddPack("edges", pack, {Page::Red});
    Manager();

    Sprite2D open(loaded, "open");
    // The open sprite sits at the origin, yet a point far outside it still hits.
    EXPECT_TRUE(open.HitTest({-500, 9000})) << "a frame without mask always hits";

    Sprite2D masked(loaded, "masked");
    masked.SetPosition({50, 50});
    // The window starts at x 50. x 10 clamps to column 0, which is set; x 90 clamps to column 15,
    // which is clear.
    EXPECT_TRUE(masked.HitTest({10, 55})) << "left of the window clamps to column 0";
    EXPECT_FALSE(masked.HitTest({90, 55})) << "right of the window clamps to the last column";

    Sprite2D truncated(loaded, "short");
    truncated.SetPosition({50, 50});
    // The short mask keeps 4 bytes, rows 0 and 1. (52,51) is row 1, column 2, which is set;
    // (52,60) needs row 10, whose bytes are not stored, so it misses.
    EXPECT_TRUE(truncated.HitTest({52, 51})) << "row 1 is stored";
    EXPECT_FALSE(truncated.HitTest({52, 60})) << "row 10 lies beyond the stored bytes";

    // A rotated window of no size has a singular matrix: the point maps to no pixel.
    masked.SetRotation({0, 0}, 45);
    masked.window->SetSize({0, 0});
    masked.UpdateTransform();
    EXPECT_FALSE(masked.HitTest({52, 55}));
    // A quarter turn about the corner: the mask's left columns now lie above the window's corner.
    masked.window->SetSize({16, 16});
    masked.SetRotation({0, 0}, 90);
    // Relative to the corner (50,50), (45,53) is 5 left and 3 down, and (45,62) is 12 down. After
    // the turn, distance downward selects the mask column, so these land on columns 3 and 12.
    EXPECT_TRUE(masked.HitTest({45, 53})) << "column 3 of the mask";
    EXPECT_FALSE(masked.HitTest({45, 62})) << "column 12";
}

TEST_F(Sprites, APackSpriteTakesItsPlaceFromItsFirstFrameOffset) {
    PackFrame first = WholePage(0);
    first.offsetX = 30;
    first.offsetY = 40;
    PackFrame second = WholePage(1);
    second.offsetX = 35;
    second.offsetY = 38;
    GameTools::TexturePack* pack = AddPack("walk", OneLayer("step", {first, second}, 2.0f), {Page::Red, Page::Green});
    Manager();
    Sprite2D sprite(pack, "step");
    // Before any frame runs, the position is frame 0's offset (30,40).
    EXPECT_FLOAT_EQ(sprite.GetPosition()->x, 30.0f);
    EXPECT_FLOAT_EQ(sprite.GetPosition()->y, 40.0f);
    for (int i = 0; i < 5; ++i) RunFrame(0.1);
    // Frame 1 places the window at its own offset (35,38).
    EXPECT_FLOAT_EQ(sprite.window->position.x, 35.0f) << "frame 1 is placed by its offset from frame 0";
    EXPECT_FLOAT_EQ(sprite.window->position.y, 38.0f);
    sprite.SetPosition({100, 100});
    // After SetPosition (100,100), the window is shifted by frame 1's offset minus frame 0's:
    // 100+35-30 = 105 and 100+38-40 = 98. The absolute position stays at the base of 100.
    EXPECT_FLOAT_EQ(sprite.window->position.x, 105.0f);
    EXPECT_FLOAT_EQ(sprite.window->position.y, 98.0f);
    EXPECT_FLOAT_EQ(sprite.GetAbsolutePosition().x, 100.0f);
}

class MovementSprites : public SpriteFixture {
protected:
    // A material of three solid pages at 2 frames per second registered as "walk", with a movement
    // file "data\move\walk.mvf" beside its pages.
    void WriteWalk(const TestSupport::MovementFile& file, std::uint32_t pages = 3) {
        const std::vector<Page> colours = {Page::Red, Page::Green, Page::Blue};
        std::vector<Page> chosen;
        // The page colours cycle red, green, blue, so a 12-page material repeats them four times.
        for (std::uint32_t i = 0; i < pages; ++i) chosen.push_back(colours[i % 3]);
        const std::string material = WritePages("move", chosen, 2.0f);
        // "walk" is registered again on every call. The refusal loop resets the registry between
        // cases.
        Keeper().AddShader("walk", ShaderManager::Instance()->LoadShader(material, true, ShaderManager::ModeManaged));
        WriteData("data\\move\\walk.mvf", TestSupport::BuildMovementFile(file));
    }
    std::unique_ptr<Sprite2D> Build() {
        auto node = AttributesNode({{"shader", "walk"}, {"movement_file", "walk.mvf"}, {"position", "100 80"}});
        return std::make_unique<Sprite2D>(node.get(), Keeper());
    }
    // A FileError gets a prefix, so it cannot match the bare Error texts the cases expect.
    std::wstring Refusal() {
        try {
            Build();
        } catch (const FileError& error) {
            return L"FileError: " + error.GetText();
        } catch (const Error& error) {
            return error.GetText();
        }
        return L"(built)";
    }
    static TestSupport::MovementFile ThreeFrames() {
        TestSupport::MovementFile file;
        // The three offsets are added to the base position, and each size replaces the window's
        // size for its frame.
        file.offsets = {{0, 0}, {10, -5}, {20, 4}};
        file.sizes = {{16, 16}, {12, 8}, {6, 10}};
        return file;
    }
};

TEST_F(MovementSprites, TheWindowMovesAndResizesFrameByFrame) {
    WriteWalk(ThreeFrames());
    Manager();
    const std::size_t windows = Gui().windows.Count();
    std::unique_ptr<Sprite2D> sprite = Build();
    EXPECT_EQ(sprite->movement_offsets.size(), 3u);
    struct Expected {
        float x, y, w, h;
        std::uint32_t colour;
    };
    // Each frame sits at the base (100,80) plus its offset: frame 1 at (110,75) and frame 2 at
    // (120,84).
    const Expected frames[] = {{100, 80, 16, 16, kRed}, {110, 75, 12, 8, kGreen}, {120, 84, 6, 10, kBlue}};
    RunFrame();
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const Expected& e = frames[f];
        EXPECT_EQ(sprite->frame_clock->currentFrame, static_cast<std::uint32_t>(f));
        EXPECT_FLOAT_EQ(sprite->window->position.x, e.x);
        EXPECT_FLOAT_EQ(sprite->window->position.y, e.y);
        EXPECT_FLOAT_EQ(sprite->window->size.x, e.w);
        EXPECT_FLOAT_EQ(sprite->window->size.y, e.h);
        EXPECT_EQ(GuiPixel(e.x + e.w / 2, e.y + e.h / 2), e.colour);
        // Two pixels past the right edge, nothing is drawn.
        EXPECT_EQ(GuiPixel(e.x + e.w + 2, e.y + e.h / 2), 0u);
        // The material's clock moves in the materials' update, the window follows in the next frame.
        for (int i = 0; i < 5; ++i) RunFrame(0.1);
        RunFrame();
    }
    // Once the frames have played, GetPosition still reports the base (100,80), not the last
    // frame's place.
    EXPECT_FLOAT_EQ(sprite->GetPosition()->x, 100.0f) << "a movement sprite's position is its base";
    sprite.reset();
    EXPECT_EQ(Gui().windows.Count(), windows) << "the sprite's window went with it";
}

TEST_F(MovementSprites, DamagedOrMismatchedFilesAreRefused) {
    const std::wstring path = L"data\\move\\walk.mvf";
    const std::wstring frames = L"Incorrect '" + path + L"' file. (incorrect frames count)";
    const std::wstring format = L"Incorrect '" + path + L"' file format";
    struct Case {
        const char* what;
        TestSupport::MovementFile file;
        std::uint32_t pages;
        std::wstring refusal;
    };
    std::vector<Case> cases;
    // Ten frames each for offsets and sizes. Against 12 pages, or with one size dropped, the
    // counts disagree.
    TestSupport::MovementFile ten;
    for (int i = 0; i < 10; ++i) {
        ten.offsets.push_back({float(i), 0});
        ten.sizes.push_back({4, 4});
    }
    cases.push_back({"10 frames for a material of 12", ten, 12, frames});
    TestSupport::MovementFile nine = ten;
    nine.sizes.pop_back();
    cases.push_back({"10 offsets and 9 sizes", nine, 10, frames});
    TestSupport::MovementFile inflated = ThreeFrames();
    // Counts or a header size larger than the bytes that follow are refused as a format error.
    inflated.claimedOffsets = 0x20000000;
    cases.push_back({"an offset count beyond the file", inflated, 3, format});
    TestSupport::MovementFile inflatedSizes = ThreeFrames();
    inflatedSizes.claimedSizes = 0xFFFFFFFF;
    cases.push_back({"a size count beyond the file", inflatedSizes, 3, format});
    TestSupport::MovementFile lying = ThreeFrames();
    lying.claimedFileSize = 500;
    cases.push_back({"a header size that is not the file's", lying, 3, format});
    TestSupport::MovementFile magic = ThreeFrames();
    magic.magic = "HVMVX";
    cases.push_back({"a wrong magic", magic, 3, format});
    TestSupport::MovementFile version = ThreeFrames();
    version.version = 101;
    cases.push_back({"another version", version, 3, L"Incorrect '" + path + L"' format version, current is 100"});

    Manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWalk(c.file, c.pages);
        const std::size_t windows = Gui().windows.Count();
        const std::size_t sprites = Manager().sprites.Count();
        // The log is cleared so Logged sees only this case's message.
        MessageManager::Instance()->ClearMessages();
        EXPECT_EQ(Refusal(), c.refusal);
        EXPECT_EQ(Logged(c.refusal).size(), 1u) << "logged as an error";
        EXPECT_EQ(Gui().windows.Count(), windows) << "no window is left behind";
        EXPECT_EQ(Manager().sprites.Count(), sprites);
        // The registry is reset so the next WriteWalk registers "walk" afresh.
        m_keeper.reset();
    }

    // A file cut short in its sizes.
    WriteWalk(ThreeFrames());
    std::string bytes = TestSupport::BuildMovementFile(ThreeFrames());
    // Six bytes are cut from the end. The first four bytes are then rewritten with the new length,
    // low byte first, so the length there matches the shortened file and only the size table is
    // cut short.
    bytes.resize(bytes.size() - 6);
    bytes.replace(0, 4, std::string{static_cast<char>(bytes.size()), 0, 0, 0});
    WriteData("data\\move\\walk.mvf", bytes);
    EXPECT_EQ(Refusal(), format);
}

TEST_F(Sprites, RotationScaleAndAlpha) {
    ShaderDescriptor plain;
    Manager();
    Sprite2D sprite(&plain, {10, 20}, {100, 50}, {1, 1});

    struct Turn {
        float degrees;
        float angle;
        bool rotated;
    };
    // 720 and 359.99995 fold to no turn, leaving rotated false. Both -90 and -450 normalise to
    // 270.
    for (const Turn& t : {Turn{720, 0, false}, Turn{-90, 270, true}, Turn{359.99995f, 0, false}, Turn{-450, 270, true},
                          Turn{45, 45, true}}) {
        SCOPED_TRACE(t.degrees);
        sprite.SetRotation({0, 0}, t.degrees);
        if (t.rotated) {
            EXPECT_NEAR(sprite.angle, t.angle, 1e-3f);
        }
        EXPECT_EQ(sprite.rotated, t.rotated);
        EXPECT_EQ(sprite.window->transformed, t.rotated);
    }
    // A quarter turn about the window's corner: the window's far corner lands left of its corner.
    sprite.SetRotation({0, 0}, 90);
    // Turned 90 degrees about the corner (10,20), the 100 by 50 window reaches left of x 10, so
    // (-20,40) is inside and (60,40) is not.
    EXPECT_TRUE(sprite.window->ContainsPoint({-20, 40}));
    EXPECT_FALSE(sprite.window->ContainsPoint({60, 40}));
    sprite.SetRotation({0, 0}, 0);

    // The scale multiplies the 100 by 50 base size.
    sprite.SetScale({2, 2});
    EXPECT_FLOAT_EQ(sprite.window->size.x, 200.0f);
    EXPECT_FLOAT_EQ(sprite.window->size.y, 100.0f);
    sprite.SetScale({2, 2});
    EXPECT_FLOAT_EQ(sprite.window->size.x, 200.0f) << "the same scale again leaves the size";
    // Scale 0 empties the size but keeps the base, so scale 1 restores 100 by 50.
    sprite.SetScale({0, 0});
    EXPECT_FLOAT_EQ(sprite.window->size.x, 0.0f);
    sprite.SetScale({1, 1});
    EXPECT_FLOAT_EQ(sprite.window->size.x, 100.0f) << "a scale of 0 keeps what scale 1 means";
    EXPECT_FLOAT_EQ(sprite.window->size.y, 50.0f);
    sprite.SetScale({0, 3});
    // After (0,3) and then (0.5,1), x becomes 50 and y returns to 50 from the base.
    sprite.SetScale({0.5f, 1});
    EXPECT_FLOAT_EQ(sprite.window->size.x, 50.0f);
    EXPECT_FLOAT_EQ(sprite.window->size.y, 50.0f);

    sprite.SetAlpha(0.8f);
    // 0.8 + 0.5 is capped at 1.
    EXPECT_FLOAT_EQ(sprite.AddAlpha(0.5f), 1.0f);
    sprite.SetAlpha(1.5f);
    EXPECT_FLOAT_EQ(sprite.color.a, 1.5f) << "the colour keeps the alpha as given";
    EXPECT_FLOAT_EQ(sprite.window->alpha, 1.0f);
    // AddAlpha starts from the kept 1.5: 1.5 - 0.25 = 1.25, which is capped to 1.
    EXPECT_FLOAT_EQ(sprite.AddAlpha(-0.25f), 1.0f) << "from the kept alpha 1.5";
}

TEST_F(Sprites, AVideoSpritePlaysInThePlayersWindow) {
    TestSupport::TheoraVideoLayout layout;
    layout.width = 32;
    layout.height = 32;
    // 10 frames per second: red for 0.2 s, then green.
    layout.frames.assign(2, TestSupport::Rgb{255, 0, 0});
    layout.frames.resize(6, TestSupport::Rgb{0, 255, 0});
    WriteData("data\\videos\\red.ogv", TestSupport::EncodeTheora(layout).bytes);
    Manager();
    const std::size_t windows = Gui().windows.Count();
    auto node = AttributesNode({{"video_file", "data\\videos\\red.ogv"}, {"position", "50 60"}});
    auto sprite = std::make_unique<Sprite2D>(node.get(), Keeper());
    ASSERT_NE(sprite->video_player, nullptr);
    EXPECT_EQ(sprite->window, sprite->video_player->window);
    EXPECT_TRUE(sprite->window->effectiveVisible);
    sprite->video_player->Play();
    RunFrame(0.05);
    // (66,76) is 16 pixels into the 32 by 32 video placed at (50,60). The top byte holds red and
    // the next byte green.
    std::uint32_t pixel = GuiPixel(66, 76);
    EXPECT_GE(pixel >> 16, 0xF0u) << std::hex << pixel;
    EXPECT_LE((pixel >> 8) & 0xFF, 0x10u) << std::hex << pixel;
    EXPECT_EQ(GuiPixel(90, 76), 0u) << "nothing beside the video";
    // The sprite manager's update drives the player.
    for (int i = 0; i < 5; ++i) RunFrame(0.05);
    pixel = GuiPixel(66, 76);
    EXPECT_LE(pixel >> 16, 0x10u) << std::hex << pixel;
    EXPECT_GE((pixel >> 8) & 0xFF, 0xF0u) << std::hex << pixel;
    sprite.reset();
    EXPECT_EQ(Gui().windows.Count(), windows) << "the player took its window with it";
}

TEST_F(Sprites, AModelSpriteShowsACopyOfTheModel) {
    Manager();
    std::unique_ptr<Model> box = Model::CreateBox(Vector3{0, 0, 0}, Vector3{1, 1, 1}, 0);
    Sprite2D sprite(Vector2{12, 34}, box.get(), nullptr);
    ASSERT_NE(sprite.window->model, nullptr);
    // The window shows a separate model, not the box passed in. The sprite's model_animation is
    // that copy's control.
    EXPECT_NE(sprite.window->model, box.get());
    EXPECT_EQ(sprite.model_animation, sprite.window->model->animationControl.get());
    EXPECT_FLOAT_EQ(sprite.GetPosition()->x, 12.0f);
    EXPECT_FLOAT_EQ(sprite.window->size.x, 1.0f) << "the scale stands in for the size";
}

TEST_F(Sprites, ParentsAndPositions) {
    ShaderDescriptor plain;
    Manager();
    Sprite2D parent(&plain, {50, 60}, {100, 100}, {1, 1});
    Sprite2D child(&plain, {5, 6}, {10, 10}, {1, 1});
    // -175 is the depth a new window gets, both before and after parenting.
    EXPECT_FLOAT_EQ(child.window->depth, -175.0f);
    child.SetParent(&parent);
    EXPECT_EQ(child.window->parent, parent.window);
    // A child's absolute position is the parent's (50,60) plus its own (5,6).
    EXPECT_FLOAT_EQ(child.GetAbsolutePosition().x, 55.0f);
    child.SetAbsolutePosition({70, 70});
    // SetAbsolutePosition (70,70) under the parent at (50,60) leaves a relative position of
    // (20,10).
    EXPECT_FLOAT_EQ(child.window->position.x, 20.0f);
    EXPECT_FLOAT_EQ(child.window->position.y, 10.0f);
    child.SetParent(nullptr);
    EXPECT_EQ(child.window->parent, nullptr);
    EXPECT_FLOAT_EQ(child.window->depth, -175.0f);
    // Clearing a parent that is already null keeps the depth.
    child.SetParent(nullptr);
    EXPECT_FLOAT_EQ(child.window->depth, -175.0f) << "also for a window without parent";

    // A shader sprite whose size comes from a material without layers is 0 x 0.
    auto node = AttributesNode({{"shader", "nothing"}});
    // The shader comes from a default descriptor, which has no layers to size the sprite.
    Keeper().AddShader("nothing",
                       ShaderManager::Instance()->GetShader(plain, ShaderManager::ModeManaged, true, false, -1));
    Sprite2D empty(node.get(), Keeper());
    EXPECT_FLOAT_EQ(empty.window->size.x, 0.0f);
    EXPECT_FLOAT_EQ(empty.window->size.y, 0.0f);
}

}  // namespace
}  // namespace SpriteTest
