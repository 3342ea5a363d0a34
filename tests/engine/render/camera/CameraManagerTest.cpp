// The camera pool: slots reused last-freed first, the default camera, the per-frame update, and
// what a camera hands the device when it is applied.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraManager.h"
#include "engine/render/camera/Camera_D3D8.h"
#include "tests/engine/render/RenderTestFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;

class CameraPool : public RenderSystemTest {};

// The slot a camera sits in.
std::uint32_t SlotOf(const CameraManager& manager, const Camera* camera) {
    for (std::uint32_t slot = 0; slot < manager.cameras.size(); ++slot)
        if (manager.cameras[slot].get() == camera) return slot;
    return ~0u;
}

TEST_F(CameraPool, FreedSlotsAreReusedLastFreedFirst) {
    Open();
    CameraManager manager;
    ASSERT_NE(manager.GetDefaultCamera(), nullptr);
    EXPECT_FALSE(manager.GetDefaultCamera()->orthographic);
    EXPECT_EQ(SlotOf(manager, manager.GetDefaultCamera()), 0u);

    Camera* first = manager.CreateCamera(true);
    Camera* second = manager.CreateCamera(false);
    EXPECT_EQ(SlotOf(manager, first), 1u);
    EXPECT_EQ(SlotOf(manager, second), 2u);
    manager.RemoveCamera(first);
    Camera* third = manager.CreateCamera(true);
    EXPECT_EQ(SlotOf(manager, third), 1u) << "the freed slot is taken again";

    manager.RemoveCamera(third);   // frees slot 1
    manager.RemoveCamera(second);  // then slot 2
    EXPECT_EQ(SlotOf(manager, manager.CreateCamera(true)), 2u);
    EXPECT_EQ(SlotOf(manager, manager.CreateCamera(true)), 1u);
    EXPECT_EQ(manager.activeSlots, (std::vector<std::uint32_t>{0, 2, 1}));

    manager.RemoveCamera(nullptr);
    EXPECT_EQ(manager.activeSlots.size(), 3u);
    EXPECT_TRUE(manager.freeSlots.empty());

    // A removed camera is not taken for the one applied last: a camera made at its address later
    // is applied again.
    Camera* applied = manager.CreateCamera(false);
    manager.lastCamera = applied;
    manager.RemoveCamera(applied);
    EXPECT_EQ(manager.lastCamera, nullptr);
}

TEST_F(CameraPool, UpdateFollowsTheWindowAndForgetsTheLastCamera) {
    Open(Screen{320, 240, 1920, 1080, false});
    CameraManager manager;
    Camera* gui = manager.CreateCamera(true);
    gui->orthoWidth = 320;
    gui->orthoHeight = 240;
    manager.lastCamera = gui;
    manager.Update();
    EXPECT_EQ(manager.lastCamera, nullptr);
    EXPECT_EQ(manager.viewport[2], Win().width);
    EXPECT_EQ(manager.viewport[3], Win().height);
    EXPECT_EQ(gui->right, 320.0f) << "every camera is updated";
    EXPECT_NE(manager.GetDefaultCamera()->right, 1.0f);
}

TEST_F(CameraPool, ApplyHandsTheDeviceTheProjectionOfThePreviousBounds) {
    Open(Screen{320, 240, 1920, 1080, false});
    RecordingDevice& device = Record();
    std::unique_ptr<Camera_D3D8> camera(static_cast<Camera_D3D8*>(Rs().CreateCamera(true)));
    camera->orthoWidth = 320;
    camera->orthoHeight = 240;
    camera->nearPlane = 1500;
    camera->farPlane = -1500;
    camera->Update();
    // The first update still projects the bounds of construction, -1 to 1.
    EXPECT_FLOAT_EQ(camera->deviceProjection.m[0], 1.0f);
    camera->Update();
    EXPECT_FLOAT_EQ(camera->deviceProjection.m[0], 2.0f / 320.0f);

    camera->Apply();
    const D3DMATRIX& applied = device.transforms[D3DTS_PROJECTION];
    EXPECT_FLOAT_EQ(applied._11, 2.0f / 320.0f);
    EXPECT_FLOAT_EQ(applied._41, -1.0f);
    EXPECT_FLOAT_EQ(applied._33, 1.0f / 3000.0f);
    camera->ApplyZBiased();
    EXPECT_FLOAT_EQ(device.transforms[D3DTS_PROJECTION]._33, 1.0f / (1500.0f - (-1500.0f + 1.0f)));
    EXPECT_TRUE(LogErrors().empty());
}

// A perspective camera 2 units in front of a quad half as high as what it sees there.
TEST_F(CameraPool, PerspectiveCameraShowsAQuadAtItsDistance) {
    Open(Screen{64, 64, 1920, 1080, false});
    ASSERT_EQ(BackBufferSize(), (std::pair<UINT, UINT>{64, 64}));
    CameraManager manager;
    Camera* camera = manager.GetDefaultCamera();
    camera->position = {0, 0, 1.5f};  // the quads lie at z -0.5
    manager.Update();
    manager.Update();
    const float half = camera->top;  // at distance 2 the view reaches 2 * top from the centre

    Rs().BeginScene();
    camera->Apply();
    const std::uint32_t red = 0xFFFF0000;
    DrawQuadGeometry(Quad{-half, half, half, -half, {red, red, red, red}});
    Rs().EndScene();
    EXPECT_EQ(Pixel(32, 32) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel(17, 17) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel(46, 46) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel(14, 32) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(32, 49) & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace RenderTest
