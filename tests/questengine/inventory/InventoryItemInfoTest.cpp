/*
 * Checks how InventoryItemInfo reads an item element from "inventory.xml": field defaults,
 * attribute parsing, the fatal reports for malformed elements, icon choice by count or by
 * condition, and drop-zone bookkeeping. Every item is built from fixture helpers (Item, List,
 * Zone, Part) and parsed by Info against the fixture's text table. Drop zones are marked used one
 * at a time or restored from a saved list of unused names, and the item becomes finished once its
 * required zones are used. Conditions are evaluated against the test's own scene variables.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "tests/questengine/inventory/InventoryFixture.h"
#include "tests/support/TestStrings.h"

namespace InventoryTest {
namespace {

using QuestEngine::InventoryItemInfo;

// A childless element with attributes; serves as a drop zone, an icon entry, or a part missing its
// shader.
XmlElement Zone(const std::string& name, Attributes attributes = {}) {
    return XmlElement{name, std::move(attributes), {}};
}
// A part entry that carries only its shader name.
XmlElement Part(const std::string& name, const std::string& shader) {
    return XmlElement{name, {{"shader", shader}}, {}};
}

class ItemDescriptions : public InventoryFixture {};

// Table-driven: each row sets only the fields that differ from Expected's defaults.
TEST_F(ItemDescriptions, ReadAnItemElementOverItsDefaults) {
    // These defaults are what an element with nothing but a shader attribute reads as.
    struct Expected {
        std::uint32_t pieces = 1;
        std::wstring text{};
        float iconSpeed = 10.0f;
        float bigSpeed = 10.0f;
        std::string model = InventoryItemInfo::kDefaultModel;
        Halvorn::Vector2 offset{};
        Halvorn::Vector2 gears{};
        bool interactive = false;
        bool iconChange = false;
        std::string sound{};
    };
    struct Row {
        const char* label;
        XmlElement element;
        Expected expected;
    };
    const std::vector<Row> rows = {
        {"defaults", Item("key"), {.text = L"Old key"}},
        {"every attribute",
         Item("key", {{"shader", "inventory/items/key"},
                      {"icon_animation_speed", "12.5"},
                      {"big_item_animation_speed", "7"},
                      {"interactive", "1"},
                      {"icon_change", "2"},
                      {"model", "inventory/models/key"},
                      {"offset_point", "4 -6"},
                      {"sound", "sounds/key"},
                      {"gears_offset", "1.5 2"},
                      {"text", "special"}}),
         {.text = L"Silver key",
          .iconSpeed = 12.5f,
          .bigSpeed = 7.0f,
          .model = "inventory/models/key",
          .offset = {4, -6},
          .gears = {1.5f, 2},
          .interactive = true,
          .iconChange = true,
          .sound = "sounds/key"}},
        {"parts",
         Item("map", {{"shader", "inventory/items/map"}, {"interactive", "0"}},
              {List("parts", {Part("map_1", "m1"), Part("map_2", "m2"), Part("map_3", "m3")})}),
         {.pieces = 3, .text = L"Torn map"}},
    };
    // SCOPED_TRACE puts the row label on any failure inside the loop.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const Expected& e = row.expected;
        const auto info = Info(row.element);
        EXPECT_EQ(info->name, row.element.name);
        EXPECT_EQ(info->pieces, e.pieces);
        // A one-piece item keeps no parts map; otherwise there is one entry per part, e.g. three
        // parts give pieces 3 and size 3.
        EXPECT_EQ(info->parts.size(), e.pieces == 1 ? 0u : e.pieces);
        // The text comes from gameplay/inventory_items/<name> unless a "text" attribute names
        // another id, as "special" gives L"Silver key".
        EXPECT_EQ(info->text, e.text);
        // The big shader is the item shader with "_big" appended, e.g. "inventory/items/key_big".
        EXPECT_EQ(info->big_shader, info->shader + "_big");
        EXPECT_FLOAT_EQ(info->icon_animation_speed, e.iconSpeed);
        EXPECT_FLOAT_EQ(info->big_item_animation_speed, e.bigSpeed);
        EXPECT_EQ(info->model, e.model);
        EXPECT_FLOAT_EQ(info->offset_point.x, e.offset.x);
        EXPECT_FLOAT_EQ(info->offset_point.y, e.offset.y);
        EXPECT_FLOAT_EQ(info->gears_offset.x, e.gears.x);
        EXPECT_FLOAT_EQ(info->gears_offset.y, e.gears.y);
        EXPECT_EQ(info->interactive, e.interactive);
        // Row two gives icon_change "2", which is still expected to read as true.
        EXPECT_EQ(info->icon_change, e.iconChange);
        EXPECT_EQ(info->sound, e.sound);
        EXPECT_FALSE(info->finished);
    }
    // The loop's item is scoped to one row, so the map row is parsed again; parts are keyed by
    // part element name, mapped to that part's shader.
    const auto map = Info(rows[2].element);
    EXPECT_EQ(map->parts.at("map_2"), "m2");
}

// Each report names the offending element and the file name passed to the parser.
TEST_F(ItemDescriptions, ElementsTheDataMayNotHoldAreFatal) {
    struct Row {
        const char* label;
        XmlElement element;
        std::wstring report;
    };
    const std::vector<Row> rows = {
        {"both icon lists",
         Item("key", {{"shader", "k"}},
              {List("icon", {Zone("a", {{"count", "1"}, {"shader", "k1"}})}),
               List("icon_by_condition", {Zone("b", {{"condition", "x='1'"}, {"shader", "k2"}})})}),
         L"Item 'key' in inventory.xml contains both 'icon' and 'icon_by_condition' nodes!"},
        {"item without shader", Item("key", {{"model", "m"}}),
         L"Item 'key' in inventory.xml has no 'shader' attribute!"},
        {"part without shader", Item("map", {{"shader", "m"}}, {List("parts", {Part("map_1", "m1"), Zone("map_2")})}),
         L"Item 'map_2' in inventory.xml has no 'shader' attribute!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // ThrownText returns the FatalError's message, so any wording change fails the row.
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { Info(row.element); }), row.report);
    }
}

// "lamp" has no entry in the table, so the text is the table's missingText, and the only log line
// is the table's own, naming the full id path.
TEST_F(ItemDescriptions, AMissingTextIdIsTheTextTablesOwnError) {
    const auto info = Info(Item("lamp"));
    EXPECT_EQ(info->text, m_texts->missingText);
    EXPECT_EQ(Logged(L"gameplay/inventory_items/lamp").size(), 1u);
}

// "first" has no count and serves count 1, "second" serves 2, and counts 3 and 0 match no entry,
// so the item's own shader "map" is used.
TEST_F(ItemDescriptions, IconsByCountFallBackToTheItemsShader) {
    const auto info = Info(Item(
        "map", {{"shader", "map"}},
        {List("icon", {Zone("first", {{"shader", "map_1"}}), Zone("second", {{"count", "2"}, {"shader", "map_2"}})})}));
    EXPECT_EQ(info->GetIconName(m_variables, 1), "map_1") << "a count defaults to 1";
    EXPECT_EQ(info->GetIconName(m_variables, 2), "map_2");
    EXPECT_EQ(info->GetIconName(m_variables, 3), "map");
    EXPECT_EQ(info->GetIconName(m_variables, 0), "map");
}

// Entries are ordered by condition text, not file order; "a='1'" sorts before "b='1'", so "oiled"
// is checked first.
TEST_F(ItemDescriptions, IconsByConditionTakeTheFirstTrueConditionInTextOrder) {
    // Written in the file in the reverse of their text order.
    const auto info =
        Info(Item("lamp", {{"shader", "lamp"}},
                  {List("icon_by_condition", {Zone("lit", {{"condition", "b='1'"}, {"shader", "lamp_lit"}}),
                                              Zone("oiled", {{"condition", "a='1'"}, {"shader", "lamp_oiled"}})})}));
    // Unset variables make both conditions false, so the item shader is returned.
    EXPECT_EQ(info->GetIconName(m_variables, 1), "lamp") << "no condition is true";
    m_variables.SetVariable("b", "1");
    EXPECT_EQ(info->GetIconName(m_variables, 1), "lamp_lit");
    m_variables.SetVariable("a", "1");
    // Both conditions hold, and "oiled" wins although it is written second.
    EXPECT_EQ(info->GetIconName(m_variables, 1), "lamp_oiled") << "both are true";
    m_variables.SetVariable("a", "0");
    m_variables.SetVariable("b", "0");
    // Resetting both to "0" falsifies both, so the icon falls back to the item shader.
    EXPECT_EQ(info->GetIconName(m_variables, 1), "lamp");
}

class DropZones : public InventoryFixture {
protected:
    // "door" (animated, its sound), "chest" (optional) and "altar" (on a condition), in that order.
    std::unique_ptr<InventoryItemInfo> Key(std::vector<XmlElement> zones = {}) {
        // An empty argument means the default three zones, so Key cannot build an item with no
        // zones.
        if (zones.empty())
            zones = {Zone("door", {{"animated_application", "1"}, {"sound", "sounds/unlock"}}),
                     Zone("chest", {{"optional", "1"}}), Zone("altar", {{"condition", "lit='1'|moon='full'"}})};
        return Info(Item("key", {{"shader", "key"}}, {List("drop_zones", std::move(zones))}));
    }
};

// Zones keep file order and start unused; a sound exists only where a zone sets one, and an
// unknown zone yields an empty sound.
TEST_F(DropZones, AreReadInFileOrderUnused) {
    const auto key = Key();
    ASSERT_EQ(key->drop_zones.size(), 3u);
    EXPECT_EQ(key->drop_zones[0]->name, "door");
    EXPECT_TRUE(key->drop_zones[0]->animated_application);
    EXPECT_FALSE(key->drop_zones[0]->optional);
    EXPECT_EQ(key->drop_zones[1]->name, "chest");
    EXPECT_TRUE(key->drop_zones[1]->optional);
    EXPECT_EQ(key->drop_zones[2]->condition, "lit='1'|moon='full'");
    for (const auto& zone : key->drop_zones) EXPECT_FALSE(zone->used) << zone->name;
    EXPECT_EQ(key->GetDropZoneSound("door"), "sounds/unlock");
    EXPECT_EQ(key->GetDropZoneSound("chest"), "");
    EXPECT_EQ(key->GetDropZoneSound("well"), "");
}

// "chest" is optional, so "door" is the only required zone and using it alone finishes the item.
TEST_F(DropZones, UsingTheOnlyRequiredZoneFinishesTheItem) {
    const auto key = Key({Zone("door", {{"animated_application", "1"}}), Zone("chest", {{"optional", "1"}})});
    // An unknown zone returns false and changes nothing.
    EXPECT_FALSE(key->MarkDropZoneUsed("well")) << "a zone the item does not have";
    EXPECT_FALSE(key->finished);
    // True is returned because "door" has animated_application.
    EXPECT_TRUE(key->MarkDropZoneUsed("door")) << "gives back the animated use";
    EXPECT_TRUE(key->drop_zones[0]->used);
    EXPECT_FALSE(key->drop_zones[1]->used);
    EXPECT_TRUE(key->finished);
}

TEST_F(DropZones, TheUnusedZonesAreSavedAndRestored) {
    const auto key = Key();
    std::vector<std::string> open = {"left over"};
    // The vector's old contents are replaced, not appended to.
    key->GetUnusedDropZones(open);
    EXPECT_EQ(open, (std::vector<std::string>{"door", "chest", "altar"}));
    // False because "chest" has no animated application; "door" and "altar" are still required, so
    // the item stays unfinished.
    EXPECT_FALSE(key->MarkDropZoneUsed("chest"));
    key->GetUnusedDropZones(open);
    EXPECT_EQ(open, (std::vector<std::string>{"door", "altar"}));
    EXPECT_FALSE(key->finished);

    const auto loaded = Key();
    // The argument lists the zones left unused; every zone not named is marked used, so {"altar"}
    // leaves only "altar" open and {} closes all three.
    loaded->RestoreDropZoneUse({"altar"});
    loaded->GetUnusedDropZones(open);
    EXPECT_EQ(open, (std::vector<std::string>{"altar"}));
    loaded->RestoreDropZoneUse({});
    for (const auto& zone : loaded->drop_zones) EXPECT_TRUE(zone->used) << zone->name;
    loaded->GetUnusedDropZones(open);
    EXPECT_TRUE(open.empty());
}

// Unknown zones and zones without a condition pass; "lit='1'|moon='full'" holds when either
// comparison does.
TEST_F(DropZones, AConditionIsItsExpressionsValue) {
    const auto key = Key();
    EXPECT_TRUE(key->CheckDropZoneCondition(m_variables, "well")) << "a zone the item does not have";
    EXPECT_TRUE(key->CheckDropZoneCondition(m_variables, "door")) << "no condition";
    // The unset variables compare as empty, so neither "lit" nor "moon" matches.
    EXPECT_FALSE(key->CheckDropZoneCondition(m_variables, "altar")) << "variables never set count as empty";
    m_variables.SetVariable("moon", "full");
    EXPECT_TRUE(key->CheckDropZoneCondition(m_variables, "altar"));
    m_variables.SetVariable("moon", "new");
    // Changing "moon" to "new" makes its comparison false again.
    EXPECT_FALSE(key->CheckDropZoneCondition(m_variables, "altar"));
    m_variables.SetVariable("lit", "1");
    // "lit" alone satisfies the alternative.
    EXPECT_TRUE(key->CheckDropZoneCondition(m_variables, "altar"));
}

}  // namespace
}  // namespace InventoryTest
