// The window tree through its own operations: effective state down the tree, depth layers, hit
// tests at edges and through transforms and cameras, the quad's texture coordinates, and nested
// windows drawn through the model manager and read back as pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/math/Vector3.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ClipBox.h"
#include "engine/render/model/ModelManager.h"
#include "tests/engine/gui_sound/gui/GUITestFixture.h"
#include "tests/engine/render/model/ModelFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;

// Each test builds windows over a fresh GUI manager and model manager; the fixture owns every
// window in m_windows, so a test can delete one by resetting its pointer and the rest still go in
// TearDown.
class GUIWindows : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // A fresh model manager, so the model counts the tests read start from what the GUI
        // manager and these windows add.
        ModelManager::Instance(new ModelManager);
        // Windows drawn with the GUI camera test their rectangles as they are.
        GUIManager::Instance(new GUIManager);
        m_gui = GUIManager::Instance()->camera;
        GUIManager::Instance()->SetGUIExtent(320, 240);
        Cameras().Update();
        Cameras().Update();
        // Later counts subtract this, leaving only the models the test's own windows made.
        m_guiModels = ModelManager::Instance()->models.Count();
    }
    void TearDown() override {
        // The windows go first, while the GUI manager whose camera they hold still exists.
        m_windows.clear();
        GUITest::ReleaseGui();
        // Replacing the model manager drops any models left over while the render fixture is still
        // up.
        ModelManager::Instance(new ModelManager);
        ModelTest::TearDown();
    }

    // A window with neither a model nor a shader descriptor, used as a grouping node; as the
    // deletion test's count shows, it adds no model to the model manager.
    GUIWindow* Container(GUIWindow* parent, Vector2 position, Vector2 size) {
        m_windows.push_back(std::make_unique<GUIWindow>(parent, nullptr, m_gui, position, size, nullptr));
        return m_windows.back().get();
    }
    // Giving the plain shader descriptor makes the window build its own quad model, coloured
    // opaque white unless a colour is passed.
    GUIWindow* Quad(GUIWindow* parent, Vector2 position, Vector2 size, const Color& color = {1, 1, 1, 1}) {
        m_windows.push_back(std::make_unique<GUIWindow>(parent, nullptr, m_gui, position, size, &m_plain));
        m_windows.back()->SetColor(color);
        return m_windows.back().get();
    }
    // Reads the u coordinate of one corner straight from the window's active vertex buffer, so the
    // tests see what the GPU would get.
    static float U(const GUIWindow& window, std::uint32_t vertex) {
        return ReadVertex(*window.model->GetActiveVertexBuffer(), vertex).uv[0];
    }
    static float V(const GUIWindow& window, std::uint32_t vertex) {
        return ReadVertex(*window.model->GetActiveVertexBuffer(), vertex).uv[1];
    }
    // One frame as the GUI draws it: every window's model refresh, then the model manager.
    void Draw() {
        // Each window rebuilds its model first so that alpha, colour and visibility changes reach
        // the vertices before the manager renders.
        for (const auto& window : m_windows) window->UpdateModel();
        LightManager::Instance()->Update();
        ModelManager::Instance()->Update();
        ModelManager::Instance()->Render();
    }
    // GUI y grows upward; the back buffer's rows run downward.
    D3DCOLOR GuiPixel(int x, int y) { return Pixel(x, 239 - y) & 0xFFFFFF; }

    Camera* m_gui = nullptr;
    std::size_t m_guiModels = 0;  // the GUI manager's own
    ShaderDescriptor m_plain;
    std::vector<std::unique_ptr<GUIWindow>> m_windows;
};

TEST_F(GUIWindows, StateAndAlphaFlowDownTheTree) {
    GUIWindow* root = Container(nullptr, {0, 0}, {0, 0});
    GUIWindow* parent = Quad(root, {10, 10}, {100, 100});
    GUIWindow* child = Quad(parent, {5, 5}, {10, 10});
    GUIWindow* grandChild = Container(child, {1, 1}, {1, 1});
    parent->SetAlpha(0.5f);
    child->SetAlpha(0.5f);
    // Effective alpha multiplies down the tree: 0.5 for the parent times 0.5 for the child gives
    // 0.25, and the containers leave it unchanged.
    EXPECT_FLOAT_EQ(grandChild->effectiveAlpha, 0.25f);
    // ChangeAlpha adds to the current value: 0.5 + 0.75 = 1.25, clamped to 1, so the grandchild's
    // effective alpha becomes 1 × 0.5.
    EXPECT_FLOAT_EQ(parent->ChangeAlpha(0.75f), 1.0f) << "clamped";
    EXPECT_FLOAT_EQ(grandChild->effectiveAlpha, 0.5f);

    parent->visible = false;
    parent->UpdateVisible();
    child->enabled = false;
    child->UpdateEnabled();
    // Hiding the parent hides the whole subtree, and the child's quad model loses its visible flag
    // too.
    EXPECT_FALSE(child->effectiveVisible);
    EXPECT_FALSE(grandChild->effectiveVisible);
    EXPECT_EQ(child->model->flags & Model::kFlagVisible, 0u);
    EXPECT_FALSE(grandChild->effectiveEnabled);
    // Disabling the child reaches down to its descendants but never up to its parent.
    EXPECT_TRUE(parent->effectiveEnabled);

    grandChild->hovered = true;
    parent->visible = true;
    parent->UpdateVisible();
    EXPECT_TRUE(grandChild->effectiveVisible) << "children whose own flag is set come back";
    EXPECT_FALSE(grandChild->hovered) << "becoming visible clears the hover";
    EXPECT_NE(child->model->flags & Model::kFlagVisible, 0u);

    // Absolute x adds each position from the parent down: 10 + 5 + 1 = 16.
    EXPECT_FLOAT_EQ(grandChild->GetAbsolutePosition().x, 16.0f);
    EXPECT_FLOAT_EQ(grandChild->GetGlobalPosition().y, 15.0f);
    EXPECT_FLOAT_EQ(root->GetGlobalPosition().x, 0.0f);
    // With no layer set anywhere, the expected 4 matches the four windows from root down to
    // grandChild.
    EXPECT_EQ(grandChild->GetGlobalDepthLayer(), 4);
}

TEST_F(GUIWindows, DepthLayersPlaceTheSubtreeAndDetachedWindowsSitAtTheBack) {
    GUIWindow* root = Container(nullptr, {0, 0}, {0, 0});
    GUIWindow* layer = Container(root, {0, 0}, {0, 0});
    layer->SetDepthLayer(7500);
    // Setting a layer moves the window's depth; 7500 places this one at -250.
    EXPECT_NEAR(layer->depth, -250.0f, 1e-3f);
    GUIWindow* child = Quad(layer, {0, 0}, {1, 1});
    child->SetDepthLayer(5);
    // Five layers under its parent put the child 0.05 behind it, and the model's depth key
    // follows.
    EXPECT_NEAR(child->depth, -250.05f, 1e-3f);
    EXPECT_FLOAT_EQ(child->model->depthKey, child->depth);
    layer->SetDepthLayer(22500);
    // Raising the parent's layer carries the child along, keeping its 0.05 offset.
    EXPECT_NEAR(child->depth, -400.05f, 1e-3f) << "the whole subtree moves";

    // Detaching removes the window from its old parent's children and sends it to the fixed
    // detached depth.
    child->SetParent(nullptr);
    EXPECT_FLOAT_EQ(child->depth, GUIWindow::kDetachedDepth);
    EXPECT_FLOAT_EQ(child->model->depthKey, GUIWindow::kDetachedDepth);
    EXPECT_TRUE(layer->children.empty());

    child->SetParent(layer);
    GUIWindow* grandChild = Quad(child, {0, 0}, {1, 1});
    // Deleting a window lets its children go: they live on, detached.
    for (auto& owned : m_windows)
        if (owned.get() == child) owned.reset();
    EXPECT_EQ(grandChild->parent, nullptr);
    EXPECT_FLOAT_EQ(grandChild->depth, GUIWindow::kDetachedDepth);
    EXPECT_TRUE(layer->children.empty());
    // Only grandChild's quad model is left: root and layer are containers, and the child's model
    // was freed with it.
    EXPECT_EQ(ModelManager::Instance()->models.Count(), m_guiModels + 1) << "the deleted window's model went with it";
}

TEST_F(GUIWindows, AParentThatWouldCloseACircleIsRefused) {
    GUIWindow* root = Container(nullptr, {0, 0}, {0, 0});
    GUIWindow* child = Quad(root, {0, 0}, {1, 1});
    GUIWindow* grandChild = Quad(child, {0, 0}, {1, 1});
    const struct {
        const char* what;
        GUIWindow* window;
        GUIWindow* newParent;
        GUIWindow* keptParent;
    } cases[] = {
        {"itself", root, root, nullptr},
        {"its child", root, child, nullptr},
        {"its grandchild", root, grandChild, nullptr},
        {"a child under its own child", child, grandChild, root},
    };
    // Each case tries a parent that would make a cycle; the call must change nothing and log
    // exactly one error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageManager::Instance()->ClearMessages();
        c.window->SetParent(c.newParent);
        EXPECT_EQ(c.window->parent, c.keptParent);
        EXPECT_EQ(LogErrors().size(), 1u);
    }
    // After all four refusals the tree is exactly as it was built.
    EXPECT_EQ(root->children, std::vector<GUIWindow*>{child});
    EXPECT_EQ(child->children, std::vector<GUIWindow*>{grandChild});
    EXPECT_TRUE(grandChild->children.empty());
    // The walks down the tree end.
    root->SetDepthLayer(3);
    root->UpdateVisible();
    EXPECT_NEAR(grandChild->depth, GUIWindow::kDetachedDepth - 0.02f, 1e-3f);
}

TEST_F(GUIWindows, HitTestsAreStrictAndFollowTransformsCamerasAndClipBoxes) {
    GUIWindow* root = Container(nullptr, {0, 0}, {0, 0});
    GUIWindow* plain = Quad(root, {10, 20}, {30, 40});
    struct Case {
        const char* name;
        Vector2 point;
        bool over;
    } cases[] = {
        {"inside", {25, 40}, true},       {"left edge", {10, 40}, false}, {"right edge", {40, 40}, false},
        {"bottom edge", {25, 20}, false}, {"top edge", {25, 60}, false},  {"just inside", {10.01f, 59.99f}, true},
        {"outside", {5, 5}, false},
    };
    // The hit test is strict: a point on any of the four edges counts as outside, and Update
    // reports taking part even when the point misses.
    for (const Case& c : cases) {
        EXPECT_TRUE(plain->Update(c.point, false, false)) << c.name;
        EXPECT_EQ(plain->hovered, c.over) << c.name;
        EXPECT_EQ(plain->ContainsPoint(c.point), c.over) << c.name;
    }

    // Near-zero alpha: below the limit the window takes no part at all.
    plain->SetAlpha(0.00009f);
    EXPECT_FALSE(plain->Update({25, 40}, false, false));
    EXPECT_FALSE(plain->hovered);
    plain->SetAlpha(0.0001f);
    EXPECT_TRUE(plain->Update({25, 40}, false, false));
    EXPECT_TRUE(plain->hovered);

    // A locked hover keeps its value through tests, but a hidden window loses it.
    plain->hoverLocked = true;
    plain->Update({5, 5}, false, false);
    EXPECT_TRUE(plain->hovered);
    EXPECT_FALSE(plain->hit);
    plain->visible = false;
    plain->UpdateVisible();
    // Hiding the window drops even a locked hover.
    plain->Update({25, 40}, false, false);
    EXPECT_FALSE(plain->hovered);
    plain->hoverLocked = false;
    plain->visible = true;
    plain->UpdateVisible();

    // A transformed window tests in its own space against its model's extent (the unit quad).
    GUIWindow* turned = Quad(root, {0, 0}, {1, 1});
    // Setting transformed makes hit tests map the point back through this matrix into the unit
    // quad.
    turned->transformed = true;
    turned->transform = Matrix4::Translation(Vector3{100, 100, 0});
    turned->transform.m[0] = 0.0f;  // a quarter turn scaled by 20: x' = -20 y, y' = 20 x
    turned->transform.m[1] = -20.0f;
    turned->transform.m[4] = 20.0f;
    turned->transform.m[5] = 0.0f;
    // Inverting x' = -20y + 100, y' = 20x + 100 for (90, 105) gives x = 0.25, y = 0.5, inside the
    // unit quad.
    turned->Update({90, 105}, false, false);
    EXPECT_TRUE(turned->hovered) << "(90, 105) is (0.25, 0.5) in the window's space";
    // (105, 105) maps to y = -0.25, below the quad.
    turned->Update({105, 105}, false, false);
    EXPECT_FALSE(turned->hovered);

    // A camera that nothing has moved leaves its windows where they lie.
    GUIWindow* still = Container(root, {10, 10}, {10, 10});
    // A new camera with no extra transform tests the rectangle 10..20 as it is.
    still->SetCamera(Cameras().CreateCamera(true));
    still->Update({15, 15}, false, false);
    EXPECT_TRUE(still->hovered);

    // Another camera's extra transform carries the rectangle into GUI space.
    Camera* shifted = Cameras().CreateCamera(true);
    // The 200 translation moves the rectangle 10..20 to 210..220 in GUI space, so 215 is inside.
    shifted->extraTransform = Matrix4::Translation(Vector3{200, 0, 0});
    GUIWindow* moved = Container(root, {10, 10}, {10, 10});
    moved->SetCamera(shifted);
    moved->Update({215, 15}, false, false);
    EXPECT_TRUE(moved->hovered);
    EXPECT_TRUE(moved->HitTest({215, 15}, false, false));
    EXPECT_TRUE(moved->hit);

    // A window made from a model scales the model's extent by its size.
    const auto box = Model::CreateBox(Vector3{-1, -1, -1}, Vector3{1, 1, 1}, 0);
    m_windows.push_back(std::make_unique<GUIWindow>(root, box.get(), m_gui, Vector2{50, 50}, Vector2{10, 10}, nullptr));
    GUIWindow* shaped = m_windows.back().get();
    // A window made from a model is not a plain rectangle, so ContainsPoint uses the model's
    // scaled extent.
    EXPECT_FALSE(shaped->plainRect);
    EXPECT_NE(shaped->model->flags & Model::kFlagVisible, 0u);
    // The model is shown, but it is kept off the first draw list and out of depth testing.
    EXPECT_EQ(shaped->model->flags & (Model::kFlagFirstList | Model::kFlagDepthTest), 0u);
    for (const Case& c : {Case{"lower corner", {49.5f, 49.5f}, true}, Case{"upper corner", {68.5f, 68.5f}, true},
                          Case{"past the scaled extent", {69.5f, 60}, false}, Case{"below it", {60, 48.5f}, false}})
        EXPECT_EQ(shaped->ContainsPoint(c.point), c.over) << c.name;

    // A clip box cuts the hit of Update, not of HitTest.
    ClipBox clip(BoundingBox({0, 0, 0}, {20, 100, 0}));
    plain->SetClipBox(&clip);
    plain->Update({30, 40}, false, false);
    EXPECT_FALSE(plain->hovered);
    plain->HitTest({30, 40}, false, false);
    EXPECT_TRUE(plain->hovered);
    // The clip box lives on this stack frame, so it is taken off before the test ends.
    plain->SetClipBox(nullptr);
}

TEST_F(GUIWindows, AClipBoxOwnerKeepsItOverItsRectangle) {
    GUIWindow* frame = Container(nullptr, {0, 0}, {50, 30});
    ClipBox clip(BoundingBox({0, 0, 0}, {1, 1, 0}));
    // The window that sets the clip box owns it and keeps its bounds over its own rectangle.
    frame->SetClipBox(&clip);
    GUIWindow* inner = Quad(frame, {5, 5}, {100, 100});
    EXPECT_EQ(inner->clipBox, &clip) << "children take the parent's clip box";
    // Moving the owner to (10, 20) with size 50×30 gives a clip box from x 10 to a top at y 20 +
    // 30 = 50.
    frame->SetPosition({10, 20});
    EXPECT_FLOAT_EQ(clip.box.worldMin.x, 10.0f);
    EXPECT_FLOAT_EQ(clip.box.worldMax.y, 50.0f);
    frame->size = {70, 70};
    // A 0.00005 move stays within tolerance, so the new size of 70 is not applied and the max x
    // stays 10 + 50.
    frame->SetPosition({10.00005f, 20});
    EXPECT_FLOAT_EQ(clip.box.worldMax.x, 60.0f) << "a move within the tolerance recomputes nothing";
    // The child shares the clip box but does not own it, so moving the child leaves the bounds as
    // they are.
    inner->SetPosition({6, 6});
    EXPECT_FLOAT_EQ(clip.box.worldMax.x, 60.0f) << "a child does not own its parent's clip box";
    frame->SetClipBox(nullptr);
}

TEST_F(GUIWindows, TheQuadsTextureTurnsAndMirrors) {
    GUIWindow* quad = Quad(nullptr, {0, 0}, {1, 1});
    // The quad's corners: 0 lower right, 1 upper right, 2 lower left, 3 upper left.
    const float startU[4] = {1, 1, 0, 0};
    const float startV[4] = {0, 1, 0, 1};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(U(*quad, i), startU[i]);
        EXPECT_FLOAT_EQ(V(*quad, i), startV[i]);
    }
    // Turning anticlockwise moves each corner's texture coordinates on to the next corner.
    quad->RotateTexture90(false);
    EXPECT_FLOAT_EQ(U(*quad, 0), 0.0f) << "vertex 0 takes vertex 2's pair";
    EXPECT_FLOAT_EQ(V(*quad, 0), 0.0f);
    EXPECT_FLOAT_EQ(U(*quad, 1), 1.0f) << "vertex 1 takes vertex 0's pair";
    EXPECT_FLOAT_EQ(V(*quad, 1), 0.0f);
    // Turning back the other way undoes the first turn, returning to the start pairs.
    quad->RotateTexture90(true);
    for (bool clockwise : {false, true}) {
        // Four quarter turns either way, then two horizontal and vertical mirror pairs, each come
        // back to the start.
        for (int turn = 0; turn < 4; ++turn) quad->RotateTexture90(clockwise);
        for (int mirror = 0; mirror < 2; ++mirror) {
            quad->MirrorTextureHorizontally();
            quad->MirrorTextureVertically();
        }
        for (std::uint32_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(U(*quad, i), startU[i]) << clockwise << " vertex " << i;
            EXPECT_FLOAT_EQ(V(*quad, i), startV[i]) << clockwise << " vertex " << i;
        }
    }
    // One horizontal mirror flips u: corner 0 goes from (1, 0) to (0, 0).
    quad->MirrorTextureHorizontally();
    EXPECT_FLOAT_EQ(U(*quad, 0), 0.0f);
    EXPECT_FLOAT_EQ(V(*quad, 0), 0.0f);

    quad->SetColor(Color{0.5f, 0.5f, 0.5f, 1.5f});
    // The window's alpha is clamped to 1 while its model keeps the raw 1.5.
    EXPECT_FLOAT_EQ(quad->alpha, 1.0f);
    EXPECT_FLOAT_EQ(quad->model->alpha, 1.5f) << "the vertices take the colour unclamped";

    GUIWindow* container = Container(nullptr, {0, 0}, {1, 1});
    // Texture turns and colour changes on a window without a quad are accepted, and its alpha
    // still feeds the effective value.
    container->RotateTexture90(true);
    container->SetColor(Color{1, 0, 0, 0.5f});
    EXPECT_FLOAT_EQ(container->effectiveAlpha, 0.5f);
    EXPECT_TRUE(container->UpdateModel());
}

TEST_F(GUIWindows, NestedWindowsDrawWithTheirAlpha) {
    GUIWindow* root = Container(nullptr, {0, 0}, {0, 0});
    GUIWindow* parent = Quad(root, {20, 20}, {100, 80}, Color{1, 0, 0, 1});
    GUIWindow* child = Quad(parent, {10, 10}, {30, 30}, Color{0, 1, 0, 0.5f});
    GUIWindow* hiddenOne = Quad(root, {200, 100}, {40, 40}, Color{0, 0, 1, 1});
    hiddenOne->visible = false;
    // The hidden window's blue quad must not reach the back buffer.
    hiddenOne->UpdateVisible();
    Draw();
    EXPECT_EQ(GuiPixel(100, 80), 0xFF0000u) << "the parent";
    // Green at half alpha over red blends to red 127 and green 128, within 2 per channel.
    EXPECT_TRUE(ColorNear(GuiPixel(45, 45), 0x7F8000u, 2)) << ColorText(GuiPixel(45, 45));
    EXPECT_EQ(GuiPixel(10, 10), 0u) << "outside every window";
    EXPECT_EQ(GuiPixel(220, 120), 0u) << "the hidden window";

    parent->SetAlpha(0.5f);
    Draw();
    // The parent at half alpha over black gives red 0x80.
    EXPECT_TRUE(ColorNear(GuiPixel(100, 80), 0x800000u, 2)) << ColorText(GuiPixel(100, 80));
    // The child's effective alpha is 0.5 × 0.5 = 0.25: red 0.5 × 0.75 = 0.375 (0x60) and green
    // 0.25 (0x40).
    EXPECT_TRUE(ColorNear(GuiPixel(45, 45), 0x604000u, 3))
        << "the child at a quarter over the parent at a half: " << ColorText(GuiPixel(45, 45));

    // Below the alpha limit the child's model is hidden outright, so the parent's red shows
    // through unblended.
    child->SetAlpha(0.00005f);
    parent->SetAlpha(1.0f);
    Draw();
    EXPECT_EQ(child->model->flags & Model::kFlagVisible, 0u) << "a window this transparent is hidden";
    EXPECT_EQ(GuiPixel(45, 45), 0xFF0000u);

    hiddenOne->visible = true;
    // Showing the window again restores its visible flag, and the next frame draws it in blue.
    hiddenOne->UpdateVisible();
    Draw();
    EXPECT_EQ(GuiPixel(220, 120), 0x0000FFu);
}

}  // namespace
}  // namespace RenderTest
