// The widget that shows text. Its text carries a small markup of rule blocks,
// "{rule font(name) scale(s) color(r, g, b, a) id(x)}{body}", that give runs of it another font,
// scale, colour or id. The label measures every character with its font, lays the characters out
// in lines (wrapping, alignment, line spacing, fitting into its rectangle, alone or with a group of
// labels) and draws them with one glyph model per font and texture page.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math/BoundingBox.h"
#include "engine/gui_sound/gui/GUIWindow.h"

namespace Halvorn {

class GUIFont;
class GUIFontManager;
class GUITextLabelGroupManager;
struct GUIFontGlyph;

struct TextRule {
    GUIFont* font = nullptr;  // none: its characters take no room and draw nothing
    float scale = 1.0f;
    float intersymbol = 1.0f;  // factor on the advance between characters
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string id;
};

// One character of the text outside the markup, laid out in the label's coordinates (y upward).
struct TextCharacter {
    std::uint32_t code = 0;
    TextRule* rule = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Model* model = nullptr;
    // Its quad in the model. Wide enough for any text: a narrower index would wrap round to the
    // first quad of a page holding more glyphs than it counts.
    std::uint32_t quadIndex = 0;
    const GUIFontGlyph* glyph = nullptr;
};

// What the vertices of one character are written from.
struct CharacterVisual {
    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    Color color;
};

class GUITextLabel : public GUIWindow {
public:
    // Alignment bits: horizontally right wins over centre, anything else is left; vertically top
    // wins over centre, anything else is bottom.
    static constexpr std::uint32_t kAlignHorizontalCentre = 0x1;
    static constexpr std::uint32_t kAlignVerticalCentre = 0x2;
    static constexpr std::uint32_t kAlignLeft = 0x4;
    static constexpr std::uint32_t kAlignRight = 0x8;
    static constexpr std::uint32_t kAlignTop = 0x10;
    static constexpr std::uint32_t kAlignBottom = 0x20;

    // The GUI manager sets `hardLineBreak` and `noBreakLetters` after construction.
    GUITextLabel(GUIWindow* parent, const Model* sourceModel, Camera* camera, const Vector2& position,
                 const Vector2& size, const ShaderDescriptor* descriptor, GUIFontManager* fontManager,
                 GUITextLabelGroupManager* groupManager);
    // Deletes the glyph models the model manager still lists. The GUI manager takes the label out of
    // its group first.
    ~GUITextLabel() override;

    void SetSize(const Vector2& newSize) override;
    void SetCamera(Camera* newCamera) override;
    // Rebuilds the glyph models at once, so they draw within the box.
    void SetClipBox(ClipBox* box) override;
    void UpdateVisible() override;

    // Text and style. The setters only mark what has to be done again; the passes run when the
    // result is needed.
    void SetText(const std::wstring& newText);
    // A rule's font by its registered name (none for an empty or unknown name). Callers invalidate
    // the group first.
    void SetFont(TextRule* rule, const std::string& name);
    void SetColor(const Color& newColor, TextRule* rule);
    void SetRuleScale(TextRule* rule, float scale);
    // The colour of one character, by its index among the characters, as the edit box blinks its
    // caret. An index past the characters changes nothing.
    void SetCharacterColor(std::size_t index, const Color& newColor);
    void SetIntersymbolFactor(float factor);
    void SetLineSpacing(float factor);
    // An empty name takes the label out of its group.
    void SetInscribableGroup(const std::string& name);
    void InvalidateGroup();

    // The passes, in the order they run.
    void ParseText();
    void UpdateCharacters();
    void FitGroup();
    void UpdateLayout();
    void UpdateVertices();

    // Runs the passes that are due, up to the layout.
    const BoundingBox& GetTextBounds();
    // The bounds the text would take in this label, measured by a copy that builds no visuals.
    BoundingBox MeasureText(const std::wstring& measured) const;
    // Per frame, from the GUI manager: the passes that are due, the vertices, the glyph placement.
    void UpdateVisuals();

    GUIFontManager* fontManager = nullptr;
    GUITextLabelGroupManager* groupManager = nullptr;
    bool measuringCopy = false;
    std::uint32_t alignFlags = 0;
    float fitScale = 1.0f;
    float fontSize = 0.0f;  // above 0: every character is scaled so that its font's size becomes this
    float lineSpacing = 1.2f;
    bool monospace = false;
    bool multilined = false;
    bool inscribable = false;
    std::string groupName;
    bool groupFitPending = false;
    bool hardLineBreak = false;  // lines may break between any two characters
    std::wstring text;
    std::unique_ptr<TextRule> defaultRule;
    std::vector<std::unique_ptr<TextRule>> rules;
    std::vector<std::unique_ptr<TextCharacter>> characters;
    std::vector<std::unique_ptr<CharacterVisual>> visuals;  // parallel to the characters
    bool parseDirty = false;
    bool charactersDirty = false;
    bool layoutDirty = false;
    bool visualsDirty = false;
    std::vector<Model*> glyphModels;
    BoundingBox textBounds;
    std::int32_t lineCount = 1;
    float textDrawnAlpha = 1.0f;
    ClipBox* glyphClipBox = nullptr;
    std::wstring noBreakLetters;  // a line never breaks before one of these

private:
    struct MeasuringCopyTag {};
    GUITextLabel(const GUITextLabel& source, MeasuringCopyTag);

    // One plain layout at the current fit scale; the text's corners widen by its lines.
    void LayoutPlain(Vector2& textMin, Vector2& textMax);
    // The largest scale that fits, the corners those of the layout that stands.
    void LayoutToFit(Vector2& textMin, Vector2& textMax);
    bool LayOutAndFits(Vector2& textMin, Vector2& textMax);
    void AddRun(std::size_t first, std::size_t end, TextRule* rule);
    TextRule* ParseRuleBlock(std::size_t start, std::size_t headerEnd);
    void DeleteGlyphModels();
    void RunPassesBeforeVertices();
    // Logs a character no font of the label can draw, once for each text the label shows.
    void ReportMissingCharacter(const TextCharacter& character);

    std::wstring m_reportedText;
    std::set<std::uint32_t> m_reportedCharacters;
};

}  // namespace Halvorn
