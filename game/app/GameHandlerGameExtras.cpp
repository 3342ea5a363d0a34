/*
 * Serves the main menu's extras window from Update, once per frame. It opens when the bound
 * variable "_is_in_extras_window" reads "1" and closes when that variable is empty. While open, it
 * serves the requests the scene scripts leave in bound variables, emptying each one after serving
 * it, runs the music page's track buttons and drives the puzzle through its state variable ("1",
 * "activated", ""). Any change that touches the profile copies the cross-gameplay variables into
 * it first and then saves it. Every export goes through PrepareFolder and Copy, which log problems
 * instead of throwing.
 */
#include "game/app/GameHandlerGameExtras.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/files/PathUtils.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/core/window/Window.h"
#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/sound/Sound.h"
#include "engine/gui_sound/sound/SoundManager.h"
#include "game/app/CustomWallpaper.h"
#include "game/app/ExtrasPuzzle.h"
#include "game/app/GUIGameCursor.h"
#include "game/app/GameMainMenu.h"
#include "game/app/PiecesCollector.h"
#include "game/app/Profile.h"
#include "game/app/ProfileManager.h"
#include "game/app/WholeSeconds.h"
#include "gametools/gui/GUITextTool.h"
#include "gametools/sound/SoundLibrary.h"
#include "gametools/xml/XMLParser.h"
#include "platform/win32/base/Win32Shell.h"
#include "platform/win32/files/Win32Folder.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

using Halvorn::ToWide;

namespace {

// Names of the scene variables the constructor binds to the const std::string* members, which are
// then read on each frame. The names further down are only written, through SetVariable.
constexpr const char* kInExtrasWindow = "_is_in_extras_window";
constexpr const char* kWindowState = "current_extras_wnd_state";
constexpr const char* kConceptSave = "_extras_concept_save";
constexpr const char* kWallpaperSave = "_extras_wallpaper_save";
constexpr const char* kScreensaverSet = "_extras_screensaver_set";
constexpr const char* kWallpaperSet = "_extras_wallpaper_set";
constexpr const char* kMusicSave = "_extras_music_save";
constexpr const char* kPuzzleState = "_extras_puzzle_state_var";
constexpr const char* kPuzzleComplete = "_extras_puzzle_complete";
constexpr const char* kAllCollected = "_extras_puzzle_all_pieces_collected";
constexpr const char* kSaveWallpaper = "_extras_puzzle_save_wallpaper";
constexpr const char* kDiaryOnce = "diary_puzzle_once_collect";
constexpr const char* kSetDiaryOnce = "set_diary_puzzle_once_collect";

// Layer paths in the main menu scene. A music page with a "moving_parent" layer has its track
// buttons under it; otherwise they sit directly under "tracks".
constexpr const char* kPuzzleTitle = "window_extras/controls/button_puzzle/title";
constexpr const char* kPuzzleParent = "window_extras/window_puzzle";
constexpr const char* kMovingTracks = "window_extras/window_music/tracks/moving_parent";
constexpr const char* kMovingTrackPrefix = "window_extras/window_music/tracks/moving_parent/button_track_";
constexpr const char* kTrackPrefix = "window_extras/window_music/tracks/button_track_";

// Label colours for a track's name and time: the playing track, a hovered button, and every other
// button.
const Halvorn::Color kPlayingColour{0.6f, 0.6f, 0.0f, 1.0f};
const Halvorn::Color kHoveredColour{0.6f, 1.0f, 0.0f, 1.0f};
const Halvorn::Color kPlainColour{1.0f, 1.0f, 1.0f, 1.0f};

// True only for an existing path that is not a directory. Wallpaper numbering and the screensaver
// checks depend on folders not counting.
bool IsFile(const std::wstring& path) {
    struct _stat info;
    return _wstat(path.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) == 0;
}

// Setting the flag alone is not enough; UpdateEnabled passes the new state on to the window.
void SetExtraEnabled(Halvorn::GUIWindow& window, bool enabled) {
    window.enabled = enabled;
    window.UpdateEnabled();
}

void SetLabelColour(Halvorn::GUITextLabel& label, const Halvorn::Color& colour) {
    label.SetColor(colour, label.defaultRule.get());
}

}  // namespace

GameHandlerGameExtras::GameHandlerGameExtras(ProfileManager* profileManager, GameMainMenu* mainMenu,
                                             GameTools::DataKeeper* resources, GameTools::SoundLibrary* soundLibrary,
                                             GUITools::GUITextTool* textTool, GUIGameCursor* cursor)
    : m_profileManager(profileManager),
      m_mainMenu(mainMenu),
      m_textTool(textTool),
      m_cursor(cursor),
      m_soundLibrary(soundLibrary),
      m_resources(resources) {
    // The string pointers stay null until these bindings are made, and Update dereferences them,
    // so nothing may run before the constructor ends. The folder title comes from the text table
    // only when it holds the id; otherwise the built-in default title is used.
    SceneTools::SceneVariableManager& variables = m_mainMenu->Variables();
    variables.BindVariable(kInExtrasWindow, m_inExtrasWindow);
    variables.BindVariable(kWindowState, m_windowState);
    variables.BindVariable(kConceptSave, m_conceptSave);
    variables.BindVariable(kWallpaperSave, m_wallpaperSave);
    variables.BindVariable(kScreensaverSet, m_screensaverSet);
    variables.BindVariable(kWallpaperSet, m_wallpaperSet);
    variables.BindVariable(kMusicSave, m_musicSave);
    variables.BindVariable(kPuzzleState, m_puzzleState);
    variables.BindVariable(kPuzzleComplete, m_puzzleComplete);
    const std::string titleId = "save_extras_folder_title";
    m_folderTitle = m_textTool && m_textTool->texts.count(titleId) != 0 ? m_textTool->GetText(titleId)
                                                                        : ToWide(kDefaultFolderTitle);
}

// Releases every loaded track and, if a puzzle is open, saves its state into the profile.
GameHandlerGameExtras::~GameHandlerGameExtras() { ResetExtrasWindow(); }

// Minutes are not capped at 59 or wrapped. For example, 125 whole seconds gives "02:05", and 6000
// gives "100:00".
std::wstring GameHandlerGameExtras::TrackLength(float seconds) {
    const std::uint32_t whole = WholeSeconds(seconds);
    return Halvorn::UIntToWString(whole / 60, 2) + L":" + Halvorn::UIntToWString(whole % 60, 2);
}

// A zero height gives aspect 0, so only the width rules apply. For example, 1920x1080 (1.78) gives
// 3, 1280x1024 (1.25) gives 2, 1024x768 (1.33) gives 1, and 800x600 gives 0. The limit is the
// float 1.35 widened to double.
std::uint32_t GameHandlerGameExtras::WallpaperVariant(std::uint32_t width, std::uint32_t height) {
    const double aspect = height == 0 ? 0.0 : static_cast<double>(width) / static_cast<double>(height);
    if (aspect > static_cast<double>(1.35f)) return 3;
    if (width == 1024) return 1;
    if (width >= 1280) return 2;
    return 0;
}

// Only decimal digits pass, so a request number cannot add path separators or dots to the file
// names it is placed in. The empty string is rejected.
bool GameHandlerGameExtras::IsRequestNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Without a profile manager or a current profile this is null, and every caller skips its profile
// work in that case.
Profile* GameHandlerGameExtras::CurrentProfile() const {
    return m_profileManager ? m_profileManager->GetCurrentGameProfile() : nullptr;
}

void GameHandlerGameExtras::CopyCrossGameplayVariables() {
    if (Profile* profile = CurrentProfile()) profile->CopyCrossGameplayVariables(m_mainMenu->Variables());
}

// A fresh collector is filled from the profile's saved state on each call, so the set always
// reflects the last saved state. It is empty when there is no profile.
std::set<std::int32_t> GameHandlerGameExtras::CollectedPieces() {
    CopyCrossGameplayVariables();
    Profile* profile = CurrentProfile();
    if (!profile) return {};
    PiecesCollector collector;
    collector.LoadState(profile->GetCollectorState());
    return collector.GetPieces();
}

void GameHandlerGameExtras::WriteProfile() {
    CopyCrossGameplayVariables();
    if (Profile* profile = CurrentProfile()) profile->Save();
}

void GameHandlerGameExtras::SetVariable(const std::string& name, const std::string& value) {
    m_mainMenu->Variables().SetVariable(name, value);
}

// An inactive handler keeps resetting until the variable reads exactly "1". It then opens and
// serves requests in the same frame. Once active, only an empty value closes it; any other value
// keeps it open. When the menu is not created, the page is reset but m_active stays set, so the
// music page is filled again once the menu comes back.
void GameHandlerGameExtras::Update() {
    if (!m_active) {
        if (*m_inExtrasWindow != "1") {
            ResetExtrasWindow();
            return;
        }
        Open();
    } else if (m_inExtrasWindow->empty()) {
        Close();
        return;
    }
    if (!m_mainMenu->IsCreated()) {
        ResetExtrasWindow();
        return;
    }
    ServeRequests();
}

// The all-collected flag is "1" only when the count equals the puzzle's piece count. It is written
// to the profile before the title is touched, so a missing title label does not lose it.
void GameHandlerGameExtras::Open() {
    m_active = true;
    const std::set<std::int32_t> pieces = CollectedPieces();
    SetVariable(kAllCollected, pieces.size() == ExtrasPuzzle::kPieceCount ? "1" : "");
    WriteProfile();

    SceneTools::ScenePlayer* scene = m_mainMenu->GetScene();
    SceneTools::SceneLayer* layer = scene ? scene->GetLayer(kPuzzleTitle) : nullptr;
    auto* title = layer ? dynamic_cast<Halvorn::GUITextLabel*>(layer->GetWindow()) : nullptr;
    if (!title) {
        Halvorn::LogError(L"Can't find text label " + ToWide(kPuzzleTitle));
        return;
    }
    // Without a text table the title becomes empty and the replacements have nothing to act on.
    // With 7 pieces collected, "%CURRENT_PIECES%" becomes "7".
    std::wstring text;
    if (m_textTool)
        text = m_textTool->GetText("main_menu/extras_menu/puzzle") +
               m_textTool->GetText("main_menu/extras_menu/puzzle_second_part");
    Halvorn::ReplaceAll(text, L"%CURRENT_PIECES%", Halvorn::UIntToWString(static_cast<std::uint32_t>(pieces.size())));
    Halvorn::ReplaceAll(text, L"%TOTAL_PIECES%", Halvorn::UIntToWString(ExtrasPuzzle::kPieceCount));
    title->SetText(text);
}

// Music is stopped before ResetExtrasWindow releases the sounds. ResetExtrasWindow also saves any
// open puzzle.
void GameHandlerGameExtras::Close() {
    m_active = false;
    StopMusic();
    WriteProfile();
    ResetExtrasWindow();
}

// The menu being created anew replaces its layers, so the stored button and label pointers are
// refilled at that point. Each request is served and then emptied, so it runs exactly once. Clicks
// on the music page are handled before a music export is served.
void GameHandlerGameExtras::ServeRequests() {
    if (!m_musicPageFilled || m_mainMenu->IsJustCreated()) FillMusicPage();
    if (!m_conceptSave->empty()) {
        ExportConcept(*m_conceptSave);
        SetVariable(kConceptSave, "");
    }
    if (!m_screensaverSet->empty()) {
        InstallScreensaver(*m_screensaverSet);
        SetVariable(kScreensaverSet, "");
    }
    if (!m_wallpaperSet->empty()) {
        ApplyWallpaper(*m_wallpaperSet);
        SetVariable(kWallpaperSet, "");
    }
    if (!m_wallpaperSave->empty()) {
        SaveWallpaper();
        SetVariable(kWallpaperSave, "");
    }
    UpdateMusicPlayer();
    if (!m_musicSave->empty()) {
        ExportMusic();
        SetVariable(kMusicSave, "");
    }
    UpdatePuzzle();
    UpdateDiaryPuzzle();
}

// Forgets the widget pointers, hands each track back to the sound manager, saves an open puzzle
// and marks the page unfilled so that the next ServeRequests rebuilds it. Once the lists are
// empty, further calls do nothing more.
void GameHandlerGameExtras::ResetExtrasWindow() {
    m_trackButtons.clear();
    m_trackNames.clear();
    m_trackTimes.clear();
    Halvorn::SoundManager* sounds = Halvorn::SoundManager::Instance();
    for (Halvorn::Sound* sound : m_tracks)
        if (sounds) sounds->ReleaseSound(sound);
    m_tracks.clear();
    m_playingTrack = -1;
    if (m_puzzle) SavePuzzle();
    m_musicPageFilled = false;
}

// Callers must check m_puzzle first. The state goes into the profile's puzzle record, then the
// puzzle is destroyed and the profile written.
void GameHandlerGameExtras::SavePuzzle() {
    CopyCrossGameplayVariables();
    if (Profile* profile = CurrentProfile()) m_puzzle->SaveState(profile->GetPuzzleState());
    m_puzzle.reset();
    WriteProfile();
}

// 0 when there is no sound library or no "music" group, because FindGroup returns a negative index
// for a missing group.
float GameHandlerGameExtras::MusicVolume() const {
    const std::int32_t group = m_soundLibrary ? m_soundLibrary->FindGroup("music") : -1;
    return group < 0 ? 0.0f : m_soundLibrary->groups[static_cast<std::size_t>(group)]->volume;
}

// Buttons are collected for consecutive indices from 0 until a layer is missing. Each one must be
// a check box with "text" and "text_time" labels, or the report is fatal. All start disabled and
// blank.
void GameHandlerGameExtras::FillMusicPage() {
    ResetExtrasWindow();
    SceneTools::ScenePlayer* scene = m_mainMenu->GetScene();
    const std::string prefix = scene && scene->GetLayer(kMovingTracks) ? kMovingTrackPrefix : kTrackPrefix;
    for (std::size_t i = 0; scene && scene->GetLayer(prefix + std::to_string(i)); ++i) {
        const std::string path = prefix + std::to_string(i);
        auto* button = dynamic_cast<Halvorn::GUICheckBox*>(m_mainMenu->GetLayer(path)->GetWindow());
        auto* name = dynamic_cast<Halvorn::GUITextLabel*>(m_mainMenu->GetLayer(path + "/text")->GetWindow());
        auto* time = dynamic_cast<Halvorn::GUITextLabel*>(m_mainMenu->GetLayer(path + "/text_time")->GetWindow());
        if (!button || !name || !time)
            Halvorn::LogFatal(L"GUI: Layer '" + ToWide(path) + L"' is not a track check box with two text labels!");
        SetExtraEnabled(*button, false);
        button->checked = false;
        name->SetText(L"");
        time->SetText(L"");
        m_trackButtons.push_back(button);
        m_trackNames.push_back(name);
        m_trackTimes.push_back(time);
    }

    // Tracks load in button order and stop at the first missing or unloadable file, so track i
    // always belongs to button i. For example, 5 buttons and files track_0 to track_2 give 3
    // tracks, and buttons 3 and 4 stay disabled.
    Halvorn::FileManager* files = Halvorn::FileManager::Instance();
    Halvorn::SoundManager* sounds = Halvorn::SoundManager::Instance();
    for (std::size_t i = 0; i < m_trackButtons.size() && files && sounds; ++i) {
        const std::string file = std::string(kPlaylistFolder) + "\\track_" + std::to_string(i) + ".ogg";
        if (!files->FileExists(file)) break;
        Halvorn::Sound* sound = sounds->CreateSound(file, false, false);
        if (!sound) break;
        m_tracks.push_back(sound);
        sound->SetVolume(MusicVolume());
        SetExtraEnabled(*m_trackButtons[i], true);
        if (m_textTool)
            m_trackNames[i]->SetText(m_textTool->GetText("main_menu/bonus_content/music/track_" + std::to_string(i)));
        m_trackTimes[i]->SetText(TrackLength(sound->GetLength()));
    }
    if (!m_tracks.empty()) PlayTrack(0);
    m_musicPageFilled = true;
}

void GameHandlerGameExtras::StopMusic() {
    if (Halvorn::SoundManager* sounds = Halvorn::SoundManager::Instance())
        for (Halvorn::Sound* sound : m_tracks) sounds->Stop(sound);
    m_playingTrack = -1;
}

// index must be below m_tracks.size(). All other tracks are stopped first, and only this track's
// button is left checked.
void GameHandlerGameExtras::PlayTrack(std::size_t index) {
    StopMusic();
    if (Halvorn::SoundManager* sounds = Halvorn::SoundManager::Instance()) sounds->Play(m_tracks[index], true);
    m_playingTrack = static_cast<std::int32_t>(index);
    for (Halvorn::GUICheckBox* button : m_trackButtons) button->checked = false;
    m_trackButtons[index]->checked = true;
}

// A click on another track switches to it. A click that unchecks the playing track stops the
// music. Colours use the state after the click, and volumes follow the music group on each frame.
void GameHandlerGameExtras::UpdateMusicPlayer() {
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        Halvorn::GUICheckBox& button = *m_trackButtons[i];
        const bool playing = static_cast<std::int32_t>(i) == m_playingTrack;
        if (button.clicked) {
            if (!playing)
                PlayTrack(i);
            else if (!button.checked)
                StopMusic();
        }
        const bool nowPlaying = static_cast<std::int32_t>(i) == m_playingTrack;
        const Halvorn::Color& colour = nowPlaying ? kPlayingColour : button.hovered ? kHoveredColour : kPlainColour;
        SetLabelColour(*m_trackNames[i], colour);
        SetLabelColour(*m_trackTimes[i], colour);
        m_tracks[i]->SetVolume(MusicVolume());
    }
    // With nothing playing, every button is unchecked, so a button cannot stay checked without a
    // track behind it.
    if (m_playingTrack < 0) {
        for (Halvorn::GUICheckBox* button : m_trackButtons) button->checked = false;
        return;
    }
    // A playing track that has stopped hands over to the next one and wraps around. With 3 tracks,
    // track 2 is followed by track 0.
    if (m_tracks[static_cast<std::size_t>(m_playingTrack)]->GetState() != Halvorn::Sound::kStopped) return;
    m_trackButtons[static_cast<std::size_t>(m_playingTrack)]->checked = false;
    PlayTrack((static_cast<std::size_t>(m_playingTrack) + 1) % m_tracks.size());
}

// The state variable moves from "1" (requested) to "activated" (running) to "" (closed). A puzzle
// waiting for a rebuild is initialised again and given the current pieces.
void GameHandlerGameExtras::UpdatePuzzle() {
    if (m_puzzle && m_puzzle->GetState() == ExtrasPuzzle::kWaitingForRebuild) {
        m_puzzle->Init();
        m_puzzle->SetCollectedPieces(CollectedPieces());
        WriteProfile();
    }
    // The request is marked "activated" at once, so the next frame does not build the puzzle
    // again. A saved puzzle state is restored only when the profile marks it valid.
    if (*m_puzzleState == "1") {
        SetVariable(kPuzzleState, "activated");
        const std::set<std::int32_t> pieces = CollectedPieces();
        // A puzzle left open by an earlier request is saved before it is replaced.
        if (m_puzzle) SavePuzzle();
        m_puzzle = std::make_unique<ExtrasPuzzle>(m_resources, m_textTool, m_soundLibrary,
                                                  m_mainMenu->GetLayer(kPuzzleParent)->GetWindow());
        if (Profile* profile = CurrentProfile())
            if (profile->GetPuzzleState().valid) m_puzzle->LoadState(profile->GetPuzzleState());
        m_puzzle->SetCollectedPieces(pieces);
        SetVariable(kPuzzleComplete, "");
        WriteProfile();
    }
    if (*m_puzzleState == "activated" && m_puzzle) {
        m_puzzle->Update();
        if (m_cursor) {
            m_cursor->ShowCursor(m_puzzle->IsCursorVisible());
            m_cursor->SetCursor(m_puzzle->GetCursorName());
        }
        // Emptying the state here lets the last branch of this same call restore the cursor and
        // save and destroy the puzzle.
        if (m_puzzle->GetState() == ExtrasPuzzle::kClosed) {
            SetVariable(kPuzzleState, "");
            SetVariable(kPuzzleComplete, "1");
        }
        if (m_puzzle->IsCompleted() && m_puzzle->IsInstructionClicked()) SetVariable(kSaveWallpaper, "1");
    }
    if (m_puzzleState->empty() && m_puzzle) {
        if (m_cursor) {
            m_cursor->ShowCursor(true);
            m_cursor->SetCursor("default");
        }
        SavePuzzle();
    }
}

// A one-shot request. Its value is copied into the menu's variable and into the current level's
// variables in the profile, and the request is then emptied.
void GameHandlerGameExtras::UpdateDiaryPuzzle() {
    const std::string value = *m_mainMenu->Variables().GetVariable(kSetDiaryOnce);
    if (value.empty()) return;
    SetVariable(kDiaryOnce, value);
    CopyCrossGameplayVariables();
    if (Profile* profile = CurrentProfile())
        if (SceneTools::SceneVariableManager* own = profile->GetCurrentLevel().GetVariables())
            own->SetVariable(kDiaryOnce, value);
    SetVariable(kSetDiaryOnce, "");
    WriteProfile();
}

// Tries the documents folder first, then the desktop, skipping any that is unknown. The title
// folder and then the sub-folder are created when missing, giving <base>\<title>\<subFolder>. A
// creation error is logged and the next base is tried; the result is empty when both bases fail.
std::wstring GameHandlerGameExtras::PrepareFolder(const std::wstring& subFolder) {
    for (const std::wstring& base :
         {Halvorn::FileManager::GetDocumentsFolder(), Halvorn::FileManager::GetDesktopFolder()}) {
        if (base.empty()) continue;
        const std::wstring folder = Halvorn::JoinPath(base, m_folderTitle);
        const std::wstring target = Halvorn::JoinPath(folder, subFolder);
        try {
            if (!Halvorn::IsFolder(folder)) Halvorn::CreateFolder(folder);
            if (!Halvorn::IsFolder(target)) Halvorn::CreateFolder(target);
            return target;
        } catch (const Halvorn::Error& error) {
            Halvorn::LogError(error.GetText());
        }
    }
    return {};
}

bool GameHandlerGameExtras::Copy(const std::wstring& source, const std::wstring& target) {
    try {
        Halvorn::CopyFileChecked(source, target);
        return true;
    } catch (const Halvorn::Error& error) {
        // A bonus file that cannot be exported is no reason to end the game.
        Halvorn::LogError(error.GetText());
        return false;
    }
}

// The result of ShellExecuteW is not checked.
void GameHandlerGameExtras::OpenFolder(const std::wstring& folder) {
    // Whether a file manager came up is the desktop's business.
    ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// "12" copies extras\concepts\concept_12.jpg from the executable's folder into Concepts under the
// same name. The folder is opened only after a successful copy.
void GameHandlerGameExtras::ExportConcept(const std::string& number) {
    if (!IsRequestNumber(number)) {
        Halvorn::LogError(L"Extras: '" + ToWide(number) + L"' is not a concept number");
        return;
    }
    const std::wstring folder = PrepareFolder(L"Concepts");
    if (folder.empty()) return;
    const std::wstring name = L"concept_" + ToWide(number) + L".jpg";
    const std::wstring source = Halvorn::JoinPath(Halvorn::GetExeFolder(), L"extras\\concepts\\" + name);
    if (Copy(source, Halvorn::JoinPath(folder, name))) OpenFolder(folder);
}

// Needs a wallpaper remembered by ApplyWallpaper. The first unused wallpaper_<k>.bmp from k = 1 is
// taken, so earlier saves are kept. With wallpaper_1 and wallpaper_2 present, the copy becomes
// wallpaper_3.bmp.
void GameHandlerGameExtras::SaveWallpaper() {
    if (m_lastWallpaper.empty()) {
        Halvorn::LogText(L"Extras: no wallpaper was applied yet; nothing to save");
        return;
    }
    const std::wstring folder = PrepareFolder(L"Wallpapers");
    if (folder.empty()) return;
    std::uint32_t k = 1;
    while (IsFile(Halvorn::JoinPath(folder, L"wallpaper_" + Halvorn::UIntToWString(k) + L".bmp"))) ++k;
    if (Copy(m_lastWallpaper, Halvorn::JoinPath(folder, L"wallpaper_" + Halvorn::UIntToWString(k) + L".bmp")))
        OpenFolder(folder);
}

// The screensaver file is copied only when the Screensavers folder lacks it. When it is there
// afterwards, it is passed to the file manager. Otherwise only a same-named .exe is looked for,
// and it is logged, never run.
void GameHandlerGameExtras::InstallScreensaver(const std::string& number) {
    if (!IsRequestNumber(number)) {
        Halvorn::LogError(L"Extras: '" + ToWide(number) + L"' is not a screensaver number");
        return;
    }
    const std::wstring folder = PrepareFolder(L"Screensavers");
    if (folder.empty()) return;
    std::string code = "QNW";
    Halvorn::ToLower(code);
    const std::wstring name = L"screensaver_" + ToWide(code) + L"_" + ToWide(number) + L".scr";
    const std::wstring target = Halvorn::JoinPath(folder, name);
    if (!IsFile(target)) Copy(Halvorn::JoinPath(Halvorn::GetExeFolder(), L"extras\\screensaver\\" + name), target);
    if (IsFile(target)) {
        Halvorn::LogText(L"Extras: the screensaver installer has no counterpart here; '" + target +
                         L"' stays in the export folder");
        if (Halvorn::FileManager* files = Halvorn::FileManager::Instance()) files->InstallScreenSaver(target);
        return;
    }
    std::wstring program = target;
    Halvorn::ChangeFileExtension(program, L"exe");
    // A program named by data is never started.
    if (IsFile(program)) Halvorn::LogText(L"Extras: '" + program + L"' is not started");
}

// The variant is 0 without a window. For example, a 1920x1080 window and "4" pick
// wallpaper_3_4.bmp. A configuration file swaps in the composed image instead; an empty or missing
// result leaves m_lastWallpaper unchanged.
void GameHandlerGameExtras::ApplyWallpaper(const std::string& number) {
    if (!IsRequestNumber(number)) {
        Halvorn::LogError(L"Extras: '" + ToWide(number) + L"' is not a wallpaper number");
        return;
    }
    Halvorn::Window* window = Halvorn::Window::Instance();
    const std::uint32_t variant = window ? WallpaperVariant(window->width, window->height) : 0;
    const std::wstring exe = Halvorn::GetExeFolder();
    std::wstring path = Halvorn::JoinPath(
        exe, L"extras\\wallpapers\\wallpaper_" + Halvorn::UIntToWString(variant) + L"_" + ToWide(number) + L".bmp");
    const std::wstring config =
        Halvorn::JoinPath(exe, L"extras\\wallpapers\\wallpaper_config_" + ToWide(number) + L".xml");
    if (IsFile(config)) path = ComposeWallpaper(config, path, variant);
    if (path.empty() || !IsFile(path)) return;
    m_lastWallpaper = path;
    Halvorn::LogText(L"Extras: the desktop wallpaper cannot be set here; '" + path + L"' is the wallpaper applied");
    if (window) window->SetDesktopWallpaper(path);
}

// The composed image always goes to Wallpaper\image.bmp, overwriting the previous one. A
// configuration without an id_<variant> node throws an Error, which the catch below logs. Fatal
// errors are rethrown rather than logged.
std::wstring GameHandlerGameExtras::ComposeWallpaper(const std::wstring& configFile, const std::wstring& basePath,
                                                     std::uint32_t variant) {
    const std::wstring folder = PrepareFolder(L"Wallpaper");
    if (folder.empty()) return {};
    try {
        std::unique_ptr<GameTools::XMLNode<char>> root;
        GameTools::XMLParser().ParseTextFile(configFile, root);
        GameTools::XMLNode<char>* node = root ? root->GetChild("id_" + std::to_string(variant)) : nullptr;
        if (!node)
            throw Halvorn::Error(L"Custom wallpaper: '" + configFile + L"' has no 'id_" +
                                 Halvorn::UIntToWString(variant) + L"'");
        CustomWallpaper wallpaper(basePath, m_textTool, *node, CurrentProfile());
        wallpaper.Build();
        const std::wstring target = Halvorn::JoinPath(folder, L"image.bmp");
        return wallpaper.Save(target) ? target : std::wstring();
    } catch (const Halvorn::FatalError&) {
        throw;
    } catch (const Halvorn::Error& error) {
        Halvorn::LogError(error.GetText());
    } catch (const std::exception&) {
        Halvorn::LogError(L"Custom wallpaper: composing '" + basePath + L"' failed");
    }
    return {};
}

// Copies the whole extras\music tree into Music. A copy error is logged and the folder is not
// opened.
void GameHandlerGameExtras::ExportMusic() {
    const std::wstring folder = PrepareFolder(L"Music");
    if (folder.empty()) return;
    try {
        Halvorn::CopyFolderTree(Halvorn::JoinPath(Halvorn::GetExeFolder(), L"extras\\music"), folder);
    } catch (const Halvorn::Error& error) {
        Halvorn::LogError(error.GetText());
        return;
    }
    OpenFolder(folder);
}

}  // namespace TheGame
