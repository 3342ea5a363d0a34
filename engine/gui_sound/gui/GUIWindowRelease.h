// Taking down a GUI window that its maker created through the GUI manager's factories.
#pragma once

namespace Halvorn {

class GUIWindow;

// Takes the window out of the GUI manager's lists, deletes it when the manager still held it, and
// forgets it. Nothing happens without a window or a GUI manager.
void DestroyGUIWindow(GUIWindow*& window);

}  // namespace Halvorn
