/*
 * Tests the inventory entry, InventoryItemStateManager, and a minimal panel built on
 * InventoryBase. The Entries fixture loads the item shaders and a particle file for the flight
 * trail. It makes entries from XML item descriptions, with an optional count label, and steps
 * frames that update the entries first, then the engine's particle systems and sprite groups. The
 * tests follow flights from the scene and from a pop-up through fade in, move and fade out, with
 * the notifier told once per landing. They also cover icon visibility, piece counts on the label,
 * where each state transition ends, and fatal unknown states. Panels read an inventory.xml into
 * two slots and check layout, lookups, picking and putting, the apply variable, and the pick and
 * put sounds through a recording sound system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/sound/Sound.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/gui_sound/sound/SoundSystem.h"
#include "engine/render/model/Model.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemManager.h"
#include "engine/render/sprite/SpriteGroup.h"
#include "engine/render/sprite/SpriteGroupManager.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/inventory/GiveItemPopUpWindowBase.h"
#include "questengine/inventory/InventoryBase.h"
#include "questengine/inventory/InventoryItem.h"
#include "questengine/inventory/InventoryItemIcon.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "questengine/inventory/InventoryItemStateManager.h"
#include "questengine/inventory/InventoryNotifierBase.h"
#include "questengine/inventory/ItemFlyController.h"
#include "tests/questengine/inventory/InventoryFixture.h"
#include "tests/support/ParticleSystemFiles.h"

namespace InventoryTest {
namespace {

using Halvorn::Vector2;
using QuestEngine::InventoryItem;
using QuestEngine::InventoryItemStateManager;
using QuestEngine::ItemFlyController;
using Entry = InventoryItemStateManager;

// Remembers every entry told of a landing, in order.
class RecordingNotifier : public QuestEngine::InventoryNotifierBase {
public:
    // Keeps a pointer to each notified entry; tests count them and compare them with the entry
    // under test.
    void Notify(InventoryItemStateManager& entry) override { told.push_back(&entry); }
    std::vector<InventoryItemStateManager*> told;
};

// A pop-up at a fixed point that lets the item go when the test says so.
class TestPopUp : public QuestEngine::GiveItemPopUpWindowBase {
public:
    void Update() override {}
    void SetOpen(bool) override {}
    void SetEnabled(bool) override {}
    bool IsCursorOver() const override { return false; }
    Vector2 GetPopUpPosition() const override { return {100.0f, 50.0f}; }
    Vector2 GetItemPlaceCentre() const override { return {30.0f, 20.0f}; }
    Halvorn::GUIWindow* GetItemPlaceWindow() const override { return nullptr; }
    // Records which model the pop-up was told to show.
    void ShowItemModel(InventoryItem* model) override { shown = model; }
    // A pop-up flight holds still until a test sets `releasing`.
    bool IsReleasing() const override { return releasing; }

    InventoryItem* shown = nullptr;
    bool releasing = false;
};

class Entries : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        // Shaders for the key and map items, their big variants, and the plus on and off images.
        for (const char* name :
             {"key", "key_big", "map", "map_big", "inventory/items/plus_on", "inventory/items/plus_off"})
            AddShader(name);
        // Trail keyframes: 100 particles a second, each living 0.2 s, white and of size 2, under a
        // cap of 200.
        TestSupport::ParticleSystemFileContent trail;
        trail.maxParticles = 200;
        trail.smoothEmission = true;
        trail.emissionRate = {100, 100, 100, 100, 100, 100};
        trail.life = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
        for (auto& colour : trail.color) colour = {1, 1, 1, 1};
        trail.size = {2, 2, 2, 2, 2, 2};
        WriteData("data\\fx\\item_fly.psf", TestSupport::BuildParticleSystemFile(trail));
        // Queued under the controller's trail name, so each flight's trail comes from this file.
        Keeper().QueueParticleSystem(ItemFlyController::kTrailName, "data\\fx\\item_fly.psf", false, true);
    }

    std::unique_ptr<Entry> MakeEntry(const XmlElement& element, bool withLabel = false) {
        // Only Map entries get a count label, a 24 by 12 text label that shows count over pieces.
        GameTools::XMLNode<char>* label =
            withLabel ? &Node(XmlElement{"count_label", {{"type", "text_label"}, {"size", "24 12"}}, {}}) : nullptr;
        auto entry = std::make_unique<Entry>(&m_notifier, Keeper(), Node(element), label, *m_texts, m_variables);
        // Puts the icon under the GUI's middle layer, the same window as Parent().
        entry->icon->container->SetParent(Gui().middleLayer);
        return entry;
    }
    std::unique_ptr<Entry> Key() { return MakeEntry(Item("key", {{"shader", "key"}})); }
    // An item gathered from `pieces` parts.
    std::unique_ptr<Entry> Map(std::uint32_t pieces) {
        std::vector<XmlElement> parts;
        for (std::uint32_t i = 0; i < pieces; ++i)
            parts.push_back(XmlElement{"map_" + std::to_string(i), {{"shader", "map"}}, {}});
        return MakeEntry(Item("map", {{"shader", "map"}}, {List("parts", parts)}), true);
    }

    // As the game's panel adds an item: one more piece, then its flight from the scene.
    void AddFromScene(Entry& entry, const Vector2& start = {20, 120}) {
        entry.AddCount();
        // Flies the item named in the entry's info from `start` to kSlot under Parent(). From the
        // default start, that is 200 units straight along x.
        entry.StartFlyFromScene(entry.info->name, start, kSlot, Parent());
    }

    Halvorn::GUIWindow* Parent() { return Gui().middleLayer; }
    // One game frame: the entries' step, then the engine's particle systems and sprite groups.
    void Run(const std::vector<Entry*>& entries, int frames = 1, double seconds = 0.025) {
        // At the default 0.025 s a frame, 40 frames make a second.
        for (int i = 0; i < frames; ++i)
            Frame(seconds, [&] {
                for (Entry* entry : entries) entry->Update();
                Halvorn::ParticleSystemManager::Instance()->Update();
                Halvorn::SpriteGroupManager::Instance()->Update();
            });
    }
    // Frames until the entry has no flight left; false when that takes more than `limit` frames.
    bool RunUntilLanded(Entry& entry, int limit = 200) {
        for (int i = 0; i < limit && entry.HasFlights(); ++i) Run({&entry});
        return !entry.HasFlights();
    }
    // Compares pointers only, so it can be asked about a trail that was already freed, as the
    // deletion tests do.
    static bool Listed(const Halvorn::ParticleSystem* system) {
        const auto& systems = Halvorn::ParticleSystemManager::Instance()->systems.Objects();
        return std::find(systems.begin(), systems.end(), system) != systems.end();
    }

    // The ASSERT returns from this helper only; the calling test goes on.
    static void ExpectLabel(const Entry& entry, const std::wstring& text) {
        ASSERT_NE(entry.icon->label, nullptr);
        EXPECT_EQ(entry.icon->label->text, text);
    }

    // 200 units right of the default start point, at the same height.
    static constexpr Vector2 kSlot{220.0f, 120.0f};
    RecordingNotifier m_notifier;
};

TEST_F(Entries, ASceneFlightFadesInFliesWithItsTrailAndFadesOut) {
    const auto entry = Key();
    AddFromScene(*entry);
    ASSERT_EQ(entry->flights.size(), 1u);
    ItemFlyController& flight = *entry->flights.front();
    InventoryItem& model = *flight.model;
    Halvorn::ParticleSystem* trail = flight.trail;
    // The controller creates the trail together with the flight.
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(entry->state, Entry::StateNew);
    EXPECT_EQ(flight.kind, ItemFlyController::FromScene);
    EXPECT_EQ(model.GetWindow()->parent, Parent());
    EXPECT_TRUE(trail->active) << "the trail starts at the start point";
    EXPECT_FLOAT_EQ(trail->position.x, 20.0f);
    // The trail's sprites sort 0.00001 below the parent window's depth and draw with the GUI
    // camera.
    EXPECT_NEAR(trail->spriteGroup->model->depthKey, Parent()->depth - 0.00001f, 1e-6f);
    EXPECT_EQ(trail->spriteGroup->camera, Gui().camera);

    // The fade in at 2 takes half a second; the move starts on the frame after it has ended.
    Run({entry.get()}, 10);
    // 10 frames of 0.025 s make 0.25 s, which at 2 a second is half the fade.
    EXPECT_NEAR(model.GetAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(flight.phase, 0u);
    int frames = 0;
    while (flight.phase == 0 && frames < 40) {
        Run({entry.get()});
        ++frames;
    }
    ASSERT_EQ(flight.phase, 1u);
    EXPECT_FLOAT_EQ(model.GetAlpha(), 1.0f);
    // The fade ends after 20 frames, so the move has to start within 10 + 12 frames.
    EXPECT_LE(frames, 12);

    // 200 units at 2000 a second, 50 a frame of 0.025 s; the trail takes the model's last point.
    std::vector<float> modelX = {model.GetPosition().x};
    std::vector<float> trailX;
    while (flight.phase == 1 && modelX.size() < 20) {
        Run({entry.get()});
        ASSERT_TRUE(Listed(trail)) << "the particle manager never frees the trail";
        modelX.push_back(model.GetPosition().x);
        trailX.push_back(trail->position.x);
        EXPECT_GT(trail->liveCount, 0u);
    }
    ASSERT_EQ(flight.phase, 2u);
    EXPECT_NEAR(modelX[1] - modelX[0], 50.0f, 0.01f);
    // Four frames of 50 units take the model from 20 to 220.
    EXPECT_NEAR(modelX[4], 220.0f, 0.01f);
    // trailX[i] and modelX[i + 1] come from the same frame, so matching modelX[i] shows the trail
    // sits at the model's position of the frame before. The arrival frame is left out.
    for (std::size_t i = 1; i + 1 < trailX.size(); ++i) EXPECT_NEAR(trailX[i], modelX[i], 0.01f) << i;
    EXPECT_FALSE(trail->active) << "stopped on arrival";
    EXPECT_TRUE(m_notifier.told.empty());

    // The fade out at 10 takes a tenth of a second; then the entry is told once and the flight goes.
    Run({entry.get()}, 2);
    EXPECT_TRUE(m_notifier.told.empty());
    EXPECT_NEAR(model.GetAlpha(), 0.25f, 0.01f);
    // At most 4 more frames finish the fade out and drop the flight.
    ASSERT_TRUE(RunUntilLanded(*entry, 4));
    ASSERT_EQ(m_notifier.told.size(), 1u);
    EXPECT_EQ(m_notifier.told[0], entry.get());
    EXPECT_FALSE(Listed(trail)) << "the flight took its trail with it";
    // Ten more frames notify no one again, and the landing leaves the entry in its slot.
    Run({entry.get()}, 10);
    EXPECT_EQ(m_notifier.told.size(), 1u);
    EXPECT_EQ(entry->state, Entry::StateInSlot);
}

TEST_F(Entries, AnEntryDeletedMidFlightTakesItsFlightsAndTrailsWithIt) {
    // The same two flights are cut off after 1, 25 and 27 frames, at different points of their
    // course.
    for (const int frames : {1, 25, 27}) {
        SCOPED_TRACE(frames);
        auto entry = Key();
        AddFromScene(*entry);
        // Two flights of one entry, from different starts, each with its own trail.
        AddFromScene(*entry, {40, 60});
        std::vector<Halvorn::ParticleSystem*> trails;
        for (const auto& flight : entry->flights) trails.push_back(flight->trail);
        Run({entry.get()}, frames);
        ASSERT_TRUE(entry->HasFlights());
        // Deleting the entry has to take both trails out of the particle manager, and the frames
        // after it must notify no one.
        entry.reset();
        for (const Halvorn::ParticleSystem* trail : trails) EXPECT_FALSE(Listed(trail));
        Run({}, 5);
        EXPECT_TRUE(m_notifier.told.empty());
    }
}

TEST_F(Entries, APopUpFlightWaitsForThePopUpAndStartsAtItsTwoPoints) {
    const auto entry = Key();
    TestPopUp popUp;
    // The count goes up before the flight starts, as AddFromScene does for scene flights.
    entry->AddCount();
    entry->StartFlyFromPopUp(&popUp, kSlot, Parent());
    ItemFlyController& flight = *entry->flights.front();
    InventoryItem& model = *flight.model;
    EXPECT_EQ(flight.kind, ItemFlyController::FromPopUp);
    EXPECT_EQ(popUp.shown, &model);
    EXPECT_FLOAT_EQ(model.GetWindow()->size.x, 1.0f) << "shown whole in the pop-up";
    // A marker position that only a move would change.
    model.SetPosition({5, 5});

    Run({entry.get()}, 20);
    EXPECT_EQ(flight.phase, 0u);
    EXPECT_EQ(model.moveMode, InventoryItem::MoveStill);
    EXPECT_FLOAT_EQ(model.GetPosition().x, 5.0f) << "nothing moves before the release";
    EXPECT_FLOAT_EQ(model.GetAlpha(), 1.0f);

    popUp.releasing = true;
    // 0.001 s at 2000 units a second is 2 units, so one short frame shows that the move starts at
    // once, without a fade-in phase first.
    Run({entry.get()}, 1, 0.001);
    EXPECT_EQ(flight.phase, 1u);
    EXPECT_EQ(model.GetWindow()->parent, Parent());
    // The start is GetPopUpPosition plus GetItemPlaceCentre: 100 + 30 and 50 + 20.
    EXPECT_FLOAT_EQ(model.startPoint.x, 130.0f);
    EXPECT_FLOAT_EQ(model.startPoint.y, 70.0f);
    EXPECT_NEAR(model.GetPosition().x, 130.0f, 2.1f) << "two units into the move";
    EXPECT_NEAR(model.GetPosition().y, 70.0f, 2.1f);
    EXPECT_TRUE(m_notifier.told.empty());
    // Lands within 10 frames, with a single notification.
    ASSERT_TRUE(RunUntilLanded(*entry, 10));
    ASSERT_EQ(m_notifier.told.size(), 1u);
    EXPECT_EQ(m_notifier.told[0], entry.get());
}

TEST_F(Entries, AOnePieceEntryShowsItsIconOnlyOnceItsFlightHasLanded) {
    const auto entry = Key();
    Run({entry.get()}, 3);
    // A new entry with no pieces keeps its icon hidden.
    EXPECT_FALSE(entry->icon->show) << "count 0";
    AddFromScene(*entry);
    EXPECT_EQ(entry->count, 1u);
    // The icon stays hidden and fully transparent on every frame of the flight.
    for (int i = 0; i < 200 && entry->HasFlights(); ++i) {
        Run({entry.get()});
        ASSERT_FALSE(entry->icon->show);
        ASSERT_FLOAT_EQ(entry->icon->container->alpha, 0.0f);
    }
    // After the landing, the icon shows and reaches full alpha within 6 frames.
    Run({entry.get()}, 6);
    EXPECT_TRUE(entry->icon->show);
    EXPECT_FLOAT_EQ(entry->icon->container->alpha, 1.0f);
    entry->AddCount();
    // AddCount stops at the item's single piece.
    EXPECT_EQ(entry->count, 1u) << "one piece at most";
}

TEST_F(Entries, AMultiPieceEntryKeepsItsIconWhilePiecesFlyAndCountsThemWhenTheLastLands) {
    const auto entry = Map(4);
    // The first piece lands like a one-piece item, and the label shows count over pieces.
    AddFromScene(*entry);
    ASSERT_TRUE(RunUntilLanded(*entry));
    Run({entry.get()}, 6);
    ASSERT_TRUE(entry->icon->show);
    ExpectLabel(*entry, L"1/4");

    AddFromScene(*entry);
    // Once the icon is shown, later flights leave it visible at full alpha.
    for (int i = 0; i < 200 && entry->HasFlights(); ++i) {
        Run({entry.get()});
        ASSERT_TRUE(entry->icon->show);
        ASSERT_FLOAT_EQ(entry->icon->container->alpha, 1.0f);
    }
    ExpectLabel(*entry, L"2/4");

    // Two pieces on their way: only the landing of the last one refreshes the label.
    AddFromScene(*entry);
    Run({entry.get()}, 4);
    // Starting 400 units away and 4 frames later, this piece lands after the one before it.
    AddFromScene(*entry, {-180, 120});
    // Marker text that any later label write replaces.
    entry->icon->label->SetText(L"-");
    // Runs until one of the two flights has landed.
    for (int i = 0; i < 200 && entry->flights.size() == 2; ++i) Run({entry.get()});
    ASSERT_EQ(entry->flights.size(), 1u);
    EXPECT_EQ(m_notifier.told.size(), 3u);
    // The first of the two landings reached the notifier but left the label alone.
    ExpectLabel(*entry, L"-");
    ASSERT_TRUE(RunUntilLanded(*entry));
    EXPECT_EQ(m_notifier.told.size(), 4u);
    ExpectLabel(*entry, L"4/4");
    entry->AddCount();
    // AddCount stops at the four pieces.
    EXPECT_EQ(entry->count, 4u) << "no more than its pieces";
}

TEST_F(Entries, PiecesLandingInOneFrameStillCountOnTheLabel) {
    const auto entry = Map(4);
    AddFromScene(*entry);
    // Same start on the same frame, so both pieces land on the same frame.
    AddFromScene(*entry);
    ASSERT_EQ(entry->flights.size(), 2u);
    // Marker text that only a label update replaces.
    entry->icon->label->SetText(L"-");
    ASSERT_TRUE(RunUntilLanded(*entry));
    EXPECT_EQ(m_notifier.told.size(), 2u);
    // Both landings count, giving 2/4 rather than 1/4.
    ExpectLabel(*entry, L"2/4");
}

TEST_F(Entries, StatesEndWhereTheTableSays) {
    struct Row {
        const char* name;
        std::function<void(Entry&, std::string&)> start;
        std::uint32_t endState;
        bool modelShown;
    };
    // Target point for StartPickAt and StartApply.
    const Vector2 target{150, 60};
    const std::vector<Row> rows = {
        {"0: new, after its flight", [&](Entry& e, std::string&) { AddFromScene(e); }, Entry::StateInSlot, false},
        {"3 with animation, the scripts done",
         [&](Entry& e, std::string& pending) {
             pending = "1";
             e.SetPicked(&pending, Parent(), true);
         },
         Entry::StateHeld, true},
        {"3 without animation", [&](Entry& e, std::string&) { e.SetPicked(nullptr, Parent(), false); },
         Entry::StateHeld, true},
        {"4: picked at a point", [&](Entry& e, std::string&) { e.StartPickAt(false, nullptr, target, Parent()); },
         Entry::StateInSlot, false},
        {"4 with animation",
         [&](Entry& e, std::string& pending) {
             pending = "1";
             e.StartPickAt(true, &pending, target, Parent());
         },
         Entry::StateInSlot, false},
        {"5: used up", [&](Entry& e, std::string&) { e.SetState(Entry::StateUsedUp); }, Entry::StateGone, false},
        {"6: applied", [&](Entry& e, std::string&) { e.StartApply(target, Parent()); }, Entry::StateInSlot, false},
        {"7: returning", [&](Entry& e, std::string&) { e.StartReturn(kSlot, Parent()); }, Entry::StateInSlot, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto entry = Key();
        // Every row starts its model from the same position.
        entry->item->SetPosition({60, 60});
        std::string pending;
        row.start(*entry, pending);
        // 80 frames, two seconds, in which every row has to settle.
        Run({entry.get()}, 80);
        EXPECT_EQ(entry->state, row.endState);
        EXPECT_EQ(entry->item->GetWindow()->visible, row.modelShown);
        // Rows that set `pending` show that the entry empties it once read; the other rows leave
        // it empty.
        EXPECT_TRUE(pending.empty());
    }
}

TEST_F(Entries, APickUpWithAnimationWaitsForTheScriptsAndEmptiesTheirVariable) {
    const auto entry = Key();
    std::string pending;
    // An empty `pending` means the scripts have not finished, so the pick stops after its first
    // animation range.
    entry->SetPicked(&pending, Parent(), true);
    EXPECT_EQ(entry->item->animationState, InventoryItem::AnimationRange1);
    Run({entry.get()}, 80);
    EXPECT_EQ(entry->state, Entry::StatePicking);
    EXPECT_EQ(entry->animationPhase, 1u);
    EXPECT_FLOAT_EQ(entry->item->GetAlpha(), 0.0f) << "faded out while it waits";

    // Any non-empty value counts as the scripts being done. The next frame starts the second range
    // and empties the variable.
    pending = "done";
    Run({entry.get()});
    EXPECT_EQ(entry->animationPhase, 2u);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(entry->item->animationState, InventoryItem::AnimationRange2);
    Run({entry.get()}, 20);
    EXPECT_EQ(entry->state, Entry::StateHeld);
    EXPECT_FALSE(entry->withAnimation);
    EXPECT_EQ(entry->item->moveMode, InventoryItem::MoveWithCursor);
    EXPECT_FLOAT_EQ(entry->item->GetAlpha(), 1.0f);
}

TEST_F(Entries, UnknownStatesAndFlightKindsAreFatal) {
    const auto entry = Key();
    // 8 and 10 are not states the manager accepts, as the throws show.
    for (const std::uint32_t state : {8u, 10u}) {
        SCOPED_TRACE(state);
        EXPECT_THROW(entry->SetState(state), Halvorn::FatalError);
        // A failed SetState leaves the state as it was.
        EXPECT_EQ(entry->state, Entry::StateNew);
    }
    // The abort message is logged once for each of the two failed calls.
    EXPECT_EQ(Logged(L"PROGRAM ABORTING: Unknown item state in manager!").size(), 2u);

    AddFromScene(*entry);
    // Overwrites the flight's kind with 1, a kind the controller does not handle, as its throw
    // shows.
    entry->flights.front()->kind = 1;
    EXPECT_THROW(entry->flights.front()->Update(), Halvorn::FatalError);
    EXPECT_EQ(Logged(L"PROGRAM ABORTING: Unknown item state in controller").size(), 1u);
}

// A sound back end that only remembers which sound files were started, in order.
class RecordingSound : public Halvorn::Sound {
public:
    RecordingSound(const std::string& file, std::vector<std::string>& started)
        : Sound(file, nullptr, false), m_started(&started) {}
    bool Play() override {
        // Records the sound's name; the test expects these names to be the file paths.
        m_started->push_back(name);
        m_playing = true;
        return true;
    }
    void Stop() override { m_playing = false; }
    // Reports playing from Play until Stop.
    std::int32_t GetState() override { return m_playing ? kPlaying : kStopped; }

private:
    std::vector<std::string>* m_started;
    bool m_playing = false;
};

class RecordingSoundSystem : public Halvorn::SoundSystem {
public:
    // Every sound made or cloned writes into the same `started` list.
    std::unique_ptr<Halvorn::Sound> CreateSound(const std::string& file, bool, bool) override {
        return std::make_unique<RecordingSound>(file, started);
    }
    std::unique_ptr<Halvorn::Sound> CloneSound(Halvorn::Sound& source) override {
        return std::make_unique<RecordingSound>(source.name, started);
    }
    // No buffers are made.
    std::unique_ptr<Halvorn::SoundBuffer> CreateBuffer(const std::string&, std::uint8_t*, bool) override {
        return nullptr;
    }
    std::unique_ptr<Halvorn::SoundBuffer> CloneBuffer(Halvorn::SoundBuffer&, std::uint8_t*) override { return nullptr; }
    std::vector<std::string> started;
};

// Makes nothing: what the sound system's holder keeps once a test is done with its sounds.
class SilentSoundSystem : public Halvorn::SoundSystem {
public:
    std::unique_ptr<Halvorn::Sound> CreateSound(const std::string&, bool, bool) override { return nullptr; }
    std::unique_ptr<Halvorn::Sound> CloneSound(Halvorn::Sound&) override { return nullptr; }
    std::unique_ptr<Halvorn::SoundBuffer> CreateBuffer(const std::string&, std::uint8_t*, bool) override {
        return nullptr;
    }
    std::unique_ptr<Halvorn::SoundBuffer> CloneBuffer(Halvorn::SoundBuffer&, std::uint8_t*) override { return nullptr; }
};

// The least a game's panel adds: it owns its entries and gives each a slot.
class TestPanel : public QuestEngine::InventoryBase {
public:
    using InventoryBase::InventoryBase;
    // Slots are cleared before entries, because each slot keeps the entry pointer given by
    // SetEntry.
    ~TestPanel() override {
        slots.clear();
        entries.clear();
    }
    std::vector<std::unique_ptr<Entry>> entries;
};

class Panels : public Entries {
protected:
    void SetUp() override {
        Entries::SetUp();
        // Two items: 'key', and 'map', made of 'map_left' and 'map_right'.
        WriteData("data\\inventory\\inventory.xml",
                  TestSupport::BuildXml(
                      XmlElement{"inventory",
                                 {},
                                 {Item("key", {{"shader", "key"}}),
                                  Item("map", {{"shader", "map"}},
                                       {List("parts", {XmlElement{"map_left", {{"shader", "map"}}, {}},
                                                       XmlElement{"map_right", {{"shader", "map"}}, {}}})})}}));
        GameTools::XMLParser().LoadFile("data\\inventory\\inventory.xml", m_description);
        ASSERT_NE(m_description, nullptr);
        // Built over the raw description pointer; TearDown drops the panel before the description.
        m_panel = std::make_unique<TestPanel>(m_description.get(), m_variables, nullptr, Parent());
        // LayOutSlots places the slots 70 units apart.
        m_panel->slotSpacing = 70.0f;
        for (const char* name : {"key", "map_right"}) {
            // 'map_right' is a part, so its lookup gives the 'map' item node, and the second entry
            // is the map.
            GameTools::XMLNode<char>* node = m_panel->FindItemNode(name);
            ASSERT_NE(node, nullptr) << name;
            m_panel->entries.push_back(
                std::make_unique<Entry>(&m_notifier, Keeper(), *node, nullptr, *m_texts, m_variables));
            m_panel->slots.push_back(
                std::make_unique<QuestEngine::InventorySlotBase>(Vector2{}, Vector2{64, 64}, m_panel->slotWindow));
            m_panel->slots.back()->SetEntry(m_panel->entries.back().get());
        }
    }
    void TearDown() override {
        m_panel.reset();
        m_description.reset();
        Entries::TearDown();
    }

    std::unique_ptr<GameTools::XMLNode<char>> m_description;
    std::unique_ptr<TestPanel> m_panel;
};

TEST_F(Panels, MakeTheirWindowsAndFindItemsAndPartsInTheDescription) {
    TestPanel& panel = *m_panel;
    EXPECT_EQ(panel.slotWindow->parent, Parent());
    EXPECT_EQ(panel.slotWindow->depthLayer, 1);
    EXPECT_EQ(panel.cursorWindow->parent, Parent());
    EXPECT_EQ(panel.cursorWindow->depthLayer, 1000);
    EXPECT_EQ(panel.GetModeName(), "default");
    EXPECT_TRUE(panel.adventure);

    // FindItemNode gives the item for a part's name, does not treat the 'parts' list as an item,
    // and gives null for unknown names.
    EXPECT_EQ(panel.FindItemNode("map_left")->GetName(), "map") << "a part names its item";
    EXPECT_EQ(panel.FindItemNode("key")->GetName(), "key");
    EXPECT_EQ(panel.FindItemNode("parts"), nullptr);
    EXPECT_EQ(panel.FindItemNode("lamp"), nullptr);
    EXPECT_EQ(panel.FindSlotByItemName("map"), panel.slots[1].get());
    // Slots are found by their item's name only.
    EXPECT_EQ(panel.FindSlotByItemName("map_left"), nullptr) << "slots hold items, not parts";

    panel.LayOutSlots();
    for (std::size_t i = 0; i < panel.slots.size(); ++i) {
        // Slot i goes to x = 70 × i on one row: 0 and 70.
        EXPECT_FLOAT_EQ(panel.slots[i]->window->position.x, 70.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(panel.slots[i]->window->position.y, 0.0f);
    }
}

TEST_F(Panels, PickAndPutTheHeldItemAndBindTheApplyVariable) {
    TestPanel& panel = *m_panel;
    QuestEngine::InventorySlotBase* slot = panel.slots[0].get();
    Entry& key = *slot->entry;
    // No item is held, so there is nothing to interact with.
    EXPECT_FALSE(panel.CanInteract());
    CursorAt(100, 80);
    // One frame with the cursor at 100,80 before the pick.
    Run({});
    panel.PickItem(slot);
    EXPECT_EQ(panel.heldSlot, slot);
    EXPECT_EQ(key.state, Entry::StateHeld);
    EXPECT_EQ(key.item->GetWindow()->parent, panel.cursorWindow);
    EXPECT_EQ(key.item->moveMode, InventoryItem::MoveWithCursor);
    EXPECT_TRUE(panel.CanInteract());
    // The locked flag overrides a held item.
    panel.locked = true;
    EXPECT_FALSE(panel.CanInteract());
    panel.locked = false;
    // Four slot updates bring the held item to full alpha near the cursor.
    for (int i = 0; i < 4; ++i) Frame(0.025, [&] { slot->Update(0.0f); });
    EXPECT_FLOAT_EQ(key.item->GetAlpha(), 1.0f);
    EXPECT_NEAR(key.item->GetPosition().x, 100.0f, 1.0f);

    // Putting the item back clears the held slot and hides the model.
    panel.PutItem(slot);
    EXPECT_EQ(panel.heldSlot, nullptr);
    EXPECT_EQ(key.state, Entry::StateInSlot);
    EXPECT_FALSE(key.item->GetWindow()->visible);
    EXPECT_FALSE(panel.CanInteract());

    // After setting the variable, the panel's applyAnimationComplete reads "1", so it points at
    // the game's value of this variable.
    m_variables.SetVariable("_apply_animation_compete", "1");
    ASSERT_NE(panel.applyAnimationComplete, nullptr);
    EXPECT_EQ(*panel.applyAnimationComplete, "1");
    // The value is already "1", so the pick with animation does not wait and ends held within 40
    // frames.
    key.SetPicked(panel.applyAnimationComplete, Parent(), true);
    for (int i = 0; i < 40; ++i) Frame(0.025, [&] { slot->Update(0.0f); });
    EXPECT_EQ(key.state, Entry::StateHeld);
    EXPECT_EQ(*m_variables.GetVariable("_apply_animation_compete"), "") << "emptied in the game's variables";
}

TEST_F(Panels, PlayThePickAndPutSoundsAndLiveWithAMissingOne) {
    // Installs the recording system and a fresh sound manager; the end of the test puts back a new
    // manager and the silent system.
    auto* system = new RecordingSoundSystem;
    Halvorn::SoundSystem::Instance(system);
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    std::vector<std::string> started;
    // One round with a put sound in audio.xml and one without.
    for (const bool withPut : {true, false}) {
        SCOPED_TRACE(withPut);
        std::string list = "<audio><sounds><inventory><pick_item file_name='pick.wav'/>";
        if (withPut) list += "<put_item file_name='put.wav'/>";
        WriteData("data\\audio\\audio.xml", list + "</inventory></sounds></audio>");
        auto library = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
        library->Load();
        m_panel->soundLibrary = library.get();
        QuestEngine::InventorySlotBase* slot = m_panel->slots[1].get();
        const auto frame = [&](const std::function<void()>& game) {
            // Each frame updates the library, runs the game step, then updates the sound manager.
            Frame(0.05, [&] {
                library->Update();
                game();
                Halvorn::SoundManager::Instance()->Update(true);
            });
        };
        frame([&] { m_panel->PickItem(slot); });
        EXPECT_EQ(m_panel->heldSlot, slot);
        frame([&] { m_panel->PutItem(slot); });
        EXPECT_EQ(m_panel->heldSlot, nullptr);
        EXPECT_EQ(slot->entry->state, Entry::StateInSlot);
        // Collected before the next round, which starts with a new library.
        started.insert(started.end(), system->started.begin(), system->started.end());
        system->started.clear();
        // Cleared before the library is freed, so the panel holds no pointer to it.
        m_panel->soundLibrary = nullptr;
        library.reset();
    }
    // The first round plays pick and put, the second only pick. The missing put sound is logged
    // once, and the put still returns the item to its slot.
    EXPECT_EQ(started,
              (std::vector<std::string>{"data\\audio\\pick.wav", "data\\audio\\put.wav", "data\\audio\\pick.wav"}));
    EXPECT_EQ(Logged(L"Can't find sound 'sounds/inventory/put_item'!").size(), 1u);
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    Halvorn::SoundSystem::Instance(new SilentSoundSystem);
}

}  // namespace
}  // namespace InventoryTest
