/*
 * Builds a layer in two stages. The constructor reads the element's scene attributes and links the
 * layer into its parent's child list, and CreateSprite later makes the sprite and its window. Once
 * every sprite exists, SetExternalSelection ties the layer to a selection layer, and SubscribeMaps
 * wires its animations to events. Each frame SpreadChildren and ApplySnapping move windows by the
 * snapping codes read at construction.
 */
#include "scenetools/layers/SceneLayer.h"

#include <cctype>
#include <cstring>

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/camera/Camera.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneAnimationContainer.h"
#include "scenetools/events/SceneEvent.h"
#include "scenetools/events/SceneEventManager.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace SceneTools {

using Halvorn::GUIWindow;
using Halvorn::ToWide;
using Halvorn::Vector2;

namespace {

// Indexed by snapping code; compared byte for byte, so "Right" is no value.
const char* const kHorizontalSnaps[] = {"none", "left", "right", "left_absolute", "right_absolute", "center"};
const char* const kVerticalSnaps[] = {"none", "top", "bottom", "top_absolute", "bottom_absolute", "center"};

// The code stored is the value's index in `values`, so the table's order defines the numbers; for
// example, hsnap="right" matches entry 2, kSnapRight. An absent attribute leaves `code` as it was,
// and a value that matches no entry is fatal.
template <std::size_t N>
void ReadSnap(GameTools::XMLNode<char>& element, const char* attribute, const char* const (&values)[N],
              const char* axis, std::int32_t& code) {
    const char* value = element.GetAttribute(attribute);
    if (!value) return;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::strcmp(value, values[i]) == 0) {
            code = static_cast<std::int32_t>(i);
            return;
        }
    }
    Halvorn::LogFatal(L"Wrong value for attribute " + ToWide(axis) + L"=\"" + ToWide(value) + L"\"");
}

}  // namespace

SceneLayer::SceneLayer(SceneLayer* parent, std::string fullPath, GameTools::XMLNode<char>* element,
                       GameTools::DataKeeper* resources, GUIWindow* parentWindow, std::int32_t baseDepth)
    : m_fullPath(std::move(fullPath)),
      m_resources(resources),
      m_element(element),
      m_parentWindow(parentWindow),
      m_parent(parent),
      m_baseDepth(baseDepth) {
    if (m_element) {
        GameTools::ReadStringAttribute(*m_element, "cursor", cursor);
        GameTools::ReadBoolAttribute(*m_element, "camera_ignored", cameraIgnored);
        GameTools::ReadVec2Attribute(*m_element, "click_offset", clickOffset);
        if (const char* type = m_element->GetAttribute("click_offset_type")) {
            // Any other click_offset_type, "center" included, keeps the current type,
            // kClickOffsetCenter by default.
            if (std::strcmp(type, "bottomleft") == 0) clickOffsetType = kClickOffsetBottomLeft;
        }
        ReadSnap(*m_element, "hsnap", kHorizontalSnaps, "hsnap", horizontalSnap);
        ReadSnap(*m_element, "vsnap", kVerticalSnaps, "vsnap", verticalSnap);
        // The children's attributes use the same tables and are reported under the plain hsnap and
        // vsnap names.
        ReadSnap(*m_element, "children_hsnap", kHorizontalSnaps, "hsnap", childrenHorizontalSnap);
        ReadSnap(*m_element, "children_vsnap", kVerticalSnaps, "vsnap", childrenVerticalSnap);
    }
    // Children join in construction order, which SpreadChildren follows from left to right.
    if (m_parent) m_parent->m_children.push_back(this);
}

SceneLayer::~SceneLayer() = default;

void SceneLayer::SetAnimation(std::unique_ptr<SceneAnimation> animation) { m_animation = std::move(animation); }

GUIWindow* SceneLayer::GetWindow() const { return m_sprite ? m_sprite->window : nullptr; }

void SceneLayer::CreateSprite() {
    // The name is the element's own tag, not the full path; FindLayersByName compares it.
    m_name = m_element ? m_element->GetName() : std::string();
    m_sprite = std::make_unique<GameTools::Sprite2D>(m_element, *m_resources);
    m_sprite->name = m_fullPath;
    // A parent with a window overrides the window given at construction; a top layer, or one whose
    // parent has no window, keeps that one. The container creates sprites in list order, parents
    // before children, so the parent's window already exists here.
    if (m_parent && m_parent->GetWindow()) m_parentWindow = m_parent->GetWindow();
    m_sprite->AttachToWindow(m_parentWindow);
    GUIWindow* window = m_sprite->window;
    // This sets the base depth only; LoadState later sets the depth to the layer's height plus
    // this base.
    window->SetDepthLayer(m_baseDepth);
    window->visible = true;
    window->UpdateVisible();
}

void SceneLayer::SetExternalSelection(const SceneLayerContainer& container) {
    const char* value = m_element ? m_element->GetAttribute("external_selection") : nullptr;
    if (!value) return;
    // The value is resolved relative to this layer's full path, by the rules of
    // SceneLayerContainer::FindLayer.
    SceneLayer* target = container.FindLayer(m_fullPath, value);
    if (!target)
        Halvorn::LogFatal(L"Layer '" + ToWide(m_fullPath) + L"': Cannot set selection layer with name '" +
                          ToWide(value) + L"'!");
    // This layer then uses the target's window for hit tests and enabling. The target records this
    // layer as its owner, which HoveredLayerRegistry uses to put the owner in front of it.
    m_selectionWindow = target->GetWindow();
    target->m_selectionOwner = this;
}

void SceneLayer::SubscribeMaps(SceneEventManager& events, const SceneAnimationContainer& animations,
                               GameTools::XMLNode<char>* maps) {
    const char* value = m_element ? m_element->GetAttribute("maps") : nullptr;
    if (!value) return;
    // Blanks and control characters around the names and the separators mean nothing.
    std::string names;
    for (const char* c = value; *c; ++c)
        if (std::isgraph(static_cast<unsigned char>(*c))) names += *c;
    // Splits on '|'. The loop runs while begin ≤ size, so a final empty piece is visited and
    // skipped. Example: "a||b|" yields "a", "", "b" and "", and only "a" and "b" are used.
    std::size_t begin = 0;
    while (begin <= names.size()) {
        std::size_t end = names.find('|', begin);
        if (end == std::string::npos) end = names.size();
        const std::string mapName = names.substr(begin, end - begin);
        begin = end + 1;
        if (mapName.empty()) continue;
        GameTools::XMLNode<char>* map = maps ? maps->GetChild(mapName) : nullptr;
        if (!map)
            Halvorn::LogFatal(L"Layer '" + ToWide(m_fullPath) + L"': Cannot find map '" + ToWide(mapName) + L"'!");
        for (const auto& entry : map->GetChildren()) {
            const char* animationName = entry->GetAttribute("animation");
            const char* eventName = entry->GetAttribute("event");
            if (!animationName || !eventName) Halvorn::LogFatal(L"Wrong map!");
            // FindEvent ignores letter case, so "Open" and "open" in different maps share one
            // event.
            SceneEvent* event = events.FindEvent(eventName);
            if (!event) event = events.CreateEvent(eventName);
            SceneAnimationDescription* description = animations.Find(animationName);
            if (!description)
                Halvorn::LogFatal(L"Subscribing layer '" + ToWide(m_fullPath) + L"': Unknown animation: " +
                                  ToWide(animationName));
            // Without start_time both bounds stay 0, so Fire starts the animation at 0 and draws
            // no random value.
            float start[2] = {0.0f, 0.0f};
            if (const char* text = entry->GetAttribute("start_time")) GameTools::ParseFloatList(text, start, 2);
            event->Subscribe(start[0], start[1], this, description);
        }
    }
}

void SceneLayer::SetEnabled(bool enabled) {
    // A selection window stands in for the layer entirely, and the layer's own window is then left
    // untouched.
    GUIWindow* window = m_selectionWindow ? m_selectionWindow : GetWindow();
    if (!window) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

void SceneLayer::SpreadChildren() {
    // Only a children_hsnap of "center" spreads the children.
    if (childrenHorizontalSnap != kSnapCenter) return;
    const GUIWindow* own = GetWindow();
    if (!own) return;
    std::vector<GUIWindow*> spread;
    float widths = 0.0f;
    for (const SceneLayer* child : m_children) {
        GUIWindow* window = child->GetWindow();
        if (!window) continue;
        const GUIWindow* deciding = child->m_selectionWindow ? child->m_selectionWindow : window;
        // A child counts only when it is both clickable and visible. Clickability comes from its
        // selection window when it has one, and visibility always comes from its own window.
        if (!deciding->effectiveEnabled || !window->effectiveVisible) continue;
        spread.push_back(window);
        widths += window->size.x;
    }
    // The width left over is split into n + 1 equal gaps: one before, between and after the n
    // children. Example: a width of 100 with children 20 and 30 wide gives a gap of 50/3 ≈ 16.7,
    // so the children go at x 16.7 and 53.3. With no children nothing is placed.
    const float gap = (own->size.x - widths) / static_cast<float>(spread.size() + 1);
    float x = gap;
    for (GUIWindow* window : spread) {
        // Each child is also centred vertically inside this layer's window.
        window->SetPosition(Vector2{x, (own->size.y - window->size.y) * 0.5f});
        x += window->size.x + gap;
    }
}

void SceneLayer::ApplySnapping() {
    if (!m_sprite) return;
    // The vertical pass reads the position after the horizontal pass has set it, so it keeps the
    // new x.
    SnapHorizontally();
    SnapVertically();
}

void SceneLayer::SnapHorizontally() {
    if (horizontalSnap == kSnapNone) return;
    // Left, right and center are placed relative to the parent. The absolute codes use the GUI's
    // edges, so they also work on a top layer.
    const bool needsParent =
        horizontalSnap == kSnapLeft || horizontalSnap == kSnapRight || horizontalSnap == kSnapCenter;
    if (needsParent && !m_parent) Halvorn::LogFatal(L"Cannot hsnap root layer '" + ToWide(m_fullPath) + L"'!!!");
    const GUIWindow* parentWindow = m_parent ? m_parent->GetWindow() : nullptr;
    const float parentWidth = parentWindow ? parentWindow->size.x : 0.0f;
    const float width = m_sprite->window->size.x;
    const Vector2 local = *m_sprite->GetPosition();
    switch (horizontalSnap) {
        case kSnapLeft:
            m_sprite->SetPosition(Vector2{0.0f, local.y});
            break;
        case kSnapRight:
        case kSnapCenter: {
            // A parent whose width is 0, or a parent without a window, is fatal here.
            if (parentWidth == 0.0f)
                Halvorn::LogFatal(L"hsnap=\"" + std::wstring(horizontalSnap == kSnapRight ? L"right" : L"center") +
                                  L"\" failed! Layer: '" + ToWide(m_fullPath) + L"', parent layer zero width");
            // Example: a parent 300 wide and a layer 100 wide give room 200, so right puts x at
            // 200 and center at 100. A layer wider than its parent gets a negative x.
            const float room = parentWidth - width;
            m_sprite->SetPosition(Vector2{horizontalSnap == kSnapRight ? room : room * 0.5f, local.y});
            break;
        }
        // The absolute codes set the screen position rather than the one relative to the parent,
        // and change only x.
        case kSnapLeftAbsolute:
            m_sprite->SetAbsolutePosition(
                Vector2{Halvorn::GUIManager::Instance()->GetGUILeft(), m_sprite->GetAbsolutePosition().y});
            break;
        // The GUI's right edge minus the width, so the layer's right side meets the screen's right
        // edge.
        case kSnapRightAbsolute:
            m_sprite->SetAbsolutePosition(
                Vector2{Halvorn::GUIManager::Instance()->GetGUIRight() - width, m_sprite->GetAbsolutePosition().y});
            break;
        default:
            break;
    }
}

void SceneLayer::SnapVertically() {
    if (verticalSnap == kSnapNone) return;
    const bool needsParent = verticalSnap == kSnapTop || verticalSnap == kSnapBottom || verticalSnap == kSnapCenter;
    if (needsParent && !m_parent) Halvorn::LogFatal(L"Cannot vsnap root layer '" + ToWide(m_fullPath) + L"'!!!");
    const GUIWindow* parentWindow = m_parent ? m_parent->GetWindow() : nullptr;
    const float parentHeight = parentWindow ? parentWindow->size.y : 0.0f;
    const float height = m_sprite->window->size.y;
    const Vector2 local = *m_sprite->GetPosition();
    switch (verticalSnap) {
        // Top is the largest y, parent height minus layer height, so that the layer's top meets
        // the parent's top. Bottom is y 0, so y grows upward.
        case kSnapTop:
        case kSnapCenter: {
            if (parentHeight == 0.0f)
                Halvorn::LogFatal(L"vsnap=\"" + std::wstring(verticalSnap == kSnapTop ? L"top" : L"center") +
                                  L"\" failed! Layer: '" + ToWide(m_fullPath) + L"', parent layer zero height");
            const float room = parentHeight - height;
            m_sprite->SetPosition(Vector2{local.x, verticalSnap == kSnapTop ? room : room * 0.5f});
            break;
        }
        case kSnapBottom:
            m_sprite->SetPosition(Vector2{local.x, 0.0f});
            break;
        case kSnapTopAbsolute: {
            // The GUI camera's ortho height is taken as the screen's top; bottom_absolute uses 0.
            const Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
            m_sprite->SetAbsolutePosition(
                Vector2{m_sprite->GetAbsolutePosition().x, gui->camera->orthoHeight - height});
            break;
        }
        case kSnapBottomAbsolute:
            m_sprite->SetAbsolutePosition(Vector2{m_sprite->GetAbsolutePosition().x, 0.0f});
            break;
        default:
            break;
    }
}

}  // namespace SceneTools
