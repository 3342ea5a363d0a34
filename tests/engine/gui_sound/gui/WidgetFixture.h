// Widgets over the render system's test fixture, with the model manager and a sound back end that
// records what starts: every GUI sound group holds one sound named after the group, so the sounds
// heard name the groups played.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui_sound/gui/GUISoundManager.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/ModelManager.h"
#include "tests/engine/gui_sound/FakeSoundSystem.h"
#include "tests/engine/render/model/ModelFixture.h"
#include "tests/support/TextureFiles.h"

namespace RenderTest {

class WidgetTest : public ModelTest {
protected:
    void SetUp() override {
        // Models an earlier test left behind go while the shaders they hold still exist.
        Halvorn::ModelManager::Instance(new Halvorn::ModelManager);
        ModelTest::SetUp();
        m_soundSystem = new SoundTest::FakeSoundSystem;
        Halvorn::SoundSystem::Instance(m_soundSystem);
        Halvorn::SoundManager::Instance(new Halvorn::SoundManager);
        guiSounds = std::make_unique<Halvorn::GUISoundManager>();
        for (const char* group :
             {"gui_default_button_click", "gui_default_button_select", "gui_default_check_box_click",
              "gui_default_check_box_select", "gui_default_slider_toddler_click", "gui_default_slider_toddler_select",
              "gui_default_scroll_navigation_click", "gui_default_scroll_navigation_select",
              "gui_default_edit_box_print"})
            guiSounds->AddSound(group, group, false);
    }
    void TearDown() override {
        // The sounds go while their back end is still there; the models before the device.
        guiSounds.reset();
        Halvorn::SoundManager::Instance(new Halvorn::SoundManager);
        Halvorn::ModelManager::Instance(new Halvorn::ModelManager);
        ModelTest::TearDown();
    }

    // The groups whose sounds started at the sound manager's update, in name order: the plays of
    // one frame wait together and have no order of their own.
    std::vector<std::string> Heard() {
        Halvorn::SoundManager::Instance()->Update(true);
        std::vector<std::string> heard = std::exchange(m_soundSystem->started, {});
        std::sort(heard.begin(), heard.end());
        return heard;
    }

    // A quad textured with a sequence of `frames` pictures, named `name` + frame number.
    Halvorn::ShaderDescriptor Frames(const std::string& name, std::uint16_t frames) {
        for (std::uint16_t i = 0; i < frames; ++i)
            m_dir.Write("root/data/gui/" + name + std::to_string(i) + ".dds",
                        TestSupport::BuildCompressedDds(
                            {8, 8, "DXT1"}, TestSupport::RepeatBlock(TestSupport::SolidDxt1Block(0x07E0), 8, 8)));
        Halvorn::ShaderDescriptor descriptor;
        descriptor.AddSequenceLayer("data\\gui\\" + name + "0", frames, 0.0f, false, true);
        return descriptor;
    }

    std::unique_ptr<Halvorn::GUISoundManager> guiSounds;

private:
    SoundTest::FakeSoundSystem* m_soundSystem = nullptr;
};

}  // namespace RenderTest
