// The main menu's extras window. Its scripts ask for what they cannot do themselves through
// application-wide variables, each emptied once served: export a concept picture, the wallpaper
// applied last or the music into a folder of the player's documents (the desktop when that fails),
// apply a wallpaper (composed with the player's names when it has a configuration), install the
// screensaver, play the music tracks of the music page, and open, run and close the jigsaw puzzle.
// Every change of the puzzle is written into the current profile.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gametools/framework/GameHandlerBase.h"

namespace Halvorn {
class GUICheckBox;
class GUITextLabel;
class Sound;
}  // namespace Halvorn

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace TheGame {

class ExtrasPuzzle;
class GameMainMenu;
class GUIGameCursor;
class Profile;
class ProfileManager;

class GameHandlerGameExtras : public GameFramework::GameHandlerBase {
public:
    static constexpr const char* kDefaultFolderTitle = "Quennowen Vorsaline CE";
    static constexpr const char* kPlaylistFolder = "data\\audio\\music\\ho_playlist";

    // None is owned; the sound library, the text table and the cursor may be null.
    GameHandlerGameExtras(ProfileManager* profileManager, GameMainMenu* mainMenu, GameTools::DataKeeper* resources,
                          GameTools::SoundLibrary* soundLibrary, GUITools::GUITextTool* textTool,
                          GUIGameCursor* cursor);
    ~GameHandlerGameExtras() override;
    GameHandlerGameExtras(const GameHandlerGameExtras&) = delete;
    GameHandlerGameExtras& operator=(const GameHandlerGameExtras&) = delete;

    void Update() override;
    const char* GetName() const override { return "GameHandlerGameExtras"; }

    // The wallpaper variant for a screen of that size: 3 wider than 1.35, else 1 at width 1024,
    // else 2 from width 1280, else 0.
    static std::uint32_t WallpaperVariant(std::uint32_t width, std::uint32_t height);
    // A request number: 1 to 9 decimal digits.
    static bool IsRequestNumber(const std::string& text);
    // A track's length as minutes ":" seconds, each at least two digits. A length the sound cannot
    // tell (infinite, not a number) shows as none.
    static std::wstring TrackLength(float seconds);

    ExtrasPuzzle* GetPuzzle() const { return m_puzzle.get(); }
    std::int32_t GetPlayingTrack() const { return m_playingTrack; }
    const std::vector<Halvorn::Sound*>& GetTracks() const { return m_tracks; }
    const std::wstring& GetLastWallpaper() const { return m_lastWallpaper; }
    const std::wstring& GetFolderTitle() const { return m_folderTitle; }

private:
    void Open();
    void Close();
    void ServeRequests();
    void ResetExtrasWindow();
    void FillMusicPage();
    void UpdateMusicPlayer();
    void StopMusic();
    void PlayTrack(std::size_t index);
    void UpdatePuzzle();
    void SavePuzzle();
    void UpdateDiaryPuzzle();

    void ExportConcept(const std::string& number);
    void SaveWallpaper();
    void InstallScreensaver(const std::string& number);
    void ApplyWallpaper(const std::string& number);
    std::wstring ComposeWallpaper(const std::wstring& configFile, const std::wstring& basePath, std::uint32_t variant);
    void ExportMusic();
    // The export folder's sub-folder, made when missing: under the documents, else the desktop;
    // empty (logged) when neither can be made.
    std::wstring PrepareFolder(const std::wstring& subFolder);
    // False (logged) when the copy failed.
    bool Copy(const std::wstring& source, const std::wstring& target);
    void OpenFolder(const std::wstring& folder);

    Profile* CurrentProfile() const;
    // The shared variables go into the profile first, as before every write.
    std::set<std::int32_t> CollectedPieces();
    void WriteProfile();
    void CopyCrossGameplayVariables();
    void SetVariable(const std::string& name, const std::string& value);
    float MusicVolume() const;

    ProfileManager* m_profileManager;
    GameMainMenu* m_mainMenu;
    GUITools::GUITextTool* m_textTool;
    GUIGameCursor* m_cursor;
    bool m_musicPageFilled = false;
    bool m_active = false;
    std::vector<Halvorn::GUICheckBox*> m_trackButtons;
    std::vector<Halvorn::GUITextLabel*> m_trackNames;
    std::vector<Halvorn::GUITextLabel*> m_trackTimes;
    std::vector<Halvorn::Sound*> m_tracks;  // the sound manager's
    std::int32_t m_playingTrack = -1;
    const std::string* m_inExtrasWindow = nullptr;
    const std::string* m_windowState = nullptr;
    const std::string* m_conceptSave = nullptr;
    const std::string* m_wallpaperSave = nullptr;
    const std::string* m_screensaverSet = nullptr;
    const std::string* m_wallpaperSet = nullptr;
    const std::string* m_musicSave = nullptr;
    GameTools::SoundLibrary* m_soundLibrary;
    GameTools::DataKeeper* m_resources;
    const std::string* m_puzzleState = nullptr;
    std::unique_ptr<ExtrasPuzzle> m_puzzle;
    const std::string* m_puzzleComplete = nullptr;
    std::wstring m_lastWallpaper;
    std::wstring m_folderTitle;
};

}  // namespace TheGame
