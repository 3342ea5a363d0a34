// GUI sound groups: each play takes the group's next sound in turn, at the sound manager's next update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui_sound/gui/GUISoundManager.h"
#include "tests/engine/gui_sound/FakeSoundSystem.h"

namespace {

using namespace Halvorn;
using SoundTest::FakeFixture;

class GUISoundManagerTest : public FakeFixture {
protected:
    // Plays the group `times` times, one frame each, and returns the files started.
    std::vector<std::string> PlayFrames(const std::string& group, int times) {
        system->started.clear();
        for (int i = 0; i < times; ++i) {
            gui.Play(group);
            manager->Update(true);
        }
        return system->started;
    }

    GUISoundManager gui;
};

TEST_F(GUISoundManagerTest, GroupsPlayTheirSoundsInTurnStartingWithTheSecond) {
    using Names = std::vector<std::string>;
    gui.AddSound("gui_default_button_click", "a.wav", true);
    gui.AddSound("gui_default_button_click", "b.wav", true);
    EXPECT_EQ(PlayFrames("gui_default_button_click", 5), (Names{"b.wav", "a.wav", "b.wav", "a.wav", "b.wav"}));

    gui.AddSound("gui_default_button_select", "1.wav", false);
    gui.AddSound("gui_default_button_select", "2.wav", false);
    gui.AddSound("gui_default_button_select", "3.wav", false);
    EXPECT_EQ(PlayFrames("gui_default_button_select", 4), (Names{"2.wav", "3.wav", "1.wav", "2.wav"}));

    // The same file twice sounds twice in every round; a group of one always plays its sound.
    gui.AddSound("gui_default_check_box_click", "x.wav", false);
    gui.AddSound("gui_default_check_box_click", "y.wav", false);
    gui.AddSound("gui_default_check_box_click", "x.wav", false);
    EXPECT_EQ(PlayFrames("gui_default_check_box_click", 3), (Names{"y.wav", "x.wav", "x.wav"}));
    gui.AddSound("gui_default_edit_box_print", "key.wav", false);
    EXPECT_EQ(PlayFrames("gui_default_edit_box_print", 2), (Names{"key.wav", "key.wav"}));

    // The caller's flag is the sound's first creation flag, the second is false.
    const auto* first = static_cast<SoundTest::FakeSound*>(gui.groups["gui_default_button_click"]->sounds[0]);
    EXPECT_TRUE(first->flagA);
    EXPECT_FALSE(first->flagB);
}

TEST_F(GUISoundManagerTest, UnknownGroupsAndEmptyNamesDoNothing) {
    EXPECT_TRUE(PlayFrames("gui_default_button_click", 1).empty());
    gui.AddSound("", "a.wav", false);
    gui.AddSound("gui_default_button_click", "", false);
    EXPECT_TRUE(gui.groups.empty());
    EXPECT_TRUE(manager->sounds.liveHandles.empty());

    // A file that cannot be read keeps its place in the group.
    gui.AddSound("gui_default_slider_toddler_click", "missing.wav", false);
    gui.AddSound("gui_default_slider_toddler_click", "ok.wav", false);
    EXPECT_EQ(PlayFrames("gui_default_slider_toddler_click", 2), (std::vector<std::string>{"ok.wav"}));
}

TEST_F(GUISoundManagerTest, ClearGivesEverySoundBackToTheSoundManager) {
    gui.AddSound("gui_default_button_click", "a.wav", false);
    gui.AddSound("gui_default_button_select", "b.wav", false);
    EXPECT_EQ(manager->sounds.liveHandles.size(), 2u);
    gui.Clear();
    EXPECT_TRUE(gui.groups.empty());
    EXPECT_TRUE(manager->sounds.liveHandles.empty());
    EXPECT_TRUE(PlayFrames("gui_default_button_click", 1).empty());
}

}  // namespace
