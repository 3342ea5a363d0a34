// A wallpaper with one block of text written into it: a text of the text table with the player's
// profile name and the companion's name filled in, laid out by a GUI text label in a 1024 x 512
// area, drawn glyph by glyph from the font's pictures, cropped to what was drawn, optionally scaled
// down, tinted and blended onto the wallpaper centred on a point. All of it happens on pictures in
// memory; nothing is drawn on screen.
//
// Picture positions count pixels from the wallpaper's top-left corner, x to the right, y down.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/image/Image.h"
#include "gametools/xml/XMLNode.h"

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class Profile;

class CustomWallpaper {
public:
    static constexpr std::uint32_t kAreaWidth = 1024;
    static constexpr std::uint32_t kAreaHeight = 512;

    // Reads "text", "font", "color", "line_spacing", "position" and "scale" of the variant's node;
    // a missing one is an Error (no wallpaper is composed). The profile may be null: the names are
    // then empty.
    CustomWallpaper(const std::wstring& basePath, GUITools::GUITextTool* textTool, GameTools::XMLNode<char>& node,
                    const Profile* profile);

    // Loads the wallpaper from disk and writes the text into it. A wallpaper, font or glyph picture
    // that cannot be read is an Error.
    void Build();
    // Writes the composed wallpaper by the path's extension; false (logged) before Build succeeded.
    bool Save(const std::wstring& path) const;

    // Blends `source` by its alpha over `target` with the source's lower-left pixel at (x, y) of the
    // target's bottom-up rows; what falls outside the target is cut off.
    static void BlendClipped(Halvorn::Image& target, const Halvorn::Image& source, std::int64_t x, std::int64_t y);

    const Halvorn::Image& GetBase() const { return m_base; }
    const Halvorn::Image& GetTextPicture() const { return m_textPicture; }
    std::int32_t GetX() const { return m_x; }
    std::int32_t GetY() const { return m_y; }
    const std::wstring& GetText() const { return m_text; }

private:
    void DrawText();
    void CropToText();
    void ScaleText();
    void Tint();

    const Profile* m_profile;
    GUITools::GUITextTool* m_textTool;
    std::wstring m_basePath;
    std::wstring m_text;
    std::string m_fontName;
    float m_colour[4] = {};
    float m_lineSpacing = 0.0f;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    float m_scale = 1.0f;
    Halvorn::Image m_base;
    Halvorn::Image m_textPicture;
};

}  // namespace TheGame
