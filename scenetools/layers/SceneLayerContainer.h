// All layers of one scene player: builds the layer tree from the scene's layers section and numbers
// the layers in drawing order, creates their sprites, updates them every frame, finds them by path,
// name or text, answers hit tests, sets their camera, and enters the hovered ones into the registry
// that every scene player on screen shares.
//
// Depth: a layer's window lies in front of every layer earlier in the scene and behind every later
// one. Its depth layer relative to its parent's window is chosen so that the depth layers along the
// chain of parents add up to its position in document order counted from 1, plus the positions that
// `extra_height` reserves (for the layers of nested scene players).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/animations/SubAnimationContext.h"
#include "scenetools/layers/HoveredLayerRegistry.h"

namespace Halvorn {
class Camera;
class GUISlider;
class GUIWindow;
struct Timer;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneAnimationContainer;
class SceneEventManager;
class SceneLayer;
class SceneLayerContainerState;
class SceneVariableManager;

class SceneLayerContainer {
public:
    using Player = HoveredLayerRegistry::Player;

    // Creates the outer window under the parent window and the inner one under it, then builds the
    // tree from the root's layers section. A root without one is fatal; two layers of one path throw
    // Error with "Duplicate layer found '<path>'!". The animation context (may be null) gives the
    // layers' animations what the container does not hold itself, the text tool.
    SceneLayerContainer(const SubAnimationContext* animationContext, GameTools::XMLNode<char>* root,
                        GameTools::DataKeeper* resources, SceneVariableManager* variables,
                        Halvorn::GUIWindow* parentWindow);
    // The same without an animation context.
    SceneLayerContainer(GameTools::XMLNode<char>* root, GameTools::DataKeeper* resources,
                        SceneVariableManager* variables, Halvorn::GUIWindow* parentWindow);
    // Deletes the layers (their sprites with them) and the load timer, and takes the two container
    // windows out of the GUI manager. Registry entries are the registering player's to remove.
    virtual ~SceneLayerContainer();
    SceneLayerContainer(const SceneLayerContainer&) = delete;
    SceneLayerContainer& operator=(const SceneLayerContainer&) = delete;

    // The loading passes: first every sprite, then every layer's animation, selection and the
    // slider map. True once both are complete.
    bool LoadStep();
    // Subscribes every layer, in document order, to the events its maps name; the maps are the
    // children of the root's "maps" section.
    void SubscribeMaps(GameTools::XMLNode<char>* root, SceneEventManager& events,
                       const SceneAnimationContainer& animations);
    // Per frame, in document order so that a parent is placed before its children: the clock, the
    // started sub-animations in kind order, the spreading of children, the snapping.
    void Update();
    // Passes a pause or a resume to every started sub-animation. The layer clocks keep running.
    void SetAnimationsPaused(bool paused);

    // A path relative to `base` (a layer's full path): a plain name is a sibling, "./name" a child,
    // a leading "/" starts at the top and ".." goes one level up. With an empty base the path is
    // looked up as it is.
    SceneLayer* FindLayer(const std::string& base, const std::string& path) const;
    // Empty `out`, then the matches in document order; returns their count.
    std::size_t FindLayersByName(std::vector<SceneLayer*>& out, const std::string& name) const;
    std::size_t FindLayersContaining(std::vector<SceneLayer*>& out, const std::string& text) const;
    // The front-most enabled layer whose window (or selection window) contains the point, a pack
    // sprite only where its mask is set.
    SceneLayer* GetLayerAtPoint(const Halvorn::Vector2& point) const;

    // Replaces the player's registry entries by its layers that the GUI manager's input pass found
    // under the cursor and that are enabled.
    void RegisterHoveredLayers(Player player);
    // The front-most hovered layer of all players when it is this player's, else null.
    SceneLayer* GetHoveredLayer(Player player) const;
    // The front-most hovered layer's cursor, or the default cursor when nothing is hovered.
    const std::string& GetHoveredCursor() const;

    // Every layer window takes the camera, or the GUI camera when the layer ignores cameras.
    void SetCamera(Halvorn::Camera* camera);

    // Every layer in document order: a layer before its children.
    const std::vector<std::unique_ptr<SceneLayer>>& GetLayers() const { return m_layers; }

    // A state with one record per layer, in the order of all layers, each with the records of the
    // layer's sub-animations.
    std::unique_ptr<SceneLayerContainerState> CreateState() const;
    // Both need a state made for exactly these layers; another one is a program error (fatal).
    void SaveState(SceneLayerContainerState& state) const;
    void LoadState(const SceneLayerContainerState& state);
    const std::vector<SceneLayer*>& GetTopLayers() const { return m_topLayers; }
    const std::map<std::string, Halvorn::GUISlider*>& GetSliders() const { return m_sliders; }
    Halvorn::GUIWindow* GetInnerWindow() const { return m_innerWindow; }
    Halvorn::GUIWindow* GetOuterWindow() const { return m_outerWindow; }
    Halvorn::Camera* GetCamera() const { return m_camera; }
    GameTools::DataKeeper* GetResources() const { return m_resources; }
    SceneVariableManager* GetVariables() const { return m_variables; }
    bool IsAnyLayerHovered() const { return m_anyLayerHovered; }
    float GetMobileZoom() const { return m_mobileZoom; }

    std::string defaultCursor;
    bool mouseInputEnabled = true;

private:
    // What the destructor does; also undoes a constructor that fails.
    void Release();
    void LoadLayers(GameTools::XMLNode<char>* root);
    void BuildTree(GameTools::XMLNode<char>& layers, GameTools::XMLNode<char>* element, std::string prefix,
                   SceneLayer* parent, std::int64_t base);

    SubAnimationContext m_animationContext;
    GameTools::DataKeeper* m_resources = nullptr;
    Halvorn::Timer* m_loadTimer = nullptr;  // owned by the timer manager, deleted with the container
    std::vector<std::unique_ptr<SceneLayer>> m_layers;
    std::vector<SceneLayer*> m_topLayers;
    std::unordered_map<std::string, SceneLayer*> m_layersByPath;
    std::map<std::string, Halvorn::GUISlider*> m_sliders;
    Halvorn::GUIWindow* m_innerWindow = nullptr;  // owned through the GUI manager's window list
    Halvorn::GUIWindow* m_outerWindow = nullptr;  // likewise
    Halvorn::Camera* m_camera = nullptr;
    SceneVariableManager* m_variables = nullptr;
    std::size_t m_loadingPosition = 0;
    bool m_spritesCreated = false;
    bool m_anyLayerHovered = false;
    float m_mobileZoom = 1.0f;
    // Depth positions handed out so far while the tree is built.
    std::int64_t m_counter = 0;
};

}  // namespace SceneTools
