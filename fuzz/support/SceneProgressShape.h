// The hidden-object progress record that the scene progress harness reads into and one of its seeds
// is written from: two stages, the second being played.
#pragma once

#include "questengine/hidden_objects/ProfileScene.h"

namespace FuzzSupport {

inline QuestEngine::ProfileScene MakePlayedSceneProgress() {
    QuestEngine::ProfileScene scene("pantry");
    scene.stages = {{{"keys", "coins"}, {{"key", true}, {"coin", false}}}, {{"cups"}, {{"cup", true}}}};
    scene.SetCurrentStage(1);
    return scene;
}

}  // namespace FuzzSupport
