// The saved state of one scene player, as its "SCSTF" file holds it (little-endian): the 13-byte
// header (magic "SCSTF", version 114, no checksums), the scene name (short string), the layer
// records, u32 timer count and per timer name (short string), elapsed f32 and duration f32; the
// variable pairs only when the state has a variable state; u32 sound count and per sound name (short
// string), group i32 and time f32; u32 muted-group count and the i32 groups; a u8 closing flag
// (written 0, ignored); the scene time f32 and the play state u32.
//
// Whether there is a variable block is not in the file: writer and reader must be states made for
// players of the same kind (owning their variables or sharing them).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scenetools/sounds/SceneSoundManagerState.h"
#include "scenetools/state/SceneLayerState.h"
#include "scenetools/timers/SceneTimerManagerState.h"
#include "scenetools/variables/SceneVariableManagerState.h"

namespace SceneTools {

class SceneState {
public:
    static constexpr std::uint32_t kFileVersion = 114;

    SceneState();
    virtual ~SceneState();
    SceneState(const SceneState&) = delete;
    SceneState& operator=(const SceneState&) = delete;

    // Writes a temporary file beside the target and renames it over the target, so that a failed
    // save leaves the previous file whole; failures are logged.
    virtual void Save(const std::wstring& path);
    // Fills the state only when the whole file reads; otherwise the failure is logged and `filled`
    // stays false. A file written under another scene name is logged as such and not read.
    virtual void Load(const std::wstring& path);

    std::string sceneName;
    float sceneTime = 0.0f;
    std::int32_t playState = 0;
    // Whether the state holds a whole saved state: the player's LoadState ignores an unfilled one.
    bool filled = false;
    std::unique_ptr<SceneLayerContainerState> layers;
    std::unique_ptr<SceneTimerManagerState> timers;
    std::unique_ptr<SceneVariableManagerState> variables;  // null for a player sharing its variables
    std::unique_ptr<SceneSoundManagerState> sounds;

private:
    void WriteBody(Halvorn::FileBinary& file) const;
    // False, with the reason logged, for a file of another scene.
    bool ReadBody(Halvorn::FileBinary& file, const std::wstring& path);
};

}  // namespace SceneTools
