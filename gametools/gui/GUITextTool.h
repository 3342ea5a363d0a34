// Every text the game shows, by text id, read once from the text files of "data\texts". A text id
// is the path of element names from below a file's root down to the element whose first attribute
// holds the text. The files also carry the language settings: the letters edit boxes accept, the
// letters before which a label never breaks a line, the hard line break of labels (all handed to
// the GUI manager) and the locale of the run-time library.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace GUITools {

class GUITextTool {
public:
    static constexpr const char* kConfigPath = "data\\texts\\texts_config.xml";
    static constexpr const char* kDefaultTextsPath = "data\\texts\\texts.xml";

    // Reads the text files; every problem is logged and skipped.
    GUITextTool();
    virtual ~GUITextTool();
    GUITextTool(const GUITextTool&) = delete;
    GUITextTool& operator=(const GUITextTool&) = delete;

    // The text lives as long as the tool. An empty id gives the empty text; an unknown one is
    // logged and gives "***", so that a missing text shows on screen.
    const std::wstring& GetText(const std::string& id) const;
    // As GetText, but an unknown id (still logged) gives the empty text: for the places where data
    // may leave a text out and "***" would stand in the player's view.
    const std::wstring& GetTextOrEmpty(const std::string& id) const;
    // Appends, in id order, the rest of every id below the prefix (the prefix taken as a whole
    // element path).
    void GetTextsByPrefix(const std::string& prefix, std::vector<std::string>& output) const;

    std::map<std::string, std::wstring> texts;
    std::wstring emptyText;
    std::wstring missingText = L"***";
    bool hardLineBreak = false;  // as the last file that sets it says

private:
    void LoadTextFile(const std::string& path);
};

}  // namespace GUITools
