// GUI windows that the inventory makes for itself and takes down again.
#pragma once

namespace Halvorn {
class GUIWindow;
}

namespace QuestEngine {

// Takes the window out of the GUI manager's lists, deletes it when the manager still held it, and
// forgets it. Nothing happens without a window or a GUI manager.
void DestroyInventoryWindow(Halvorn::GUIWindow*& window);

}  // namespace QuestEngine
