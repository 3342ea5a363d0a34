/*
 * Gives Lua scripts their scene-layer and animation-control objects through tolua++. Each Lua
 * method is an entry in a name table. Its function is built by `Method` over the box type, and is
 * sometimes wrapped by `WithLayer` or `WithControl`. Those wrappers turn the box into its live
 * sprite and window, or its live control, before the body runs, and raise a Lua error when there
 * is none. `Register` declares the types, gives the wide-string boxes a collector that matches
 * `new`, then builds the class under "TheGame". Boxes come from `PushLuaSceneLayer` and
 * `GetControl`; a control box shares its layer box's lifetime, so both empty together.
 */
#include "game/logic/LuaSceneLayer.h"

#include <string>

#include "engine/core/math/BoundingBox.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "game/logic/LuaBindingSupport.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {

namespace {

using namespace LuaBinding;
using GameTools::Sprite2D;
using Halvorn::AnimationControl;
using Halvorn::GUITextLabel;
using Halvorn::GUIWindow;

// A pointer to the static type-name member is a constant expression, so it can be a non-type
// template argument; a string literal cannot be one.
constexpr const char* const* kLayerType = &LuaSceneLayer::kTypeName;
constexpr const char* const* kControlType = &LuaAnimationControl::kTypeName;

// Turns a body that takes the layer box into the `lua_CFunction` that tolua++ stores, with the box
// type and its type name fixed at compile time.
template <Body<LuaSceneLayer> Run>
int LayerMethod(lua_State* state) {
    return Method<LuaSceneLayer, kLayerType, Run>(state);
}

template <Body<LuaAnimationControl> Run>
int ControlMethod(lua_State* state) {
    return Method<LuaAnimationControl, kControlType, Run>(state);
}

// The methods that need a layer: the layer's sprite and its window (every loaded layer has both).
using LayerBody = int (*)(lua_State*, Sprite2D&, GUIWindow&);

// The sprite of the box's live layer, with its window; null with `error` set otherwise.
Sprite2D* LayerSprite(const LuaSceneLayer& box, const char*& error) {
    const SceneTools::SceneLayer* layer = box.Get();
    if (!layer) {
        error = "LuaSceneLayer: object holds no layer";
        return nullptr;
    }
    Sprite2D* sprite = layer->GetSprite();
    if (!sprite || !sprite->window) {
        error = "LuaSceneLayer: layer has no sprite";
        return nullptr;
    }
    return sprite;
}

// For example, `get_position` on a box whose scene is gone: `Get()` is null, so `LayerSprite` sets
// the error and `RaiseError` reports it; `Run` never runs.
template <LayerBody Run>
int WithLayer(lua_State* state, LuaSceneLayer& box) {
    const char* error = nullptr;
    Sprite2D* sprite = LayerSprite(box, error);
    return sprite ? Run(state, *sprite, *sprite->window) : RaiseError(state, error);
}

using ControlBody = int (*)(lua_State*, AnimationControl&);

// Like `WithLayer` but for control boxes, so every control method except `is_nil` raises on an
// empty box.
template <ControlBody Run>
int WithControl(lua_State* state, LuaAnimationControl& box) {
    AnimationControl* control = box.Get();
    if (!control) return RaiseError(state, "LuaAnimationControl: object holds no control");
    return Run(state, *control);
}

// Needs no sprite, and is null for an empty box or a window of any other type; this is why the
// three text methods never raise.
GUITextLabel* TextLabel(const LuaSceneLayer& box) {
    const SceneTools::SceneLayer* layer = box.Get();
    return layer ? dynamic_cast<GUITextLabel*>(layer->GetWindow()) : nullptr;
}

// The result is the count of values left for Lua: 2, when each `Push` reports one.
int PushPair(lua_State* state, float x, float y) {
    Push(state, x);
    return 1 + Push(state, y);
}

// Layer methods; arguments start at 2.

int IsNil(lua_State* state, LuaSceneLayer& box) { return Push(state, box.Get() == nullptr); }

// Name and path need only the layer, not its sprite, so these skip `WithLayer`.
int GetName(lua_State* state, LuaSceneLayer& box) {
    const SceneTools::SceneLayer* layer = box.Get();
    return layer ? Push(state, layer->GetName()) : RaiseError(state, "LuaSceneLayer: object holds no layer");
}

int GetFullPath(lua_State* state, LuaSceneLayer& box) {
    const SceneTools::SceneLayer* layer = box.Get();
    return layer ? Push(state, layer->GetFullPath()) : RaiseError(state, "LuaSceneLayer: object holds no layer");
}

// The pointer from `GetPosition` is used without a null check.
int GetPosition(lua_State* state, Sprite2D& sprite, GUIWindow&) {
    const Halvorn::Vector2* position = sprite.GetPosition();
    return PushPair(state, position->x, position->y);
}

int SetPosition(lua_State* state, Sprite2D& sprite, GUIWindow&) {
    sprite.SetPosition({Number(state, 2), Number(state, 3)});
    return 0;
}

// The alpha is read straight from the colour, while `SetAlpha` goes through the sprite's setter.
int GetAlpha(lua_State* state, Sprite2D& sprite, GUIWindow&) { return Push(state, sprite.color.a); }

int SetAlpha(lua_State* state, Sprite2D& sprite, GUIWindow&) {
    sprite.SetAlpha(Number(state, 2));
    return 0;
}

// Reads `effectiveEnabled`, not the `enabled` flag that `SetEnabled` writes.
int GetEnabled(lua_State* state, Sprite2D&, GUIWindow& window) { return Push(state, window.effectiveEnabled); }

int SetEnabled(lua_State* state, Sprite2D&, GUIWindow& window) {
    // Lua truth: only nil and false turn into false; 0 and "" turn into true.
    window.enabled = lua_toboolean(state, 2) != 0;
    window.UpdateEnabled();
    return 0;
}

int GetSize(lua_State* state, Sprite2D&, GUIWindow& window) { return PushPair(state, window.size.x, window.size.y); }

int GetScale(lua_State* state, Sprite2D& sprite, GUIWindow&) { return PushPair(state, sprite.scale.x, sprite.scale.y); }

int SetScale(lua_State* state, Sprite2D& sprite, GUIWindow&) {
    sprite.SetScale({Number(state, 2), Number(state, 3)});
    return 0;
}

// The Lua "height" is the window's depth layer; the setter takes integer argument 2 through
// `SetDepthLayer`.
int GetHeight(lua_State* state, Sprite2D&, GUIWindow& window) { return Push(state, window.depthLayer); }

int SetHeight(lua_State* state, Sprite2D&, GUIWindow& window) {
    window.SetDepthLayer(Integer(state, 2));
    return 0;
}

// Returns three values: r, g, b. Alpha is only available through `get_alpha`.
int GetColor(lua_State* state, Sprite2D& sprite, GUIWindow&) {
    PushPair(state, sprite.color.r, sprite.color.g);
    return 2 + Push(state, sprite.color.b);
}

// Writes only r, g and b, so the sprite keeps its alpha. The window then gets the whole colour,
// current alpha included.
int SetColor(lua_State* state, Sprite2D& sprite, GUIWindow& window) {
    sprite.color.r = Number(state, 2);
    sprite.color.g = Number(state, 3);
    sprite.color.b = Number(state, 4);
    window.SetColor(sprite.color);
    return 0;
}

// Returns the angle first, then the pivot's x and y: three values in all.
int GetRotate(lua_State* state, Sprite2D& sprite, GUIWindow&) {
    Push(state, sprite.angle);
    return 1 + PushPair(state, sprite.pivot.x, sprite.pivot.y);
}

int SetRotate(lua_State* state, Sprite2D& sprite, GUIWindow&) {
    // The Lua order is (angle, pivot x, pivot y) and `SetRotation` takes the pivot first. For
    // example, `set_rotate(45, 10, 20)` calls `SetRotation({10, 20}, 45)`.
    sprite.SetRotation({Number(state, 3), Number(state, 4)}, Number(state, 2));
    return 0;
}

// `Control` selects which control pointer of the sprite the box gets. A sprite without that
// animation yields a box whose `Get()` is null, so `is_nil` is true on it.
template <AnimationControl* Sprite2D::*Control>
int GetControl(lua_State* state, LuaSceneLayer& box) {
    const char* error = nullptr;
    Sprite2D* sprite = LayerSprite(box, error);
    if (!sprite) return RaiseError(state, error);
    // The box copies the layer box's lifetime, so it empties when the layer goes. Lua owns the box
    // and frees it through `CollectBox`, which `Register` installs.
    PushOwned(state, new LuaAnimationControl{sprite->*Control, box.lifetime}, LuaAnimationControl::kTypeName);
    return 1;
}

int IsTextLayer(lua_State* state, LuaSceneLayer& box) { return Push(state, TextLabel(box) != nullptr); }

// Always pushes a box: a copy of the label's text, or an empty string when the layer is no text
// label.
int GetText(lua_State* state, LuaSceneLayer& box) {
    const GUITextLabel* label = TextLabel(box);
    PushOwned(state, new std::wstring(label ? label->text : std::wstring()), kLuaWideStringType);
    return 1;
}

// Every non-text layer, empty boxes included, gets the string "0 0 0 0". Otherwise the string is
// min x, min y, max x, max y, each made by `FloatToString` with 6 and joined by spaces.
int GetTextBounds(lua_State* state, LuaSceneLayer& box) {
    GUITextLabel* label = TextLabel(box);
    if (!label) return Push(state, std::string("0 0 0 0"));
    const Halvorn::BoundingBox& bounds = label->GetTextBounds();
    using Halvorn::FloatToString;
    return Push(state, FloatToString(bounds.worldMin.x, 6) + " " + FloatToString(bounds.worldMin.y, 6) + " " +
                           FloatToString(bounds.worldMax.x, 6) + " " + FloatToString(bounds.worldMax.y, 6));
}

// Animation-control methods.

int IsNilControl(lua_State* state, LuaAnimationControl& box) { return Push(state, box.Get() == nullptr); }

// The control keeps its frame numbers unsigned and shows frames past its count as frame 0.
std::uint32_t Frame(lua_State* state, int index) { return static_cast<std::uint32_t>(Integer(state, index)); }

// Arguments: 2 is the first frame, 3 the last frame, 4 the speed. The frames go into range 0, and
// that range is selected. The call restarts time at 0, plays once without looping, clears
// `finished` and starts playing; `play(5, 10, 1.5)` plays frames 5 to 10.
int Play(lua_State* state, AnimationControl& control) {
    control.AddRange(0, Frame(state, 2), Frame(state, 3));
    control.range = 0;
    control.speed = Number(state, 4);
    control.time = 0.0f;
    control.loop = false;
    control.finished = false;
    control.playing = true;
    return 0;
}

int IsPlaying(lua_State* state, AnimationControl& control) { return Push(state, control.playing); }

int IsComplete(lua_State* state, AnimationControl& control) { return Push(state, control.finished); }

// Frame number and count are read straight from the control's fields.
int GetCurrentFrame(lua_State* state, AnimationControl& control) { return Push(state, control.currentFrame); }

int GetFramesCount(lua_State* state, AnimationControl& control) { return Push(state, control.frameCount); }

// A Lua method name and the function that `tolua_function` stores under it.
struct Function {
    const char* name;
    lua_CFunction function;
};

// `is_nil`, the name, path and text methods, and the control getters check the box themselves;
// every `WithLayer` entry needs a sprite with a window. "get_shader" hands out the sprite's
// `frame_clock`, and "get_model" its `model_animation`.
const Function kLayerMethods[] = {
    {"is_nil", &LayerMethod<&IsNil>},
    {"get_name", &LayerMethod<&GetName>},
    {"get_full_path", &LayerMethod<&GetFullPath>},
    {"get_position", &LayerMethod<&WithLayer<&GetPosition>>},
    {"set_position", &LayerMethod<&WithLayer<&SetPosition>>},
    {"get_alpha", &LayerMethod<&WithLayer<&GetAlpha>>},
    {"set_alpha", &LayerMethod<&WithLayer<&SetAlpha>>},
    {"get_enabled", &LayerMethod<&WithLayer<&GetEnabled>>},
    {"set_enabled", &LayerMethod<&WithLayer<&SetEnabled>>},
    {"get_size", &LayerMethod<&WithLayer<&GetSize>>},
    {"get_scale", &LayerMethod<&WithLayer<&GetScale>>},
    {"set_scale", &LayerMethod<&WithLayer<&SetScale>>},
    {"get_height", &LayerMethod<&WithLayer<&GetHeight>>},
    {"set_height", &LayerMethod<&WithLayer<&SetHeight>>},
    {"get_color", &LayerMethod<&WithLayer<&GetColor>>},
    {"set_color", &LayerMethod<&WithLayer<&SetColor>>},
    {"get_rotate", &LayerMethod<&WithLayer<&GetRotate>>},
    {"set_rotate", &LayerMethod<&WithLayer<&SetRotate>>},
    {"get_shader", &LayerMethod<&GetControl<&Sprite2D::frame_clock>>},
    {"get_model", &LayerMethod<&GetControl<&Sprite2D::model_animation>>},
    {"is_text_layer", &LayerMethod<&IsTextLayer>},
    {"get_text", &LayerMethod<&GetText>},
    {"get_text_a_a_b_b", &LayerMethod<&GetTextBounds>},
};

// `is_nil` has no `WithControl` wrapper so it can answer on an empty box.
const Function kControlMethods[] = {
    {"is_nil", &ControlMethod<&IsNilControl>},
    {"play", &ControlMethod<&WithControl<&Play>>},
    {"is_playing", &ControlMethod<&WithControl<&IsPlaying>>},
    {"is_complete", &ControlMethod<&WithControl<&IsComplete>>},
    {"get_current_frame", &ControlMethod<&WithControl<&GetCurrentFrame>>},
    {"get_frames_count", &ControlMethod<&WithControl<&GetFramesCount>>},
};

// tolua++'s own collector would free() what `new` made.
void SetCollector(lua_State* state, const char* typeName, lua_CFunction collector) {
    // The metatable is the one `tolua_usertype` made for the name, so this must run after that
    // call. `lua_rawset` stores ".collector" without invoking metamethods, and the final pop
    // leaves the stack as it was.
    luaL_getmetatable(state, typeName);
    lua_pushstring(state, ".collector");
    lua_pushcfunction(state, collector);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

// Each register function declares all three box types and installs the wide-string collector, so
// either can run first or alone.
template <std::size_t Count>
int Register(lua_State* state, const char* shortName, const char* typeName, lua_CFunction collector,
             const Function (&methods)[Count]) {
    tolua_open(state);
    tolua_usertype(state, LuaSceneLayer::kTypeName);
    tolua_usertype(state, LuaAnimationControl::kTypeName);
    tolua_usertype(state, kLuaWideStringType);
    SetCollector(state, kLuaWideStringType, &CollectBox<std::wstring>);
    // Nesting goes: global table, then "TheGame", then the class. The three `tolua_endmodule`
    // calls close them in reverse order.
    tolua_module(state, nullptr, 0);
    tolua_beginmodule(state, nullptr);
    tolua_module(state, "TheGame", 0);
    tolua_beginmodule(state, "TheGame");
    tolua_cclass(state, shortName, typeName, "", collector);
    tolua_beginmodule(state, shortName);
    for (const Function& method : methods) tolua_function(state, method.name, method.function);
    tolua_endmodule(state);
    tolua_endmodule(state);
    tolua_endmodule(state);
    return 1;
}

}  // namespace

int RegisterLuaSceneLayer(lua_State* state) {
    return Register(state, "LuaSceneLayer", LuaSceneLayer::kTypeName, &CollectBox<LuaSceneLayer>, kLayerMethods);
}

int RegisterLuaAnimationControl(lua_State* state) {
    return Register(state, "LuaAnimationControl", LuaAnimationControl::kTypeName, &CollectBox<LuaAnimationControl>,
                    kControlMethods);
}

// A null layer gets an empty `weak_ptr`, which counts as expired, so `Get()` is null and `is_nil`
// answers true.
void PushLuaSceneLayer(lua_State* state, SceneTools::SceneLayer* layer) {
    PushOwned(state, new LuaSceneLayer{layer, layer ? layer->GetLifetime() : std::weak_ptr<const void>()},
              LuaSceneLayer::kTypeName);
}

}  // namespace TheGame
