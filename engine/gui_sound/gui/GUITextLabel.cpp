/*
 * Turns a label's text into glyph quads through passes that run in a fixed order, each only when
 * its dirty flag is set. ParseText splits the text into characters, each with the default rule or
 * that of a "{rule ...}{...}" block. UpdateCharacters gives every drawable character a quad in one
 * glyph model per font page, FitGroup and UpdateLayout place the characters in lines, and
 * UpdateVertices writes the quads. Setters only set flags, and RunPassesBeforeVertices catches up
 * before bounds are read or quads written. A measuring copy builds no visuals or models, and
 * labels of a named group share the smallest fitting scale.
 */
#include "engine/gui_sound/gui/GUITextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/strings/WideCharacters.h"
#include "engine/gui_sound/font/GUIFont.h"
#include "engine/gui_sound/font/GUIFontManager.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabelGroupManager.h"
#include "engine/render/buffers/VertexBuffer.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/model/Model.h"
#include "engine/render/model/ModelManager.h"

namespace Halvorn {

namespace {

constexpr float kEpsilon = 0.0001f;
constexpr float kFar = 100000.0f;
constexpr std::uint32_t kNewline = 10;
constexpr std::uint32_t kSpaceCode = 32;
constexpr std::uint32_t kNoBreakSpace = 160;
// Fonts of this version or later carry kerning, bearing and advance metrics, which the layout
// uses.
constexpr std::uint32_t kKerningVersion = 300;
// The fit search runs over whole percents of full scale, up to 99 since 100 has already been
// tried; its lower bound is held at 98 or less.
constexpr int kHighestFitPercent = 99;
constexpr int kHighestLowerBound = 98;
// The lower bound of a fit keeps the smallest scaled font near this many units.
constexpr double kSmallestFittedSize = 8.0;
constexpr wchar_t kRuleStart[] = L"{rule";
constexpr std::size_t kRuleStartLength = 5;

void SetVisibleFlag(Model& model, bool on) {
    if (on)
        model.flags |= Model::kFlagVisible;
    else
        model.flags &= ~Model::kFlagVisible;
}

// Right wins when both right and centre are set.
bool HorizontallyRight(std::uint32_t flags) { return (flags & GUITextLabel::kAlignRight) != 0; }
bool HorizontallyCentred(std::uint32_t flags) {
    return !HorizontallyRight(flags) && (flags & GUITextLabel::kAlignHorizontalCentre) != 0;
}

// The value of an attribute that starts before the header's end: from behind the keyword to the
// first ")" after the keyword's start, or to the end of the text.
bool FindAttribute(const std::wstring& text, std::size_t start, std::size_t headerEnd, const wchar_t* keyword,
                   std::wstring& value) {
    // Example: in {rule font(big) scale(2)} the keyword scale( gives 2; a keyword first found
    // behind the header's end counts as absent.
    const std::size_t at = text.find(keyword, start);
    if (at == std::wstring::npos || at >= headerEnd) return false;
    const std::size_t from = at + std::char_traits<wchar_t>::length(keyword);
    std::size_t to = text.find(L')', at);
    if (to == std::wstring::npos) to = text.size();
    value = from < to ? text.substr(from, to - from) : std::wstring();
    return true;
}

// Example: code 233 gives 0xe9.
std::wstring HexCode(std::uint32_t code) {
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"0x%x", code);
    return buffer;
}

}  // namespace

GUITextLabel::GUITextLabel(GUIWindow* parentWindow, const Model* sourceModel, Camera* windowCamera,
                           const Vector2& windowPosition, const Vector2& windowSize, const ShaderDescriptor* descriptor,
                           GUIFontManager* fonts, GUITextLabelGroupManager* groups)
    : GUIWindow(parentWindow, sourceModel, windowCamera, windowPosition, windowSize, descriptor),
      fontManager(fonts),
      groupManager(groups),
      defaultRule(std::make_unique<TextRule>()),
      textDrawnAlpha(effectiveAlpha) {
    // A parent's clip box reached the base while it was being built, before this class could take
    // it: text under a clipped parent (a scroll area's content) must be clipped too.
    glyphClipBox = clipBox;
}

// A copy for measuring. It has no parent, model, camera, shader, text or markup rules. It does
// share the source's fonts, sizes, flags, default rule and dirty flags, so a text set on it is
// laid out as the source would lay it out.
GUITextLabel::GUITextLabel(const GUITextLabel& source, MeasuringCopyTag)
    : GUIWindow(nullptr, nullptr, nullptr, source.position, source.size, nullptr),
      fontManager(source.fontManager),
      groupManager(source.groupManager),
      measuringCopy(true),
      alignFlags(source.alignFlags),
      fitScale(source.fitScale),
      fontSize(source.fontSize),
      lineSpacing(source.lineSpacing),
      monospace(source.monospace),
      multilined(source.multilined),
      inscribable(source.inscribable),
      defaultRule(std::make_unique<TextRule>(*source.defaultRule)),
      parseDirty(source.parseDirty),
      charactersDirty(source.charactersDirty),
      layoutDirty(source.layoutDirty),
      visualsDirty(source.visualsDirty),
      lineCount(source.lineCount),
      textDrawnAlpha(effectiveAlpha) {
    if (defaultRule->font) defaultRule->color = defaultRule->font->color;
}

GUITextLabel::~GUITextLabel() {
    if (GUIManager* gui = GUIManager::Instance()) gui->textLabels.Remove(this);
    DeleteGlyphModels();
}

void GUITextLabel::DeleteGlyphModels() {
    ModelManager* models = ModelManager::Instance();
    for (Model* glyphs : glyphModels) {
        // Only models the model manager still lists are deleted; without a model manager none are,
        // though the list is still emptied.
        if (models && models->models.Remove(glyphs)) delete glyphs;
    }
    glyphModels.clear();
}

void GUITextLabel::SetSize(const Vector2& newSize) {
    // Only a real change invalidates the group fit and the layout.
    if (newSize != size) {
        InvalidateGroup();
        layoutDirty = true;
    }
    size = newSize;
}

void GUITextLabel::SetCamera(Camera* newCamera) {
    GUIWindow::SetCamera(newCamera);
    const CameraManager* cameras = CameraManager::Instance();
    // A null camera gives the glyph models the default camera.
    Camera* drawing = newCamera ? newCamera : cameras ? cameras->GetDefaultCamera() : nullptr;
    for (Model* glyphs : glyphModels) glyphs->camera = drawing;
}

void GUITextLabel::SetClipBox(ClipBox* box) {
    GUIWindow::SetClipBox(box);
    glyphClipBox = box;
    // The parse drops the glyph models, and the character pass after it builds new ones with this
    // box; GetTextBounds runs those passes at once.
    parseDirty = true;
    GetTextBounds();
}

void GUITextLabel::UpdateVisible() {
    GUIWindow::UpdateVisible();
    for (Model* glyphs : glyphModels) SetVisibleFlag(*glyphs, effectiveVisible);
}

void GUITextLabel::SetText(const std::wstring& newText) {
    if (newText == text) return;
    text = newText;
    // A closing newline still gives its empty line the height of a character.
    if (!text.empty() && text.back() == L'\n') text += L' ';
    EraseAll(text, L"\r");
    // Carriage returns go, and a blank line gets a space, since a line with no laid-out character
    // has no height and a newline adds none.
    ReplaceAll(text, L"\n\n", L"\n \n");
    InvalidateGroup();
    parseDirty = true;
}

void GUITextLabel::SetFont(TextRule* rule, const std::string& name) {
    if (!rule) return;
    // An empty name or no font manager leaves the rule without a font; its characters then get no
    // glyphs and take no place in the layout.
    GUIFont* font = name.empty() || !fontManager ? nullptr : fontManager->GetFont(name);
    rule->font = font;
    rule->intersymbol = font ? font->shiftRatio : 1.0f;
    if (font) rule->color = font->color;
    // Line spacing belongs to the label, so a font set on any rule resets it; it is 1.2 without a
    // font.
    lineSpacing = font ? font->lineSpacing : 1.2f;
    parseDirty = true;
}

void GUITextLabel::SetColor(const Color& newColor, TextRule* rule) {
    // Colour alone needs no new parse or layout: the visuals of the rule's characters change in
    // place, and only the quads are rewritten.
    if (!rule || !(newColor != rule->color)) return;
    rule->color = newColor;
    for (std::size_t i = 0; i < characters.size() && i < visuals.size(); ++i) {
        if (characters[i]->rule == rule) visuals[i]->color = newColor;
    }
    visualsDirty = true;
}

void GUITextLabel::SetCharacterColor(std::size_t index, const Color& newColor) {
    // The index counts characters with the markup taken out, so the parse runs first. A later
    // parse rebuilds the visuals from the rules' colours and drops this one.
    if (parseDirty) ParseText();
    if (index >= visuals.size()) return;
    visuals[index]->color = newColor;
    visualsDirty = true;
}

void GUITextLabel::SetRuleScale(TextRule* rule, float scale) {
    if (!rule || std::fabs(scale - rule->scale) <= kEpsilon) return;
    if (parseDirty) {
        const bool markupRule = rule != defaultRule.get();
        ParseText();
        // The parse made the text's rule blocks anew: a block's old rule is gone.
        if (markupRule) return;
    }
    // Scale changes sizes, so the group's fit and the layout must run again.
    InvalidateGroup();
    rule->scale = scale;
    for (std::size_t i = 0; i < characters.size() && i < visuals.size(); ++i) {
        if (characters[i]->rule == rule) visuals[i]->scale = scale;
    }
    layoutDirty = true;
}

void GUITextLabel::SetIntersymbolFactor(float factor) {
    // A factor within kEpsilon of the current one changes nothing; a real change reruns the group
    // fit and the layout.
    if (std::fabs(factor - defaultRule->intersymbol) <= kEpsilon) return;
    InvalidateGroup();
    defaultRule->intersymbol = factor;
    layoutDirty = true;
}

void GUITextLabel::SetLineSpacing(float factor) {
    if (std::fabs(factor - lineSpacing) <= kEpsilon) return;
    InvalidateGroup();
    lineSpacing = factor;
    layoutDirty = true;
}

void GUITextLabel::SetInscribableGroup(const std::string& name) {
    if (groupManager) {
        // The label leaves its old group first, so it is in at most one, and an empty name just
        // leaves. Without a group manager only the parse is marked.
        if (!groupName.empty()) groupManager->RemoveLabel(this);
        if (!name.empty()) {
            groupName = name;
            groupManager->AddLabel(this, name);
            InvalidateGroup();
        } else {
            groupName.clear();
        }
    }
    if (!text.empty()) parseDirty = true;
}

void GUITextLabel::InvalidateGroup() {
    if (!groupManager || groupName.empty()) return;
    // Every member, this label among them, is fitted again at its next pass run.
    for (GUITextLabel* member : groupManager->GetGroup(groupName)) member->groupFitPending = true;
}

void GUITextLabel::AddRun(std::size_t first, std::size_t end, TextRule* rule) {
    for (std::size_t i = first; i < end; ++i) {
        auto character = std::make_unique<TextCharacter>();
        character->code = static_cast<std::uint32_t>(text[i]);
        character->rule = rule;
        // The glyph is looked up once here, by code; a rule without a font gives none.
        character->glyph = rule->font ? rule->font->GetGlyph(character->code) : nullptr;
        characters.push_back(std::move(character));
        // Outside a measuring copy visuals[i] belongs to characters[i], and its scale and colour
        // start from the rule.
        if (!measuringCopy) {
            auto visual = std::make_unique<CharacterVisual>();
            visual->scale = rule->scale;
            visual->color = rule->color;
            visuals.push_back(std::move(visual));
        }
    }
}

TextRule* GUITextLabel::ParseRuleBlock(std::size_t start, std::size_t headerEnd) {
    // A block's rule starts as a copy of the default rule's font, scale, intersymbol factor and
    // colour, and its attributes override them.
    auto rule = std::make_unique<TextRule>();
    rule->font = defaultRule->font;
    rule->scale = defaultRule->scale;
    rule->intersymbol = defaultRule->intersymbol;
    rule->color = defaultRule->color;
    std::wstring value;
    if (FindAttribute(text, start, headerEnd, L"font(", value))
        rule->font = fontManager ? fontManager->GetFont(ToNarrow(value)) : nullptr;
    // Numbers in data files are written with a point whatever the player's locale.
    if (FindAttribute(text, start, headerEnd, L"scale(", value)) rule->scale = static_cast<float>(CWtof(value.c_str()));
    if (FindAttribute(text, start, headerEnd, L"color(", value)) {
        float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ParseFloats(value.c_str(), components, 4);
        // Components that the parse leaves unwritten stay 0.
        rule->color = Color{components[0], components[1], components[2], components[3]};
    }
    if (FindAttribute(text, start, headerEnd, L"id(", value)) rule->id = ToNarrow(value);
    // The rule lives in rules until the next parse clears it; the characters keep only the raw
    // pointer.
    rules.push_back(std::move(rule));
    return rules.back().get();
}

void GUITextLabel::ParseText() {
    // Clearing the rules leaves no pointer to them, since the characters that held them go too.
    // The old glyph models are dropped because the characters pointed into them.
    rules.clear();
    characters.clear();
    visuals.clear();
    characters.reserve(text.size());
    if (!measuringCopy) visuals.reserve(text.size());
    DeleteGlyphModels();

    const std::size_t length = text.size();
    std::size_t p = 0;
    // Example: ab{rule scale(2)}{cd}e gives a and b with the default rule, then a header ending at
    // the } at 16 and a body from 18 to the } at 20 (c and d at scale 2), then e with the default
    // rule: five characters. A body ends at its first }, so blocks do not nest.
    while (p < length) {
        const std::size_t found = text.find(kRuleStart, p);
        if (found == std::wstring::npos) {
            AddRun(p, length, defaultRule.get());
            p = length;
        } else if (found > p) {
            AddRun(p, found, defaultRule.get());
            p = found;
        } else {
            std::size_t headerEnd = text.find(L'}', p + kRuleStartLength);
            if (headerEnd == std::wstring::npos) headerEnd = length - 1;
            std::size_t bodyEnd = text.find(L'}', headerEnd + 1);
            if (bodyEnd == std::wstring::npos) bodyEnd = length - 1;
            TextRule* rule = ParseRuleBlock(found, headerEnd);
            // The body starts behind the header's "}" and the "{" that follows it. A block cut short
            // at the end of the text ("{rule", "x{rule}") has no body at all.
            const std::size_t bodyStart = headerEnd + 2;
            if (bodyStart < bodyEnd) AddRun(bodyStart, bodyEnd, rule);
            p = bodyEnd + 1;
        }
    }
    // A measuring copy never builds glyph models.
    if (!measuringCopy) charactersDirty = true;
    layoutDirty = true;
    parseDirty = false;
}

void GUITextLabel::UpdateCharacters() {
    // The pass also runs without a parse before it (a label that starts or stops fitting is measured
    // again): the models it built last time must not stay registered and drawn beside the new ones.
    DeleteGlyphModels();
    // Each font is listed once, so its page state is reset once and its models are collected once.
    std::vector<GUIFont*> fonts;
    if (defaultRule->font) fonts.push_back(defaultRule->font);
    for (const auto& rule : rules) {
        if (rule->font && std::find(fonts.begin(), fonts.end(), rule->font) == fonts.end()) fonts.push_back(rule->font);
    }
    for (GUIFont* font : fonts) {
        // The page arrays belong to the font and other labels use them too, so they are cleared
        // before this label counts.
        std::fill(font->pageGlyphCounts.begin(), font->pageGlyphCounts.end(), 0);
        std::fill(font->pageNextIndex.begin(), font->pageNextIndex.end(), 0);
        std::fill(font->pageModels.begin(), font->pageModels.end(), nullptr);
    }
    // A font whose material has no glyph texture has no pages: its glyphs cannot be drawn.
    auto drawable = [](const TextCharacter& c) {
        return c.rule->font && c.glyph && c.glyph->page < c.rule->font->pageGlyphCounts.size();
    };
    for (const auto& c : characters) {
        // Example: aba on one page counts 3. Its characters then take quads 0, 1 and 2 of one
        // model made for 3 quads, and the model is made when quad 0 is handed out.
        if (drawable(*c)) ++c->rule->font->pageGlyphCounts[c->glyph->page];
    }
    for (const auto& c : characters) {
        c->model = nullptr;
        c->quadIndex = 0;
        if (drawable(*c)) {
            GUIFont& font = *c->rule->font;
            const std::uint32_t page = c->glyph->page;
            c->quadIndex = static_cast<std::uint32_t>(font.pageNextIndex[page]++);
            if (c->quadIndex == 0)
                font.pageModels[page] =
                    font.CreateGlyphsModel(static_cast<std::uint32_t>(font.pageGlyphCounts[page]), page);
            c->model = font.pageModels[page];
        }
        // Only graphic characters are reported; spaces and newlines without a quad are not.
        if (!c->model && c->code <= WCHAR_MAX && IsGraphic(static_cast<wchar_t>(c->code))) ReportMissingCharacter(*c);
    }
    // The label keeps each page model the pass made. The font's pageModels hold them only until
    // any label using that font runs this pass again.
    glyphModels.clear();
    for (GUIFont* font : fonts) {
        for (Model* glyphs : font->pageModels) {
            if (glyphs) glyphModels.push_back(glyphs);
        }
    }
    for (Model* glyphs : glyphModels) {
        glyphs->SetClipBox(glyphClipBox);
        SetVisibleFlag(*glyphs, effectiveVisible);
        // A label drawn through a camera of its own keeps it when its text is rebuilt.
        if (camera) glyphs->camera = camera;
    }
    charactersDirty = false;
}

void GUITextLabel::ReportMissingCharacter(const TextCharacter& character) {
    // A long text (a pasted console line) missing one glyph would otherwise log itself whole for
    // every character: the log grew by gigabytes.
    constexpr std::size_t kQuotedLength = 64;
    // A new text forgets the codes reported for the old one, so each missing code is logged once
    // per text.
    if (m_reportedText != text) {
        m_reportedText = text;
        m_reportedCharacters.clear();
    }
    if (!m_reportedCharacters.insert(character.code).second) return;
    // The message gives the rule's id and at most the first 64 characters of the text.
    LogError(L"GUITextLabel::UpdateCharacters: unknown character '" +
             std::wstring(1, static_cast<wchar_t>(character.code)) + L"' (code: " + HexCode(character.code) +
             L") in font: " + ToWide(character.rule->id) + L" text: " + text.substr(0, kQuotedLength));
}

void GUITextLabel::FitGroup() {
    if (!groupManager) return;
    // A copy: fitting never changes membership, but the group may be this label's own vector.
    const std::vector<GUITextLabel*> group = groupManager->GetGroup(groupName);
    // kFar lies above any fitted scale, which LayoutToFit keeps at 1 or below, so the first
    // member's fit replaces it; an empty group changes nothing.
    float smallest = kFar;
    for (GUITextLabel* member : group) {
        // Each member is first fitted on its own, as an inscribable label, to find its scale.
        if (!member->inscribable) {
            member->inscribable = true;
            member->fitScale = 1.0f;
            member->layoutDirty = true;
        }
        Vector2 scratchMin, scratchMax;
        member->LayoutToFit(scratchMin, scratchMax);
        smallest = std::min(smallest, member->fitScale);
    }
    for (GUITextLabel* member : group) {
        if (member->inscribable) {
            // Every member leaves non-inscribable with the group's smallest scale, so its own
            // layout is a plain one at that scale. Example: fits of 0.8 and 0.6 give both labels
            // 0.6.
            member->inscribable = false;
            member->fitScale = 1.0f;
            member->layoutDirty = true;
        }
        if (std::fabs(member->fitScale - smallest) > kEpsilon) {
            member->layoutDirty = true;
            member->fitScale = smallest;
        }
    }
}

// Places the characters line by line. The pen moves right along a line and down by the line height
// times lineSpacing between lines, with y growing upward. Each line is aligned horizontally when
// it ends and widens textMin and textMax, which the caller starts. Characters without a font take
// no place and end no line.
void GUITextLabel::LayoutPlain(Vector2& textMin, Vector2& textMax) {
    const std::size_t count = characters.size();
    float penX = 0.0f;
    float penY = 0.0f;
    Vector2 lineMin{kFar, kFar};
    Vector2 lineMax{-kFar, -kFar};
    std::size_t lineStart = 0;
    // breakAt is the last place the line may be cut, -1 for none; a cut keeps the characters up to
    // breakAt on the line.
    std::int64_t breakAt = -1;
    std::int32_t lineChars = 0;
    const float width = size.x;

    for (std::size_t i = 0; i < count; ++i) {
        TextCharacter& c = *characters[i];
        const TextRule& rule = *c.rule;
        const GUIFont* font = rule.font;
        const GUIFontGlyph* glyph = c.glyph;
        float s = (i < visuals.size() ? visuals[i]->scale : rule.scale) * fitScale;
        // Example: rule scale 1, fitScale 1 and fontSize 16 on a font of size 32 give s = 0.5 and
        // a character height of 16.
        if (fontSize > 0.0f && font && font->size > 0.0f) s *= fontSize / font->size;

        bool lineEnded = false;
        bool wrapped = false;
        if (font && c.code == kNewline) {
            lineEnded = true;
        } else if (font) {
            const auto index = static_cast<std::int64_t>(i);
            // A letter not listed in noBreakLetters allows a cut before it. A character without a
            // glyph, other than a no-break space, allows a cut at itself.
            if (glyph) {
                if (i > 0 && !noBreakLetters.empty() &&
                    noBreakLetters.find(static_cast<wchar_t>(c.code)) == std::wstring::npos)
                    breakAt = index - 1;
            } else if (c.code != kNoBreakSpace) {
                breakAt = index;
            }

            const float h = font->size * s;
            const float widthFactor = glyph ? glyph->widthRatio : font->space;
            const bool metrics = font->version >= kKerningVersion;
            c.width = h * widthFactor;
            c.height = h;
            c.x = penX;
            c.y = penY;
            // The kerning to the next character moves the pen after this one is placed; the
            // bearing shifts only this character's quad.
            if (metrics && i + 1 < count)
                penX += static_cast<float>(font->GetKerning(c.code, characters[i + 1]->code)) * s;
            if (metrics) c.x += (glyph ? glyph->bearing : 0.0f) * s;
            // The character is centred vertically on the pen's line.
            c.y -= h / 2.0f;
            lineMin.x = std::min(lineMin.x, c.x);
            lineMin.y = std::min(lineMin.y, c.y);
            lineMax.y = std::max(lineMax.y, c.y + c.height);

            if (monospace) {
                // A monospace cell is as wide as the font's widest glyph, and the glyph is centred
                // in it.
                const float cell = h * font->maxWidthRatio;
                lineMax.x = std::max(lineMax.x, c.x + cell);
                c.x += (font->maxWidthRatio - widthFactor) * h / 2.0f;
                penX += cell * rule.intersymbol;
            } else if (metrics) {
                float a = 0.0f;
                float rightEdge;
                // A space's right edge is its advance, not its quad.
                if (c.code == kSpaceCode) {
                    a = font->space * s;
                    penX += a;
                    rightEdge = c.x + a;
                } else {
                    penX += static_cast<float>(font->GetAdvance(c.code)) * font->shiftRatio * rule.intersymbol * s;
                    rightEdge = c.x + c.width;
                }
                lineMax.x = std::max(lineMax.x, rightEdge);
                penX += a + s;
            } else {
                lineMax.x = std::max(lineMax.x, c.x + c.width);
                // Every character also leaves a gap of s behind it.
                penX += rule.intersymbol * c.width + s;
            }
            ++lineChars;

            // Wrapping needs a multiline label, a line wider than the label, at least three
            // characters of text so far, and a current character that is not the cut itself.
            // hardLineBreak cuts just before the current character, whatever the break places.
            if (multilined && lineMax.x - lineMin.x > width && i > 1 && index != breakAt) {
                if (hardLineBreak) breakAt = index - 1;
                // A cut before the line's own start would place the same characters again forever:
                // a character wider than the label keeps a line of its own instead.
                if (breakAt != 0 && breakAt != -1 && breakAt >= static_cast<std::int64_t>(lineStart)) {
                    const auto cut = static_cast<std::size_t>(breakAt);
                    // The line ends at the edge of the character before the break, so a space
                    // that ends it adds nothing; a line of one character ends at that one.
                    const TextCharacter& edge = *characters[cut > lineStart ? cut - 1 : cut];
                    lineMax.x = std::min(lineMax.x, edge.x + edge.width);
                    wrapped = true;
                    lineEnded = true;
                }
            }
        }

        // Only a line's end or the text's last character goes on past here.
        if (!lineEnded && i + 1 != count) continue;
        // After a wrap the line ends at breakAt. The characters already placed past the cut are
        // placed again on the next line.
        const std::size_t last = wrapped ? static_cast<std::size_t>(breakAt) : i;
        const float lineWidth = lineChars > 0 ? lineMax.x - lineMin.x : 0.0f;
        // A line with no laid-out character, such as a lone newline, has no height and moves the
        // pen down by nothing.
        const float lineHeight = lineChars > 0 ? lineMax.y - lineMin.y : 0.0f;
        float dx = 0.0f;
        if (HorizontallyRight(alignFlags))
            dx = width - lineWidth;
        else if (HorizontallyCentred(alignFlags))
            dx = (width - lineWidth) * 0.5f;
        if (std::fabs(dx) > kEpsilon) {
            for (std::size_t k = lineStart; k <= last; ++k) characters[k]->x += dx;
        }
        penY -= lineHeight * lineSpacing;
        lineMin.x += dx;
        lineMax.x += dx;
        textMin.x = std::min(textMin.x, lineMin.x);
        textMin.y = std::min(textMin.y, lineMin.y);
        textMax.x = std::max(textMax.x, lineMax.x);
        textMax.y = std::max(textMax.y, lineMax.y);
        penX = 0.0f;
        lineMin = {kFar, kFar};
        lineMax = {-kFar, -kFar};
        ++lineCount;
        lineChars = 0;
        breakAt = -1;
        lineStart = last + 1;
        // With i = last, the loop's ++i starts the next line behind this line's last character.
        i = last;
    }
}

bool GUITextLabel::LayOutAndFits(Vector2& textMin, Vector2& textMax) {
    textMin = {kFar, kFar};
    textMax = {-kFar, -kFar};
    lineCount = 0;
    LayoutPlain(textMin, textMax);
    const float w = textMax.x - textMin.x;
    const float h = textMax.y - textMin.y;
    // A multiline label wraps to its width, so only its height is checked.
    if (multilined) return h <= size.y;
    return w <= size.x && h <= size.y;
}

void GUITextLabel::LayoutToFit(Vector2& textMin, Vector2& textMax) {
    if (parseDirty) ParseText();
    fitScale = 1.0f;
    // Full scale is tried first; the search runs only when that does not fit.
    if (LayOutAndFits(textMin, textMax)) return;

    float smallestSize = kFar;
    auto consider = [&smallestSize](const TextRule& rule) {
        if (rule.font) smallestSize = std::min(smallestSize, rule.font->size * rule.scale);
    };
    consider(*defaultRule);
    for (const auto& rule : rules) consider(*rule);
    // A size of 0 or below (or not a number) says nothing about how small the text may get: the
    // search then runs over every whole percent.
    int lo = 1;
    if (smallestSize > 0.0f) {
        // Example: a smallest rule size of 32 (font size 32 at scale 1) gives 8 / 32 * 100 = 25,
        // so the scale goes no lower than 0.25. A size of 4 would give 200, held at 98.
        const double bound = kSmallestFittedSize / static_cast<double>(smallestSize) * 100.0;
        lo = static_cast<int>(std::min(bound, static_cast<double>(kHighestLowerBound)));
    }
    int best = lo;
    int hi = kHighestFitPercent;
    int mid = -1;
    // A binary search for the largest fitting percent, which takes every smaller percent to fit
    // when a larger one does. If no percent fits, best stays at the lower bound and the text is
    // laid out there anyway.
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        fitScale = static_cast<float>(mid) / 100.0f;
        if (LayOutAndFits(textMin, textMax)) {
            lo = mid + 1;
            best = std::max(best, mid);
        } else {
            hi = mid - 1;
        }
    }
    // The last layout tried may have failed, and the positions must come from the best scale.
    if (mid != best) {
        fitScale = static_cast<float>(best) / 100.0f;
        LayOutAndFits(textMin, textMax);
    }
}

void GUITextLabel::UpdateLayout() {
    if (parseDirty) ParseText();
    // The bounds start empty, so a text with nothing laid out reports an empty box.
    textBounds = BoundingBox(Vector3{}, Vector3{});
    Vector2 textMin{kFar, kFar};
    Vector2 textMax{-kFar, -kFar};
    lineCount = 0;
    if (inscribable)
        LayoutToFit(textMin, textMax);
    else
        LayoutPlain(textMin, textMax);

    // Nothing laid out (no font, or no character with one): an empty box at the origin, not the
    // sentinels the corners start from.
    const bool laidOut = textMin.x <= textMax.x && textMin.y <= textMax.y;
    if (!laidOut) textMin = textMax = Vector2{};
    const float height = size.y;
    float dy;
    // Example, y upward: with height 100 and text from -30 to 10, top alignment shifts by 90.
    // Centring shifts by (100 - 40) / 2 + 30 = 60, giving a span of 30 to 70, and the default
    // shift of 30 puts the bottom at 0.
    if (alignFlags & kAlignTop)
        dy = height - textMax.y;
    else if (alignFlags & kAlignVerticalCentre)
        dy = (height - (textMax.y - textMin.y)) * 0.5f - textMin.y;
    else
        dy = -textMin.y;
    if (std::fabs(dy) > kEpsilon) {
        for (const auto& c : characters) c->y += dy;
        textMin.y += dy;
        textMax.y += dy;
    }
    // A measuring copy has no visuals, so its positions stay on the characters alone.
    if (visuals.size() == characters.size()) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            visuals[i]->x = characters[i]->x;
            visuals[i]->y = characters[i]->y;
        }
    }
    if (!characters.empty() && laidOut)
        textBounds = BoundingBox(Vector3{textMin.x, textMin.y, 0.0f}, Vector3{textMax.x, textMax.y, 0.0f});
    visualsDirty = true;
    // An empty text still counts as one line.
    if (lineCount == 0) lineCount = 1;
    layoutDirty = false;
}

void GUITextLabel::UpdateVertices() {
    if (parseDirty) ParseText();
    if (charactersDirty) UpdateCharacters();
    // The alpha written is kept so that UpdateVisuals sees when it moves.
    textDrawnAlpha = effectiveAlpha;
    for (std::size_t i = 0; i < characters.size() && i < visuals.size(); ++i) {
        const TextCharacter& c = *characters[i];
        // Characters with no quad (no glyph, or a page the font cannot draw) are skipped.
        if (!c.model || !c.glyph) continue;
        VertexBuffer* vertices = c.model->GetActiveVertexBuffer();
        if (!vertices) continue;
        // A model's buffer is locked when its quad 0 is written; quads are handed out in character
        // order, so quad 0 comes first.
        if (c.quadIndex == 0) vertices->Lock(0, vertices->vertexCount);
        const CharacterVisual& visual = *visuals[i];
        Color color = visual.color;
        // The label's alpha scales each character's own.
        color.a *= textDrawnAlpha;
        GUIFont::WriteGlyphQuad(*vertices, *c.glyph, *c.model, c.quadIndex, visual.x, visual.y, c.width, c.height,
                                color);
    }
    visualsDirty = false;
}

void GUITextLabel::RunPassesBeforeVertices() {
    if (parseDirty) ParseText();
    if (charactersDirty) UpdateCharacters();
    // The group fit runs after the character pass and before the layout, since it sets members'
    // fitScale and marks their layouts.
    if (groupFitPending) {
        FitGroup();
        groupFitPending = false;
    }
    if (layoutDirty) UpdateLayout();
}

const BoundingBox& GUITextLabel::GetTextBounds() {
    // Bounds are read only after every pending pass, which is why the method is not const.
    RunPassesBeforeVertices();
    return textBounds;
}

BoundingBox GUITextLabel::MeasureText(const std::wstring& measured) const {
    // The copy is laid out and thrown away, and this label is left as it was.
    GUITextLabel copy(*this, MeasuringCopyTag{});
    copy.SetText(measured);
    return copy.GetTextBounds();
}

void GUITextLabel::UpdateVisuals() {
    if (!UpdateModel()) return;
    const bool alphaMoved = std::fabs(effectiveAlpha - textDrawnAlpha) > kEpsilon;
    // Passes and quads are skipped while the label is fully transparent, unless glyph models exist
    // and the alpha moved, so a fade to 0 still rewrites them.
    if (effectiveAlpha > kEpsilon || (!glyphModels.empty() && alphaMoved)) {
        RunPassesBeforeVertices();
        if (visualsDirty || alphaMoved) UpdateVertices();
    }
    const std::size_t count = glyphModels.size();
    for (std::size_t i = 0; i < count; ++i) {
        Model& glyphs = *glyphModels[i];
        // A transparent label hides its glyph models.
        if (effectiveAlpha <= kEpsilon) {
            SetVisibleFlag(glyphs, false);
            continue;
        }
        // Just in front of the label's own quad, within half a depth layer.
        glyphs.depthKey = depth - (0.01f / static_cast<float>(count)) * 0.5f * static_cast<float>(i + 1);
        Matrix4 placement;
        // The models follow the label's transform when it has one, otherwise its absolute
        // position, and the bounding box moves with them.
        if (transformed) {
            placement = transform;
        } else {
            const Vector2 origin = GetAbsolutePosition();
            placement = Matrix4::Translation(Vector3{origin.x, origin.y, 0.0f});
        }
        glyphs.transform = placement;
        glyphs.boundingBox.transform = placement;
        glyphs.boundingBox.Update(true);
        SetVisibleFlag(glyphs, true);
    }
}

}  // namespace Halvorn
