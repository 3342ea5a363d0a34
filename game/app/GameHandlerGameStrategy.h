// The strategy guide window of the game UI's scene: chapter buttons, pages of text with a few
// screen pictures each, arrows that turn the pages, a back button and pictures that enlarge on a
// click. The guide comes from "extras\strategy_guide\guide.xml"; the scene's scripts open and close
// the window through "_is_in_strategy_window" and follow the guide through "sg_is_first_page" and
// "strategy_pages_state".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gametools/framework/GameHandlerBase.h"

namespace Halvorn {
class GUITextLabel;
class GUIWindow;
}  // namespace Halvorn

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class GUIGameCursor;
class GUIGameUI;

class GameHandlerGameStrategy : public GameFramework::GameHandlerBase {
public:
    static constexpr const char* kGuideFile = "extras\\strategy_guide\\guide.xml";
    static constexpr const char* kScreensFolder = "extras\\strategy_guide\\screens\\";

    struct Page {
        std::vector<std::wstring> screens;  // picture file names, in order
        std::vector<std::wstring> lines;
        std::int32_t number = 0;  // over the whole guide, from 1
    };
    struct Chapter {
        std::wstring title;
        std::vector<std::unique_ptr<Page>> pages;
    };

    // None is owned. Reads the guide when the file manager finds it; a file error is fatal.
    GameHandlerGameStrategy(GUIGameUI* gameUI, GUITools::GUITextTool* textTool, GUIGameCursor* cursor);
    ~GameHandlerGameStrategy() override;

    void Update() override;

    GUIGameUI* gameUI;
    GUITools::GUITextTool* textTool;
    GUIGameCursor* cursor;
    bool built = false;
    bool open = false;
    bool zoomed = false;
    std::vector<Halvorn::GUIWindow*> chapterButtons;
    std::vector<Halvorn::GUITextLabel*> chapterLabels;
    Halvorn::GUIWindow* arrowLeft = nullptr;
    Halvorn::GUIWindow* arrowRight = nullptr;
    Halvorn::GUIWindow* buttonBack = nullptr;
    std::int32_t pageIndex = 0;
    // The guide opens on the second chapter.
    std::int32_t chapterIndex = 1;
    Halvorn::GUITextLabel* commonText = nullptr;
    Halvorn::GUITextLabel* commonTextFull = nullptr;
    Halvorn::GUITextLabel* pagesText = nullptr;
    std::vector<Halvorn::GUIWindow*> icons;
    std::vector<Halvorn::GUIWindow*> thumbnails;  // one per icon, null where none shows; owned
    Halvorn::GUIWindow* zoomWindow = nullptr;     // owned
    Halvorn::GUIWindow* strategyWindow = nullptr;
    std::vector<std::unique_ptr<Chapter>> chapters;
    const std::string* isInStrategyWindow = nullptr;  // "_is_in_strategy_window"

private:
    void ReadGuide();
    void Build();
    void UpdateOpenGuide();
    void TurnRight();
    void TurnLeft();
    // The current page, or null when the indices lie outside the guide.
    const Page* CurrentPage() const;
    const Chapter* CurrentChapter() const;
    void ShowPage();
    void ClearThumbnails();
    void ZoomScreen(const std::wstring& name);
    void CloseZoom();
    // The picture's file when its name is acceptable and the file exists; else empty.
    static std::string ScreenFile(const std::wstring& name);
    void SetVariable(const char* name, const char* value);
};

}  // namespace TheGame
