// Loads the game's bitmap fonts at start-up and registers them by name with the GUI font manager.
// Each font has a folder under "data\fonts" with its metrics ("font.xml"), its glyph material
// ("font.srf") and its glyph table ("font.fnt"). The list "data\fonts\fonts.xml" names the fonts,
// their folders and optional colours; without it every font folder is a font of its own name.
#pragma once

#include <string>
#include <vector>

namespace Halvorn {
class GUIFont;
class GUIFontManager;
}  // namespace Halvorn

namespace GUITools {

class GUIFontTool {
public:
    static constexpr const char* kFontListPath = "data\\fonts\\fonts.xml";

    // Needs the GUI manager. Problems are logged and the font concerned skipped.
    GUIFontTool();
    // Releases every name this tool registered.
    virtual ~GUIFontTool();
    GUIFontTool(const GUIFontTool&) = delete;
    GUIFontTool& operator=(const GUIFontTool&) = delete;

    Halvorn::GUIFontManager* fontManager;  // the GUI manager's
    std::vector<std::string> fontNames;    // registered by this tool, in loading order

private:
    // The font registered under the name by this call; null when it was not loaded or the name was
    // taken already.
    Halvorn::GUIFont* LoadFont(const std::string& name, const std::string& folder);
};

}  // namespace GUITools
