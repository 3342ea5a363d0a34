// The scene_player kind: an element asks the scene player to open or close the nested scene of its
// layer, and the player does so when it next looks at its nested players.
#include <gtest/gtest.h>

#include <string>

#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneSubAnimation.h"
#include "scenetools/animations/SceneSubAnimationKinds.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "tests/scenetools/player/PlayerFixture.h"

namespace ScenePlayerTest {
namespace {

using SceneTools::SceneLayer;
using SceneTools::ScenePlayer;

// Builds an animation named `name` holding one scene_player element that asks for `state`.
XmlElement Request(const std::string& name, const std::string& state) {
    return XmlElement{name, {}, {XmlElement{"scene_player", {{"scene_player_state", state}}, {}}}};
}

// A host scene whose layer "host" carries the nested scene "inner", opened on "open_inner" and
// closed on "close_inner".
class ScenePlayerSubAnimation : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // lib.xml names "inner" and its file. Room includes lib.xml, so the host layer's
        // scene_player attribute can refer to "inner".
        WriteSceneData("lib.xml", "<lib><inner file_name='inner.xml'/></lib>");
        WriteScene("inner.xml", {.name = "inner", .layers = {Box("panel", "0 0", "20 20")}});
        m_host = WriteScene(
            "room.xml",
            {.rootAttributes = {{"include", "lib.xml"}},
             .layers = {Box("host", "10 10", "100 100", {{"scene_player", "inner"}, {"maps", "m"}})},
             .maps = {XmlElement{"m",
                                 {},
                                 {XmlElement{"entry", {{"event", "open_inner"}, {"animation", "open"}}, {}},
                                  XmlElement{"entry", {{"event", "close_inner"}, {"animation", "close"}}, {}}}}},
             .animations = {Request("open", "open"), Request("close", "close")}});
    }
    // First nested player of the host, or null if there is none.
    static ScenePlayer* Nested(const ScenePlayer& host) {
        return host.GetNestedPlayers().empty() ? nullptr : host.GetNestedPlayers()[0].player.get();
    }
    static SceneLayer& HostLayer(const ScenePlayer& host) { return *host.GetLayer("host"); }
    // Dereferenced without a check. The host layer must hold the scene_player kind.
    static const SceneTools::SceneSubAnimation& Sub(const ScenePlayer& host) {
        return *HostLayer(host).GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationScenePlayer);
    }

    std::string m_host;
};

TEST_F(ScenePlayerSubAnimation, OpenAndCloseTheLayersNestedSceneAtThePlayersNextUpdate) {
    ScenePlayer& host = Make(m_host);
    host.Start();
    Frame(host);
    EXPECT_EQ(Nested(host), nullptr);
    // Before any event the kind is inactive and no nested player exists.
    EXPECT_TRUE(Sub(host).inactive);

    host.FireEvent("open_inner");
    // Firing only records the requested state on the layer. The nested player is created at the
    // host's next update.
    EXPECT_EQ(HostLayer(host).requestedPlayerState, "open");
    EXPECT_EQ(Nested(host), nullptr) << "not before the player's update";
    Frame(host);
    ASSERT_NE(Nested(host), nullptr);
    EXPECT_EQ(Nested(host)->GetName(), "inner");
    Frame(host);
    // After opening, the kind keeps playing and never marks itself complete.
    EXPECT_TRUE(Sub(host).IsPlaying()) << "the kind has no end of its own";
    EXPECT_FALSE(Sub(host).complete);

    host.FireEvent("close_inner");
    EXPECT_EQ(HostLayer(host).requestedPlayerState, "close");
    // The close request removes the nested player at the next frame.
    Frame(host);
    EXPECT_EQ(Nested(host), nullptr);
}

}  // namespace
}  // namespace ScenePlayerTest
