/*
 * Serialises an XmlElement tree to indented XML text and builds the tools' data-file layouts on
 * top of it. Each Build function makes a root element and adds attributes only for optional values
 * that hold something, through AddIf. It then appends child elements in the order given and passes
 * the tree to BuildXml, which writes the declaration and lets Write recurse through the children.
 * Attributes come out in the order they were pushed.
 */
#include "datatools/XmlFiles.h"

namespace DataTools {

namespace {

// Only attribute values pass through here; element and attribute names are written as given. The
// apostrophe is kept as is, since values are always wrapped in double quotes. For example, a<b"c
// becomes a&lt;b&quot;c.
std::string Escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void Write(const XmlElement& element, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += "<" + element.name;
    for (const auto& [name, value] : element.attributes) out += " " + name + "=\"" + Escaped(value) + "\"";
    if (element.children.empty()) {
        out += "/>\n";
        return;
    }
    out += ">\n";
    for (const XmlElement& child : element.children) Write(child, depth + 1, out);
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += "</" + element.name + ">\n";
}

// An empty optional adds nothing, but an optional holding an empty string still adds name="".
void AddIf(XmlElement& element, const char* name, const std::optional<std::string>& value) {
    if (value) element.attributes.emplace_back(name, *value);
}

// A present element whose letters is empty is still written, as a bare <name/>.
void AddLetters(XmlElement& root, const char* name, const LettersElement& letters) {
    if (!letters.present) return;
    XmlElement element{name, {}, {}};
    AddIf(element, "letters", letters.letters);
    root.children.push_back(std::move(element));
}

}  // namespace

std::string BuildXml(const XmlElement& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    Write(root, 0, out);
    return out;
}

std::string BuildTextsConfig(const std::vector<std::optional<std::string>>& fileNames) {
    XmlElement root{"texts_config", {}, {}};
    for (const auto& fileName : fileNames) {
        XmlElement file{"file", {}, {}};
        AddIf(file, "file_name", fileName);
        root.children.push_back(std::move(file));
    }
    return BuildXml(root);
}

std::string BuildTextFile(const TextFileContent& content) {
    XmlElement root{"texts", {}, {}};
    AddIf(root, "language", content.language);
    AddIf(root, "hard_line_break", content.hardLineBreak);
    AddLetters(root, "input_letters", content.inputLetters);
    AddLetters(root, "no_break_lines_letters", content.noBreakLinesLetters);
    // The texts are copied after the settings elements, so the settings always come first under
    // the root.
    for (const XmlElement& text : content.texts) root.children.push_back(text);
    return BuildXml(root);
}

XmlElement Text(const std::string& name, const std::string& text, std::vector<XmlElement> children) {
    // "text" is the only attribute, so it is also the first.
    return XmlElement{name, {{"text", text}}, std::move(children)};
}

std::string BuildFontList(const std::vector<FontListEntry>& entries) {
    XmlElement root{"fonts", {}, {}};
    for (const FontListEntry& entry : entries) {
        XmlElement font{"font", {}, {}};
        AddIf(font, "name", entry.name);
        AddIf(font, "font_folder", entry.folder);
        AddIf(font, "font_color", entry.color);
        root.children.push_back(std::move(font));
    }
    return BuildXml(root);
}

std::string BuildFontMetrics(const FontMetricsContent& content) {
    XmlElement root{"font", {}, {}};
    AddIf(root, "size", content.size);
    AddIf(root, "virtual_size", content.virtualSize);
    AddIf(root, "space", content.space);
    AddIf(root, "shift_ratio", content.shiftRatio);
    AddIf(root, "line_spacing", content.lineSpacing);
    return BuildXml(root);
}

std::string BuildResourceList(const std::vector<XmlElement>& children) {
    return BuildXml(XmlElement{"resources", {}, children});
}

}  // namespace DataTools
