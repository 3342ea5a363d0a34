/*
 * Reads the game's texts and language settings from XML files under data\texts into a map from
 * text id to text, using either the files the config file lists or one default file. Every file
 * goes through LoadTextFile into the same map, so an id keeps the text of the first file and
 * element that give it, while the GUI settings and the locale are set again by each file. The
 * getters return references to strings the tool holds, with fixed empty and missing texts for ids
 * that have no text.
 */
#include "gametools/gui/GUITextTool.h"

#include <clocale>
#include <cwchar>
#include <memory>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "gametools/xml/XMLParser.h"
#include "platform/win32/base/Win32Locale.h"

namespace GUITools {

using GameTools::XMLNode;
using Halvorn::GUIManager;
using Halvorn::MessageManager;

namespace {

void LogError(const std::wstring& text) { MessageManager::Instance()->Error(text); }

// Depth first in document order; the first text of an id wins.
void CollectTexts(XMLNode<wchar_t>& node, const std::string& path, std::map<std::string, std::wstring>& texts) {
    // The root is called with an empty path, so its own attributes never give a text; under it,
    // <menu><start text="Go"/></menu> gives "menu/start" -> "Go". An attribute without a value
    // stores an empty text.
    if (!path.empty() && !node.GetAttributes().empty()) {
        const auto& value = node.GetAttributes().front()->value;
        texts.emplace(path, value ? *value : std::wstring());
    }
    for (const auto& child : node.GetChildren())
        CollectTexts(*child, path.empty() ? child->GetName() : path + "/" + child->GetName(), texts);
}

}  // namespace

GUITextTool::GUITextTool() {
    if (Halvorn::FileManager::Instance()->FileExists(kConfigPath)) {
        std::unique_ptr<XMLNode<char>> config;
        try {
            GameTools::XMLParser parser;
            parser.LoadFile(kConfigPath, config);
        } catch (const Halvorn::FileError& error) {
            LogError(error.GetText());
        }
        if (config) {
            for (const auto& entry : config->GetChildren()) {
                const char* fileName = entry->GetAttribute("file_name");
                // An entry without file_name, or with an empty one, is skipped; the names are
                // taken relative to data\texts.
                if (fileName && *fileName) LoadTextFile(std::string("data\\texts\\") + fileName);
            }
        }
    } else {
        LoadTextFile(kDefaultTextsPath);
    }
    emptyText.clear();
    missingText = L"***";
}

GUITextTool::~GUITextTool() = default;

void GUITextTool::LoadTextFile(const std::string& path) {
    std::unique_ptr<XMLNode<wchar_t>> root;
    try {
        GameTools::XMLParser parser;
        GameTools::LoadXMLDocument(path, root, parser);
    } catch (const Halvorn::FileError& error) {
        LogError(error.GetText());
        root.reset();
    }
    if (!root) {
        LogError(L"Root node not found in '" + Halvorn::ToWide(path) + L"' format");
        return;
    }
    GUIManager* gui = GUIManager::Instance();

    if (XMLNode<wchar_t>* input = root->GetChild("input_letters")) {
        if (const wchar_t* letters = input->GetAttribute("letters")) {
            if (gui) gui->SetInputLetters(letters);
        } else {
            LogError(L"(GUITextTool::GUITextTool): Letters for input not found");
        }
    } else {
        LogError(L"(GUITextTool::GUITextTool): Input letters node not found");
    }

    // Unlike the input letters, a missing no-break node is not logged; only a node without its
    // letters attribute is.
    if (XMLNode<wchar_t>* noBreak = root->GetChild("no_break_lines_letters")) {
        if (const wchar_t* letters = noBreak->GetAttribute("letters")) {
            if (gui) gui->SetNoBreakLinesLetters(letters);
        } else {
            LogError(L"(GUITextTool::GUITextTool): No break lines letters not found");
        }
    }

    const wchar_t* language = root->GetAttribute("language");
    const std::string languageName = language ? Halvorn::ToNarrow(language) : std::string();
    if (!languageName.empty()) {
        // The data names the language the Windows way; the platform layer maps it to a locale
        // this system has, so the file's text never reaches setlocale itself.
        Platform::SetLocale(LC_CTYPE, languageName);
        Platform::SetLocale(LC_COLLATE, languageName);
    } else {
        LogError(L"(GUITextTool::GUITextTool): Unknown language");
    }

    if (const wchar_t* hardBreak = root->GetAttribute("hard_line_break")) {
        // wcstol reads the leading decimal number: "1" or "2" turns the break on, while "0" or a
        // text with no leading number turns it off.
        hardLineBreak = std::wcstol(hardBreak, nullptr, 10) != 0;
        if (gui) {
            gui->hardLineBreak = hardLineBreak;
            // Labels that already exist are updated one by one, as well as the manager's own
            // setting.
            for (Halvorn::GUITextLabel* label : gui->textLabels.Objects()) label->hardLineBreak = hardLineBreak;
        }
    }

    CollectTexts(*root, std::string(), texts);
}

const std::wstring& GUITextTool::GetText(const std::string& id) const {
    if (id.empty()) return emptyText;
    const auto found = texts.find(id);
    if (found != texts.end()) return found->second;
    LogError(L"(GUITextTool::GetText): There is no '" + Halvorn::ToWide(id) + L"' text");
    return missingText;
}

const std::wstring& GUITextTool::GetTextOrEmpty(const std::string& id) const {
    const std::wstring& text = GetText(id);
    // The check compares addresses, not content, so a real text that happens to read "***" is
    // still returned.
    return &text == &missingText ? emptyText : text;
}

void GUITextTool::GetTextsByPrefix(const std::string& prefix, std::vector<std::string>& output) const {
    // An empty prefix gives nothing rather than every id.
    if (prefix.empty()) return;
    const std::string folder = prefix.back() == '/' ? prefix : prefix + "/";
    // The map is sorted, so every id beginning with folder lies in one run starting at
    // lower_bound. Prefix "menu" becomes "menu/" and gives "a" and "b/c" for "menu/a" and
    // "menu/b/c", but nothing for "menus/x".
    for (auto it = texts.lower_bound(folder); it != texts.end() && it->first.compare(0, folder.size(), folder) == 0;
         ++it)
        output.push_back(it->first.substr(folder.size()));
}

}  // namespace GUITools
