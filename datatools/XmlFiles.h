// Writes the XML data files of the game tools exactly as they are authored, for the demo data, tests and fuzzing
// seeds: a small element tree written as UTF-8 with its attributes in the order given, and the
// layouts of the text files, the font lists and the resource lists on top of it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DataTools {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // UTF-8 values, escaped when written
    std::vector<XmlElement> children;
};

// The declaration, then the tree, one element a line.
std::string BuildXml(const XmlElement& root);

// "data\texts\texts_config.xml": one "file" element per entry, with "file_name" when it has one.
std::string BuildTextsConfig(const std::vector<std::optional<std::string>>& fileNames);

// The language settings of a text file. An element that is not `present` is left out; one that is
// gets "letters" when `letters` holds a value.
struct LettersElement {
    bool present = false;
    std::optional<std::string> letters;
};

struct TextFileContent {
    std::optional<std::string> language = "english";
    std::optional<std::string> hardLineBreak;
    LettersElement inputLetters;
    LettersElement noBreakLinesLetters;
    std::vector<XmlElement> texts;  // below the root; see Text
};

// A text file whose root "texts" holds the settings and the texts.
std::string BuildTextFile(const TextFileContent& content);
// An element whose first attribute "text" holds the text, with the children given.
XmlElement Text(const std::string& name, const std::string& text, std::vector<XmlElement> children = {});

// "data\fonts\fonts.xml": one "font" element per entry, with the attributes that hold a value.
struct FontListEntry {
    std::optional<std::string> name;
    std::optional<std::string> folder;
    std::optional<std::string> color;
};
std::string BuildFontList(const std::vector<FontListEntry>& entries);

// A font folder's "font.xml": the root "font" with the metrics that hold a value.
struct FontMetricsContent {
    std::optional<std::string> size;
    std::optional<std::string> virtualSize;
    std::optional<std::string> space;
    std::optional<std::string> shiftRatio;
    std::optional<std::string> lineSpacing;
};
std::string BuildFontMetrics(const FontMetricsContent& content);

// A resource list: the root "resources" over the declarations and groups given.
std::string BuildResourceList(const std::vector<XmlElement>& children);

}  // namespace DataTools
