/*
 * Tests Config without files: typed variables and commands, values as text, the line grammar of
 * ExecuteLine, locking, change watching, and the line lists used for loading and saving. Each test
 * builds its own Config, mostly through MakeConfigWith with an empty folder and name. LogScope
 * installs a new MessageManager so a test can compare exactly what was logged after that point.
 * The load and save tests pass lines to LoadFromLines and read them back through MakeSaveLines,
 * with owners that register their variables only after loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/config/Config.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace {

using Halvorn::Config;
using Halvorn::MessageManager;

// A fresh quiet log; its texts are what the code logged since, in order.
class LogScope {
public:
    // Replaces the global log with a new one and leaves it installed after the scope ends.
    LogScope() { MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false)); }
    // Reads whatever log is installed at the call, which is not necessarily the one this scope
    // made.
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const auto* message : MessageManager::Instance()->GetMessages()) texts.push_back(message->text);
        return texts;
    }
};

// A configuration as the engine makes it, with the file-related settings off unless asked.
struct Settings {
    // With a nonempty videoMode, Load puts v_mode back to its registered default after the lines
    // are applied; with an empty videoMode nothing is reset.
    bool resetVideoMode = false;
    std::string videoMode;
    // Load then sets v_fullscreen to fullScreenDefault, even over a line that set it.
    bool resetFullScreen = false;
    // Also the default of v_fullscreen, so every fresh config starts with this value.
    bool fullScreenDefault = false;
};

// Folder and name are empty, so GetIniPath would give 'Halvorn.ini'; no test here saves.
Config MakeConfigWith(const Settings& s) {
    return Config(L"", L"", s.resetVideoMode, s.videoMode, s.resetFullScreen, s.fullScreenDefault);
}

// Commands the engine registers on its own; each must start idle, that is, not requested.
const char* const kEngineCommands[] = {"reset_config",
                                       "focus_lost",
                                       "v_window_change_mode",
                                       "sc_take_screenshot",
                                       "sc_take_screenshot_tga",
                                       "sc_take_screenshot_jpg",
                                       "sc_start_movie_record",
                                       "sc_stop_movie_record",
                                       "exit"};

TEST(Config, EngineVariablesStartAtTheirDefaultsAndOnlyValuesAreSaved) {
    for (const bool fullScreen : {false, true}) {
        Config config(L"", L"", false, "", false, fullScreen);
        // Only variables appear, one 'name value' line each, sorted by name, with floats in six
        // decimals; no command is saved.
        const std::vector<std::string> expected = {
            "c_invert_mouse 0",
            "r_show_faces_edges 0",
            "r_show_faces_normals 0",
            "r_show_mip_maps 0",
            "r_show_octree_nodes 0",
            "r_texture_anisotropy 1",
            "r_use_mip_mapping 1",
            "sc_take_screenshot_format 0",
            "v_brightness 1.000000",
            "v_contrast 1.000000",
            fullScreen ? "v_fullscreen 1" : "v_fullscreen 0",
            "v_gamma 1.000000",
            "v_vsync 1",
        };
        EXPECT_EQ(config.MakeSaveLines(), expected);
        EXPECT_EQ(config.GetDefaultText("v_fullscreen"), fullScreen ? "1" : "0");
        for (const char* command : kEngineCommands) EXPECT_TRUE(config.IsCommandIdle(command)) << command;
    }
}

TEST(Config, EngineBlockPointsAtTheVariables) {
    Config config = MakeConfigWith({});
    // The block points into the config's own storage, so lines executed later show through it and
    // writes through it show in the text.
    Config::EngineVariables* block = config.GetEngineVariables();
    EXPECT_FALSE(*block->fullScreen);
    EXPECT_TRUE(*block->vsync);
    EXPECT_EQ(*block->textureAnisotropy, 1);

    for (const char* line : {"v_fullscreen 1", "v_gamma 2.5", "r_texture_anisotropy 8", "sc_take_screenshot_format 2",
                             "c_invert_mouse 1"}) {
        ASSERT_EQ(config.ExecuteLine(line), Config::LineDone) << line;
    }
    EXPECT_TRUE(*block->fullScreen);
    EXPECT_FLOAT_EQ(*block->gamma, 2.5f);
    EXPECT_EQ(*block->textureAnisotropy, 8);
    EXPECT_EQ(*block->screenshotFormat, 2);
    EXPECT_TRUE(*block->invertMouse);

    // The owner writes in place; the text view follows.
    *block->brightness = 0.5f;
    EXPECT_EQ(config.GetValueText("v_brightness"), "0.500000");
}

TEST(Config, IniPathIsFolderNameDotIniWithTheFoldersSeparator) {
    // An empty name becomes 'Halvorn' and an empty folder leaves the bare file name. The separator
    // added is the one the folder already uses: '\' for 'save\sub', '/' otherwise.
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* path;
    } cases[] = {
        {L"/home/u/.local/share/Maker/Game", L"Game", L"/home/u/.local/share/Maker/Game/Game.ini"},
        {L"/save", L"", L"/save/Halvorn.ini"},
        {L"save\\sub", L"Game", L"save\\sub\\Game.ini"},
        {L"", L"Game", L"Game.ini"},
        {L"", L"", L"Halvorn.ini"},
    };
    for (const auto& c : cases) {
        Config config(c.folder, c.name, false, "", false, false);
        EXPECT_EQ(config.GetIniPath(), c.path);
    }
}

TEST(Config, RegisteringAgainHandsBackTheSameStorage) {
    Config config = MakeConfigWith({});
    float* first = nullptr;
    float* second = nullptr;
    // Names ignore case, so 'G_Volume' and 'g_volume' are one variable.
    config.RegisterFloat(&first, "0.5", "G_Volume");
    *first = 0.75f;
    // The second registration gets the first storage, value and default; its own default '0.9' is
    // ignored.
    config.RegisterFloat(&second, "0.9", "g_volume");
    EXPECT_EQ(first, second);
    EXPECT_FLOAT_EQ(*second, 0.75f);
    EXPECT_EQ(config.GetDefaultText("g_volume"), "0.5");

    std::string* key = nullptr;
    std::string* keyAgain = nullptr;
    config.RegisterString(&key, "ui_console_key");
    config.RegisterString(&keyAgain, "ui_console_key");
    EXPECT_EQ(key, keyAgain);

    // Registering a command over a variable leaves the variable as it was.
    config.RegisterCommand("g_volume");
    EXPECT_EQ(config.ExecuteLine("g_volume 0.25"), Config::LineDone);
    EXPECT_FLOAT_EQ(*first, 0.25f);
}

TEST(Config, RegisteringAnotherValueTypeUnderAUsedNameIsRefused) {
    Config config = MakeConfigWith({});
    bool* flag = nullptr;
    config.RegisterBool(&flag, "1", "g_flag", true, false);

    float* asFloat = nullptr;
    std::int32_t* asInt = nullptr;
    std::string* asString = nullptr;
    // Each refused registration throws Halvorn::Error and leaves the out-pointer null and the bool
    // unchanged. A variable over the engine command 'exit' is refused too.
    EXPECT_THROW(config.RegisterFloat(&asFloat, "1", "g_flag"), Halvorn::Error);
    EXPECT_THROW(config.RegisterInt(&asInt, "1", "g_flag", true), Halvorn::Error);
    EXPECT_THROW(config.RegisterString(&asString, "g_flag"), Halvorn::Error);
    EXPECT_THROW(config.RegisterBool(&flag, "1", "exit", true, false), Halvorn::Error);
    EXPECT_EQ(asFloat, nullptr);
    EXPECT_TRUE(*flag);
}

TEST(Config, ValuesConvertByTypeAndReadBackAsText) {
    Config config = MakeConfigWith({});
    std::int32_t* i = nullptr;
    float* f = nullptr;
    bool* b = nullptr;
    std::string* s = nullptr;
    config.RegisterInt(&i, "3", "t_int", true);
    config.RegisterFloat(&f, "1.5", "t_float");
    config.RegisterBool(&b, "1", "t_bool", true, false);
    config.RegisterString(&s, "t_string");
    EXPECT_EQ(*i, 3);
    EXPECT_FLOAT_EQ(*f, 1.5f);
    EXPECT_TRUE(*b);
    // A string variable registered without a default starts as '~'.
    EXPECT_EQ(*s, "~");

    // Floats read back with six decimals and a bool with any nonzero integer reads '1'. Ints take
    // an optional plus sign up to 2147483647, and strings are kept verbatim, even when empty. A
    // command or an unknown name stays empty.
    const struct {
        const char* name;
        const char* value;
        const char* text;
    } cases[] = {
        {"t_float", "1", "1.000000"},
        {"t_float", "-0.125", "-0.125000"},
        {"t_float", "2e1", "20.000000"},
        {"T_BOOL", "5", "1"},
        {"t_bool", "0", "0"},
        {"t_bool", "-1", "1"},
        {"t_int", "-7", "-7"},
        {"t_int", "+12", "12"},
        {"t_int", "2147483647", "2147483647"},
        {"t_string", "hello world", "hello world"},
        {"t_string", "", ""},
        {"exit", "1", ""},
        {"nothing", "1", ""},
    };
    LogScope log;
    for (const auto& c : cases) {
        config.SetValue(c.name, c.value);
        EXPECT_EQ(config.GetValueText(c.name), c.text) << c.name << " " << c.value;
    }
    // None of these values is refused, so nothing is logged, and SetValue on 'exit' did not
    // request it.
    EXPECT_TRUE(log.Texts().empty());
    EXPECT_TRUE(config.IsCommandIdle("exit"));
    EXPECT_EQ(config.GetDefaultText("nothing"), "");

    // SetDefault goes back to the registration default: 3, and '~' for the string.
    config.SetDefault("t_int");
    config.SetDefault("t_string");
    EXPECT_EQ(*i, 3);
    EXPECT_EQ(*s, "~");
}

TEST(Config, ValuesNotOfTheVariablesTypeAreLoggedAndTheOldValueStays) {
    Config config = MakeConfigWith({});
    std::int32_t* i = nullptr;
    float* f = nullptr;
    bool* b = nullptr;
    config.RegisterInt(&i, "3", "t_int", true);
    config.RegisterFloat(&f, "1.5", "t_float");
    config.RegisterBool(&b, "1", "t_bool", true, false);
    // No value here fits its type whole. The float ones fail on trailing text, NaN, infinity, a
    // value past float range (1e39) or a comma decimal. Bools refuse words and fractions; ints
    // refuse fractions, trailing text, values outside 32 bits and hex.
    const struct {
        const char* name;
        const char* value;
        const char* kept;
    } cases[] = {
        {"t_float", "abc", "1.500000"},
        {"t_float", "2.5abc", "1.500000"},
        {"t_float", "nan", "1.500000"},
        {"t_float", "inf", "1.500000"},
        {"t_float", "1e39", "1.500000"},
        {"t_float", "1,5", "1.500000"},
        {"T_BOOL", "yes", "1"},
        {"t_bool", "true", "1"},
        {"t_bool", "0.5", "1"},
        {"t_int", "42.9", "3"},
        {"t_int", "8x", "3"},
        {"t_int", "2147483648", "3"},
        {"t_int", "-2147483649", "3"},
        {"t_int", "0x10", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        // A new log per case, so each case must log exactly its own single message.
        LogScope log;
        config.SetValue(c.name, c.value);
        EXPECT_EQ(config.GetValueText(c.name), c.kept);
        // The message quotes the lowercased name, the value as given and the text that was kept.
        const std::string key = Halvorn::ToLowerCopy(std::string(c.name));
        EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"\nConfiguration variable '" + Halvorn::ToWide(key) +
                                                         L"' refuses the value '" + Halvorn::ToWide(c.value) +
                                                         L"' and stays '" + Halvorn::ToWide(c.kept) + L"'!"});
    }
    EXPECT_EQ(*i, 3);
    EXPECT_FLOAT_EQ(*f, 1.5f);
    EXPECT_TRUE(*b);

    // A console or ".ini" line with such a value says so and changes nothing.
    LogScope log;
    std::string name;
    // ExecuteLine reports the refusal and still fills in the name.
    EXPECT_EQ(config.ExecuteLine("v_gamma abc", &name), Config::LineRefused);
    EXPECT_EQ(name, "v_gamma");
    EXPECT_EQ(config.GetValueText("v_gamma"), "1.000000");
    EXPECT_EQ(log.Texts(), std::vector<std::wstring>{
                               L"\nConfiguration variable 'v_gamma' refuses the value 'abc' and stays '1.000000'!"});
}

TEST(Config, LockedVariableKeepsItsTextUntilRegisteredAgain) {
    Config config = MakeConfigWith({});
    float* volume = nullptr;
    config.RegisterFloat(&volume, "1.0", "g_volume");
    *volume = 2.5f;
    // From here on, the config keeps the text it had at Lock, 2.500000, and ignores the storage.
    config.Lock("g_volume");

    // The owner is gone; whatever happens to the storage now does not count.
    *volume = 9.0f;
    config.SetValue("g_volume", "3");
    config.SetDefault("g_volume");
    EXPECT_EQ(config.GetValueText("g_volume"), "2.500000");
    EXPECT_EQ(config.GetDefaultText("g_volume"), "1.0");
    std::string name;
    // ExecuteLine treats a locked variable as unknown but still reports its name, and the locked
    // text is still saved.
    EXPECT_EQ(config.ExecuteLine("g_volume 4", &name), Config::LineUnknown);
    EXPECT_EQ(name, "g_volume");
    const std::vector<std::string> saved = config.MakeSaveLines();
    EXPECT_NE(std::find(saved.begin(), saved.end(), "g_volume 2.500000"), saved.end());

    float* again = nullptr;
    // Registering again gives back the same storage holding the locked value 2.5, not the 9
    // written meanwhile nor the new default 7.
    config.RegisterFloat(&again, "7", "g_volume");
    EXPECT_EQ(again, volume);
    EXPECT_FLOAT_EQ(*again, 2.5f);
    EXPECT_EQ(config.ExecuteLine("g_volume 4"), Config::LineDone);
    EXPECT_FLOAT_EQ(*again, 4.0f);
}

TEST(Config, LockedCommandIsNeitherIdleNorExecutable) {
    Config config = MakeConfigWith({});
    config.RegisterCommand("g_action");
    config.Lock("g_action");
    // A locked command is not idle and ExecuteLine treats it as unknown. Registering it again
    // gives an idle command, so the false set while it was locked did not last.
    EXPECT_FALSE(config.IsCommandIdle("g_action"));
    config.SetCommandIdle("g_action", false);
    EXPECT_EQ(config.ExecuteLine("g_action"), Config::LineUnknown);

    config.RegisterCommand("g_action");
    EXPECT_TRUE(config.IsCommandIdle("g_action"));
}

TEST(Config, UnlockedNamesLeaveOutLockedOnesInNameOrder) {
    Config config = MakeConfigWith({});
    bool* a = nullptr;
    bool* m = nullptr;
    bool* z = nullptr;
    config.RegisterBool(&z, "0", "zz_last", true, false);
    config.RegisterBool(&m, "0", "mm_middle", true, false);
    config.RegisterBool(&a, "0", "aa_first", true, false);

    std::vector<std::string> before;
    config.GetUnlockedVariableNames(before);
    config.Lock("mm_middle");
    // Starts with a stale entry to show that GetUnlockedVariableNames replaces the contents rather
    // than appending to them.
    std::vector<std::string> after = {"stale entry"};
    config.GetUnlockedVariableNames(after);

    // The engine's own variables are in both lists, so the expected list is the first one without
    // mm_middle. The output is sorted even though registration ran zz, mm, aa.
    std::vector<std::string> expected = before;
    expected.erase(std::find(expected.begin(), expected.end(), "mm_middle"));
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    EXPECT_EQ(after.front(), "aa_first");
    EXPECT_EQ(after.back(), "zz_last");
}

TEST(Config, WatchedBoolReportsChangesFrameByFrame) {
    Config config = MakeConfigWith({});
    bool* watched = nullptr;
    bool* plain = nullptr;
    config.RegisterBool(&watched, "1", "ui_watched", true, true);
    config.RegisterBool(&plain, "1", "ui_plain", true, false);
    // A watched bool is reported as changed from its registration, before any Update; an unwatched
    // one never is.
    EXPECT_TRUE(config.IsChanged("ui_watched"));
    EXPECT_FALSE(config.IsChanged("ui_plain"));

    // The first frame records the value; the registration frame reports it changed.
    config.Update();
    EXPECT_TRUE(config.IsChanged("ui_watched"));
    config.ClearChangedFlags();
    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_watched"));

    *watched = false;
    *plain = false;
    // Writing the storage directly is enough, since Update compares each watched value with the
    // last one it saw.
    config.Update();
    EXPECT_TRUE(config.IsChanged("ui_watched"));
    EXPECT_FALSE(config.IsChanged("ui_plain"));
    config.ClearChangedFlags();
    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_watched"));

    // A change while locked is not tracked; registering again reports the variable changed.
    config.Lock("ui_watched");
    *watched = true;
    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_watched"));
    // Registering again reports a change but keeps the value from lock time, false, rather than
    // the true written while locked or the default '1'.
    config.RegisterBool(&watched, "1", "ui_watched", true, true);
    EXPECT_TRUE(config.IsChanged("ui_watched"));
    EXPECT_FALSE(*watched);
}

TEST(Config, WatchedVariableStartsFromItsRegisteredValue) {
    // A value that never moves is reported once, in the registration frame, and not again after
    // the flags are cleared.
    Config config = MakeConfigWith({});
    bool* on = nullptr;
    bool* off = nullptr;
    config.RegisterBool(&on, "1", "ui_on", true, true);
    config.RegisterBool(&off, "0", "ui_off", true, true);
    EXPECT_TRUE(config.IsChanged("ui_on"));
    config.ClearChangedFlags();
    config.Update();
    EXPECT_FALSE(config.IsChanged("ui_on"));
    // ui_off, whose default is false, is not reported after the clear either, so tracking starts
    // from the registered value.
    EXPECT_FALSE(config.IsChanged("ui_off"));
}

TEST(Config, CommandIdleByExactNameOnlyWhenSetting) {
    Config config = MakeConfigWith({});
    // SetCommandIdle matches the name exactly: 'EXIT' names no command, so nothing changes.
    config.SetCommandIdle("EXIT", false);
    EXPECT_TRUE(config.IsCommandIdle("EXIT"));

    config.SetCommandIdle("exit", false);
    // IsCommandIdle ignores case, so 'Exit' sees the pending exit; an unknown name is never idle.
    EXPECT_FALSE(config.IsCommandIdle("Exit"));
    config.SetCommandIdle("exit", true);
    EXPECT_TRUE(config.IsCommandIdle("exit"));
    EXPECT_FALSE(config.IsCommandIdle("no_such_command"));

    // ExecuteLine requests a command, and SetDefault makes it idle again.
    EXPECT_EQ(config.ExecuteLine("exit"), Config::LineDone);
    EXPECT_FALSE(config.IsCommandIdle("exit"));
    config.SetDefault("exit");
    EXPECT_TRUE(config.IsCommandIdle("exit"));
}

TEST(Config, ExecuteLineFollowsTheGrammar) {
    // The cases trace the grammar. Leading blanks, tabs and backslashes are skipped, and the name
    // is lowercased. After the name, two backslashes start a remark, even with no blank before
    // them. The value is one word after any run of blanks or tabs, and a second word is refused. A
    // variable with no value gives LineNoValue, while a command ignores any words after it.
    const struct {
        const char* line;
        int result;
        const char* name;
        const char* checked;  // variable whose text is compared, or command expected pending
        const char* text;     // null: `checked` is a command that must now be pending
    } cases[] = {
        {"v_gamma 1.2", Config::LineDone, "v_gamma", "v_gamma", "1.200000"},
        {"V_GAMMA 1.2 \\\\ a little brighter", Config::LineDone, "v_gamma", "v_gamma", "1.200000"},
        {"\\v_gamma   1.2", Config::LineDone, "v_gamma", "v_gamma", "1.200000"},
        {"v_gamma  1.2", Config::LineDone, "v_gamma", "v_gamma", "1.200000"},
        {"v_gamma    1.2", Config::LineDone, "v_gamma", "v_gamma", "1.200000"},
        {"v_gamma \t  1.2  ", Config::LineDone, "v_gamma", "v_gamma", "1.200000"},
        {" \t\\\\v_contrast 0.8\\\\remark\r\n", Config::LineDone, "v_contrast", "v_contrast", "0.800000"},
        {"v_contrast\t0.5", Config::LineDone, "v_contrast", "v_contrast", "0.500000"},
        {"v_gamma abc", Config::LineRefused, "v_gamma", "v_gamma", "1.000000"},
        {"v_gamma 1.2 3", Config::LineRefused, "v_gamma", "v_gamma", "1.000000"},
        {"r_texture_anisotropy 8x", Config::LineRefused, "r_texture_anisotropy", "r_texture_anisotropy", "1"},
        {"r_texture_anisotropy  8", Config::LineDone, "r_texture_anisotropy", "r_texture_anisotropy", "8"},
        {"v_vsync 0", Config::LineDone, "v_vsync", "v_vsync", "0"},
        {"v_gamma", Config::LineNoValue, "v_gamma", "v_gamma", "1.000000"},
        {"v_gamma   \\\\ nothing", Config::LineNoValue, "v_gamma", "v_gamma", "1.000000"},
        {"exit", Config::LineDone, "exit", "exit", nullptr},
        {"Exit now please", Config::LineDone, "exit", "exit", nullptr},
        {"g_unknown 1", Config::LineUnknown, "g_unknown", "v_gamma", "1.000000"},
        {"", Config::LineEmpty, "", "v_gamma", "1.000000"},
        {" \t \r\n", Config::LineEmpty, "", "v_gamma", "1.000000"},
        {"\\\\\\", Config::LineEmpty, "", "v_gamma", "1.000000"},
    };
    for (const auto& c : cases) {
        Config config = MakeConfigWith({});
        // Preset so each case shows that ExecuteLine overwrites the name, with '' for an empty
        // line.
        std::string name = "left over";
        EXPECT_EQ(config.ExecuteLine(c.line, &name), c.result) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        if (c.text) {
            EXPECT_EQ(config.GetValueText(c.checked), c.text) << c.line;
        } else {
            EXPECT_FALSE(config.IsCommandIdle(c.checked)) << c.line;
        }
    }
}

TEST(Config, ResetConfigRestoresDefaultsOnTheNextUpdate) {
    Config config = MakeConfigWith({});
    std::string* key = nullptr;
    config.RegisterString(&key, "ui_console_key");
    for (const char* line : {"v_gamma 2", "v_vsync 0", "r_texture_anisotropy 4", "ui_console_key F1", "exit"}) {
        ASSERT_EQ(config.ExecuteLine(line), Config::LineDone) << line;
    }
    // reset_config only requests the reset; the values stay until the next Update carries it out.
    ASSERT_EQ(config.ExecuteLine("reset_config"), Config::LineDone);
    EXPECT_EQ(config.GetValueText("v_gamma"), "2.000000");

    config.Update();
    EXPECT_EQ(config.GetValueText("v_gamma"), "1.000000");
    EXPECT_EQ(config.GetValueText("v_vsync"), "1");
    EXPECT_EQ(config.GetValueText("r_texture_anisotropy"), "1");
    EXPECT_EQ(*key, "~");
    EXPECT_TRUE(config.IsCommandIdle("reset_config"));
    // Every command is re-armed with the rest, a pending "exit" included.
    EXPECT_TRUE(config.IsCommandIdle("exit"));
}

TEST(Config, LoadResetsThenAppliesLinesAndKeepsTheRestForLaterRegistration) {
    Config config = MakeConfigWith({});
    config.SetValue("v_gamma", "2");
    // Load first resets the defaults, so gamma goes from 2 back to 1. It applies lines for
    // registered names and keeps lines for unknown names until those are registered. A line with
    // no value leaves the default.
    config.LoadFromLines({
        "v_contrast 0.5",
        "G_VOLUME 0.25",
        "g_volume 0.75",
        "exit",
        "g_late_command",
        "g_never_registered 1",
        "",
        "v_brightness",
        "\\\\ comment line",
    });
    EXPECT_EQ(config.GetValueText("v_gamma"), "1.000000");
    EXPECT_EQ(config.GetValueText("v_contrast"), "0.500000");
    EXPECT_EQ(config.GetValueText("v_brightness"), "1.000000");
    EXPECT_FALSE(config.IsCommandIdle("exit"));

    float* volume = nullptr;
    // The kept 'G_VOLUME 0.25' applies at registration under any case; the later 0.75 line for the
    // same name does not.
    config.RegisterFloat(&volume, "1.0", "g_Volume");
    EXPECT_FLOAT_EQ(*volume, 0.25f);

    // A kept command line runs once the command is registered, leaving the command pending.
    config.RegisterCommand("g_late_command");
    EXPECT_FALSE(config.IsCommandIdle("g_late_command"));

    // Kept lines that no registration used are not saved.
    for (const std::string& line : config.MakeSaveLines()) {
        EXPECT_EQ(line.find("never_registered"), std::string::npos) << line;
    }

    // Loading again drops the lines still kept from before.
    config.LoadFromLines({});
    bool* never = nullptr;
    config.RegisterBool(&never, "0", "g_never_registered", true, false);
    EXPECT_FALSE(*never);
}

TEST(Config, LoadAppliesTheAfterLoadResets) {
    // With resetVideoMode and a nonempty mode, v_mode goes back to its default 3, while an empty
    // mode leaves the line's 5. resetFullScreen forces v_fullscreen to fullScreenDefault, 1, over
    // the line's 0.
    const struct {
        Settings settings;
        const char* videoMode;
        const char* fullScreen;
    } cases[] = {
        {{false, "800x600x32", false, true}, "5", "0"},
        {{true, "800x600x32", false, true}, "3", "0"},
        {{true, "", false, true}, "5", "0"},
        {{false, "800x600x32", true, true}, "5", "1"},
        {{true, "1024x768x32", true, true}, "3", "1"},
    };
    for (const auto& c : cases) {
        Config config = MakeConfigWith(c.settings);
        std::int32_t* mode = nullptr;
        config.RegisterInt(&mode, "3", "v_mode", true);
        config.LoadFromLines({"v_mode 5", "v_fullscreen 0"});
        EXPECT_EQ(config.GetValueText("v_mode"), c.videoMode) << c.settings.videoMode;
        EXPECT_EQ(config.GetValueText("v_fullscreen"), c.fullScreen) << c.settings.resetFullScreen;
    }
}

TEST(Config, SavedLinesLoadIntoAFreshConfigWithEveryType) {
    // The variables an owner might register, registered after the ".ini" has been read.
    struct Owner {
        std::int32_t* count = nullptr;
        float* volume = nullptr;
        bool* subtitles = nullptr;
        bool* session = nullptr;
        std::string* key = nullptr;
        float* locked = nullptr;
        void Register(Config& config) {
            config.RegisterInt(&count, "1", "g_count", true);
            config.RegisterFloat(&volume, "1.0", "g_volume");
            config.RegisterBool(&subtitles, "0", "g_subtitles", true, true);
            // With the fourth argument false, the variable stays out of the saved lines, so its
            // true is lost and a fresh config gives the default false.
            config.RegisterBool(&session, "0", "d_session_only", false, false);
            config.RegisterString(&key, "ui_console_key");
            config.RegisterFloat(&locked, "1.0", "g_music_volume");
            config.RegisterCommand("g_do_something");
        }
    };

    Config original = MakeConfigWith({});
    Owner before;
    before.Register(original);
    *before.count = -12;
    *before.volume = 0.3f;
    *before.subtitles = true;
    *before.session = true;
    *before.key = "F12";
    *before.locked = 0.6f;
    // Locked at 0.6, so the saved line says 0.6 even though the storage then gets 0.9.
    original.Lock("g_music_volume");
    *before.locked = 0.9f;
    original.SetValue("v_gamma", "1.25");

    const std::vector<std::string> lines = original.MakeSaveLines();
    // Engine and owner variables sorted together by name, with no line for d_session_only or for
    // the command.
    const std::vector<std::string> expected = {
        "c_invert_mouse 0",       "g_count -12",           "g_music_volume 0.600000",
        "g_subtitles 1",          "g_volume 0.300000",     "r_show_faces_edges 0",
        "r_show_faces_normals 0", "r_show_mip_maps 0",     "r_show_octree_nodes 0",
        "r_texture_anisotropy 1", "r_use_mip_mapping 1",   "sc_take_screenshot_format 0",
        "ui_console_key F12",     "v_brightness 1.000000", "v_contrast 1.000000",
        "v_fullscreen 0",         "v_gamma 1.250000",      "v_vsync 1",
    };
    EXPECT_EQ(lines, expected);

    Config restored = MakeConfigWith({});
    restored.LoadFromLines(lines);
    Owner after;
    after.Register(restored);
    EXPECT_EQ(*after.count, -12);
    EXPECT_FLOAT_EQ(*after.volume, 0.3f);
    EXPECT_TRUE(*after.subtitles);
    EXPECT_FALSE(*after.session);
    EXPECT_EQ(*after.key, "F12");
    EXPECT_FLOAT_EQ(*after.locked, 0.6f);
    EXPECT_FLOAT_EQ(*restored.GetEngineVariables()->gamma, 1.25f);
    // Commands are not saved, so the restored one is idle.
    EXPECT_TRUE(restored.IsCommandIdle("g_do_something"));
    // Save, load and save again give the same lines.
    EXPECT_EQ(restored.MakeSaveLines(), expected);
}

TEST(Config, ParseVideoModeReadsWidthAndHeightOrLogsAndFallsBack) {
    // Width and height are read from WIDTHxHEIGHTxDEPTH, with x in either case and any depth, even
    // an empty one. An empty text falls back to 640x480 without a message. Anything else falls
    // back and logs: two fields only, letters, an empty, zero or negative size, a blank, or a
    // width of 4294967296, past 32 bits.
    const struct {
        const char* text;
        std::uint32_t width, height;
        bool logged;
    } cases[] = {
        {"1366x768x32", 1366, 768, false},     {"800X600X16", 800, 600, false},
        {"1920x1080X", 1920, 1080, false},     {"", 640, 480, false},
        {"1024x768", 640, 480, true},          {"axbxc", 640, 480, true},
        {"x600x32", 640, 480, true},           {"0x600x32", 640, 480, true},
        {"800x-600x32", 640, 480, true},       {"800x 600x32", 640, 480, true},
        {"4294967296x600x32", 640, 480, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogScope log;
        // Both start at 1, so every case shows that the function writes both outputs.
        std::uint32_t width = 1, height = 1;
        Config::ParseVideoMode(c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        const std::vector<std::wstring> expected =
            c.logged ? std::vector<std::wstring>{L"\nVideo mode '" + Halvorn::ToWide(c.text) +
                                                 L"' is not WIDTHxHEIGHTxDEPTH, 640x480 is used!"}
                     : std::vector<std::wstring>{};
        EXPECT_EQ(log.Texts(), expected);
    }
}

}  // namespace
