// What a layer's sub-animations are built with. The scene player hands one to its layer container,
// which fills in itself, its registry, its variables and the layer for each layer's animation.
#pragma once

namespace GameTools {
class DataKeeper;
}

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

class SceneLayer;
class SceneLayerContainer;
class SceneVariableManager;

struct SubAnimationContext {
    SceneLayerContainer* container = nullptr;  // for kinds that name other layers or need its windows
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::DataKeeper* resources = nullptr;
    SceneVariableManager* variables = nullptr;  // may be null: references are then read literally
    SceneLayer* layer = nullptr;                // the layer whose animation is built
};

}  // namespace SceneTools
