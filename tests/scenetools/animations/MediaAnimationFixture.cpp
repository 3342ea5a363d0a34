/*
 * Registers media in the resource registry and writes media files under the root, for animation
 * tests whose layers play models, material strips and videos. RegisterWalker and RegisterStrip
 * write their data and then queue it under a name. WriteClip writes a Theora clip together with
 * its key-frame index. MediaFrames runs a fuller frame than Frames: it also drives the cameras,
 * the sprite manager, the GUI visuals and the shaders, and draws.
 */
#include "tests/scenetools/animations/MediaAnimationFixture.h"

#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/shader/ShaderManager.h"
#include "gametools/sprites/SpriteManager.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tests/support/ModelFiles.h"

namespace SceneAnimationTest {

void MediaAnimationFixture::RegisterWalker() {
    const TestSupport::ModelFileContent content = TestSupport::WalkerModel(kWalkerFrames);
    // The model file is written before it is queued, so it can be read from its path.
    WriteData("data\\models\\walker.mlf", TestSupport::BuildModelFile(content));
    Keeper().QueueModel("walker", "data\\models\\walker.mlf", true, false, -1.0f, false, true);
}

void MediaAnimationFixture::RegisterStrip(const std::string& name, std::uint16_t frames, float speed) {
    // One red page is written for each frame of the strip.
    WritePages(name, std::vector<SpriteTest::Page>(frames, SpriteTest::Page::Red), speed);
    Halvorn::ShaderDescriptor descriptor;
    // The sequence layer reads the pages from "data\<name>\page0".
    descriptor.AddSequenceLayer("data\\" + name + "\\page0", frames, speed, false, true);
    Keeper().QueueShader(name, descriptor, false, true, -1, false, true);
}

void MediaAnimationFixture::WriteClip(const std::string& name, const std::vector<TestSupport::Rgb>& colours) {
    TestSupport::TheoraVideoLayout layout;
    layout.width = 32;
    layout.height = 32;
    layout.frames = colours;
    const TestSupport::EncodedVideo video = TestSupport::EncodeTheora(layout);
    WriteData(name, video.bytes);
    // The index goes beside the clip, with the text after the last dot replaced. For example,
    // "clip.ogv" gives "clip.vkf". A name with no dot keeps its whole text and gets ".vkf"
    // appended.
    WriteData(name.substr(0, name.rfind('.')) + ".vkf", TestSupport::BuildKeyFrameIndex(video.keyFrames));
}

AnimationFixture::Scene& MediaAnimationFixture::LoadElement(Attributes layer, XmlElement element) {
    // "maps" is inserted first, so the layer subscribes to map "m", whose entry plays "play" on
    // "go".
    layer.insert(layer.begin(), {"maps", "m"});
    return LoadScene({Box("a", "0 0", "10 10", std::move(layer))}, {Animation("play", {std::move(element)})},
                     {XmlElement{"m", {}, {Entry("go", "play")}}});
}

void MediaAnimationFixture::MediaFrames(int count) {
    for (int i = 0; i < count; ++i) {
        // The clock advances first, and every manager then updates in a fixed order before the
        // draw.
        Tick(kFrame);
        Halvorn::CameraManager::Instance()->Update();
        Manager().Update();
        for (const auto& scene : m_loaded) scene->layers->Update();
        Gui().UpdateVisuals();
        Halvorn::ShaderManager::Instance()->Update();
        Draw();
    }
}

}  // namespace SceneAnimationTest
