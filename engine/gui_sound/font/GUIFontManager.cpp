/*
 * Fonts live in two maps: fontsByFile owns one font per file name, and fontsByName points names at
 * those fonts, several names possibly at the same one. Loading a file already read only adds a
 * name, and releasing a name deletes the font once no other name points at it.
 */
#include "engine/gui_sound/font/GUIFontManager.h"

#include <memory>

#include "engine/gui_sound/font/GUIFont.h"

namespace Halvorn {

GUIFontManager::GUIFontManager(Camera* guiCamera) : camera(guiCamera) {}

GUIFontManager::~GUIFontManager() {
    for (auto& [file, font] : fontsByFile) delete font;
    fontsByFile.clear();
    fontsByName.clear();
}

GUIFont* GUIFontManager::LoadFont(bool multiFrame, const std::string& name, const char* fileName,
                                  const ShaderDescriptor& descriptor) {
    // A name already taken gives null, even when it already points at the requested file.
    if (fontsByName.count(name) != 0) return nullptr;
    // Every load with a null file name shares one entry under the same key.
    const std::string file = fileName ? fileName : "";
    const auto known = fontsByFile.find(file);
    if (known != fontsByFile.end()) {
        fontsByName[name] = known->second;
        return known->second;
    }
    auto font = std::make_unique<GUIFont>(descriptor, multiFrame, camera, file);
    GUIFont* held = font.release();
    fontsByFile[file] = held;
    fontsByName[name] = held;
    return held;
}

void GUIFontManager::ReleaseFont(const std::string& name) {
    const auto entry = fontsByName.find(name);
    if (entry == fontsByName.end()) return;
    GUIFont* font = entry->second;
    fontsByName.erase(entry);
    // Another name still points at the font, so it stays in fontsByFile and only this name goes.
    for (const auto& [other, otherFont] : fontsByName) {
        if (otherFont == font) return;
    }
    for (auto file = fontsByFile.begin(); file != fontsByFile.end(); ++file) {
        if (file->second == font) {
            fontsByFile.erase(file);
            break;
        }
    }
    delete font;
}

GUIFont* GUIFontManager::GetFont(const std::string& name) const {
    const auto found = fontsByName.find(name);
    return found == fontsByName.end() ? nullptr : found->second;
}

}  // namespace Halvorn
