// How the game makes its scene players and hears that a scene is left or entered. It holds what
// every player of the game shares, loads each new player's scripts with the game's script
// initialiser, and tells the profile under the scene's name with "/" made "." (a file-safe name).
// The game derives its own creator; an override of OnSceneExit or OnSceneEnter calls this one.
#pragma once

#include <memory>
#include <string>

namespace Halvorn {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class ScriptInitialiserBase;
class SoundLibrary;
}  // namespace GameTools

namespace GameFramework {
class ProfileBase;
}

namespace SceneTools {

class SceneEffectsFactoryBase;
class SceneEventManager;
class ScenePlayer;
class SceneVariableManager;
struct SubAnimationContext;

class ScenePlayerCreatorBase {
public:
    // None of these is owned; the variables, the profile and the initialiser may be null.
    struct Values {
        GameTools::DataKeeper* resources = nullptr;
        const SubAnimationContext* animationContext = nullptr;
        GameTools::SoundLibrary* soundLibrary = nullptr;
        SceneVariableManager* variables = nullptr;
        GameFramework::ProfileBase* profile = nullptr;
        GameTools::ScriptInitialiserBase* scriptInitialiser = nullptr;
    };

    explicit ScenePlayerCreatorBase(const Values& values);
    virtual ~ScenePlayerCreatorBase();
    ScenePlayerCreatorBase(const ScenePlayerCreatorBase&) = delete;
    ScenePlayerCreatorBase& operator=(const ScenePlayerCreatorBase&) = delete;

    // A loaded, unstarted player named `name`; with a script initialiser its scripts are loaded.
    virtual std::unique_ptr<ScenePlayer> CreateScene(const std::string& name, const std::string& path,
                                                     Halvorn::GUIWindow* parentWindow, SceneEventManager* events,
                                                     SceneEffectsFactoryBase* effectsFactory, bool grouped);
    // The profile keeps the scene's state when it is left and gives it back when it is entered.
    virtual void OnSceneExit(ScenePlayer* player);
    virtual void OnSceneEnter(ScenePlayer* player);

    // The name under which the profile keeps a player's state.
    static std::wstring ProfileSceneName(const ScenePlayer& player);

    const Values& GetValues() const { return m_values; }
    void SetProfile(GameFramework::ProfileBase* profile) { m_values.profile = profile; }

private:
    Values m_values;
};

}  // namespace SceneTools
