/*
 * Checks the drop zone built from a scene layer: how its "accepts_items" value becomes a list of
 * item names, how rectangles are tested for overlap, and when a dragged item counts as over a
 * zone. Scenes are written to files and loaded through the player fixture. Yard builds one scene
 * with a half-covered box, a mostly transparent sprite and a layer without the attribute, and each
 * test builds its zones from those layers. Item gives the zone the two corners it reads from a
 * held item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "questengine/zones/DropZone.h"
#include "questengine/zones/HeldItem.h"
#include "scenetools/layers/SceneLayer.h"
#include "tests/scenetools/player/PlayerFixture.h"
#include "tests/support/TestStrings.h"

namespace {

using ScenePlayerTest::Box;
using ScenePlayerTest::Layer;
using TestSupport::PackFrame;
using TestSupport::PackLayer;

// A dragged item of 128 x 128 units, placed by its centre.
class Item : public QuestEngine::HeldItem {
public:
    // The first corner is the centre minus half the size, so Item(40, 100) spans x -24..104 and y
    // 36..164.
    Item(float centreX, float centreY) : m_first{centreX - 64.0f, centreY - 64.0f} {}
    Halvorn::Vector2 GetFirstCorner() const override { return m_first; }
    // The second corner is always 128 units right of and below the first.
    Halvorn::Vector2 GetSecondCorner() const override { return {m_first.x + 128.0f, m_first.y + 128.0f}; }

private:
    Halvorn::Vector2 m_first;
};

class DropZoneTest : public ScenePlayerTest::PlayerFixture {
protected:
    // "field" (0..200 x 0..200) with "shed" drawn above its right part (x 80..200); "tag", a 16 x 16
    // pack sprite at (240, 20) whose frame is opaque only in its four left columns.
    SceneTools::ScenePlayer& Yard() {
        // A 16 x 16 mask of one bit per pixel takes 32 bytes, two per row. The loop writes only
        // the first byte of each row, so the second byte of every row stays 0.
        PackFrame thin;
        thin.maskWidth = 16;
        thin.maskHeight = 16;
        thin.mask.assign(32, 0x00);
        for (int row = 0; row < 16; ++row) thin.mask[row * 2] = 0x0F;
        TestSupport::TexturePackFile pack;
        pack.layers = {PackLayer{"thin", 0.0f, {thin}, {}}};
        // The pack is registered under "tags" before the scene is written, so the "tag" layer's
        // texture_pack can find it.
        AddPack("tags", pack, {SpriteTest::Page::Red});
        SceneTools::ScenePlayer& player =
            Make(WriteScene("yard.xml", {.layers = {Box("field", "0 0", "200 200", {{"accepts_items", " rake | hoe "}}),
                                                    Box("shed", "80 0", "120 200"),
                                                    Layer("tag", {{"texture_pack", "tags"},
                                                                  {"texture_name", "thin"},
                                                                  {"position", "240 20"},
                                                                  {"accepts_items", "key"}}),
                                                    Box("plain", "300 220", "10 10")}}));
        // The scene is framed once before the player is returned, so the zones are queried on a
        // player that has run a frame.
        Frame(player);
        return player;
    }
};

TEST_F(DropZoneTest, AcceptedItemsAreThePrintableNamesBetweenTheBars) {
    const struct {
        const char* value;
        std::vector<std::string> items;
    } cases[] = {
        {" rake | hoe ", {"rake", "hoe"}}, {"", {}},  {"|key|", {"key"}},
        {"old\tkey", {"oldkey"}},          {"|", {}}, {" | | ", {}},
        {"rake||hoe", {"rake", "hoe"}},
    };
    // Each case writes its own file, slot1.xml, slot2.xml and so on, so no case reads another's
    // scene.
    int file = 0;
    for (const auto& c : cases) {
        SceneTools::ScenePlayer& player =
            Make(WriteScene("slot" + std::to_string(++file) + ".xml",
                            {.layers = {Box("slot", "0 0", "10 10", {{"accepts_items", c.value}})}}));
        QuestEngine::DropZone zone(player.GetLayer("slot"));
        EXPECT_EQ(zone.acceptedItems, c.items) << c.value;
        // An empty name is never accepted, even when the list itself is empty.
        EXPECT_FALSE(zone.AcceptsItem("")) << c.value;
        // Every parsed name must also be accepted on its own. For example, "rake||hoe" gives
        // "rake" and "hoe", because the empty piece between the two bars is dropped.
        for (const std::string& item : c.items) EXPECT_TRUE(zone.AcceptsItem(item)) << c.value;
    }
    SceneTools::ScenePlayer& player = Yard();
    QuestEngine::DropZone field(player.GetLayer("field"));
    // A top-level layer's name and path are the same text.
    EXPECT_EQ(field.name, "field");
    EXPECT_EQ(field.path, "field");
    // With " rake | hoe " on the field, only the exact text "rake" matches: both a different case
    // and a prefix are refused.
    EXPECT_FALSE(field.AcceptsItem("Rake")) << "names are compared case by case";
    EXPECT_FALSE(field.AcceptsItem("rak"));
}

// The "plain" layer has no accepts_items, so building a zone from it throws. The thrown text is
// the message followed directly by the layer path.
TEST_F(DropZoneTest, ALayerWithoutTheAttributeIsFatal) {
    SceneTools::ScenePlayer& player = Yard();
    EXPECT_EQ(
        TestSupport::ThrownText<Halvorn::FatalError>([&] { QuestEngine::DropZone zone(player.GetLayer("plain")); }),
        L"Drop zone xml has no 'accept_items' attributeplain");
}

// Edges that touch count as overlapping, so (0..10) and (10..20) overlap. A gap of 0.0002 on
// either axis does not overlap.
TEST(DropZoneRects, TouchingRectanglesOverlapAndSlightlyApartOnesDoNot) {
    using R = Halvorn::Rect<float>;
    const struct {
        R a, b;
        bool overlap;
    } cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 15, 15), true},
        {R(0, 0, 10, 10), R(10, 0, 20, 10), true},
        {R(0, 0, 10, 10), R(0, 10, 10, 20), true},
        {R(0, 0, 10, 10), R(10.0002f, 0, 20, 10), false},
        {R(0, 0, 10, 10), R(0, -10.0002f, 10, -0.0002f), false},
        {R(0, 0, 10, 10), R(3, 3, 4, 4), true},
        {R(0, 0, 10, 10), R(20, 0, 30, 10), false},
    };
    for (const auto& c : cases) {
        // Each pair is checked in both orders, so the result must not depend on which rectangle
        // comes first.
        EXPECT_EQ(QuestEngine::RectsOverlap(c.a, c.b), c.overlap) << c.b.x0 << " " << c.b.y0;
        EXPECT_EQ(QuestEngine::RectsOverlap(c.b, c.a), c.overlap) << c.b.x0 << " " << c.b.y0;
    }
}

// The field spans x 0..200 and the shed covers x 80..200 above it, so only x 0..80 of the field is
// seen. The tag spans x 240..256, with its opaque columns at its left edge.
TEST_F(DropZoneTest, AnItemIsOverAZoneOnlyWhereTheZoneIsSeenOnTopNearItsCentre) {
    SceneTools::ScenePlayer& player = Yard();
    QuestEngine::DropZone field(player.GetLayer("field"));
    QuestEngine::DropZone tag(player.GetLayer("tag"));
    const struct {
        const char* what;
        const QuestEngine::DropZone& zone;
        Item item;
        bool over;
    } cases[] = {
        {"over the open part of the field", field, {40, 100}, true},
        {"partly under the shed, the open part near enough", field, {100, 100}, true},
        {"deep under the shed", field, {160, 100}, false},
        {"rectangles apart", field, {300, 100}, false},
        {"over the tag's opaque columns", tag, {250, 28}, true},
        {"over the tag's transparent part only", tag, {254, 28}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.zone.IsItemOver(c.item, player), c.over) << c.what;

    // Hiding the field's window turns a case that was over (40, 100) into one that is not.
    player.GetLayer("field")->GetWindow()->visible = false;
    EXPECT_FALSE(field.IsItemOver(Item(40, 100), player)) << "a hidden zone";
}

}  // namespace
