/*
 * Registers the game's GUI fonts when constructed: one font per font folder reported by the file
 * manager when the list file is absent, otherwise one per list entry that has a name and a folder.
 * LoadFont reads a font's metrics and material, hands its glyph file to the GUI font manager,
 * records the name in fontNames and applies the metrics. The destructor releases each recorded
 * name. A font that fails to load is logged and skipped.
 */
#include "gametools/gui/GUIFontTool.h"

#include <cmath>
#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "gametools/xml/XMLParser.h"

namespace GUITools {

using GameTools::XMLNode;
using Halvorn::MessageManager;

namespace {

void LogError(const std::wstring& text) { MessageManager::Instance()->Error(text); }

// A missing attribute leaves the caller's default unchanged; size="12" gives 12.0f.
void ReadMetric(XMLNode<char>& root, const char* name, float& value) {
    if (const char* text = root.GetAttribute(name)) value = static_cast<float>(Halvorn::CAtof(text));
}

// The parser's root, which callers check for null. A FileError from the parser reaches the
// callers, which log it.
std::unique_ptr<XMLNode<char>> LoadTree(const std::string& path) {
    std::unique_ptr<XMLNode<char>> root;
    GameTools::XMLParser parser;
    parser.LoadFile(path, root);
    return root;
}

}  // namespace

// Takes the GUI manager singleton's font manager, which the destructor uses again.
GUIFontTool::GUIFontTool() : fontManager(Halvorn::GUIManager::Instance()->fontManager.get()) {
    if (!Halvorn::FileManager::Instance()->FileExists(kFontListPath)) {
        std::vector<std::string> folders;
        Halvorn::FileManager::Instance()->GetFontFolders(folders);
        for (const std::string& folder : folders) {
            // The font name is the last path component: "data\fonts\Title" gives "Title". A
            // trailing separator gives an empty name, which is skipped.
            const std::size_t separator = folder.find_last_of("\\/");
            const std::string name = separator == std::string::npos ? folder : folder.substr(separator + 1);
            if (!name.empty()) LoadFont(name, name);
        }
        return;
    }
    std::unique_ptr<XMLNode<char>> list;
    try {
        // An unreadable list is logged and no font is loaded.
        list = LoadTree(kFontListPath);
    } catch (const Halvorn::FileError& error) {
        LogError(error.GetText());
        return;
    }
    if (!list) return;
    for (const auto& entry : list->GetChildren()) {
        const char* name = entry->GetAttribute("name");
        const char* folder = entry->GetAttribute("font_folder");
        if (!name || !*name || !folder || !*folder) {
            // Nothing could refer to a font without a name, and without a folder there are no files.
            LogError(L"(GUIFontTool::GUIFontTool): A font in '" + Halvorn::ToWide(kFontListPath) +
                     L"' lacks its name or its folder");
            continue;
        }
        Halvorn::GUIFont* font = LoadFont(name, folder);
        const char* colorText = entry->GetAttribute("font_color");
        // Only the font this entry registered takes the colour: under a taken name the map holds an
        // earlier entry's font, and a font that did not load is not there at all.
        if (!colorText || !font) continue;
        float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        GameTools::ParseFloatList(colorText, color, 4);
        font->color = Halvorn::Color{color[0], color[1], color[2], color[3]};
    }
}

GUIFontTool::~GUIFontTool() {
    // The font manager must still exist when this runs, because each name is released through it.
    for (const std::string& name : fontNames) fontManager->ReleaseFont(name);
}

Halvorn::GUIFont* GUIFontTool::LoadFont(const std::string& name, const std::string& folder) {
    // Paths are built with backslashes, so folder "Title" reads "data\fonts\Title\font.xml".
    const std::string base = "data\\fonts\\" + folder;
    std::unique_ptr<XMLNode<char>> metrics;
    try {
        metrics = LoadTree(base + "\\font.xml");
    } catch (const Halvorn::FileError& error) {
        LogError(error.GetText());
        return nullptr;
    }
    // Defaults apply when font.xml lacks an attribute or has no root: size 10, no virtual size,
    // space 1, shift 1, line spacing 1.2.
    float size = 10.0f;
    float virtualSize = 0.0f;
    float space = 1.0f;
    float shiftRatio = 1.0f;
    float lineSpacing = 1.2f;
    if (metrics) {
        ReadMetric(*metrics, "size", size);
        ReadMetric(*metrics, "virtual_size", virtualSize);
        ReadMetric(*metrics, "space", space);
        ReadMetric(*metrics, "shift_ratio", shiftRatio);
        ReadMetric(*metrics, "line_spacing", lineSpacing);
    }

    std::unique_ptr<Halvorn::ShaderDescriptor> material;
    try {
        material = std::make_unique<Halvorn::ShaderDescriptor>(base + "\\font.srf");
    } catch (const Halvorn::Error&) {
        // The material reader has logged why; the font draws without a texture.
        material = std::make_unique<Halvorn::ShaderDescriptor>();
    }
    // The font counts as multi-frame only when its first layer has more than one frame. An empty
    // fallback material gives false.
    const bool multiFrame = !material->layers.empty() && material->layers[0]->frameCount > 1;
    const std::string glyphFile = base + "\\font.fnt";
    Halvorn::GUIFont* font = fontManager->LoadFont(multiFrame, name, glyphFile.c_str(), *material);
    if (!font) return nullptr;

    // Recorded only after the manager accepted the font, so the destructor releases only what this
    // tool registered.
    fontNames.push_back(name);
    font->size = size;
    font->space = space;
    font->shiftRatio = shiftRatio;
    font->lineSpacing = lineSpacing;
    // A size of 0 gives no scale; the font keeps its own then.
    if (virtualSize > 0.0001f && size != 0.0f) {
        const float ratio = virtualSize / size;
        if (std::isfinite(ratio)) font->virtualSizeRatio = ratio;
    }
    return font;
}

}  // namespace GUITools
