// Check boxes: every click turns the flag over, the eight frames follow the flag and the state, and
// the check box plays its own sound groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUICheckBox.h"
#include "engine/render/animation/AnimationControl.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "tests/engine/gui_sound/gui/WidgetFixture.h"

namespace RenderTest {
namespace {

using namespace Halvorn;
using Names = std::vector<std::string>;

const Vector2 kOverBox{5.0f, 5.0f};
const Vector2 kOffBox{50.0f, 50.0f};

class CheckBoxes : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        m_descriptor = Frames("check", 8);
        box = std::make_unique<GUICheckBox>(Vector2{}, Vector2{10.0f, 10.0f}, guiSounds.get(), nullptr, nullptr,
                                            &m_descriptor);
        frames = box->GetStateAnimation();
        ASSERT_NE(frames, nullptr);
    }
    void TearDown() override {
        box.reset();
        WidgetTest::TearDown();
    }

    // One frame of input, the visual step, then the shader's own update of the next frame, which
    // picks the texture that is drawn; that frame.
    std::uint32_t Step(const Vector2& point, bool held, bool pressed) {
        box->Update(point, held, pressed);
        frames->currentFrame = 99;
        box->UpdateVisuals();
        box->model->shader->UpdateAnimation();
        return box->model->shader->layerStates.front()->frame;
    }
    void Click() {
        Step(kOverBox, true, true);
        Step(kOverBox, false, false);
    }

    std::unique_ptr<GUICheckBox> box;
    AnimationControl* frames = nullptr;

private:
    ShaderDescriptor m_descriptor;
};

TEST_F(CheckBoxes, FramesFollowTheFlagAndTheState) {
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        EXPECT_EQ(box->checked, checked);
        const std::uint32_t base = checked ? 3 : 0;
        EXPECT_EQ(Step(kOffBox, false, false), base);
        EXPECT_EQ(Step(kOverBox, false, false), base + 1);
        EXPECT_EQ(Step(kOverBox, true, true), base + 2);
        EXPECT_EQ(Step(kOffBox, true, false), base) << "dragged off while pressed";
        EXPECT_EQ(Step(kOverBox, true, false), base + 2);
        // The release completes the click: the flag turns over at once.
        EXPECT_EQ(Step(kOverBox, false, false), (checked ? 0u : 3u) + 1);
        EXPECT_TRUE(box->clicked);
        EXPECT_EQ(box->checked, !checked);
        EXPECT_EQ(Step(kOffBox, false, false), checked ? 0u : 3u);
        box->checked = checked;
        EXPECT_EQ(Step(kOffBox, false, false), base);

        box->enabled = false;
        box->UpdateEnabled();
        EXPECT_EQ(Step(kOverBox, true, true), checked ? 7u : 6u);
        EXPECT_FALSE(box->clicked);
        box->enabled = true;
        box->UpdateEnabled();
        box->checked = true;
    }
}

TEST_F(CheckBoxes, TwoClicksLeaveItUncheckedAndOnlyClicksTurnIt) {
    Step(kOffBox, false, false);
    Click();
    EXPECT_TRUE(box->checked);
    Click();
    EXPECT_FALSE(box->checked);
    EXPECT_EQ(Step(kOverBox, false, false), 1u);

    // A press that ends outside is no click.
    Step(kOverBox, true, true);
    Step(kOffBox, true, false);
    Step(kOffBox, false, false);
    EXPECT_FALSE(box->checked);
    // Nor is a release over it after a press elsewhere.
    Step(kOffBox, true, true);
    Step(kOverBox, false, false);
    EXPECT_FALSE(box->checked);
}

TEST_F(CheckBoxes, PlaysTheCheckBoxGroups) {
    box->Update(kOffBox, false, false);
    Heard();
    box->Update(kOverBox, false, false);
    EXPECT_EQ(Heard(), (Names{"gui_default_check_box_select"}));
    box->Update(kOverBox, true, true);
    EXPECT_EQ(Heard(), (Names{"gui_default_check_box_click"}));
    box->Update(kOverBox, false, false);
    EXPECT_TRUE(Heard().empty()) << "the release is silent";
}

}  // namespace
}  // namespace RenderTest
