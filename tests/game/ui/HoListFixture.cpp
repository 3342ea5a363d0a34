/*
 * Builds the hidden-object list fixture: a text table, an entry area, the cross-out material, and
 * a fake sound back end installed as the sound system, whose started files the tests collect.
 * Groups are made on demand with their title texts. A frame runs the sounds, the game, the test's
 * step and the engine updates in a fixed order.
 */
#include "tests/game/ui/HoListFixture.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "questengine/hidden_objects/Item.h"

namespace GameUiTest {

void HoListFixture::SetUp() {
    GameScriptFixture::SetUp();
    m_texts = std::make_unique<GUITools::GUITextTool>();
    m_entryArea = Gui().CreateContainerWindow(Gui().frontLayer);

    // Four frames, so that the stroke's last frame differs from its first.
    const std::string stroke = WritePages("stroke", std::vector<SpriteTest::Page>(4, SpriteTest::Page::Blue));
    Keeper().AddShader("gameplay/ui/ho/cross_out_0", Halvorn::ShaderManager::Instance()->LoadShader(
                                                         stroke, true, Halvorn::ShaderManager::ModeManaged));

    // The fixture keeps this pointer after handing it to the sound system so it can read the files
    // that started.
    m_soundSystem = new SoundTest::FakeSoundSystem();
    Halvorn::SoundSystem::Instance(m_soundSystem);
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    // Maps the three sound names to their files; the flight tests see them as "data\audio\fly.wav"
    // and "data\audio\land.wav".
    WriteData("data\\audio\\audio.xml",
              "<audio><sounds><ho_item_cross_out file_name='cross.wav'/><ho_item_fly file_name='fly.wav'/>"
              "<ho_item_land file_name='land.wav'/></sounds></audio>");
    // The library is made only after the manager exists and audio.xml is written, because Load
    // reads them.
    m_sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    m_sounds->Load();
}

void HoListFixture::TearDown() {
    m_sounds.reset();
    // The sounds go while their back end is still there; the next test finds an empty manager.
    Halvorn::SoundManager::Instance(new Halvorn::SoundManager());
    Halvorn::DestroyGUIWindow(m_entryArea);
    m_groups.clear();
    m_texts.reset();
    GameScriptFixture::TearDown();
}

QuestEngine::Group& HoListFixture::MakeGroup(const std::string& name, int count, int found) {
    // Every group belongs to the list `kList` and gets the same fixed colour.
    auto group =
        std::make_unique<QuestEngine::Group>(kList, name, m_texts.get(), Halvorn::Color{0.2f, 0.3f, 0.4f, 1.0f});
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<QuestEngine::Item>();
        item->name = name + std::to_string(i);
        item->found = i < found;
        group->itemsByName[item->name] = item.get();
        group->items.push_back(std::move(item));
    }
    // For "coins" the keys are "gameplay/ho_items/list/coins/_1" and "_2", holding L"coins x1" and
    // L"coins x2".
    const std::string prefix = "gameplay/ho_items/" + std::string(kList) + "/" + name + "/_";
    // Widens byte by byte, which holds for plain ASCII names.
    const std::wstring wide(name.begin(), name.end());
    m_texts->texts[prefix + "1"] = wide + L" x1";
    m_texts->texts[prefix + "2"] = wide + L" x2";
    m_groups.push_back(std::move(group));
    return *m_groups.back();
}

void HoListFixture::UiFrame(const std::function<void()>& step) {
    m_sounds->Update();
    GameFrame();
    if (step) step();
    // The engine's object update: materials animate, queued sounds start.
    Halvorn::ShaderManager::Instance()->Update();
    Halvorn::SoundManager::Instance()->Update(true);
}

std::vector<std::string> HoListFixture::TakeStartedSounds() {
    std::vector<std::string> started;
    // The swap empties the recorder, so each call returns only sounds started since the last one.
    started.swap(m_soundSystem->started);
    return started;
}

}  // namespace GameUiTest
