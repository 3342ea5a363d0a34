// One element of a scene's layers: a sprite or GUI control placed in the layer tree, with what the
// scene adds to it: its full path, a cursor name, a click offset, a camera exemption, snapping to its
// parent's or the screen's edges, even spreading of its children, and an optional selection layer
// whose window stands in for it under the mouse. The container creates, owns and updates layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "gametools/xml/XMLNode.h"

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace SceneTools {

class SceneAnimation;
class SceneAnimationContainer;
class SceneEventManager;
class SceneLayerContainer;

class SceneLayer {
public:
    // Snapping codes; the vertical ones reuse the numbers: 1 top, 2 bottom, 3 top_absolute,
    // 4 bottom_absolute.
    enum Snap : std::int32_t {
        kSnapNone = 0,
        kSnapLeft = 1,
        kSnapRight = 2,
        kSnapLeftAbsolute = 3,
        kSnapRightAbsolute = 4,
        kSnapCenter = 5,
        kSnapTop = 1,
        kSnapBottom = 2,
        kSnapTopAbsolute = 3,
        kSnapBottomAbsolute = 4,
    };
    enum ClickOffsetType : std::int32_t { kClickOffsetCenter = 0, kClickOffsetBottomLeft = 1 };

    // Reads the element's own attributes (a snapping value it does not know is fatal) and joins the
    // parent's children. The sprite comes later, with CreateSprite.
    SceneLayer(SceneLayer* parent, std::string fullPath, GameTools::XMLNode<char>* element,
               GameTools::DataKeeper* resources, Halvorn::GUIWindow* parentWindow, std::int32_t baseDepth);
    virtual ~SceneLayer();
    SceneLayer(const SceneLayer&) = delete;
    SceneLayer& operator=(const SceneLayer&) = delete;

    // The sprite, under the parent layer's window when the parent has one, at the base depth.
    void CreateSprite();
    // Resolves `external_selection` relative to this layer once every sprite exists; a path that
    // names no layer is fatal.
    void SetExternalSelection(const SceneLayerContainer& container);
    // Subscribes the layer's animations to events through the maps its `maps` attribute names
    // ("|"-separated), each a child of the scene's maps section (null when the scene has none). A map
    // that is not there, an entry without "animation" or "event", or an unknown animation is fatal;
    // a missing event is created.
    void SubscribeMaps(SceneEventManager& events, const SceneAnimationContainer& animations,
                       GameTools::XMLNode<char>* maps);
    // Whether the layer can be clicked: the selection window's flag when there is one.
    void SetEnabled(bool enabled);
    // For children_hsnap "center": the clickable, visible children spread evenly over the width.
    void SpreadChildren();
    // Places the layer on its snapped axes; runs every frame after the layer's animations, so it
    // overrides any movement there. A value the layer cannot honour is fatal.
    void ApplySnapping();

    // The sprite's window, or null before CreateSprite.
    Halvorn::GUIWindow* GetWindow() const;
    GameTools::Sprite2D* GetSprite() const { return m_sprite.get(); }
    // Null until the container's second loading pass.
    SceneAnimation* GetAnimation() const { return m_animation.get(); }
    void SetAnimation(std::unique_ptr<SceneAnimation> animation);
    SceneLayer* GetParent() const { return m_parent; }
    const std::vector<SceneLayer*>& GetChildren() const { return m_children; }
    GameTools::XMLNode<char>* GetElement() const { return m_element; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetFullPath() const { return m_fullPath; }
    // The layer that named this one as its selection layer, or null.
    SceneLayer* GetSelectionOwner() const { return m_selectionOwner; }
    // A button layer that takes this one as its selection records itself here.
    void SetSelectionOwner(SceneLayer* owner) { m_selectionOwner = owner; }
    Halvorn::GUIWindow* GetSelectionWindow() const { return m_selectionWindow; }
    Halvorn::GUIWindow* GetParentWindow() const { return m_parentWindow; }
    std::int32_t GetBaseDepth() const { return m_baseDepth; }
    // Expires when the layer goes: what may outlive the layer's scene (a script's layer object)
    // checks it rather than trusting its pointer.
    std::weak_ptr<const void> GetLifetime() const { return m_lifetime; }

    // Written by the sub-animations and by a restored state.
    std::int32_t height = 0;
    std::string cursor;
    float clock = 0.0f;
    bool cameraIgnored = false;
    Halvorn::Vector2 clickOffset;
    std::int32_t clickOffsetType = kClickOffsetCenter;
    std::int32_t verticalSnap = kSnapNone;
    std::int32_t horizontalSnap = kSnapNone;
    std::int32_t childrenVerticalSnap = kSnapNone;
    std::int32_t childrenHorizontalSnap = kSnapNone;
    // "open" or "close": what the scene player is asked to do with the layer's nested player.
    std::string requestedPlayerState = "close";

private:
    void SnapHorizontally();
    void SnapVertically();

    std::string m_name;
    std::string m_fullPath;
    SceneLayer* m_selectionOwner = nullptr;
    GameTools::DataKeeper* m_resources = nullptr;
    GameTools::XMLNode<char>* m_element = nullptr;
    std::unique_ptr<GameTools::Sprite2D> m_sprite;
    Halvorn::GUIWindow* m_parentWindow = nullptr;
    SceneLayer* m_parent = nullptr;
    Halvorn::GUIWindow* m_selectionWindow = nullptr;
    std::int32_t m_baseDepth = 0;
    std::vector<SceneLayer*> m_children;
    // After the sprite: its sub-animations hold the sprite and go first.
    std::unique_ptr<SceneAnimation> m_animation;
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

}  // namespace SceneTools
