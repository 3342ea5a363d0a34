// The other layers that widget sub-animations name in their attributes ("selection", "toddler",
// the scroll-bar parts, ...), found relative to the changed layer.
#pragma once

#include <string>

namespace Halvorn {
class GUIWindow;
}

namespace SceneTools {

class SceneLayer;
class SceneLayerContainer;

// The layer at `path` relative to `from`'s full path (a leading "/" makes it absolute). A path that
// names no layer is a fault of the scene and fatal, as other missing references of a scene are:
// "Layer '<full path>': Cannot find layer '<path>'!".
SceneLayer& FindWidgetLayer(const SceneLayerContainer& container, const SceneLayer& from, const std::string& path);
// The found layer's sprite window; null when the layer has no sprite.
Halvorn::GUIWindow* FindWidgetWindow(const SceneLayerContainer& container, const SceneLayer& from,
                                     const std::string& path);

}  // namespace SceneTools
