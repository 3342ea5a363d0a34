/*
 * Loads, for a scene and each of its subscreens, the hints that the hints files list, and hands
 * out those whose condition holds now. The constructor walks the scene description recursively. It
 * reads each scene's hints into a list keyed by the scene's name, together with the player whose
 * layers those hints point at. Selection checks every condition against the live scene variables
 * and moves layer points to their layers' current centres. It then returns pointers into the
 * stored lists, and the random pick builds on that selection.
 */
#include "questengine/ho_hints/HiddenObjectsHintManager.h"

#include <utility>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "gametools/logic/LogicalExpression.h"
#include "gametools/xml/XMLParser.h"
#include "questengine/subscreens/Subscreen.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace QuestEngine {

namespace {

using Halvorn::ToWide;

std::wstring FilePrefix(const std::string& file) { return L"Error in hints.xml file '" + ToWide(file) + L"': "; }

// The layer is looked up by its full path with an empty first argument; with no player there is no
// layer.
SceneTools::SceneLayer* FindLayer(SceneTools::ScenePlayer* player, const std::string& path) {
    return player ? player->GetLayers().FindLayer("", path) : nullptr;
}

// The layer's window with its centre and the half diagonal; a layer without a window cannot be
// pointed at.
Halvorn::GUIWindow* LayerWindow(SceneTools::SceneLayer* layer, const std::string& file, const std::string& path) {
    Halvorn::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    if (!window) Halvorn::LogFatal(FilePrefix(file) + L"Cannot find layer '" + ToWide(path) + L"'!");
    return window;
}

// Centre of the window in absolute coordinates: a window at (100, 50) of size (40, 20) gives (120,
// 60).
void Centre(const Halvorn::GUIWindow& window, HiddenObjectHintPoint& point) {
    const Halvorn::Vector2 position = window.GetAbsolutePosition();
    point.x = position.x + window.size.x / 2.0f;
    point.y = position.y + window.size.y / 2.0f;
}

// The condition is parsed anew on each call. Each of its variables takes the current value of the
// scene variable of the same name, and only then is the expression marked dirty, so the evaluation
// reflects those values.
bool Holds(const std::string& condition, const SceneTools::SceneVariableManager& variables) {
    GameTools::LogicalExpression expression(condition);
    for (const auto& variable : expression.GetVariables()) variable->value = *variables.GetVariable(variable->name);
    expression.SetDirty();
    return expression.Evaluate();
}

}  // namespace

HiddenObjectsHintManager::HiddenObjectsHintManager(SceneTools::SceneVariableManager& variables,
                                                   const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                                                   const std::vector<std::string>& names,
                                                   const HintSceneDescription& scene)
    : m_variables(variables) {
    m_scenePlayer = FindScenePlayerByName(players, names, scene.name);
    LoadSceneHints(players, names, scene);
}

HiddenObjectsHintManager::~HiddenObjectsHintManager() = default;

// Lists are keyed by scene name, so a scene that appears again under the same name replaces the
// earlier list; subscreens are loaded after their parent, depth first.
void HiddenObjectsHintManager::LoadSceneHints(const std::vector<std::unique_ptr<SceneTools::ScenePlayer>>& players,
                                              const std::vector<std::string>& names,
                                              const HintSceneDescription& scene) {
    auto list = std::make_unique<HintList>();
    list->file = scene.hintsPath;
    list->player = FindScenePlayerByName(players, names, scene.name);
    LoadHints(*list);
    m_hintsByScene[scene.name] = std::move(list);
    for (const HintSceneDescription& subscreen : scene.subscreens) LoadSceneHints(players, names, subscreen);
}

// Each child of the root is one hint and each of its children one point. A hint must carry a
// condition. is_wasted is read as an integer, and any non-zero value means the hint wastes the
// charge; without the attribute the hint keeps the default of wasting it.
void HiddenObjectsHintManager::LoadHints(HintList& list) {
    list.hints.clear();
    // A subscreen may come without hints of its own.
    if (list.file.empty()) return;
    std::unique_ptr<GameTools::XMLNode<char>> root;
    GameTools::XMLParser().LoadFile(list.file, root);
    for (const auto& element : root->GetChildren()) {
        HiddenObjectHint hint;
        const char* condition = element->GetAttribute("condition");
        if (!condition) Halvorn::LogFatal(FilePrefix(list.file) + L"Cannot find condition attribute!");
        hint.condition = condition;
        if (const char* wasted = element->GetAttribute("is_wasted")) {
            int value = 0;
            Halvorn::FromString(wasted, value);
            hint.wastesHint = value != 0;
        }
        for (const auto& pointElement : element->GetChildren()) {
            HiddenObjectHintPoint point;
            if (pointElement->GetName() == "layer") {
                const char* name = pointElement->GetAttribute("name");
                if (!name || !*name)
                    Halvorn::LogFatal(FilePrefix(list.file) +
                                      L"layer node does not contain attribute with name of layer!");
                const Halvorn::GUIWindow* window = LayerWindow(FindLayer(list.player, name), list.file, name);
                Centre(*window, point);
                // Half the window's diagonal plus 10, so the circle covers the layer: a 60 by 80
                // window has a diagonal of 100 and a radius of 60.
                point.radius = window->size.Length() / 2.0f + 10.0f;
                point.name = name;
            } else if (pointElement->GetName() == "point") {
                float position[2] = {0.0f, 0.0f};
                if (const char* text = pointElement->GetAttribute("position"))
                    GameTools::ParseFloatList(text, position, 2);
                point.x = position[0];
                point.y = position[1];
                // The name is the position as text; selection recentres a point only when a layer
                // of its name is found.
                point.name = Halvorn::FloatToString(point.x, 4) + " " + Halvorn::FloatToString(point.y, 4);
            }
            // A radius attribute overrides the radius computed for a layer point.
            if (const char* radius = pointElement->GetAttribute("radius")) point.radius = Halvorn::ToFloat(radius);
            hint.points.push_back(std::move(point));
        }
        list.hints.push_back(std::move(hint));
    }
}

// Only point positions are refreshed here; radii stay as loaded. The returned pointers lead into
// the scene's stored list, not into copies.
void HiddenObjectsHintManager::SelectAvaliableHints(const std::string& sceneName, std::vector<HiddenObjectHint*>& out) {
    out.clear();
    const auto found = m_hintsByScene.find(sceneName);
    if (found == m_hintsByScene.end())
        Halvorn::LogFatal(L"HiddenObjectsHintManager::SelectAvaliableHints: Cannot find scene '" + ToWide(sceneName) +
                          L"'!");
    HintList& list = *found->second;
    for (HiddenObjectHint& hint : list.hints) {
        if (!Holds(hint.condition, m_variables)) continue;
        for (HiddenObjectHintPoint& point : hint.points)
            if (SceneTools::SceneLayer* layer = FindLayer(list.player, point.name))
                Centre(*LayerWindow(layer, list.file, point.name), point);
        out.push_back(&hint);
    }
}

HiddenObjectHint* HiddenObjectsHintManager::SelectRandomHint(const std::string& sceneName) {
    std::vector<HiddenObjectHint*> available;
    SelectAvaliableHints(sceneName, available);
    if (available.empty()) return nullptr;
    // Shuffle: each position i from 1 up swaps with a position drawn by RandomInt(i + 1), so a
    // single hint needs no draw. The first hint of the shuffled order that wastes the charge then
    // wins, and the first of the shuffle is returned only when none does. With three applying
    // hints of which only one wastes, that one is always returned.
    for (std::size_t i = 1; i < available.size(); ++i)
        std::swap(available[i], available[Halvorn::RandomInt(static_cast<std::uint32_t>(i + 1))]);
    for (HiddenObjectHint* hint : available)
        if (hint->wastesHint) return hint;
    return available.front();
}

}  // namespace QuestEngine
