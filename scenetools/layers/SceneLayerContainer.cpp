/*
 * Reads a scene's layers section into a flat list of layers in depth-first document order, plus a
 * map from full path to layer, all under two container windows. Loading comes in stages: the
 * constructor builds the tree, then LoadStep creates every sprite and afterwards each layer's
 * animation and selection link. Each frame, Update runs over the list and advances each layer's
 * clock, its active sub-animations, the spreading of its children and its snapping. The same list
 * order drives hit tests, hover registration and the index-matched saving and restoring of state.
 */
#include "scenetools/layers/SceneLayerContainer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/time/Timer.h"
#include "engine/core/time/TimerManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUISlider.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/Model.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/state/SceneLayerState.h"

namespace SceneTools {

using Halvorn::GUIManager;
using Halvorn::GUIWindow;
using Halvorn::ToWide;
using Halvorn::Vector2;
using Node = GameTools::XMLNode<char>;

namespace {

// As atoi reads it, but held to the int range instead of overflowing.
std::int64_t ReadInteger(const char* text) {
    // strtol saturates rather than overflowing, and the clamp then holds a 64-bit long to the int
    // range. Text without digits reads as 0.
    const long value = std::strtol(text, nullptr, 10);
    return std::clamp<long>(value, INT_MIN, INT_MAX);
}

std::int32_t ToDepth(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Removes each ".." at position 2 or later together with the path element before it. A ".." at
// position 0 or 1 stays, and the look-up then fails.
void CollapseParentSteps(std::string& path) {
    // Example: "a/b/../c" finds ".." at 4 and the '/' before "b" at 1, and erases "/b/.." to give
    // "a/c". In "b/../c" the ".." is at 2 with no '/' at or before 0, so everything up to and
    // including the following separator goes, giving "c".
    for (std::size_t at = path.find(".."); at != std::string::npos && at >= 2; at = path.find("..")) {
        // The element before ends at the separator just before the "..".
        const std::size_t slash = path.rfind('/', at - 2);
        if (slash != std::string::npos)
            path.erase(slash, at + 2 - slash);
        else
            path.erase(0, std::min(at + 3, path.size()));
    }
}

}  // namespace

SceneLayerContainer::SceneLayerContainer(Node* root, GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                         GUIWindow* parentWindow)
    : SceneLayerContainer(nullptr, root, resources, variables, parentWindow) {}

SceneLayerContainer::SceneLayerContainer(const SubAnimationContext* animationContext, Node* root,
                                         GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                         GUIWindow* parentWindow)
    : m_resources(resources), m_variables(variables) {
    // A sub-container inherits the caller's context. The fields naming the container, resources
    // and variables are then overwritten, and layer is filled in per layer by LoadStep.
    if (animationContext) m_animationContext = *animationContext;
    m_animationContext.container = this;
    m_animationContext.resources = resources;
    m_animationContext.variables = variables;
    m_animationContext.layer = nullptr;
    m_loadTimer = Halvorn::TimerManager::Instance()->CreateTimer(false, 0.0);
    GUIManager* gui = GUIManager::Instance();
    // The outer window takes the section's offset. The inner one, created as its child, gets the
    // depth just past the layer counter.
    m_outerWindow = gui->CreateContainerWindow(parentWindow);
    m_innerWindow = gui->CreateContainerWindow(m_outerWindow);
    // A scene the tree cannot be built from leaves nothing behind in the GUI manager.
    try {
        LoadLayers(root);
    } catch (...) {
        Release();
        throw;
    }
}

SceneLayerContainer::~SceneLayerContainer() { Release(); }

void SceneLayerContainer::Release() {
    // Children first: a parent's window then never has to let go of theirs.
    while (!m_layers.empty()) m_layers.pop_back();
    // The timer is deleted only while a timer manager instance exists.
    if (Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance()) timers->DeleteTimer(m_loadTimer);
    m_loadTimer = nullptr;
    Halvorn::DestroyGUIWindow(m_innerWindow);
    Halvorn::DestroyGUIWindow(m_outerWindow);
}

void SceneLayerContainer::LoadLayers(Node* root) {
    Node* layers = root ? root->GetChild("layers") : nullptr;
    // A null root, or a root without a layers child, is fatal.
    if (!layers)
        Halvorn::LogFatal(L"(SceneLayerContainer::LoadLayers): node '" + ToWide(root ? root->GetName() : "") +
                          L"doesn't have child 'layers'");
    float offset[2] = {0.0f, 0.0f};
    if (const char* text = layers->GetAttribute("offset")) GameTools::ParseFloatList(text, offset, 2);
    m_outerWindow->SetPosition(Vector2{offset[0], offset[1]});
    if (const char* text = layers->GetAttribute("mobile_zoom")) GameTools::ParseFloatList(text, &m_mobileZoom, 1);
    // m_counter numbers every element in document order, with extra_height adding to it, and each
    // layer's depth comes from it.
    m_counter = 0;
    BuildTree(*layers, nullptr, std::string(), nullptr, 0);
    // Example: three elements without extra_height leave m_counter at 3, so the inner window gets
    // depth 5.
    m_innerWindow->SetDepthLayer(ToDepth(m_counter + 2));
    // The inner window is moved by minus the offset, undoing the shift given to the outer window.
    m_innerWindow->SetPosition(Vector2{m_innerWindow->position.x - offset[0], m_innerWindow->position.y - offset[1]});
}

void SceneLayerContainer::BuildTree(Node& layers, Node* element, std::string prefix, SceneLayer* parent,
                                    std::int64_t base) {
    // With no element this is the call for the layers section itself. It makes no layer and walks
    // the section's direct children as top layers.
    Node* walked = &layers;
    if (element) {
        std::string path = prefix + element->GetName();
        // Full paths must be unique. A repeat throws, and the constructor then releases everything
        // and rethrows.
        if (m_layersByPath.count(path)) throw Halvorn::Error(L"Duplicate layer found '" + ToWide(path) + L"'!");
        auto layer = std::make_unique<SceneLayer>(parent, path, element, m_resources, m_outerWindow,
                                                  ToDepth(m_counter - base + 1));
        SceneLayer* made = layer.get();
        if (!parent) m_topLayers.push_back(made);
        m_layers.push_back(std::move(layer));
        m_layersByPath.emplace(path, made);
        // Descendants inherit this layer's path and parent. Top layers keep an empty prefix and a
        // null parent.
        prefix = path + "/";
        parent = made;
        walked = element;
    }
    const std::int64_t childBase = m_counter + 1;
    for (const auto& child : walked->GetChildren()) {
        m_counter += 1;
        // The counter rises before this child is built, so the extra height raises its depth and
        // the counters of every later element.
        if (const char* extra = child->GetAttribute("extra_height")) m_counter += ReadInteger(extra);
        BuildTree(layers, child.get(), prefix, parent, childBase);
    }
}

bool SceneLayerContainer::LoadStep() {
    m_loadTimer->Update();
    // The timer is updated and then set back to 0, so each call starts it from 0.
    m_loadTimer->time = 0.0;
    // On the first call every sprite is created, in list order, before any animation. Parents'
    // windows then exist for their children, and every target window exists when a selection path
    // is resolved.
    if (!m_spritesCreated) {
        while (m_loadingPosition < m_layers.size()) m_layers[m_loadingPosition++]->CreateSprite();
        m_spritesCreated = true;
        m_loadingPosition = 0;
    }
    // Neither loop stops early, so the first call finishes all the work and returns true. A later
    // call does nothing and also returns true.
    while (m_loadingPosition < m_layers.size()) {
        SceneLayer& layer = *m_layers[m_loadingPosition];
        // Each layer gets its own copy of the container's context, with layer pointing at itself.
        SubAnimationContext context = m_animationContext;
        context.layer = &layer;
        layer.SetAnimation(std::make_unique<SceneAnimation>(context));
        layer.SetExternalSelection(*this);
        // Slider windows are indexed by the layer's full path.
        if (auto* slider = dynamic_cast<Halvorn::GUISlider*>(layer.GetWindow()))
            m_sliders[layer.GetFullPath()] = slider;
        ++m_loadingPosition;
    }
    return m_loadingPosition == m_layers.size();
}

void SceneLayerContainer::Update() {
    const Halvorn::TimerManager* timers = Halvorn::TimerManager::Instance();
    // Without a timer manager the step is 0 and the clocks stand still.
    const float step = timers ? timers->frameTime : 0.0f;
    for (const auto& layer : m_layers) {
        // The clock advances even for a layer without an animation, and each sub-animation is
        // updated with it.
        layer->clock += step;
        if (const SceneAnimation* animation = layer->GetAnimation()) {
            for (const auto& sub : animation->GetSlots()) {
                if (!sub || sub->inactive) continue;
                sub->complete = 0;
                sub->Update(layer->clock);
            }
        }
        // Spreading and snapping come after the animations, so they set the final position for
        // this frame. Parents come before their children in the list, so a child's own snapping
        // runs after its parent has spread it and wins on any axis the child snaps.
        layer->SpreadChildren();
        layer->ApplySnapping();
    }
}

void SceneLayerContainer::SetAnimationsPaused(bool paused) {
    for (const auto& layer : m_layers) {
        const SceneAnimation* animation = layer->GetAnimation();
        if (!animation) continue;
        for (const auto& sub : animation->GetSlots())
            if (sub && !sub->inactive) sub->SetPaused(paused);
    }
}

void SceneLayerContainer::SubscribeMaps(Node* root, SceneEventManager& events,
                                        const SceneAnimationContainer& animations) {
    // A scene without a maps section passes null, so any layer that names a map then fails
    // fatally.
    Node* maps = root ? root->GetChild("maps") : nullptr;
    for (const auto& layer : m_layers) layer->SubscribeMaps(events, animations, maps);
}

// With an empty base the path is looked up as written. Otherwise a leading '/' makes it absolute,
// "./name" names a child of the base, and any other path names a sibling; ".." steps are collapsed
// after that. Example: base "menu/button" with "./icon" gives "menu/button/icon", "label" gives
// "menu/label", and "../x" gives "menu/../x" and then "x".
SceneLayer* SceneLayerContainer::FindLayer(const std::string& base, const std::string& path) const {
    std::string key = path;
    if (!base.empty()) {
        if (!key.empty()) {
            if (key.front() == '/') {
                key.erase(0, 1);
            } else {
                const std::size_t slash = base.rfind('/');
                const std::string parentPart = slash == std::string::npos ? std::string() : base.substr(0, slash);
                const std::string lastName = slash == std::string::npos ? base : base.substr(slash + 1);
                if (key.size() > 1 && key[0] == '.' && key[1] == '/') key = lastName + key.substr(1);
                if (!parentPart.empty()) key = parentPart + "/" + key;
            }
        }
        CollapseParentSteps(key);
    }
    const auto found = m_layersByPath.find(key);
    return found == m_layersByPath.end() ? nullptr : found->second;
}

std::size_t SceneLayerContainer::FindLayersByName(std::vector<SceneLayer*>& out, const std::string& name) const {
    out.clear();
    // The name is the element's tag set by CreateSprite, so every layer's name is empty before
    // sprite creation.
    for (const auto& layer : m_layers)
        if (layer->GetName() == name) out.push_back(layer.get());
    return out.size();
}

std::size_t SceneLayerContainer::FindLayersContaining(std::vector<SceneLayer*>& out, const std::string& text) const {
    out.clear();
    // A substring of the full path, so "btn" also matches "menu/btn_ok" and everything under a
    // layer named "btn".
    for (const auto& layer : m_layers)
        if (layer->GetFullPath().find(text) != std::string::npos) out.push_back(layer.get());
    return out.size();
}

// Walks the list back to front and keeps the hit whose own window has the highest global depth.
// Only a strictly greater depth replaces the candidate, so on a tie the later list entry wins.
SceneLayer* SceneLayerContainer::GetLayerAtPoint(const Vector2& point) const {
    SceneLayer* candidate = nullptr;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        SceneLayer* layer = it->get();
        const GUIWindow* window = layer->GetWindow();
        if (!window) continue;
        bool under = false;
        if (const GUIWindow* selection = layer->GetSelectionWindow()) {
            // A selection window decides on its own, by its enabled flag and its bounds. Otherwise
            // the layer's own window must be enabled and contain the point, and a sprite with a
            // texture pack must also pass HitTest.
            under = selection->effectiveEnabled && selection->ContainsPoint(point);
        } else {
            const GameTools::Sprite2D* sprite = layer->GetSprite();
            under = window->effectiveEnabled && window->ContainsPoint(point) &&
                    (!sprite->texture_pack || sprite->HitTest(point));
        }
        if (!under) continue;
        // The layer's own window's depth is compared, even when its selection window decided the
        // hit.
        if (!candidate || window->GetGlobalDepthLayer() > candidate->GetWindow()->GetGlobalDepthLayer())
            candidate = layer;
    }
    return candidate;
}

void SceneLayerContainer::RegisterHoveredLayers(Player player) {
    HoveredLayerRegistry& registry = HoveredLayerRegistry::Instance();
    // This player's earlier entries are removed first, so the registry holds only its current
    // hover.
    registry.RemovePlayer(player);
    m_anyLayerHovered = false;
    // Walks back to front. AddLayer replaces by depth, so of two layers at the same depth the one
    // earlier in the list is kept.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
        SceneLayer* layer = it->get();
        const GUIWindow* deciding = layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
        if (!deciding || !deciding->hovered || !deciding->effectiveEnabled) continue;
        registry.AddLayer(player, layer);
        m_anyLayerHovered = true;
    }
}

SceneLayer* SceneLayerContainer::GetHoveredLayer(Player player) const {
    const HoveredLayerRegistry::Entry* front = HoveredLayerRegistry::Instance().GetFront();
    // Null when the front-most hovered layer belongs to another player, so at most one player
    // reports a hover.
    return front && front->player == player ? front->layer : nullptr;
}

const std::string& SceneLayerContainer::GetHoveredCursor() const {
    const HoveredLayerRegistry::Entry* front = HoveredLayerRegistry::Instance().GetFront();
    // Uses the front entry whichever player it belongs to, and the container's default cursor when
    // nothing is hovered.
    return front && front->layer ? front->layer->cursor : defaultCursor;
}

void SceneLayerContainer::SetCamera(Halvorn::Camera* camera) {
    m_camera = camera;
    Halvorn::Camera* guiCamera = GUIManager::Instance()->camera;
    Halvorn::Camera* defaultCamera = Halvorn::CameraManager::Instance()->GetDefaultCamera();
    for (const auto& layer : m_layers) {
        GUIWindow* window = layer->GetWindow();
        if (!window) continue;
        // A camera-ignoring layer follows the GUI camera. The others take the camera given, which
        // may be null.
        window->camera = layer->cameraIgnored ? guiCamera : camera;
        // A model falls back to the default camera when its window has no camera.
        if (window->model) window->model->camera = window->camera ? window->camera : defaultCamera;
    }
}

// Builds one record per layer in list order, with a sub-state for each filled animation slot,
// matched by slot index. SaveState and LoadState rely on this order and this count.
std::unique_ptr<SceneLayerContainerState> SceneLayerContainer::CreateState() const {
    auto state = std::make_unique<SceneLayerContainerState>();
    for (const auto& layer : m_layers) {
        auto record = std::make_unique<SceneLayerState>();
        record->name = layer->GetName();
        if (const SceneAnimation* animation = layer->GetAnimation()) {
            const GameTools::Sprite2D* sprite = layer->GetSprite();
            // Whether the sprite plays video is passed on to CreateSubAnimationState, together
            // with the slot's kind.
            const bool video = sprite && sprite->video_player;
            const auto& slots = animation->GetSlots();
            for (std::uint32_t kind = 0; kind < slots.size() && kind < kSubAnimationCount; ++kind)
                if (slots[kind]) record->animation.subStates[kind] = CreateSubAnimationState(kind, video);
        }
        state->layers.push_back(std::move(record));
    }
    return state;
}

namespace {

// The counts must match, and a mismatch is fatal. An action beginning with 's' ends the message
// with "save.", and any other action with "load.".
void CheckLayerCount(std::size_t layers, std::size_t records, const wchar_t* action) {
    if (layers == records) return;
    Halvorn::LogFatal(std::wstring(L"Error ") + action + L" layer container state: Number of layers in container(" +
                      Halvorn::UIntToWString(static_cast<std::uint32_t>(layers)) + L") and in state(" +
                      Halvorn::UIntToWString(static_cast<std::uint32_t>(records)) +
                      L") is different! Probably wrong state object is used to " +
                      (action[0] == L's' ? L"save." : L"load."));
}

}  // namespace

void SceneLayerContainer::SaveState(SceneLayerContainerState& state) const {
    // Records are written by index, so the state must come from CreateState on a container with
    // the same layers in the same order.
    CheckLayerCount(m_layers.size(), state.layers.size(), L"saving");
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        const SceneLayer& layer = *m_layers[i];
        SceneLayerState& record = *state.layers[i];
        record.name = layer.GetName();
        record.clock = layer.clock;
        record.cursor = layer.cursor;
        record.height = layer.height;
        record.requestedPlayerState = layer.requestedPlayerState;
        // A layer without a sprite saves only its own fields. Alpha is stored both on its own and
        // as the fourth part of the colour.
        if (const GameTools::Sprite2D* sprite = layer.GetSprite()) {
            record.alpha = sprite->color.a;
            record.visible = sprite->window->visible;
            record.enabled = sprite->window->enabled;
            record.position = *sprite->GetPosition();
            record.scale = sprite->scale;
            record.color[0] = sprite->color.r;
            record.color[1] = sprite->color.g;
            record.color[2] = sprite->color.b;
            record.color[3] = sprite->color.a;
            record.mirrored = sprite->mirrored_h;
            record.angle = sprite->angle;
            record.pivot = sprite->pivot;
        }
        if (const SceneAnimation* animation = layer.GetAnimation()) {
            const auto& slots = animation->GetSlots();
            // A slot is saved only when it holds a sub-animation and the record holds a sub-state
            // of the same index.
            for (std::uint32_t kind = 0; kind < slots.size() && kind < kSubAnimationCount; ++kind)
                if (slots[kind] && record.animation.subStates[kind])
                    slots[kind]->SaveState(*record.animation.subStates[kind]);
        }
    }
}

void SceneLayerContainer::LoadState(const SceneLayerContainerState& state) {
    CheckLayerCount(m_layers.size(), state.layers.size(), L"loading");
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        SceneLayer& layer = *m_layers[i];
        const SceneLayerState& record = *state.layers[i];
        layer.clock = record.clock;
        if (GameTools::Sprite2D* sprite = layer.GetSprite()) {
            Halvorn::GUIWindow* window = sprite->window;
            window->visible = record.visible != 0;
            window->UpdateVisible();
            window->enabled = record.enabled != 0;
            window->UpdateEnabled();
            sprite->SetAlpha(record.alpha);
            window->UpdateAlpha();
            sprite->SetPosition(record.position);
            // The sprite keeps the size of its last scale that was not 0, so a layer scaled to 0
            // gets its size back with the saved scale.
            sprite->SetScale(record.scale);
            const Halvorn::Color color{record.color[0], record.color[1], record.color[2], record.color[3]};
            sprite->color = color;
            window->SetColor(color);
            // Mirroring is only ever switched on here. A record saved unmirrored leaves an already
            // mirrored sprite mirrored.
            if (record.mirrored && !sprite->mirrored_h) {
                window->MirrorTextureHorizontally();
                sprite->mirrored_h = true;
            }
            sprite->SetRotation(record.pivot, record.angle);
        }
        layer.cursor = record.cursor;
        layer.height = record.height;
        // The depth becomes the saved height plus the base depth from construction; for example,
        // height 2 on base depth 3 gives depth 5.
        if (GameTools::Sprite2D* sprite = layer.GetSprite())
            sprite->window->SetDepthLayer(record.height + layer.GetBaseDepth());
        layer.requestedPlayerState = record.requestedPlayerState;
        if (const SceneAnimation* animation = layer.GetAnimation()) {
            const auto& slots = animation->GetSlots();
            for (std::uint32_t kind = 0; kind < slots.size() && kind < kSubAnimationCount; ++kind)
                if (slots[kind] && record.animation.subStates[kind])
                    slots[kind]->LoadState(*record.animation.subStates[kind]);
        }
    }
}

}  // namespace SceneTools
