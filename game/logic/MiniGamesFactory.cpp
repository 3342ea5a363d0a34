/*
 * Creates mini games by kind name. `Create` walks `kKinds` in order, compares each name exactly
 * with `kind` through `std::string` equality, and returns the first match's maker result. A name
 * with no match reaches `LogFatal`. `GetKinds` exposes the same table.
 */
#include "game/logic/MiniGamesFactory.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "game/logic/ScriptStubMiniGame.h"

namespace TheGame {

namespace {

std::unique_ptr<QuestEngine::MiniGameBase> MakeScriptStub(const QuestEngine::MiniGameCreation& creation) {
    return std::make_unique<ScriptStubMiniGame::Gameplay>(creation);
}

// A new kind of mini game adds its entry here.
const MiniGameKind kKinds[] = {
    {"script_stub", &MakeScriptStub},
};

}  // namespace

std::span<const MiniGameKind> MiniGamesFactory::GetKinds() { return kKinds; }

std::unique_ptr<QuestEngine::MiniGameBase> MiniGamesFactory::Create(const std::string& kind,
                                                                    const QuestEngine::MiniGameCreation& creation) {
    for (const MiniGameKind& entry : kKinds) {
        if (kind == entry.name) return entry.make(creation);
    }
    Halvorn::LogFatal(L"Unknown mini game type '" + Halvorn::ToWide(kind) + L"'!");
}

}  // namespace TheGame
