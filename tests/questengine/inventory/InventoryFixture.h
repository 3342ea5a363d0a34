// Inventory items over the sprite tests' screen (320 x 240, injected clock and cursor): item
// elements of "inventory.xml" written by the test, a text table naming two items, solid-colour
// materials registered under the shader names the items use, and the default item model, a quad
// from (0, 0) to (100, 100) in 31 vertex frames.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/input/Controls.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/light/LightManager.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sprites/SpriteManager.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/inventory/InventoryItemInfo.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/gametools/sprites/SpriteFixture.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/XmlFiles.h"

namespace InventoryTest {

using TestSupport::XmlElement;
using Attributes = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::uint32_t kModelFrames = 31;

class InventoryFixture : public SpriteTest::SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        TestSupport::TextFileContent texts;
        texts.texts = {
            TestSupport::Text(
                "gameplay", "",
                {TestSupport::Text("inventory_items", "",
                                   {TestSupport::Text("key", "Old key"), TestSupport::Text("map", "Torn map")})}),
            TestSupport::Text("special", "Silver key")};
        WriteData("data\\texts\\texts.xml", TestSupport::BuildTextFile(texts));
        m_texts = std::make_unique<GUITools::GUITextTool>();

        WriteData("data\\models\\item.mlf",
                  TestSupport::BuildModelFile(TestSupport::AnimatedQuadModel(kModelFrames, 0, 0, 100, 100, 0)));
        Keeper().QueueModel(QuestEngine::InventoryItemInfo::kDefaultModel, "data\\models\\item.mlf", true, false, -1.0f,
                            false, true);
        Manager();
    }

    void TearDown() override {
        m_nodes.clear();
        m_texts.reset();
        SpriteFixture::TearDown();
    }

    // A material of one solid page registered under the name.
    void AddShader(const std::string& name, SpriteTest::Page colour = SpriteTest::Page::Red) {
        std::string folder = name;
        for (char& c : folder)
            if (c == '/') c = '_';
        const std::string material = WritePages("shaders\\" + folder, {colour});
        Keeper().AddShader(
            name, Halvorn::ShaderManager::Instance()->LoadShader(material, true, Halvorn::ShaderManager::ModeManaged));
    }

    // One game frame of `seconds`: the timers, then the inventory's own step, then the engine's input
    // pass, visuals and drawing.
    void Frame(double seconds, const std::function<void()>& update) {
        Tick(seconds);
        update();
        Halvorn::CameraManager::Instance()->Update();
        Gui().Update();
        Manager().UpdateHitTests();
        Manager().Update();
        Gui().UpdateVisuals();
        Halvorn::ShaderManager::Instance()->Update();
        Halvorn::LightManager::Instance()->Update();
        Draw();
        Input().ResetPressed();
    }

    // An element node that lives as long as the test.
    GameTools::XMLNode<char>& Node(const XmlElement& element) {
        const std::string text = TestSupport::BuildXml(element);
        std::unique_ptr<GameTools::XMLNode<char>> root;
        GameTools::XMLParser().Parse(text.data(), text.size(), L"inventory.xml", root);
        if (!root) throw std::runtime_error("unreadable element");
        m_nodes.push_back(std::move(root));
        return *m_nodes.back();
    }

    std::unique_ptr<QuestEngine::InventoryItemInfo> Info(const XmlElement& element) {
        return std::make_unique<QuestEngine::InventoryItemInfo>(*m_texts, Node(element));
    }

    static XmlElement Item(const std::string& name, Attributes attributes = {{"shader", "inventory/items/key"}},
                           std::vector<XmlElement> children = {}) {
        return XmlElement{name, std::move(attributes), std::move(children)};
    }

    // A child list such as "parts" or "drop_zones": one element per entry.
    static XmlElement List(const std::string& name, std::vector<XmlElement> children) {
        return XmlElement{name, {}, std::move(children)};
    }

    std::unique_ptr<GUITools::GUITextTool> m_texts;
    SceneTools::SceneVariableManager m_variables;

private:
    std::vector<std::unique_ptr<GameTools::XMLNode<char>>> m_nodes;
};

}  // namespace InventoryTest
