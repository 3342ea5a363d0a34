/*
 * Composes a wallpaper with text in memory: the constructor reads the settings from an XML node,
 * and Build loads the base picture, fills the names into the text, then runs DrawText, CropToText,
 * ScaleText and Tint in that order on a transparent RGBA picture before blending it onto the base.
 * CropToText turns the configured centre point into the corner of the cropped text. Save writes
 * m_base, which only Build fills. A missing setting, font or picture ends in a thrown Error.
 */
#include "game/app/CustomWallpaper.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/texture/TextureInfoBox.h"
#include "game/app/Profile.h"
#include "gametools/gui/GUITextTool.h"

namespace TheGame {

using Halvorn::Image;

namespace {

constexpr float kTolerance = 0.0001f;

// The pointer returned points into the node's own text, so each caller copies or parses it at
// once.
const char* RequiredText(GameTools::XMLNode<char>& node, const char* name) {
    GameTools::XMLNode<char>* child = node.GetChild(name);
    if (!child)
        throw Halvorn::Error(L"Custom wallpaper: the element '" + Halvorn::ToWide(node.GetName()) + L"' lacks '" +
                             Halvorn::ToWide(name) + L"'");
    return child->GetText().c_str();
}

// The picture of a font page: the texture's colour file, read as a picture of the data.
std::unique_ptr<Image> LoadGlyphPage(const Halvorn::GUIFont& font, std::uint32_t page) {
    // A font without a shader gives an empty texture name, which ends in the Error below; the
    // texture registry, when present, maps the name to its file.
    const std::string texture = font.shader ? font.shader->GetLayerFileName(0, page) : std::string();
    std::string file;
    if (const Halvorn::TextureInfoBox* registry = Halvorn::TextureInfoBox::Instance())
        registry->FindTexture(texture, &file, nullptr);
    auto image = std::make_unique<Image>();
    if (texture.empty() || file.empty() || !Image::Load(file, *image, true) || !image->data)
        throw Halvorn::Error(L"Custom wallpaper: can't read the font picture '" + Halvorn::ToWide(texture) + L"'");
    return image;
}

// Takes the label down however the composition ends.
struct LabelGuard {
    // Destroys the label on every way out of DrawText, including an Error thrown by LoadGlyphPage.
    ~LabelGuard() {
        if (label)
            if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance()) gui->DestroyTextLabel(label);
    }
    Halvorn::GUITextLabel* label = nullptr;
};

}  // namespace

CustomWallpaper::CustomWallpaper(const std::wstring& basePath, GUITools::GUITextTool* textTool,
                                 GameTools::XMLNode<char>& node, const Profile* profile)
    : m_profile(profile), m_textTool(textTool), m_basePath(basePath) {
    const std::string textId = RequiredText(node, "text");
    m_text = m_textTool ? m_textTool->GetText(textId) : std::wstring();
    m_fontName = RequiredText(node, "font");
    GameTools::ParseFloatList(RequiredText(node, "color"), m_colour, 4);
    m_lineSpacing = static_cast<float>(Halvorn::CAtof(RequiredText(node, "line_spacing")));
    std::uint32_t position[2] = {};
    GameTools::ParseUIntList(RequiredText(node, "position"), position, 2);
    // Positions are picture pixels; no picture is as large as the signed range.
    m_x = static_cast<std::int32_t>(std::min<std::uint32_t>(position[0], INT32_MAX));
    m_y = static_cast<std::int32_t>(std::min<std::uint32_t>(position[1], INT32_MAX));
    m_scale = static_cast<float>(Halvorn::CAtof(RequiredText(node, "scale")));
}

void CustomWallpaper::Build() {
    m_base.Free();
    Image base;
    if (!Image::LoadFromDisk(m_basePath, base) || !base.data)
        throw Halvorn::Error(L"Custom wallpaper: can't read '" + m_basePath + L"'");

    // The placeholders are replaced in m_text itself, so a second Build works on the already
    // filled-in text.
    Halvorn::ReplaceAll(m_text, L"%PROFILE_NAME%", m_profile ? m_profile->GetName() : std::wstring());
    Halvorn::ReplaceAll(m_text, L"%IMP_NAME%", m_profile ? m_profile->impName : std::wstring());

    // The area starts fully transparent, so CropToText can find the drawn text by its non-zero
    // alpha.
    m_textPicture.Create(kAreaWidth, kAreaHeight, 32, true, 0, Image::FormatRGBA);
    m_textPicture.Fill(Halvorn::Color{0.0f, 0.0f, 0.0f, 0.0f});
    DrawText();
    CropToText();
    ScaleText();
    Tint();

    // Positions count from the top; the picture's rows from the bottom.
    const std::int64_t bottom = static_cast<std::int64_t>(base.height) - (m_y + std::int64_t{m_textPicture.height});
    if (m_textPicture.width != 0 && m_textPicture.height != 0) BlendClipped(base, m_textPicture, m_x, bottom);
    // base is a local picture, so its pixels are copied into m_base, which Save writes.
    m_base.Create(base.width, base.height, base.bitsPerPixel, true, 0, base.format);
    std::copy(base.data, base.data + base.size, m_base.data);
}

void CustomWallpaper::DrawText() {
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    Halvorn::GUIFont* font = gui && gui->fontManager ? gui->fontManager->GetFont(m_fontName) : nullptr;
    if (!font) throw Halvorn::Error(L"Custom wallpaper: unknown font '" + Halvorn::ToWide(m_fontName) + L"'");

    LabelGuard guard;
    guard.label = gui->CreateTextLabel({}, {static_cast<float>(kAreaWidth), static_cast<float>(kAreaHeight)}, nullptr,
                                       nullptr, nullptr);
    Halvorn::GUITextLabel& label = *guard.label;
    label.SetFont(label.defaultRule.get(), m_fontName);
    label.alignFlags = Halvorn::GUITextLabel::kAlignHorizontalCentre | Halvorn::GUITextLabel::kAlignVerticalCentre;
    if (std::fabs(m_lineSpacing - label.lineSpacing) > kTolerance) label.SetLineSpacing(m_lineSpacing);
    label.multilined = true;
    label.SetText(m_text);
    label.GetTextBounds();

    std::map<std::uint32_t, std::unique_ptr<Image>> pages;
    for (const auto& character : label.characters) {
        const Halvorn::GUIFontGlyph* glyph = font->GetGlyph(character->code);
        if (!glyph) continue;
        // Each font page is read from disk at most once per call; a character whose code has no
        // glyph in the font is skipped.
        std::unique_ptr<Image>& page = pages[glyph->page];
        if (!page) page = LoadGlyphPage(*font, glyph->page);
        BlendClipped(m_textPicture, *page, static_cast<std::int64_t>(character->x),
                     static_cast<std::int64_t>(character->y));
    }
}

void CustomWallpaper::CropToText() {
    std::uint32_t left = m_textPicture.width;
    std::uint32_t right = 0;
    std::uint32_t low = m_textPicture.height;
    std::uint32_t high = 0;
    for (std::uint32_t row = 0; row < m_textPicture.height; ++row)
        for (std::uint32_t column = 0; column < m_textPicture.width; ++column) {
            // Byte 3 of each four-byte pixel is alpha; right and high end one past the last drawn
            // column and row.
            if (m_textPicture.data[(std::size_t{row} * m_textPicture.width + column) * 4 + 3] == 0) continue;
            left = std::min(left, column);
            right = std::max(right, column + 1);
            low = std::min(low, row);
            high = std::max(high, row + 1);
        }
    // Nothing drawn leaves a 0 × 0 picture, which Build then does not blend.
    if (left >= right) {
        m_textPicture.Crop(0, 0, 0, 0);
        return;
    }
    const std::uint32_t width = right - left;
    const std::uint32_t height = high - low;
    m_textPicture.Crop(left, low, width, height);
    // The configured position is the text's centre: 200 × 60 of text at (512, 300) gets its corner
    // at (412, 270).
    m_x -= static_cast<std::int32_t>(width / 2);
    m_y -= static_cast<std::int32_t>(height / 2);
}

void CustomWallpaper::ScaleText() {
    // Only a scale strictly between 0 and 1 shrinks the text; 1 and above, 0, negatives and NaN
    // leave it as cropped. At 0.5, 200 × 60 becomes 100 × 30.
    if (!(m_scale > kTolerance && m_scale < 1.0f - kTolerance)) return;
    const std::uint32_t width = m_textPicture.width;
    const std::uint32_t height = m_textPicture.height;
    const auto newWidth = static_cast<std::uint32_t>(static_cast<float>(width) * m_scale);
    const auto newHeight = static_cast<std::uint32_t>(static_cast<float>(height) * m_scale);
    m_x -= static_cast<std::int32_t>((width - newWidth) / 2);
    m_y -= static_cast<std::int32_t>((height - newHeight) / 2);
    m_textPicture.Resize(newWidth, newHeight);
}

void CustomWallpaper::Tint() {
    if (!m_textPicture.data) return;
    const std::size_t bytes = std::size_t{m_textPicture.width} * m_textPicture.height * 4;
    // Each byte is multiplied by the colour component of its channel, i % 4 picking R, G, B or A:
    // 200 × 0.5 gives 100, 200 × 1.5 clamps to 255, and a negative factor gives 0.
    for (std::size_t i = 0; i < bytes; ++i) {
        // A factor above 1 brightens up to white instead of wrapping round to dark.
        const float product = std::trunc(static_cast<float>(m_textPicture.data[i]) * m_colour[i % 4]);
        m_textPicture.data[i] = static_cast<std::uint8_t>(std::clamp(product, 0.0f, 255.0f));
    }
}

bool CustomWallpaper::Save(const std::wstring& path) const {
    if (m_base.empty || !m_base.data) {
        Halvorn::LogError(L"Custom Wallpaper not builded");
        return false;
    }
    return Image::Save(path, m_base);
}

void CustomWallpaper::BlendClipped(Image& target, const Image& source, std::int64_t x, std::int64_t y) {
    // The bounds are worked out in 64 bits, so offsets far off the picture cannot overflow; left,
    // bottom, right and top are the overlap in target pixels.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t bottom = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(x + source.width, target.width);
    const std::int64_t top = std::min<std::int64_t>(y + source.height, target.height);
    if (left >= right || bottom >= top) return;
    const auto targetX = static_cast<std::uint32_t>(left);
    const auto targetY = static_cast<std::uint32_t>(bottom);
    // A source wholly inside the target is blended directly; otherwise only the overlap is copied
    // out first. A 40-wide source at x -10 on a 100-wide target overlaps columns 0 to 29, so
    // source columns 10 to 39 are drawn at x 0.
    if (left == x && bottom == y && right - x == source.width && top - y == source.height) {
        target.DrawAlphaBlended(targetX, targetY, source);
        return;
    }
    Image part;
    part.CopyRegion(source, static_cast<std::uint32_t>(left - x), static_cast<std::uint32_t>(bottom - y),
                    static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(top - bottom));
    target.DrawAlphaBlended(targetX, targetY, part);
}

}  // namespace TheGame
