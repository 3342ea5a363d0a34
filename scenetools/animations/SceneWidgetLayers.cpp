/*
 * Resolves the layer paths that widget sub-animations name, relative to the changing layer's full
 * path, through the container's FindLayer. A failed lookup is logged as fatal with both paths.
 * FindWidgetWindow returns the found layer's window.
 */
#include "scenetools/animations/SceneWidgetLayers.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

namespace SceneTools {

SceneLayer& FindWidgetLayer(const SceneLayerContainer& container, const SceneLayer& from, const std::string& path) {
    SceneLayer* found = container.FindLayer(from.GetFullPath(), path);
    if (!found)
        Halvorn::LogFatal(L"Layer '" + Halvorn::ToWide(from.GetFullPath()) + L"': Cannot find layer '" +
                          Halvorn::ToWide(path) + L"'!");
    return *found;
}

Halvorn::GUIWindow* FindWidgetWindow(const SceneLayerContainer& container, const SceneLayer& from,
                                     const std::string& path) {
    return FindWidgetLayer(container, from, path).GetWindow();
}

}  // namespace SceneTools
