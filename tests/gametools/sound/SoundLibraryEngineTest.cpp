// The sound library in a running engine: the group volumes of its last frame reach the ".ini" file
// that the engine writes after the library is gone, and the next start reads them back.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/config/Config.h"
#include "gametools/sound/SoundLibrary.h"
#include "tests/engine/gui_sound/engine/EngineFixture.h"

namespace {

using GameTools::SoundLibrary;
using Halvorn::Config;

class SoundLibraryEngineTest : public EngineObjectTest::EngineFixture {
protected:
    // A frame with the library's update in the game's place.
    void GameFrame(SoundLibrary& library) {
        engine->Update();
        library.Update();
        engine->UpdateObjects();
        engine->Draw();
        engine->EndFrame();
    }

    // The ".ini" file's numbers by variable name.
    std::map<std::string, float> IniValues() {
        std::map<std::string, float> values;
        std::istringstream lines(TestSupport::TempDir::Read(m_dir / "config/Test.ini"));
        std::string name;
        std::string value;
        while (lines >> name >> value)
            if (name.rfind("g_", 0) == 0) values[name] = std::stof(value);
        return values;
    }
};

TEST_F(SoundLibraryEngineTest, TheIniHoldsTheGroupVolumesOfTheLastFrame) {
    m_dir.Write("root/data/audio/audio.xml", "<audio/>");
    settings.saveConfigOnExit = true;
    Start();
    auto library = std::make_unique<SoundLibrary>(0.8f, 0.7f, 0.6f, 0.5f);
    library->Load();
    GameFrame(*library);
    library->SetGroupVolume("music", 0.25f);
    library->SetGroupVolume("voices", 1.7f);
    library->SetGroupVolume("sounds", -0.3f);
    library->SetGroupVolume("environment", 0.4f);
    GameFrame(*library);
    library.reset();
    // Gone with the library: what the console says now changes nothing.
    Config::Instance()->ExecuteLine("g_music_volume 0.9");
    Stop();

    const std::map<std::string, float> saved = IniValues();
    const std::map<std::string, float> expected = {
        {"g_environment_volume", 0.4f}, {"g_music_volume", 0.25f}, {"g_sound_volume", 0.0f}, {"g_voice_volume", 1.0f}};
    EXPECT_EQ(saved, expected);

    // The next run starts at those levels.
    EngineObjectTest::ParkEngine();
    Start();
    SoundLibrary next(0.8f, 0.7f, 0.6f, 0.5f);
    for (const auto& [group, level] :
         std::map<std::string, float>{{"music", 0.25f}, {"voices", 1.0f}, {"sounds", 0.0f}, {"environment", 0.4f}})
        EXPECT_FLOAT_EQ(next.groups[next.FindGroup(group)]->volume, level) << group;
}

}  // namespace
