/*
 * Builds the diary's book scene in a window of its own and runs it each frame, turning a click on
 * a hovered layer into a script call named after that layer's path. Open and Close act only on a
 * change of the open flag, while LoadState sets the flag straight from the level's variables. The
 * scripts ask for closing through a bound variable that Update reads and empties, and Update
 * writes the state variable back every frame.
 */
#include "game/ui/HUDDiary.h"

#include "engine/core/input/Controls.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/gui_sound/gui/GUIWindowRelease.h"
#include "gametools/sound/SoundLibrary.h"
#include "questengine/profile/ProfileHOG.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/scripts/SceneScriptManager.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

const char kOpened[] = "opened";
const char kClosed[] = "closed";

}  // namespace

HUDDiary::HUDDiary(const HUDDiaryDescription& description, Halvorn::GUIWindow* parentWindow,
                   GUITools::GUITextTool* texts, GameTools::DataKeeper* gameData, GameTools::SoundLibrary* sounds,
                   SceneTools::SceneVariableManager* variables)
    : m_description(description), m_gameData(gameData), m_sounds(sounds), m_variables(variables) {
    m_window = Halvorn::GUIManager::Instance()->CreateContainerWindow(parentWindow);
    m_animationContext.textTool = texts;
    m_animationContext.resources = gameData;
    m_animationContext.variables = variables;
    // If the scene fails to build or start, the scene and window are freed here and the error
    // passed on, since a throwing constructor runs no destructor.
    try {
        m_player =
            std::make_unique<SceneTools::ScenePlayer>(m_description.sceneFile, gameData, m_window, &m_animationContext,
                                                      sounds, variables, nullptr, nullptr, false);
        m_player->Start();
    } catch (...) {
        m_player.reset();
        Halvorn::DestroyGUIWindow(m_window);
        throw;
    }
    // The scripts are checked once, so Open and Close call only the functions that exist.
    m_hasOnOpen = m_player->GetScripts().HasFunction(kOpenFunction);
    m_hasOnClose = m_player->GetScripts().HasFunction(kCloseFunction);

    m_stateName = kStateVariable + m_description.name;
    m_closeName = kCloseVariable + m_description.name;
    const std::string* bound = nullptr;
    m_variables->BindVariable(m_stateName, bound);
    // m_closeRequestValue points at the close variable's value, which Update reads each frame.
    m_variables->BindVariable(m_closeName, m_closeRequestValue);
    m_variables->SetVariable(m_stateName, kClosed);
}

HUDDiary::~HUDDiary() {
    // The scene goes before the window it was built under.
    m_player.reset();
    Halvorn::DestroyGUIWindow(m_window);
}

void HUDDiary::Update(bool paused) {
    SceneTools::ScenePlayer& player = *m_player;
    player.SetPaused(paused);
    // The root window changes only when its enabled flag differs from !paused: pausing turns an
    // enabled root off once and leaves it alone on later paused frames.
    if (Halvorn::GUIWindow* root = player.GetRootWindow(); root && root->enabled == paused) {
        root->enabled = !paused;
        root->UpdateEnabled();
    }

    player.Update();

    // A paused scene does not renew its hovered layers, so the registry may still name the layer
    // that was under the cursor when the pause began: a paused book takes no clicks at all.
    const Halvorn::Controls* input = Halvorn::Controls::Instance();
    if (m_open && !paused && input && input->IsKeyPressed(Halvorn::Key::Mouse1) &&
        player.GetLayers().mouseInputEnabled) {
        if (const SceneTools::SceneLayer* layer = player.GetLayers().GetHoveredLayer(&player)) {
            std::string function = layer->GetFullPath();
            // A hovered layer "book/page_1/photo" calls "ON_CLICK_book___page_1___photo", when the
            // scripts define it.
            Halvorn::ReplaceAllNoCase("/", function, "___");
            function = kClickPrefix + function;
            CallScript(function);
        }
    }

    m_variables->SetVariable(m_stateName, m_open ? kOpened : kClosed);
    m_closeRequested = !m_closeRequestValue->empty();
    // Emptying the variable makes one request last for a single update.
    if (m_closeRequested) m_variables->SetVariable(m_closeName, "");
}

void HUDDiary::Open() {
    if (m_open) return;
    m_open = true;
    PlaySound(m_description.openSound);
    if (m_hasOnOpen) m_player->GetScripts().CallFunction(kOpenFunction);
}

void HUDDiary::Close() {
    if (!m_open) return;
    m_open = false;
    PlaySound(m_description.closeSound);
    if (m_hasOnClose) m_player->GetScripts().CallFunction(kCloseFunction);
}

void HUDDiary::SaveState(QuestEngine::ProfileHOG& profile) {
    profile.SaveSceneState(m_player.get(), Halvorn::ToWide(m_description.name));
    m_variables->SetVariable(kProfileStateVariable + m_description.name, m_open ? "1" : "");
    m_variables->SetVariable(kSavedVariable, "1");
}

void HUDDiary::LoadState(QuestEngine::ProfileHOG& profile) {
    profile.LoadSceneState(m_player.get(), Halvorn::ToWide(m_description.name));
    m_open = !m_variables->GetVariable(kProfileStateVariable + m_description.name)->empty();
}

void HUDDiary::PlaySound(const std::string& name) const {
    // Without a sound library the diary stays silent.
    if (m_sounds) m_sounds->PlaySound(name, false, kSoundFade);
}

void HUDDiary::CallScript(const std::string& function) const {
    SceneTools::SceneScriptManager& scripts = m_player->GetScripts();
    if (scripts.HasFunction(function)) scripts.CallFunction(function);
}

}  // namespace TheGame
