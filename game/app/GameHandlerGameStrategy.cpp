/*
 * Reads the strategy guide XML into chapters of pages once, at construction, numbering the pages
 * through the whole guide. Once the game UI's scene exists, Build finds its windows and labels a
 * single time. While "_is_in_strategy_window" is "1", each frame handles the enlarged picture, the
 * arrows, the back button and the chapter buttons. `chapterIndex` and `pageIndex` pick the page,
 * and ShowPage redraws it from them. The handler creates the thumbnails and the enlarged picture
 * itself and destroys them with DestroyGUIWindow.
 */
#include "game/app/GameHandlerGameStrategy.h"

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/input/Controls.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIButton.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GUIGameUI.h"
#include "game/app/PictureNames.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::Color;
using Halvorn::GUITextLabel;
using Halvorn::GUIWindow;
using Halvorn::ToWide;
using Halvorn::Vector2;

namespace {

// Bound at construction; "1" opens the guide and empty closes it.
constexpr const char* kOpenVariable = "_is_in_strategy_window";
// Written "1" at build and by the back button, "0" when a chapter is chosen.
constexpr const char* kFirstPageVariable = "sg_is_first_page";
constexpr const char* kPagesStateVariable = "strategy_pages_state";
// The chapter buttons are layers with this prefix followed by 0, 1, 2 and so on, and so are the
// icons below; Build stops at the first number with no layer.
constexpr const char* kChapterButton = "window_strategy/chapters_menu/button_";
constexpr const char* kIcon = "window_strategy/inner_menu/icon_";
// The thumbnail's place and size inside its icon.
const Vector2 kThumbnailPosition{16.0f, 13.0f};
const Vector2 kThumbnailSize{170.0f, 120.0f};
// The enlarged picture's place and size inside the strategy window.
const Vector2 kZoomPosition{200.0f, 170.0f};
const Vector2 kZoomSize{640.0f, 360.0f};
constexpr std::int32_t kZoomDepthLayer = 20;
// The screens fill only part of their textures.
const Vector2 kScreenTextureScale{0.625f, 0.703125f};
// A hovered chapter's title is drawn black; every other title is drawn white.
const Color kHoveredChapter{0.0f, 0.0f, 0.0f, 1.0f};
const Color kChapter{1.0f, 1.0f, 1.0f, 1.0f};

bool MousePressed() { return Halvorn::Controls::Instance()->IsKeyPressed("MOUSE1"); }

// A button reports its own click; any other window counts as pressed when the mouse went down
// over it.
bool IsPressed(const GUIWindow* window) {
    // A button reports its own click, so a button is never judged by hover and MOUSE1.
    if (const auto* button = dynamic_cast<const Halvorn::GUIButton*>(window)) return button->clicked;
    return window->hovered && MousePressed();
}

void Show(GUIWindow* window, bool show) {
    window->visible = show;
    window->UpdateVisible();
}

// A window that shows the screen picture, texture coordinates fitted to the picture.
GUIWindow* MakeScreenWindow(const std::string& file, const Vector2& position, const Vector2& size, GUIWindow* parent) {
    Halvorn::ShaderDescriptor descriptor;
    descriptor.AddLayer(PictureTextureName(file), false, true);
    GUIWindow* window = Halvorn::GUIManager::Instance()->CreateWindow(position, size, nullptr, &descriptor, parent);
    descriptor.ClearLayers();
    // A window without a model keeps its texture coordinates unscaled.
    if (window->model) window->model->ScaleTextureCoordinates(kScreenTextureScale);
    return window;
}

}  // namespace

GameHandlerGameStrategy::GameHandlerGameStrategy(GUIGameUI* gameUI, GUITools::GUITextTool* textTool,
                                                 GUIGameCursor* cursor)
    : gameUI(gameUI), textTool(textTool), cursor(cursor) {
    // The guide is read here, before the scene exists; the windows are found later, in Build.
    gameUI->Variables().BindVariable(kOpenVariable, isInStrategyWindow);
    ReadGuide();
}

GameHandlerGameStrategy::~GameHandlerGameStrategy() {
    // The enlarged picture and the thumbnails are the handler's own windows.
    CloseZoom();
    ClearThumbnails();
}

void GameHandlerGameStrategy::ReadGuide() {
    // With no guide file `chapters` stays empty, so Build makes no chapter buttons and every page
    // shows empty.
    if (!Halvorn::FileManager::Instance()->FileExists(kGuideFile)) return;
    std::unique_ptr<GameTools::XMLNode<wchar_t>> root;
    try {
        GameTools::XMLParser parser;
        // If loading throws, `root` stays empty, and the check below then returns.
        GameTools::LoadXMLDocument(kGuideFile, root, parser);
    } catch (const Halvorn::FileError& error) {
        Halvorn::LogFatal(error.GetText());
    }
    GameTools::XMLNode<wchar_t>* guide = root ? root->GetChild("guide") : nullptr;
    if (!guide) return;
    std::int32_t number = 0;
    // `number` runs across chapters: if the first chapter has three pages, the second chapter's
    // first page is number 4.
    for (const auto& chapterNode : guide->GetChildren()) {
        if (chapterNode->GetName() != "chapter") continue;
        auto chapter = std::make_unique<Chapter>();
        // A chapter without "h2" keeps an empty title.
        if (GameTools::XMLNode<wchar_t>* title = chapterNode->GetChild("h2")) chapter->title = title->GetText();
        for (const auto& pageNode : chapterNode->GetChildren()) {
            if (pageNode->GetName() != "page") continue;
            auto page = std::make_unique<Page>();
            for (const auto& part : pageNode->GetChildren()) {
                if (part->GetName() == "img") {
                    // An "img" with no attributes adds no entry. One with attributes but no "src"
                    // adds an empty name, which keeps the later pictures on their icon slots;
                    // ShowPage hides the icon for that slot.
                    if (part->GetAttributes().empty()) continue;
                    const wchar_t* source = part->GetAttribute("src");
                    page->screens.emplace_back(source ? source : L"");
                } else if (part->GetName() == "ul") {
                    // Each child of "ul" becomes one line of the page's text.
                    for (const auto& line : part->GetChildren()) page->lines.push_back(line->GetText());
                }
            }
            // A page with no picture and no line is still numbered.
            page->number = ++number;
            chapter->pages.push_back(std::move(page));
        }
        // A chapter with no pages is still kept, so the chapter buttons' indices match `chapters`.
        chapters.push_back(std::move(chapter));
    }
}

void GameHandlerGameStrategy::Build() {
    // Update calls Build only once GetScene is non-null.
    const SceneTools::ScenePlayer& scene = *gameUI->GetScene();
    const auto window = [this](const std::string& path) {
        GUIWindow* found = gameUI->GetLayerWindow(path);
        if (!found) Halvorn::LogFatal(L"GUI: The layer '" + ToWide(path) + L"' has no window!");
        return found;
    };
    const auto label = [&window](const std::string& path) {
        auto* found = dynamic_cast<GUITextLabel*>(window(path));
        if (!found) Halvorn::LogFatal(L"GUI: The layer '" + ToWide(path) + L"' is not a text label!");
        return found;
    };
    // Buttons are bounded both by the chapters and by the layers: with five chapters but only
    // layers 0 to 3, there are four buttons, and chapter 4 is reached only through the arrows.
    for (std::size_t n = 0; n < chapters.size() && scene.IsLayer(kChapterButton + std::to_string(n)); ++n) {
        const std::string button = kChapterButton + std::to_string(n);
        chapterButtons.push_back(window(button));
        chapterLabels.push_back(label(button + "/text"));
        chapterLabels.back()->SetText(chapters[n]->title);
    }
    commonText = label("window_strategy/inner_menu/common_text");
    commonTextFull = label("window_strategy/inner_menu/common_text_full");
    pagesText = label("window_strategy/inner_menu/pages/text");
    // Unlike the chapter buttons, the icons are counted from the layers alone.
    for (std::size_t n = 0; scene.IsLayer(kIcon + std::to_string(n)); ++n)
        icons.push_back(window(kIcon + std::to_string(n)));
    // One slot per icon, all empty until a page shows pictures.
    thumbnails.assign(icons.size(), nullptr);
    arrowLeft = window("window_strategy/inner_menu/arrow_left");
    arrowRight = window("window_strategy/inner_menu/arrow_right");
    buttonBack = window("window_strategy/button_back");
    strategyWindow = window("window_strategy");
    SetVariable(kFirstPageVariable, "1");
    built = true;
}

void GameHandlerGameStrategy::Update() {
    if (!built) {
        if (!gameUI->GetScene()) return;
        Build();
    }
    // The page is drawn again on each opening, at the indices it was left on.
    if (!open && *isInStrategyWindow == "1") {
        open = true;
        zoomed = false;
        ShowPage();
    } else if (open && isInStrategyWindow->empty()) {
        open = false;
    }
    if (!open) {
        // Closing the guide also removes an enlarged picture that is still showing.
        CloseZoom();
        return;
    }
    UpdateOpenGuide();
}

void GameHandlerGameStrategy::UpdateOpenGuide() {
    if (zoomed) {
        // The key or click that closes the picture does nothing else.
        if (Halvorn::Controls::Instance()->IsAnyKeyPressed()) {
            CloseZoom();
            return;
        }
    } else {
        bool overPicture = false;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            // Any hovered thumbnail turns the cursor into the loupe below.
            if (thumbnails[i] && thumbnails[i]->hovered) overPicture = true;
            // The icon's index picks the picture, so icon `i` always enlarges the page's `i`-th
            // screen; the loop stops at the first pressed icon.
            if (icons[i]->hovered && MousePressed()) {
                const Page* page = CurrentPage();
                if (page && i < page->screens.size()) ZoomScreen(page->screens[i]);
                break;
            }
        }
        if (cursor) cursor->SetCursor(overPicture ? "loupe" : "default");
    }

    if (IsPressed(arrowRight)) TurnRight();
    if (IsPressed(arrowLeft)) TurnLeft();
    // Back only sets the variable for the scripts; the chapter and page indices stay as they are.
    if (IsPressed(buttonBack)) SetVariable(kFirstPageVariable, "1");

    for (std::size_t n = 0; n < chapterButtons.size(); ++n) {
        // The colour is set every frame, so a title turns back to white as soon as the mouse
        // leaves its button.
        chapterLabels[n]->SetColor(chapterButtons[n]->hovered ? kHoveredChapter : kChapter,
                                   chapterLabels[n]->defaultRule.get());
        if (!IsPressed(chapterButtons[n])) continue;
        SetVariable(kFirstPageVariable, "0");
        // A chapter button always opens that chapter's first page.
        pageIndex = 0;
        chapterIndex = static_cast<std::int32_t>(n);
        SetVariable(kPagesStateVariable, "show");
        ShowPage();
    }
}

const GameHandlerGameStrategy::Chapter* GameHandlerGameStrategy::CurrentChapter() const {
    // A negative index or one past the end gives null rather than a chapter.
    if (chapterIndex < 0 || static_cast<std::size_t>(chapterIndex) >= chapters.size()) return nullptr;
    return chapters[static_cast<std::size_t>(chapterIndex)].get();
}

const GameHandlerGameStrategy::Page* GameHandlerGameStrategy::CurrentPage() const {
    const Chapter* chapter = CurrentChapter();
    if (!chapter || pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= chapter->pages.size()) return nullptr;
    return chapter->pages[static_cast<std::size_t>(pageIndex)].get();
}

void GameHandlerGameStrategy::TurnRight() {
    const Chapter* chapter = CurrentChapter();
    if (chapter && !chapter->pages.empty()) {
        // On the last page of a chapter the turn goes to the next chapter's first page. On the
        // last page of the last chapter, or in a chapter with no pages, the indices stay put. The
        // page is redrawn either way.
        if (static_cast<std::size_t>(pageIndex) + 1 < chapter->pages.size()) {
            ++pageIndex;
        } else if (static_cast<std::size_t>(chapterIndex) + 1 < chapters.size()) {
            ++chapterIndex;
            pageIndex = 0;
        }
    }
    ShowPage();
}

void GameHandlerGameStrategy::TurnLeft() {
    if (CurrentChapter()) {
        // From page 0 of chapter 2 this goes to the last page of chapter 1. If that chapter has no
        // pages, `pageIndex` becomes -1, CurrentPage gives null and the page shows empty.
        if (pageIndex > 0) {
            --pageIndex;
        } else if (chapterIndex > 0) {
            --chapterIndex;
            pageIndex = static_cast<std::int32_t>(chapters[static_cast<std::size_t>(chapterIndex)]->pages.size()) - 1;
        }
    }
    ShowPage();
}

void GameHandlerGameStrategy::ShowPage() {
    // The thumbnails are made again for every page shown.
    ClearThumbnails();
    const Page* page = CurrentPage();
    bool picturePage = false;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        std::string file;
        // A slot shows its icon only when the name is non-empty and ScreenFile finds the file;
        // otherwise the icon is hidden and gets no thumbnail.
        if (page && i < page->screens.size() && !page->screens[i].empty()) file = ScreenFile(page->screens[i]);
        Show(icons[i], !file.empty());
        if (file.empty()) continue;
        // The thumbnail is a child of its icon, placed at `kThumbnailPosition` inside it.
        thumbnails[i] = MakeScreenWindow(file, kThumbnailPosition, kThumbnailSize, icons[i]);
        picturePage = true;
    }
    if (!page) {
        // Outside the guide nothing is shown.
        for (GUITextLabel* text : {pagesText, commonText, commonTextFull}) text->SetText(L"");
        return;
    }
    // The guide-wide page number, not the page's place within its chapter.
    pagesText->SetText(std::to_wstring(page->number));
    std::wstring text;
    // Example: the lines "a" and "b" become "a\nb", with no newline at the end.
    for (std::size_t i = 0; i < page->lines.size(); ++i) {
        if (i != 0) text += L'\n';
        text += page->lines[i];
    }
    // A page with at least one picture uses `commonText`; otherwise `commonTextFull` is used.
    // Exactly one of the two is shown.
    GUITextLabel* used = picturePage ? commonText : commonTextFull;
    Show(used, true);
    Show(picturePage ? commonTextFull : commonText, false);
    used->SetLineSpacing(1.0f);
    used->SetText(text);
}

void GameHandlerGameStrategy::ClearThumbnails() {
    // Each slot is passed by reference, and the vector keeps its size of one slot per icon.
    for (GUIWindow*& thumbnail : thumbnails) Halvorn::DestroyGUIWindow(thumbnail);
}

std::string GameHandlerGameStrategy::ScreenFile(const std::wstring& name) {
    const std::string file = PictureFileName(kScreensFolder, name);
    // An empty name from PictureFileName and a missing file both give an empty result.
    if (file.empty() || !Halvorn::FileManager::Instance()->FileExists(file)) return std::string();
    return file;
}

void GameHandlerGameStrategy::ZoomScreen(const std::wstring& name) {
    // An empty name or a missing file leaves any picture already enlarged as it is.
    const std::string file = name.empty() ? std::string() : ScreenFile(name);
    if (file.empty()) return;
    CloseZoom();
    // The enlarged picture is a child of the strategy window, not of the icon that was clicked.
    zoomWindow = MakeScreenWindow(file, kZoomPosition, kZoomSize, strategyWindow);
    Show(zoomWindow, true);
    zoomWindow->SetDepthLayer(kZoomDepthLayer);
    // Only the enlarged picture sees the mouse, so that the click that closes it presses nothing
    // beneath it.
    Halvorn::GUIManager::Instance()->AddTopWindow(zoomWindow);
    zoomed = true;
}

void GameHandlerGameStrategy::CloseZoom() {
    // Also run on every frame the guide is closed, and from the destructor.
    Halvorn::DestroyGUIWindow(zoomWindow);
    zoomed = false;
}

void GameHandlerGameStrategy::SetVariable(const char* name, const char* value) {
    gameUI->Variables().SetVariable(name, value);
}

}  // namespace TheGame
