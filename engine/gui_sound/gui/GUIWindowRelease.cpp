/*
 * Takes the window out of the GUI manager's window and top lists, and deletes it only when the
 * window list held it.
 */
#include "engine/gui_sound/gui/GUIWindowRelease.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"

namespace Halvorn {

void DestroyGUIWindow(GUIWindow*& window) {
    GUIManager* gui = GUIManager::Instance();
    if (!window || !gui) return;
    const bool listed = gui->windows.Remove(window);
    gui->RemoveTopWindow(window);
    if (listed) delete window;
    window = nullptr;
}

}  // namespace Halvorn
