// The player's diary: a book shown as a scene of its own, whose scripts draw the pages and answer
// clicks. The diary opens and closes the book with its sounds and the scripts' "ON_OPEN" and
// "ON_CLOSE", passes a click on one of its layers to the scripts as "ON_CLICK_" + the layer's path
// with each "/" written "___", stands still and takes no clicks while the game is paused, and keeps
// its open state in the level's variables:
//   "_diary_state-" + name           "opened" or "closed", written each update
//   "_diary_close-" + name           set by the scripts to ask for closing; emptied each update
//   "_profile_diary_state_" + name   "1" when the diary was open when saved
//   "_diary_saved_"                  "1" once the diary has been saved
#pragma once

#include <memory>
#include <string>

#include "scenetools/animations/SubAnimationContext.h"

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Halvorn {
class GUIWindow;
}

namespace QuestEngine {
class ProfileHOG;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

struct HUDDiaryDescription {
    std::string name;
    std::string sceneFile;
    std::string openSound;
    std::string closeSound;
};

class HUDDiary {
public:
    static constexpr const char* kStateVariable = "_diary_state-";
    static constexpr const char* kCloseVariable = "_diary_close-";
    static constexpr const char* kProfileStateVariable = "_profile_diary_state_";
    static constexpr const char* kSavedVariable = "_diary_saved_";
    static constexpr const char* kOpenFunction = "ON_OPEN";
    static constexpr const char* kCloseFunction = "ON_CLOSE";
    static constexpr const char* kClickPrefix = "ON_CLICK_";
    static constexpr float kSoundFade = 0.2f;

    // Builds and starts the book's scene under a window of its own below `parentWindow`; the scene
    // runs on the level's variables. Nothing here is owned but the window and the scene.
    HUDDiary(const HUDDiaryDescription& description, Halvorn::GUIWindow* parentWindow, GUITools::GUITextTool* texts,
             GameTools::DataKeeper* gameData, GameTools::SoundLibrary* sounds,
             SceneTools::SceneVariableManager* variables);
    ~HUDDiary();
    HUDDiary(const HUDDiary&) = delete;
    HUDDiary& operator=(const HUDDiary&) = delete;

    // Once a frame.
    void Update(bool paused);
    void Open();
    void Close();

    // The book's scene state goes to the profile under the diary's name, with the open flag in the
    // level's variables. Loading sets the flag back without a sound or a script call.
    void SaveState(QuestEngine::ProfileHOG& profile);
    void LoadState(QuestEngine::ProfileHOG& profile);

    bool IsOpen() const { return m_open; }
    // Set for the one update that saw the scripts' request.
    bool IsCloseRequested() const { return m_closeRequested; }
    SceneTools::ScenePlayer& GetPlayer() const { return *m_player; }
    Halvorn::GUIWindow* GetWindow() const { return m_window; }

private:
    void PlaySound(const std::string& name) const;
    void CallScript(const std::string& function) const;

    HUDDiaryDescription m_description;
    GameTools::DataKeeper* m_gameData = nullptr;
    GameTools::SoundLibrary* m_sounds = nullptr;
    Halvorn::GUIWindow* m_window = nullptr;  // owned through the GUI manager's window list
    // Lives as long as the scene, whose animations keep its address.
    SceneTools::SubAnimationContext m_animationContext;
    std::unique_ptr<SceneTools::ScenePlayer> m_player;
    SceneTools::SceneVariableManager* m_variables = nullptr;
    std::string m_stateName;
    std::string m_closeName;
    const std::string* m_closeRequestValue = nullptr;
    bool m_open = false;
    bool m_closeRequested = false;
    bool m_hasOnOpen = false;
    bool m_hasOnClose = false;
};

}  // namespace TheGame
