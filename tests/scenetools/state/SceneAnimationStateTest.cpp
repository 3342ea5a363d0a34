// Every kind's record, saved from layers in mid-play and restored into a freshly loaded copy of the
// scene: the copy saves the same bytes and plays on from where the first one stood.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/FileBinary.h"
#include "engine/core/strings/StringUtils.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "gametools/sprites/Sprite2D.h"
#include "scenetools/animations/SceneAnimation.h"
#include "scenetools/animations/SceneModelSubAnimation.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/state/SceneLayerState.h"
#include "tests/scenetools/animations/MediaAnimationFixture.h"
#include "tests/support/MemoryFile.h"

namespace SceneAnimationTest {
namespace {

using SceneTools::SceneLayerContainerState;

// WriteClip fills this clip with four solid-colour frames; the screen layer plays it as its video.
constexpr const char* kClip = "data\\videos\\clip.ogv";

// The ten kinds a layer without a control can have, in kind order.
const std::vector<std::uint32_t> kScreenKinds = {
    SceneTools::kSubAnimationFade,        SceneTools::kSubAnimationModel,       SceneTools::kSubAnimationShader,
    SceneTools::kSubAnimationMovement,    SceneTools::kSubAnimationRotate,      SceneTools::kSubAnimationVideo,
    SceneTools::kSubAnimationFollowMouse, SceneTools::kSubAnimationScenePlayer, SceneTools::kSubAnimationScale,
    SceneTools::kSubAnimationWindow};

class AnimationStateTest : public MediaAnimationFixture {
protected:
    // Registers the walker model the screen's model kind uses and the strip material glow uses,
    // and writes the clip.
    void SetUp() override {
        MediaAnimationFixture::SetUp();
        RegisterWalker();
        RegisterStrip("strip", 8, 10.0f);
        WriteClip(kClip, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    }

    // "screen": a video layer whose animation has the ten kinds, its elements written in another
    // order; "glow": a looping material strip it is given; "curve": a spline walk; "dot": a spline
    // of one point, which builds no curve; "note": a label that keeps its text in the state. Each
    // plays its animation on "go".
    Scene& LoadRoom() {
        // Adds the maps attribute that ties a layer to the map whose "go" entry plays its
        // animation.
        const auto layer = [](XmlElement element, const std::string& map) {
            element.attributes.push_back({"maps", map});
            return element;
        };
        return LoadScene(
            {layer(Box("screen", "0 0", "40 30", {{"video_file", kClip}}), "ms"),
             layer(Box("glow", "50 0", "10 10", {{"shader", "strip"}}), "mg"),
             layer(Box("curve", "0 50", "10 10"), "mc"), layer(Box("dot", "0 80", "10 10"), "md"),
             layer(Label("note", "100 100", "100 20", {{"store_text_in_state", "1"}}), "mn")},
            {Animation(
                 "screen",
                 {XmlElement{"window", {{"cursor", "hand"}}, {}},
                  WithPoints("scale", {{"speed", "0.5"}, {"loop", "1"}}, {"1 1", "2 2", "1 2"}),
                  XmlElement{"scene_player", {{"scene_player_state", "open"}}, {}},
                  XmlElement{"follow_mouse", {{"offset", "1 2"}}, {}},
                  XmlElement{"video", {{"video_state", "play"}}, {}},
                  XmlElement{"rotate", {{"angle", "0 90"}, {"speed", "45"}, {"loop", "1"}}, {}},
                  WithPoints("movement", {{"speed", "30"}, {"loop", "1"}}, {"0 0", "20 0", "20 20"}),
                  XmlElement{"shader", {}, {}},
                  XmlElement{"model", {{"model", "walker"}, {"frames", "0 39"}, {"speed", "20"}, {"loop", "1"}}, {}},
                  XmlElement{"fade", {{"alpha", "0 1"}, {"time", "2"}}, {}}}),
             Animation(
                 "glow",
                 {XmlElement{"shader", {{"shader", "strip"}, {"frames", "0 7"}, {"speed", "6"}, {"loop", "1"}}, {}}}),
             Animation("curve",
                       {WithPoints("movement", {{"spline", "1"}, {"speed", "40"}}, {"0 50", "40 50", "40 90"})}),
             Animation("dot", {WithPoints("movement", {{"spline", "1"}, {"speed", "40"}}, {"5 85"})}),
             Animation("note", {XmlElement{"text_label", {{"text", "'ab'"}, {"typing_time", "2"}}, {}}})},
            {XmlElement{"ms", {}, {Entry("go", "screen")}}, XmlElement{"mg", {}, {Entry("go", "glow")}},
             XmlElement{"mc", {}, {Entry("go", "curve")}}, XmlElement{"md", {}, {Entry("go", "dot")}},
             XmlElement{"mn", {}, {Entry("go", "note")}}});
    }

    // Serialises a state to bytes through a file in the test's folder; the inner scope destroys
    // the file before the path is read back.
    std::string Saved(const SceneLayerContainerState& state) {
        const std::string path = m_dir / "layers.bin";
        {
            Halvorn::FileBinary file(Halvorn::ToWide(path), 1, 0);
            state.Save(file);
        }
        return TestSupport::TempDir::Read(path);
    }

    // A state made by the same container has the layout SaveState fills; its bytes are what the
    // comparisons below use.
    std::string Saved(const SceneTools::SceneLayerContainer& layers) {
        std::unique_ptr<SceneLayerContainerState> state = layers.CreateState();
        layers.SaveState(*state);
        return Saved(*state);
    }

    // Fills a state from bytes held in memory, the way a saved file would be read.
    static void Read(SceneLayerContainerState& state, const std::string& bytes) {
        std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(bytes);
        state.Load(*file);
    }
};

TEST_F(AnimationStateTest, ARestoredSceneSavesTheSameBytesAndPlaysOnFromTheSamePlace) {
    // The first copy plays 0.75 s of media frames before its bytes are taken.
    Scene& first = LoadRoom();
    Fire("go");
    MediaFramesFor(0.75);
    const std::string bytes = Saved(*first.layers);

    Scene& second = LoadRoom();
    // The state must come from the second container so its layout matches, and is filled from the
    // bytes before LoadState.
    std::unique_ptr<SceneLayerContainerState> state = second.layers->CreateState();
    Read(*state, bytes);
    second.layers->LoadState(*state);
    // Saving the restored copy gives the same bytes, so every record read back is complete; note's
    // text is back though "go" was never fired in this copy.
    EXPECT_EQ(Saved(*second.layers), bytes);
    EXPECT_EQ(LabelOf(second, "note").text, L"ab");

    // The fade runs alpha from 0 to 1 over 2 s, so at 0.75 s it must lie strictly between, which
    // shows the save was taken mid-play.
    const float alpha = Find(*first.layers, "screen").GetSprite()->color.a;
    ASSERT_GT(alpha, 0.0f);
    ASSERT_LT(alpha, 1.0f);
    // Both copies now advance by the same three frames and are compared layer by layer.
    MediaFrames(3);
    for (const char* name : {"screen", "glow", "curve", "dot", "note"}) {
        SCOPED_TRACE(name);
        const GameTools::Sprite2D& a = *Find(*first.layers, name).GetSprite();
        const GameTools::Sprite2D& b = *Find(*second.layers, name).GetSprite();
        EXPECT_FLOAT_EQ(b.color.a, a.color.a);
        EXPECT_FLOAT_EQ(b.GetPosition()->x, a.GetPosition()->x);
        EXPECT_FLOAT_EQ(b.GetPosition()->y, a.GetPosition()->y);
        EXPECT_FLOAT_EQ(b.scale.x, a.scale.x);
        EXPECT_FLOAT_EQ(b.scale.y, a.scale.y);
        // All 16 entries of the window transform, the index named on failure.
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(b.window->transform.m[i], a.window->transform.m[i]) << i;
    }
    // The restored fade went on rising past the alpha it was saved at.
    EXPECT_GT(Find(*second.layers, "screen").GetSprite()->color.a, alpha);
    // Both play on with the same frames: the same state again.
    EXPECT_EQ(Saved(*second.layers), Saved(*first.layers));
}

TEST_F(AnimationStateTest, AVideoLayerWithTenKindsWritesTenRecordsInKindOrder) {
    Scene& scene = LoadRoom();
    Fire("go");
    MediaFrames(2);
    std::unique_ptr<SceneLayerContainerState> state = scene.layers->CreateState();
    scene.layers->SaveState(*state);
    const std::string path = m_dir / "screen.bin";
    {
        Halvorn::FileBinary file(Halvorn::ToWide(path), 1, 0);
        // layers[0] is the screen layer, so the file holds only its kinds' records.
        state->layers[0]->animation.Write(file);
    }
    // The records carry no count or length: each kind's own reader finds where the next begins.
    const std::string bytes = TestSupport::TempDir::Read(path);
    std::unique_ptr<Halvorn::FileBinary> file = TestSupport::ReadFromMemory(bytes);
    std::vector<std::uint32_t> kinds;
    // Each round peeks the next record's kind without moving the file, then lets that kind's state
    // read the whole record, kind included; the loop ends when fewer than four bytes are left.
    while (file->Tell() + 4 <= bytes.size()) {
        std::uint32_t kind = 0;
        std::memcpy(&kind, bytes.data() + file->Tell(), 4);
        // An unknown kind stops the test before a state is made for it.
        ASSERT_LT(kind, SceneTools::kSubAnimationCount);
        SceneTools::CreateSubAnimationState(kind, true)->Read(*file);
        kinds.push_back(kind);
    }
    // The reads end exactly at the last byte, so no record was over- or under-read.
    EXPECT_EQ(file->Tell(), bytes.size());
    // Ten records come out in kind order, though LoadRoom lists the elements in reverse.
    EXPECT_EQ(kinds, kScreenKinds);
}

TEST_F(AnimationStateTest, AFrameBeyondTheModelsFramesRestoresAsTheFirst) {
    Scene& first = LoadRoom();
    Fire("go");
    MediaFrames(5);
    std::unique_ptr<SceneLayerContainerState> state = first.layers->CreateState();
    first.layers->SaveState(*state);
    // subStates is indexed by kind, so the model slot holds a SceneModelSubAnimationState for the
    // static_cast.
    auto& record = static_cast<SceneTools::SceneModelSubAnimationState&>(
        *state->layers[0]->animation.subStates[SceneTools::kSubAnimationModel]);
    // 1000 is past the model's last frame, set for both the current and the next frame.
    record.control.currentFrame = record.control.nextFrame = 1000;

    Scene& second = LoadRoom();
    second.layers->LoadState(*state);
    const auto* model = dynamic_cast<const SceneTools::SceneModelSubAnimation*>(
        Find(*second.layers, "screen").GetAnimation()->GetSubAnimation(SceneTools::kSubAnimationModel));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->GetControl(), nullptr);
    // Restoring puts both out-of-range frames back at the first frame, 0.
    EXPECT_EQ(model->GetControl()->currentFrame, 0u);
    EXPECT_EQ(model->GetControl()->nextFrame, 0u);
    // One more frame runs the restored model from frame 0.
    MediaFrames(1);
}

}  // namespace
}  // namespace SceneAnimationTest
