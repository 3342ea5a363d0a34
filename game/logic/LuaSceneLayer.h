// The Lua classes "TheGame.LuaSceneLayer" and "TheGame.LuaAnimationControl": what a script holds
// for a scene layer and for the shader or model animation of a layer's sprite. Each object is a
// box that Lua owns and frees; what it points to belongs to the scene. A box may hold nothing
// (a sprite without that animation, a layer whose scene is gone): scripts ask "is_nil" first, and any other method but
// "is_text_layer", "get_text" and "get_text_a_a_b_b" raises a Lua error on such a box.
//
// "get_text" hands out a "std::wstring" object with a copy of a text label's text.
#pragma once

#include <memory>

struct lua_State;

namespace Halvorn {
class AnimationControl;
}

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {

// A script may keep an object after the layer's scene is gone: each box holds the layer's lifetime
// and then holds nothing.
struct LuaSceneLayer {
    static constexpr const char* kTypeName = "TheGame::LuaSceneLayer";
    SceneTools::SceneLayer* layer = nullptr;
    std::weak_ptr<const void> lifetime;
    // The layer while it lives, else null.
    SceneTools::SceneLayer* Get() const { return lifetime.expired() ? nullptr : layer; }
};

struct LuaAnimationControl {
    static constexpr const char* kTypeName = "TheGame::LuaAnimationControl";
    Halvorn::AnimationControl* control = nullptr;
    // The lifetime of the layer whose sprite has the control.
    std::weak_ptr<const void> lifetime;
    Halvorn::AnimationControl* Get() const { return lifetime.expired() ? nullptr : control; }
};

// The type name of the text boxes that "get_text" hands out.
inline constexpr const char* kLuaWideStringType = "std::wstring";

// Register the class in the module "TheGame"; tolua++ is opened when needed. Return 1.
int RegisterLuaSceneLayer(lua_State* state);
int RegisterLuaAnimationControl(lua_State* state);

// Pushes a new box that Lua owns, holding `layer` (may be null).
void PushLuaSceneLayer(lua_State* state, SceneTools::SceneLayer* layer);

}  // namespace TheGame
