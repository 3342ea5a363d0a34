// Deleting the game logic of the fixture's game: what the save writes, what the next game logic of
// the place finds after the profile was read back from its files, the flights finished on the way,
// and deletions that write nothing (loading not finished) or cannot write (a locked level folder, a
// name too long for its file, a disk that fills up).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files/FileBinary.h"
#include "engine/core/log/MessageManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/animation/AnimationControl.h"
#include "game/app/Profile.h"
#include "game/app/VideoManager.h"
#include "game/app/VideoManagerState.h"
#include "game/logic/InventorySubscreenManager.h"
#include "game/ui/Dialog.h"
#include "game/ui/GroupTitleBase.h"
#include "game/ui/GroupsDisplayList.h"
#include "game/ui/HUDDiary.h"
#include "game/ui/HUDMap.h"
#include "game/ui/HintArrows.h"
#include "game/ui/Inventory.h"
#include "game/ui/RapidClickPenalty.h"
#include "game/ui/UI.h"
#include "gametools/sprites/Sprite2D.h"
#include "gametools/video/VideoPlayer.h"
#include "questengine/hidden_objects/Group.h"
#include "questengine/hidden_objects/GroupManager.h"
#include "questengine/hidden_objects/Item.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "questengine/subscreens/SubscreenManager.h"
#include "scenetools/camera/SceneCameraAnimation.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/logic/GameLogicFixture.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/SaveCut.h"
#include "tests/support/TestStrings.h"
#include "tests/support/TheoraWriter.h"

namespace GameLogicTest {
namespace {

using TheGame::GameLogic;
using FileBytes = std::map<std::string, std::string>;  // by path: the bytes
using Strings = std::vector<std::string>;

// Name the camera model is queued under in SetUp and set on the hall's camera animation by
// HallWithCamera; the camera file is expected only when the animation has a model.
constexpr const char* kCameraModel = "camera";
// Video encoded in SetUp; tests name it as the full-screen video and expect it back in the saved
// video state.
constexpr const char* kSavedVideo = "data\\videos\\intro.ogv";

// The hall counts its visits in the script storage, hears its scenes left, and notes the items it
// is told have arrived in the list.
constexpr const char* kHallScript =
    "function startup(s)\n"
    "  _storage.visits = (_storage.visits or 0) + 1\n"
    "  note(s, 'visit ' .. _storage.visits)\n"
    "  _halvorn:add_listener(s, 'on_exit')\n"
    "end\n"
    "function _event_listener_callback(s, event) note(s, event) end\n"
    "function ON_ITEM_ANIMATION_COMPLETE(s, item) note(s, 'complete ' .. item) end\n";

// Each wide character is cut down to one char, so only ASCII paths compare equal to those read
// from the file system.
std::string Narrow(const std::wstring& path) { return std::string(path.begin(), path.end()); }

// Names in the manager's current order, so a reordering of the groups before the save shows up as
// a reordered list after the reload.
std::vector<std::string> SavedGroupNames(const QuestEngine::GroupManager& manager) {
    std::vector<std::string> names;
    for (const auto& group : manager.groups) names.push_back(group->groupName);
    return names;
}

// Every file under the folder with its bytes.
FileBytes BytesUnder(const std::string& folder) {
    // A folder that does not exist yet gives an empty map, so before-and-after comparisons also
    // hold when nothing was written.
    FileBytes files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = TestSupport::TempDir::Read(entry.path().string());
    return files;
}

// Linear search; used on the notes taken from the level script.
bool Contains(const Strings& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Game logic fixture with a camera model, a playable video with its key frame index, the counting
// hall script and two collect animations installed before each test.
class GameLogicSave : public GameLogicFixture {
protected:
    void SetUp() override {
        GameLogicFixture::SetUp();
        WriteData("data\\models\\camera.mlf",
                  TestSupport::BuildModelFile(TestSupport::AnimatedQuadModel(20, -1.0f, -1.0f, 1.0f, 1.0f, 0.0f)));
        // Queued on the keeper so the camera animation can later take the model by name.
        Keeper().QueueModel(kCameraModel, "data\\models\\camera.mlf", true, false, -1.0f, false, true);
        TestSupport::TheoraVideoLayout video;
        // Eight frames of one colour; only the video's presence and name matter to these tests.
        video.frames.assign(8, TestSupport::Rgb{200, 40, 40});
        const TestSupport::EncodedVideo encoded = TestSupport::EncodeTheora(video);
        WriteData(kSavedVideo, encoded.bytes);
        // The key frame index is written beside the video, under the same name with its own
        // extension.
        WriteData("data\\videos\\intro.vkf", TestSupport::BuildKeyFrameIndex(encoded.keyFrames));
        GameScene& hall = Scene(LocationScene(kHoPlace));
        hall.script = kHallScript;
        // What a found object's flight plays on its layer.
        hall.animations = {
            XmlElement{"collect_item_ho_0", {}, {XmlElement{"rotate", {{"angle", "0 1"}, {"speed", "1"}}, {}}}},
            XmlElement{"collect_item_ho_1", {}, {XmlElement{"fade", {{"alpha", "1 1"}, {"time", "0.5"}}, {}}}}};
    }

    // The profile's current level; the camera and video state files are resolved through it.
    QuestEngine::ProfileHOGLevel& Record() const { return m_profile->GetCurrentLevel(); }
    std::string LevelFolder() const { return Narrow(m_profile->GetLevelFolder()); }
    // The hall's camera animation state; in these tests it is written only when the animation has
    // a model.
    std::string CameraFile() const { return Narrow(Record().GetFilePath(L"hall_animation.caf")); }
    // One video state file per place; the place name is part of the file name.
    std::string VideoFile(const std::string& place) const {
        return Narrow(Record().GetFilePath(L"full_screen_video_state_" + TestSupport::W(place) + L".fvs"));
    }

    // A loaded hall whose camera animation loops on the camera model, its listeners active.
    GameLogic& HallWithCamera() {
        // Loaded first, because the camera animation exists only on a loaded game logic.
        GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
        logic.GetCameraAnimation()->SetModel(kCameraModel);
        logic.GetCameraAnimation()->ExecuteCommand("loop");
        // Two frames let the loop command and the hall script's start-up run before the test acts.
        PlayFrames(2);
        return logic;
    }

    // What the camera file must hold for the hall's camera animation now, built field by field.
    std::string ExpectedCameraFile(const SceneTools::SceneCameraAnimation& camera) {
        // Layout: one leading byte of value 1, the control's own saved bytes, the command with
        // "_on_load" appended, the control time as a 32-bit float, then the model name. Each
        // string is a count byte (its length plus the terminator) followed by the text and a '\0'.
        // Example: "pause" becomes "pause_on_load", 13 characters, written as byte 14, the 13
        // characters and '\0'.
        std::string bytes(1, '\x01');
        const std::string control = m_save / "control.bin";
        {
            // Inside its own scope, so the file object is gone before its bytes are read back
            // below.
            Halvorn::FileBinary file(TestSupport::W(control), 1, 0);
            camera.control->Save(file);
        }
        bytes += TestSupport::TempDir::Read(control);
        // Removed so the scratch file adds nothing to the save folder that later comparisons read.
        std::filesystem::remove(control);
        const std::string command = camera.command + "_on_load";
        // The count byte includes the '\0'.
        bytes += static_cast<char>(command.size() + 1) + command + '\0';
        TestSupport::PutF32(bytes, camera.control->time);
        bytes += static_cast<char>(camera.modelName.size() + 1) + camera.modelName + '\0';
        return bytes;
    }

    // The handler's road back to the main menu and into the profile again: the game logic, the HUD
    // and the profile go, and the profile is read back from its files.
    void ReadProfileBack() {
        // The game logic goes first so its save runs while the HUD and profile it writes from
        // still exist.
        DestroyGameLogic();
        m_hud.reset();
        m_cursor.reset();
        m_gameUI.reset();
        // Taken before the reset, because the old profile is needed to know which file to read.
        const std::wstring file = m_profile->GetFileName();
        m_profile.reset();
        // A fresh profile over the same save folder, so every value must come from the files.
        m_profile = std::make_unique<TheGame::Profile>(TestSupport::W(m_save.Path()), 0, file, false);
        m_profile->Reset(0);
        // ASSERT inside a void helper only ends this helper; callers continue after a failed load.
        ASSERT_TRUE(m_profile->Load());
    }

    // Keeps only the errors carrying the prefix each save step puts on its failures, so other
    // logged errors do not count.
    std::vector<std::wstring> SaveErrors() const {
        std::vector<std::wstring> errors;
        for (const std::wstring& error : LogErrors())
            if (error.find(L"Saving progress: ") != std::wstring::npos) errors.push_back(error);
        return errors;
    }
};

// Changes state in many places, reads the profile back through its files and checks each change
// reached the next game logic of the same place.
TEST_F(GameLogicSave, ANewGameLogicOfThePlaceFindsItAsItWasLeft) {
    {
        GameLogic& logic = HallWithCamera();
        QuestEngine::GroupManager& stage = *logic.GetGroupManagers()[0];
        // Swapping the first two groups makes the saved order observable: it comes back as dishes,
        // vase.
        std::swap(stage.groups[0], stage.groups[1]);
        // The next frame takes the cup from this variable; the asserts below confirm it was found.
        LevelVariables().SetVariable("_collect_ho_item", "cup");
        LevelVariables().SetVariable("_full_screen_video_file_name", kSavedVideo);
        // A frame later the state variable reads "playing", which the reload must keep.
        LevelVariables().SetVariable(TheGame::VideoManager::kStateVariable, "start loop");
        PlayFrame();
        ASSERT_TRUE(stage.FindItem("cup")->found);
        ASSERT_EQ(LevelValue(TheGame::VideoManager::kStateVariable), "playing");

        TheGame::Inventory& bar = *m_hud->GetInventory();
        // Ten entries, scrolled so the first visible one is at index 2, a position the reload must
        // restore.
        for (int i = 0; i < 10; ++i) bar.AddItem("item" + std::to_string(i));
        bar.ScrollTo(2, true);
        PlayFrame();
        ASSERT_EQ(bar.firstVisible, 2);

        logic.GetSubscreens()->OpenSubscreen(kHoSubscreen);
        TheGame::InventorySubscreenManager& inventoryScenes = *logic.GetInventorySubscreens();
        // Set directly together with the open position, so the reload must bring back both the
        // name and the coordinates.
        inventoryScenes.current = inventoryScenes.FindSubscreen("inv_letter");
        inventoryScenes.current->SetOpened(true);
        inventoryScenes.openX = 40.0f;
        inventoryScenes.openY = 50.0f;

        m_hud->GetDialog()->Restore(QuestEngine::DialogState{true, false, "talk", 1});
        m_hud->GetDiary()->Open();
        m_hud->GetMap()->GetPlayer().GetLayer("root_container")->GetSprite()->SetPosition({33.0f, 44.0f});
        // Paused last, so the saved command is "pause" and comes back as "pause_on_load".
        logic.GetCameraAnimation()->ExecuteCommand("pause");
        // Only the first start-up has run so far, so the script storage holds a count of 1.
        EXPECT_EQ(TakeLevelNotes(), (Strings{"visit 1"}));
    }
    ReadProfileBack();

    // A new game logic of the same place, built on the profile read back from disk.
    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    const QuestEngine::GroupManager& stage = *logic.GetGroupManagers()[0];
    EXPECT_EQ(SavedGroupNames(stage), (Strings{"dishes", "vase"}));
    EXPECT_TRUE(stage.FindItem("cup")->found);
    EXPECT_FALSE(stage.FindItem("plate")->found);
    // The collection flag lives in the level variables, so it returns with the profile.
    EXPECT_EQ(LevelValue("_collected-hall-objects/cup"), "1");

    const TheGame::Inventory& bar = *m_hud->GetInventory();
    ASSERT_EQ(bar.entries.size(), 10u);
    EXPECT_EQ(bar.firstVisible, 2);

    ASSERT_NE(logic.GetSubscreens()->current, nullptr);
    EXPECT_EQ(logic.GetSubscreens()->current->name, kHoSubscreen);
    const TheGame::InventorySubscreenManager& inventoryScenes = *logic.GetInventorySubscreens();
    ASSERT_NE(inventoryScenes.current, nullptr);
    EXPECT_EQ(inventoryScenes.current->name, "inv_letter");
    EXPECT_EQ(inventoryScenes.openX, 40.0f);
    EXPECT_EQ(inventoryScenes.openY, 50.0f);

    const TheGame::Dialog& dialog = *m_hud->GetDialog();
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_EQ(dialog.GetName(), "talk");
    EXPECT_EQ(dialog.GetPhraseIndex(), 1u);

    const SceneTools::SceneCameraAnimation& camera = *logic.GetCameraAnimation();
    EXPECT_EQ(camera.modelName, kCameraModel);
    EXPECT_EQ(camera.command, "pause_on_load");

    // A player exists again because the saved state restarted the video.
    ASSERT_NE(m_hud->GetVideo()->player, nullptr);
    EXPECT_EQ(LevelValue(TheGame::VideoManager::kStateVariable), "playing");

    EXPECT_TRUE(m_hud->GetDiary()->IsOpen());
    const Halvorn::Vector2 mapPosition =
        *m_hud->GetMap()->GetPlayer().GetLayer("root_container")->GetSprite()->GetPosition();
    EXPECT_EQ(mapPosition.x, 33.0f);
    EXPECT_EQ(mapPosition.y, 44.0f);
    PlayFrame();  // the scripts' start-up
    // The found cup is hidden and announced again as the location loads; then the scripts start.
    EXPECT_FALSE(LayerOf(*logic.GetLocationPlayer(), "objects/cup").GetWindow()->visible);
    // "visit 2" holds only if the storage kept the count of 1; "complete cup" comes first because
    // the found cup is announced during the load, before the scripts start.
    EXPECT_EQ(TakeLevelNotes(), (Strings{"complete cup", "visit 2"})) << "the script storage came back";
}

// Deleting the game logic after 0 to 3 unfinished loading passes must leave every byte under the
// save folder unchanged and write no video state. With 0 passes it is deleted right after it is
// made.
TEST_F(GameLogicSave, LeavingDuringTheFirstLoadingPassesWritesNothing) {
    for (int passes = 0; passes < 4; ++passes) {
        SCOPED_TRACE(std::to_string(passes) + " loading passes");
        MakeGameLogic(kHoPlace);
        const FileBytes before = BytesUnder(m_save.Path());
        // Each pass must report that loading is not finished yet, or the case would test a
        // finished load.
        for (int i = 0; i < passes; ++i) ASSERT_FALSE(LoadPass());
        DestroyGameLogic();
        EXPECT_EQ(BytesUnder(m_save.Path()), before);
        EXPECT_FALSE(std::filesystem::exists(VideoFile(kHoPlace)));
    }
}

// The adventure place has no camera model: its camera file must not exist, while its video file is
// still written with an empty state.
TEST_F(GameLogicSave, TheCameraFileIsWrittenOnlyWithACameraModelAndTheVideoFileForEveryLocation) {
    MakeLoadedGameLogic(kAdventurePlace);
    DestroyGameLogic();
    EXPECT_FALSE(std::filesystem::exists(Narrow(Record().GetFilePath(L"yard_animation.caf"))));
    ASSERT_TRUE(std::filesystem::exists(VideoFile(kAdventurePlace)));
    TheGame::VideoManagerState empty;
    const auto file = TestSupport::ReadFromMemory(TestSupport::TempDir::Read(VideoFile(kAdventurePlace)));
    empty.Load(*file);
    EXPECT_EQ(empty.stateText, "") << "no video played";
    // An empty state must use up the file exactly, with nothing left over.
    EXPECT_EQ(file->BytesLeft(), 0u);

    GameLogic& logic = HallWithCamera();
    SceneTools::SceneCameraAnimation& camera = *logic.GetCameraAnimation();
    // A nonzero, exactly representable time, so the float field is checked against a known value.
    camera.control->time = 4.25f;
    // Built before the deletion, while the animation still exists.
    const std::string expected = ExpectedCameraFile(camera);
    DestroyGameLogic();
    EXPECT_EQ(TestSupport::TempDir::Read(CameraFile()), expected);
    EXPECT_TRUE(std::filesystem::exists(VideoFile(kHoPlace)));
}

// One save step failing must log exactly one error, keep that step's old file whole and let the
// next step run.
TEST_F(GameLogicSave, ANameTooLongForItsFileSkipsThatFileWithAnErrorAndTheOthersAreWritten) {
    HallWithCamera();
    DestroyGameLogic();
    const std::string oldCamera = TestSupport::TempDir::Read(CameraFile());
    // Removed so its reappearance proves the video step ran after the camera step failed.
    std::filesystem::remove(VideoFile(kHoPlace));

    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    ASSERT_EQ(logic.GetCameraAnimation()->modelName, kCameraModel);
    // With "_on_load" appended the command has 258 characters, 259 counted with the terminator,
    // which does not fit the one count byte of the camera file's strings.
    logic.GetCameraAnimation()->ExecuteCommand(std::string(250, 'x'));
    // Cleared so only errors from this deletion are counted.
    Halvorn::MessageManager::Instance()->ClearMessages();
    DestroyGameLogic();

    const std::vector<std::wstring> errors = SaveErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"Saving progress: camera animation: "), std::wstring::npos) << errors[0];
    EXPECT_NE(errors[0].find(L"too long for a short string"), std::wstring::npos) << errors[0];
    EXPECT_EQ(TestSupport::TempDir::Read(CameraFile()), oldCamera);
    EXPECT_FALSE(std::filesystem::exists(CameraFile() + ".tmp"));
    EXPECT_TRUE(std::filesystem::exists(VideoFile(kHoPlace))) << "the next step ran";
}

// With no file writable in the level folder, each save step must log its failure, the old files
// must stay unchanged, and the rest of the teardown must still run.
TEST_F(GameLogicSave, ALockedLevelFolderCostsTheFilesOnlyAndTheTeardownRuns) {
    HallWithCamera();
    // Drops the first run's notes, so only the second deletion's notes are checked at the end.
    TakeLevelNotes();
    DestroyGameLogic();
    const std::string folder = LevelFolder();
    const FileBytes before = BytesUnder(folder);
    ASSERT_TRUE(before.contains(CameraFile()));
    ASSERT_TRUE(before.contains(VideoFile(kHoPlace)));

    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    PlayFrames(2);
    logic.GetCameraAnimation()->ExecuteCommand("pause");
    TakeLevelNotes();
    // Locked for every user: no file can be made in the folder (root may make them, but cannot
    // write a file where a folder of that name stands).
    for (const auto& [path, bytes] : before) std::filesystem::create_directory(path + ".tmp");
    // Read and execute only, so nothing can be created in the folder.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    Halvorn::MessageManager::Instance()->ClearMessages();

    EXPECT_NO_THROW(DestroyGameLogic());

    // Write access comes back first so the blocking folders can be removed before the comparisons.
    chmod(folder.c_str(), 0755);
    for (const auto& [path, bytes] : before) std::filesystem::remove(path + ".tmp");
    const std::vector<std::wstring> errors = SaveErrors();
    // At least the camera and video steps fail; other steps may add errors of their own.
    EXPECT_GE(errors.size(), 2u);
    const auto logged = [&](const wchar_t* step) {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::wstring& e) { return e.find(step) != std::wstring::npos; });
    };
    EXPECT_TRUE(logged(L"Saving progress: camera animation: "));
    EXPECT_TRUE(logged(L"Saving progress: full-screen video: "));
    EXPECT_EQ(BytesUnder(folder), before) << "the old files stay whole";
    // Scenes were still left and notified the script even though every write failed.
    EXPECT_EQ(TakeLevelNotes(), (Strings{"on_exit"})) << "the scenes were left";
}

// Cuts the save off at successive points; after each cut, every state file must be either the old
// one or the new one, whole.
TEST_F(GameLogicSave, AFullDiskLeavesEachStateFileOldOrNewAndWhole) {
    HallWithCamera();
    DestroyGameLogic();
    const std::string oldCamera = TestSupport::TempDir::Read(CameraFile());
    const std::string oldVideo = TestSupport::TempDir::Read(VideoFile(kHoPlace));

    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    // A running video makes the new video state differ from the old, empty one.
    LevelVariables().SetVariable("_full_screen_video_file_name", kSavedVideo);
    LevelVariables().SetVariable(TheGame::VideoManager::kStateVariable, "start loop");
    PlayFrame();
    // Stopped, so the expected camera file differs from the first run's, as the assert confirms.
    logic.GetCameraAnimation()->ExecuteCommand("stop");
    const std::string newCamera = ExpectedCameraFile(*logic.GetCameraAnimation());
    ASSERT_NE(newCamera, oldCamera);

    TestSupport::CheckSaveCuts(
        512, [&] { DestroyGameLogic(); },
        [&](std::uint64_t) {
            const std::string camera = TestSupport::TempDir::Read(CameraFile());
            EXPECT_TRUE(camera == oldCamera || camera == newCamera);
            const std::string video = TestSupport::TempDir::Read(VideoFile(kHoPlace));
            // A video file that is not the old one must be the complete new state: the saved video
            // name and no bytes left over.
            if (video != oldVideo) {
                TheGame::VideoManagerState state;
                const auto file = TestSupport::ReadFromMemory(video);
                state.Load(*file);
                EXPECT_EQ(state.videoName, kSavedVideo);
                EXPECT_EQ(file->BytesLeft(), 0u);
            }
        });
}

// A flight still running at deletion writes its item's entry position and sends the completion
// note only when the entry is in the arrived or done state; the third case, state 2, gets neither.
TEST_F(GameLogicSave, AnItemFlightEndedByTheDeletionAnnouncesItsItemOnlyOnceItsEntryWaitsForIt) {
    struct Case {
        const char* item;  // a fresh one each time: the found ones stay found
        std::int32_t entryState;
        bool announced;
    };
    for (const Case& c : {Case{"vase", TheGame::GroupTitleBase::kStateArrived, true},
                          Case{"cup", TheGame::GroupTitleBase::kStateDone, true}, Case{"plate", 2, false}}) {
        SCOPED_TRACE(std::string(c.item) + " with its entry in state " + std::to_string(c.entryState));
        const std::string position = std::string("_ho_item_position_") + c.item;
        GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
        PlayFrame();
        LevelVariables().SetVariable("_collect_ho_item", c.item);
        PlayFrame();
        // Exactly one flight in the air, the one this case ends.
        ASSERT_EQ(logic.GetItemFlightCount(), 1u);
        ASSERT_EQ(LevelValue(std::string("_collected-hall-objects/") + c.item), "1");
        const QuestEngine::Group* group = logic.GetGroupManagers()[0]->FindGroupOfItem(c.item);
        TheGame::GroupTitleBase* entry = m_hud->GetUI()->lists[0]->FindTitleOfGroup(group);
        ASSERT_NE(entry, nullptr);
        entry->state = c.entryState;
        // Taken before deletion and cut to an integer, the form the position variable is expected
        // to hold.
        const auto x = static_cast<std::int32_t>(entry->window->GetAbsolutePosition().x);
        // The position is written only when the flight ends, so it is still empty here.
        ASSERT_EQ(LevelValue(position), "") << "still on its way";
        // Clears earlier notes so the check below sees only what the deletion caused.
        TakeLevelNotes();

        DestroyGameLogic();
        EXPECT_EQ(LevelValue(position), c.announced ? std::to_string(x) : "");
        EXPECT_EQ(Contains(TakeLevelNotes(), std::string("complete ") + c.item), c.announced);
    }
}

// A collection piece flight still running at deletion reports its index 7 as the new piece found
// and clears the index variable.
TEST_F(GameLogicSave, ARunningCollectionPieceFlightHandsItsPieceOn) {
    MakeLoadedGameLogic(kAdventurePlace);
    PlayFrame();
    LevelVariables().SetVariable("_collect_collection_piece_index", "7");
    LevelVariables().SetVariable("_collect_collection_piece_layer_name", "gate");
    PlayFrame();
    // The layer name is emptied when the flight takes it, which shows the flight is running.
    ASSERT_EQ(LevelValue("_collect_collection_piece_layer_name"), "") << "the flight started";
    ASSERT_EQ(LevelValue("_collection_new_piece_found"), "");
    DestroyGameLogic();
    EXPECT_EQ(LevelValue("_collection_new_piece_found"), "7");
    EXPECT_EQ(LevelValue("_collect_collection_piece_index"), "");
}

// Only a dialog still running at deletion is written to the profile; an ended one or no dialog at
// all resets every field.
TEST_F(GameLogicSave, TheDialogRecordKeepsOnlyADialogStillRunning) {
    struct Case {
        const char* what;
        bool start;
        bool stop;
        bool kept;
    };
    for (const Case& c :
         {Case{"running", true, false, true}, Case{"ending", true, true, false}, Case{"none", false, false, false}}) {
        SCOPED_TRACE(c.what);
        *m_profile->GetDialogState() = QuestEngine::DialogState{true, true, "old", 3};
        MakeLoadedGameLogic(kAdventurePlace);
        TheGame::Dialog& dialog = *m_hud->GetDialog();
        if (c.start) dialog.Restore(QuestEngine::DialogState{true, true, "talk", 1});
        if (c.stop) dialog.Stop();
        DestroyGameLogic();
        const QuestEngine::DialogState& saved = *m_profile->GetDialogState();
        EXPECT_EQ(saved.shown, c.kept);
        EXPECT_EQ(saved.secondFlag, c.kept);
        EXPECT_EQ(saved.dialogName, c.kept ? "talk" : "");
        EXPECT_EQ(saved.phraseIndex, c.kept ? 1u : 0u);
        // The HUD outlives the game logic, so the running dialog is stopped before the next case
        // begins.
        if (c.start && !c.stop) dialog.Stop();
    }
}

// Deleting the game logic clears hint arrows, hint effects and shown bonus points from the HUD,
// and the next game logic can show an arrow at once.
TEST_F(GameLogicSave, TheHudKeepsNothingOfTheGameLogicOnScreen) {
    GameLogic& logic = MakeLoadedGameLogic(kHoPlace);
    PlayFrame();
    TheGame::HintArrowsManager& arrows = *m_hud->GetHintArrows();
    ASSERT_NE(arrows.ShowArrow("arrow_left", {100.0f, 100.0f}), nullptr);
    TheGame::UI& panel = *m_hud->GetUI();
    // The effect is tied to the location's root window, which goes away with the game logic.
    panel.AddHintEffect({100.0f, 100.0f}, 50.0f, logic.GetLocationPlayer()->GetRootWindow());
    GameTools::Sprite2D& bonus = *panel.GetBonusPoints().at(0).layer->GetSprite();
    // Marked shown and made opaque by hand, so the deletion must hide it and reset its alpha to 0.
    panel.GetBonusPoints()[0].shown = true;
    bonus.SetAlpha(1.0f);
    PlayFrame();

    DestroyGameLogic();
    EXPECT_EQ(arrows.GetCurrent(), nullptr);
    EXPECT_FALSE(arrows.IsShowing());
    EXPECT_EQ(arrows.GetArrow(TheGame::HintArrowsManager::kLeft).color.a, 0.0f);
    EXPECT_TRUE(panel.GetHintEffects().empty());
    EXPECT_FALSE(panel.GetBonusPoints()[0].shown);
    EXPECT_EQ(bonus.color.a, 0.0f);

    MakeLoadedGameLogic(kAdventurePlace);
    EXPECT_NE(arrows.ShowArrow("arrow_up", {50.0f, 50.0f}), nullptr) << "the next game logic may show one at once";
}

TEST_F(GameLogicSave, TheProfileFileHoldsThePlayTimeOfThisSession) {
    // A known starting time, so only this session's time is added.
    Record().gameTime = 100.0f;
    MakeGameLogic(kHoPlace);
    const int loadFrames = LoadToEnd() + 1;
    // Longer than the timer's 0.2 s stall limit: every frame must count.
    constexpr int kPlayFrames = 60;
    PlayFrames(kPlayFrames);
    // Played time counts the loading frames and the play frames, one frame fewer than their sum,
    // at the fixed frame length.
    const double played = (loadFrames + kPlayFrames - 1) * ScenePlayerTest::kFrame;
    ASSERT_GT(played, 0.5);
    ReadProfileBack();
    // The 0.005 s tolerance allows for float rounding in the stored time.
    EXPECT_NEAR(Record().gameTime, 100.0 + played, 0.005);
}

}  // namespace
}  // namespace GameLogicTest
