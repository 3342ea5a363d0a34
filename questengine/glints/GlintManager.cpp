/*
 * Builds glints from each scene's glints XML file and drives them every frame. GlintManager reads
 * the level's scene element and, recursively, its subscreens tree, makes one Glint per child of
 * each glints file, and files it in its scene's group: one scene group and one group per subscreen
 * name. It then links glints to the quests that name them. Each frame, UpdateVisibility marks
 * which group is in front and lets every group advance its clock and restart its next glint; after
 * that, every glint updates its camera, visibility and position. The parsed files stay in m_files
 * because each Glint keeps a pointer to its own element.
 */
#include "questengine/glints/GlintManager.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "gametools/resources/DataKeeper.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/quests/QuestGraph.h"
#include "questengine/quests/QuestItem.h"
#include "questengine/subscreens/Subscreen.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"

namespace QuestEngine {

namespace {

using Halvorn::ToWide;
using Halvorn::Vector2;

// The sprite's side is also used to centre the glint over its layer.
constexpr float kGlintSize = 64.0f;
constexpr std::int32_t kGlintDepthLayer = 50;
constexpr float kGlintSpeed = 10.0f;

// A missing attribute reads as an empty string, so the paths and names built from it still form.
std::string Attribute(GameTools::XMLNode<char>& element, const char* name) {
    const char* value = element.GetAttribute(name);
    return value ? value : "";
}

}  // namespace

void GlintGroup::Update() {
    if (glints.empty()) return;
    // Time accrues even while the group is not in front, so the turn order keeps running behind a
    // subscreen.
    elapsed += Halvorn::TimerManager::Instance()->frameTime;
    if (elapsed < wait) return;
    elapsed = 0.0f;
    const std::uint32_t count = static_cast<std::uint32_t>(glints.size());
    // Up to count + 1 tries pass over every glint once and land back on the first one tried. If
    // none is eligible, the group waits out whatever wait the last try set and then searches
    // again. Since index is advanced before it is read, the first glint started is the one at
    // index 1. With 3 eligible glints, the turn goes 1 (wait 6), 2 (wait 6), 0 (wait 9). With a
    // single glint, every start waits pauseAfterLast.
    for (std::uint32_t tries = 0; tries <= count; ++tries) {
        ++index;
        wait = timing.pauseBetween;
        if (index >= count) {
            index = 0;
            wait = timing.pauseAfterLast;
        }
        Glint& glint = *glints[index];
        // A glint whose quests are all solved, or whose layer is hidden, is skipped. Its turn
        // passes to the next one in the same frame.
        if (glint.HasOpenQuest() && glint.IsLayerShown()) {
            glint.Restart();
            return;
        }
    }
}

Glint::Glint(GameTools::XMLNode<char>& glintElement, GlintGroup& glintGroup, SceneTools::ScenePlayer& scenePlayer,
             GameTools::DataKeeper& resources, const std::string& shader, const std::string& sceneName)
    : name(glintElement.GetName()), group(&glintGroup), element(&glintElement), player(&scenePlayer) {
    // The sprite sits on the player's root window at a fixed depth layer, not inside the layer it
    // follows.
    sprite = std::make_unique<GameTools::Sprite2D>(resources.GetShader(shader), Vector2{},
                                                   Vector2{kGlintSize, kGlintSize}, Vector2{1.0f, 1.0f});
    sprite->AttachToWindow(player->GetRootWindow());
    sprite->window->SetDepthLayer(kGlintDepthLayer);
    const std::string path = Attribute(glintElement, "layer");
    layer = player->GetLayers().FindLayer("", path);
    // A layer without a sprite is rejected here because UpdatePosition reads the layer's sprite on
    // every call.
    if (!layer || !layer->GetSprite())
        Halvorn::LogFatal(L"Glints of scene '" + ToWide(sceneName) + L"': Cannot find parent layer '" + ToWide(path) +
                          L"'");
    // Without an "offset" attribute, both offsets stay at zero.
    if (const char* offset = glintElement.GetAttribute("offset")) {
        float values[2] = {0.0f, 0.0f};
        GameTools::ParseFloatList(offset, values, 2);
        offsetX = values[0];
        offsetY = values[1];
    }
    // Placed now, so the glint has a position before its first Update.
    UpdatePosition();
    // The clock starts stopped at time zero and does not loop. The glint therefore stays hidden,
    // since Update needs playing, until its group calls Restart.
    if (Halvorn::AnimationControl* clock = sprite->frame_clock) {
        clock->speed = kGlintSpeed;
        clock->loop = false;
        clock->playing = false;
        clock->time = 0.0f;
    }
}

Glint::~Glint() = default;

bool Glint::HasOpenQuest() const {
    // A glint attached to no quest counts as always open.
    if (quests.empty()) return true;
    for (const QuestItem* quest : quests)
        if (!quest->solved) return true;
    return false;
}

bool Glint::IsLayerShown() const { return layer->GetWindow()->visible; }

void Glint::Restart() {
    if (Halvorn::AnimationControl* clock = sprite->frame_clock) {
        clock->time = 0.0f;
        // Clearing finished as well lets a clock that ended its last run play again from frame
        // zero.
        clock->finished = false;
        clock->playing = true;
    }
}

void Glint::Update() {
    // A scene without a camera of its own draws its layers with the camera they were made with, and
    // so does the glint: the default camera would put it out of the GUI's space.
    if (Halvorn::Camera* camera = player->GetLayers().GetCamera()) {
        sprite->window->camera = camera;
        if (sprite->window->model) sprite->window->model->camera = camera;
    }
    const Halvorn::AnimationControl* clock = sprite->frame_clock;
    // Every condition must hold at once. The playing clock ties visibility to one run of the
    // animation started by the group.
    sprite->window->visible = enabled && group->active && HasOpenQuest() && IsLayerShown() && clock && clock->playing;
    sprite->window->UpdateVisible();
    // Repositioned every frame, so a layer that moves carries its glint with it.
    UpdatePosition();
}

void Glint::UpdatePosition() {
    const GameTools::Sprite2D& layerSprite = *layer->GetSprite();
    const Vector2 layerPosition = layerSprite.GetAbsolutePosition();
    const Vector2 layerSize = layerSprite.window->size;
    // Worked example: a layer at (100, 200) sized 128 x 64 with offset (10, 0) puts the glint at
    // (100 + 10 + 32, 200 + 0 + 0) = (142, 200).
    sprite->SetAbsolutePosition({layerPosition.x + offsetX + (layerSize.x - kGlintSize) / 2.0f,
                                 layerPosition.y + offsetY + (layerSize.y - kGlintSize) / 2.0f});
}

GlintManager::GlintManager(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                           const std::vector<std::string>& names, QuestGraph& questGraph,
                           GameTools::DataKeeper& dataKeeper, SubscreenManager* subscreenManager,
                           const GlintTiming& glintTiming, GameTools::XMLNode<char>& sceneElement)
    : resources(&dataKeeper),
      subscreens(subscreenManager),
      timing(glintTiming),
      levelSceneElement(&sceneElement),
      m_questGraph(questGraph) {
    const std::string place = Attribute(sceneElement, "place");
    SceneTools::ScenePlayer* player = FindScenePlayerByName(players, names, place);
    // The scene's own glints load only when the element names a glints_file. Only then is a
    // missing player for "place" fatal.
    if (sceneElement.GetAttribute("glints_file")) {
        if (!player) Halvorn::LogFatal(L"Glints: Cannot find subscreen scene '" + ToWide(place) + L"'!");
        // The scene group is held apart from subscreenGroups. It is never matched by name, only
        // made active when no subscreen is open.
        sceneGroup = std::make_unique<GlintGroup>("", timing);
        LoadGlints(*sceneGroup, *player, place, sceneElement);
        AttachGlintsToQuests(place);
    }
    // Each child of "subscreens" is walked recursively, so nested subscreens get their glints too.
    if (GameTools::XMLNode<char>* tree = sceneElement.GetChild("subscreens"))
        for (const auto& child : tree->GetChildren()) LoadSubscreenGlints(players, names, *child);
}

GlintManager::~GlintManager() = default;

std::unique_ptr<GameTools::XMLNode<char>> GlintManager::ReadGlintsFile(GameTools::XMLNode<char>& element) {
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().LoadFile(
        "data\\scenes\\" + Attribute(element, "scene_folder") + "\\" + Attribute(element, "glints_file"), root);
    return root;
}

void GlintManager::LoadGlints(GlintGroup& group, SceneTools::ScenePlayer& player, const std::string& sceneName,
                              GameTools::XMLNode<char>& element) {
    // The parsed file is kept for as long as the manager exists, because each Glint keeps a
    // pointer to its element. It is held by unique_ptr, so the tree does not move when more files
    // are added.
    m_files.push_back(ReadGlintsFile(element));
    for (const auto& glintElement : m_files.back()->GetChildren()) {
        // The manager owns every glint and the group holds only raw pointers. File order is the
        // group's turn order.
        glints.push_back(std::make_unique<Glint>(*glintElement, group, player, *resources, glintShader, sceneName));
        group.glints.push_back(glints.back().get());
    }
}

void GlintManager::AttachGlintsToQuests(const std::string& sceneName) {
    const std::vector<QuestItem*>* quests = m_questGraph.GetSceneQuests(sceneName);
    if (!quests) return;
    for (QuestItem* quest : *quests)
        for (const std::string& glintName : quest->glints) {
            // FindGlint searches the glints of every scene loaded so far and takes the first name
            // that matches. A name shared by two scenes therefore attaches to the glint loaded
            // first.
            if (Glint* glint = FindGlint(glintName))
                glint->quests.push_back(quest);
            else
                Halvorn::LogError(L"Quest '" + ToWide(quest->name) + L"': Cannot find attached glint '" +
                                  ToWide(glintName) + L"'!");
        }
}

void GlintManager::LoadSubscreenGlints(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                                       const std::vector<std::string>& names, GameTools::XMLNode<char>& element) {
    const std::string& name = element.GetName();
    SceneTools::ScenePlayer* player = FindScenePlayerByName(players, names, name);
    // Unlike the scene element, every subscreen element needs its player, even one that has no
    // glints file.
    if (!player) Halvorn::LogFatal(L"Glints: Cannot find subscreen scene '" + ToWide(name) + L"'!");
    if (element.GetAttribute("glints_file")) {
        // A subscreen name met again in the tree adds its glints to the group already made for it,
        // so they share one turn order.
        GlintGroup* group = FindGroup(name);
        if (!group) {
            subscreenGroups.push_back(std::make_unique<GlintGroup>(name, timing));
            group = subscreenGroups.back().get();
        }
        LoadGlints(*group, *player, name, element);
        AttachGlintsToQuests(name);
    }
    for (const auto& child : element.GetChildren()) LoadSubscreenGlints(players, names, *child);
}

void GlintManager::UpdateVisibility() {
    // Without a subscreen manager, no subscreen counts as open.
    const Subscreen* open = subscreens ? subscreens->current : nullptr;
    if (sceneGroup) {
        sceneGroup->active = !open && enabled;
        sceneGroup->Update();
    }
    for (const auto& group : subscreenGroups) {
        // Only the group named like the open subscreen is in front, and the scene group is then in
        // the background.
        group->active = open && enabled && group->name == open->name;
        group->Update();
    }
    // Glints update after their groups, so a glint restarted this frame is shown in the same
    // frame.
    for (const auto& glint : glints) glint->Update();
}

void GlintManager::ToggleGlint(const std::string& glintName, bool on) {
    if (Glint* glint = FindGlint(glintName))
        glint->enabled = on;
    else
        Halvorn::LogError(L"Cannot find glint '" + ToWide(glintName) + L"' to toggle visibility!");
}

Glint* GlintManager::FindGlint(const std::string& glintName) const {
    // A linear search that returns the first match, so ToggleGlint also changes only the first
    // glint of a given name.
    for (const auto& glint : glints)
        if (glint->name == glintName) return glint.get();
    return nullptr;
}

GlintGroup* GlintManager::FindGroup(const std::string& subscreenName) const {
    for (const auto& group : subscreenGroups)
        if (group->name == subscreenName) return group.get();
    return nullptr;
}

}  // namespace QuestEngine
