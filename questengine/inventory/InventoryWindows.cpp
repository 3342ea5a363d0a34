/*
 * Tears down a GUI window the inventory made, through the GUI manager, and clears the caller's
 * pointer.
 */
#include "questengine/inventory/InventoryWindows.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"

namespace QuestEngine {

void DestroyInventoryWindow(Halvorn::GUIWindow*& window) {
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    if (!window || !gui) return;
    const bool listed = gui->windows.Remove(window);
    gui->RemoveTopWindow(window);
    // A window the manager's list no longer held is not deleted here.
    if (listed) delete window;
    window = nullptr;
}

}  // namespace QuestEngine
