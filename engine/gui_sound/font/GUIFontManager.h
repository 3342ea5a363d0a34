// Registers fonts under names and keeps one font per font file, however many names refer to it.
#pragma once

#include <map>
#include <string>

namespace Halvorn {

class Camera;
class GUIFont;
class ShaderDescriptor;

class GUIFontManager {
public:
    explicit GUIFontManager(Camera* camera);
    // Deletes every font once.
    virtual ~GUIFontManager();
    GUIFontManager(const GUIFontManager&) = delete;
    GUIFontManager& operator=(const GUIFontManager&) = delete;

    // Null when the name is registered already. A file read before gives its font again.
    GUIFont* LoadFont(bool multiFrame, const std::string& name, const char* fileName,
                      const ShaderDescriptor& descriptor);
    // The font goes with the last name that refers to it.
    void ReleaseFont(const std::string& name);
    // Null for a name that is not registered.
    GUIFont* GetFont(const std::string& name) const;

    Camera* camera;
    std::map<std::string, GUIFont*> fontsByName;
    std::map<std::string, GUIFont*> fontsByFile;  // owning
};

}  // namespace Halvorn
