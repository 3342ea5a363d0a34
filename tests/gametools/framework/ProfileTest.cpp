/*
 * Tests the profile framework against real files under a temporary folder: the wide-string
 * encoding, file names for new players built from the letters of their names plus random digits,
 * and saving and reloading the profile list and current profile. Further tests cover damaged
 * profiles, restored from the profiles_copy backup or dropped with it. The fixture installs a
 * message manager and a file manager rooted in the temporary folder before each test, and Errors
 * reads back what was logged. Expected file names are predicted by seeding Halvorn::randomSeed and
 * a Digits generator with the same value, then drawing from both in the same order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/files/FileBinary.h"
#include "engine/core/files/FileManager.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/math/Random.h"
#include "gametools/framework/ProfileBase.h"
#include "tests/gametools/framework/ProfileFixtures.h"
#include "tests/support/SaveCut.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestStrings.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::ProfileBase;
using Halvorn::FileBinary;
using Halvorn::FileError;
using Halvorn::FileManager;
using Halvorn::LogMessage;
using Halvorn::MessageManager;
using ProfileFixtures::TestProfile;
using ProfileFixtures::TestProfileManager;
using TestSupport::TempDir;
using TestSupport::ThrownText;
using TestSupport::W;

// The tests compare the first logged error with this text framed as "\n" + kCorrupt + "!", so the
// stored text carries neither the leading newline nor the final "!".
const std::wstring kCorrupt = L"Checksum codes are not equal, profile corrupt!";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test installs new instances here, so Errors sees only messages logged since SetUp
        // or since the last ClearMessages.
        MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false));
        FileManager::Instance(new FileManager(W(m_dir / "root"), W(m_dir / "write"), false, W(m_dir / "none")));
        // The save folder is created up front; every test then passes m_saveW as the save root.
        fs::create_directories(m_save);
    }

    // Keeps only error-kind messages, in log order, so front() is the first error raised.
    static std::vector<std::wstring> Errors() {
        std::vector<std::wstring> errors;
        for (const LogMessage* message : MessageManager::Instance()->GetMessages())
            if (message->kind == MessageManager::KindError) errors.push_back(message->text);
        return errors;
    }

    std::string Bytes(const std::string& name) const { return TempDir::Read(m_save + "/" + name); }
    bool Exists(const std::string& name) const { return fs::exists(m_save + "/" + name); }
    // The first 13 bytes are the header (bytes 4 to 12 are checked in
    // ProfilesAndTheCurrentOneComeBackInANewManager). The rest is the current profile's name as a
    // wide string: a count byte that includes the terminator, then UTF-16 units. So "Zoe" gives
    // "\x04Z\0o\0e\0\0\0", and no current profile gives "\x01\x00\x00".
    std::string ListBody() const { return Bytes("profiles.pmf").substr(13); }

    TempDir m_dir;
    // Members are initialised in declaration order, so m_dir must stay declared above m_save and
    // m_saveW, which are built from its path.
    std::string m_save = m_dir / "save";
    std::wstring m_saveW = W(m_save);
};

// The engine generator's digits, drawn the way a new player's file name draws them.
class Digits {
public:
    explicit Digits(std::uint32_t seed) : m_state(seed) {}
    std::string Next(std::size_t count) {
        std::string digits;
        for (std::size_t i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps modulo 2^32. With seed 1235: 1235 * 1664525 + 1013904223 =
            // 3069592598, still below 2^32.
            m_state = m_state * 1664525u + 1013904223u;
            // Bits 16 to 30 are taken, then reduced mod 10. For the state above: 3069592598 >> 16
            // = 46838, & 0x7FFF = 14070, % 10 = 0, so the first digit is '0'.
            digits += static_cast<char>('0' + ((m_state >> 16) & 0x7FFF) % 10);
        }
        return digits;
    }

private:
    // State carries across Next calls, so successive calls continue one sequence, the way the
    // engine's generator continues from one new name to the next.
    std::uint32_t m_state;
};

TEST_F(ProfileTest, WideStringsRoundTripAndRefuseWhatTheirCountCannotHold) {
    const std::wstring path = W(m_save + "/strings.bin");
    // The count byte includes the terminator, so 254 UTF-16 units is the most it holds. 254 'x',
    // or 127 emoji of two units each, are the largest cases that must round-trip.
    const std::wstring cases[] = {L"", L"Anna", std::wstring(L"\U0001F600 smile"), std::wstring(254, L'x'),
                                  std::wstring(127, L'\U0001F600')};
    for (const std::wstring& text : cases) {
        SCOPED_TRACE(text.size());
        {
            // The block ends the writer before the bytes are read back.
            FileBinary file(path, 1, 0);
            GameFramework::WriteWideString(file, text);
        }
        const std::string bytes = TempDir::Read(m_save + "/strings.bin");
        ASSERT_FALSE(bytes.empty());
        // Each unit takes two bytes after the count byte: "Anna" has count 5 (four units plus
        // terminator), so the file is 5 * 2 + 1 = 11 bytes.
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]) * 2u + 1u, bytes.size());
        FileBinary file(path, 0, 1024);
        EXPECT_EQ(GameFramework::ReadWideString(file), text);
    }
    // One unit past the limit (255 'x', or 128 emoji as 256 units) must be refused.
    for (const std::wstring& text : {std::wstring(255, L'x'), std::wstring(128, L'\U0001F600')}) {
        FileBinary file(path, 1, 0);
        // ThrownText yields "<no error>" when nothing is thrown, so this passes only when a
        // FileError was raised.
        EXPECT_NE(ThrownText<FileError>([&] { GameFramework::WriteWideString(file, text); }), L"<no error>");
    }
    // A count beyond the end of the file is a read error, not a read past it.
    m_dir.Write("save/short.bin", std::string("\x05\x41\x00", 3));
    // The file claims 5 units (10 bytes) but holds only 2 bytes after the count.
    FileBinary file(W(m_save + "/short.bin"), 0, 1024);
    EXPECT_NE(ThrownText<FileError>([&] { GameFramework::ReadWideString(file); }), L"<no error>");
}

TEST_F(ProfileTest, NewPlayersGetFileNamesFromTheirLettersAndRandomDigits) {
    const std::wstring longSmiles(200, L'\U0001F600');
    const struct {
        std::wstring name;
        std::wstring displayName;
        std::string key;
        std::size_t digits;  // after "_"; 0: no "_"
    } cases[] = {
        {L"  Anna-Maria ", L"Anna-Maria", "annamaria", 6},
        {L"42 !?", L"42 !?", "", 15},
        {L"\u00c9lodie", L"\u00c9lodie", "lodie", 10},
        {L"Abcdefghijklmn", L"Abcdefghijklmn", "abcdefghijklmn", 1},
        {L"Abcdefghijklmno", L"Abcdefghijklmno", "abcdefghijklmno", 0},
        {L"Alexanderthegreat", L"Alexanderthegreat", "alexanderthegreat", 0},
        // The same key again: the first candidate is taken, so the next one gets six digits.
        {L"Alexander The Great!", L"Alexander The Great!", "alexanderthegreat", 6},
        // All ten one-digit candidates are taken: one digit is drawn in vain, then six.
        {L"Zyxwvutsrqponm", L"Zyxwvutsrqponm", "zyxwvutsrqponm", 6},
        // Cut to 254 UTF-16 units: 127 characters outside the Basic Multilingual Plane.
        {longSmiles, longSmiles.substr(0, 127), "", 15},
    };
    // Occupies all ten one-digit candidates of "zyxwvutsrqponm" before any profile is made.
    for (char d = '0'; d <= '9'; ++d) m_dir.Write(std::string("save/profiles/zyxwvutsrqponm_") + d + ".upf", "x");
    // Engine and mirror start from the same seed. Each case draws from the mirror in the same
    // order the engine draws for that profile, so both stay in step.
    Halvorn::randomSeed = 1235;
    Digits digits(1235);
    // The key keeps only the ASCII letters, lower-cased, and digits fill up to 15 characters.
    // "annamaria" (9) gets 6, "lodie" (5) gets 10, an empty key gets 15, and 15 letters or more
    // get none.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.digits);
        std::string expected = c.key;
        if (c.digits) {
            // Consumes the one digit the engine draws for the taken one-digit candidate before it
            // retries with six.
            if (c.key == "zyxwvutsrqponm") digits.Next(1);
            expected += "_" + digits.Next(c.digits);
        }
        // Built directly as a new player, without a manager. The constructor picks the file name
        // and creates the profile's folder.
        TestProfile profile(m_saveW, ProfileBase::kNewPlayer, c.name, false);
        EXPECT_EQ(profile.GetName(), c.displayName);
        EXPECT_EQ(profile.GetFileName(), W(expected + ".upf"));
        EXPECT_TRUE(profile.IsCreatedNew());
        EXPECT_TRUE(fs::is_directory(m_save + "/profiles/" + expected));
        profile.state = "state of " + expected;
        // Each profile's state is saved under its own file name, so the reload below can tell
        // which file each profile came from.
        ASSERT_TRUE(profile.Save());
    }

    // Every player kept a file of its own and loads.
    for (char d = '0'; d <= '9'; ++d) fs::remove(m_save + "/profiles/zyxwvutsrqponm_" + d + ".upf");
    TestProfileManager manager(m_saveW);
    manager.LoadProfiles(true);
    // All nine cases loaded: one profile per saved file, even where keys repeated.
    EXPECT_EQ(manager.GetProfiles().size(), std::size(cases));
    for (const wchar_t* name : {L"Alexanderthegreat", L"Alexander The Great!", L"Anna-Maria"}) {
        TestProfile* profile = manager.Find(name);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->state,
                  "state of " + std::string(profile->GetFileName().begin(), profile->GetFileName().end() - 4));
    }
    EXPECT_FALSE(manager.firstLostFlag);
    EXPECT_TRUE(Errors().empty());
}

// The first attempt is the key alone, since 16 letters need no digits. Each later attempt is a
// six-digit draw, hence the loop from 1 and the separate key file above.
TEST_F(ProfileTest, EveryCandidateTakenIsAFileError) {
    // The key alone, then every draw of six digits that the generator makes from its seed.
    m_dir.Write("save/profiles/abcdefghijklmnop.upf", "x");
    Digits digits(1235);
    for (int i = 1; i < ProfileBase::kNameAttempts; ++i)
        m_dir.Write("save/profiles/abcdefghijklmnop_" + digits.Next(6) + ".upf", "x");
    // The seed is set after the mirror drew, so the engine replays exactly the names already
    // occupied.
    Halvorn::randomSeed = 1235;
    EXPECT_EQ(ThrownText<FileError>([&] { TestProfile(m_saveW, ProfileBase::kNewPlayer, L"Abcdefghijklmnop", false); }),
              L"No free profile file name for 'Abcdefghijklmnop' in '" + m_saveW + L"/profiles'");
}

TEST_F(ProfileTest, ProfilesAndTheCurrentOneComeBackInANewManager) {
    {
        TestProfileManager manager(m_saveW);
        manager.LoadProfiles(true);
        // No list file existed, and loading writes one holding no current profile.
        EXPECT_TRUE(manager.listMissing);
        EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
        EXPECT_EQ(ListBody(), std::string("\x01\x00\x00", 3));
        // The four-byte value after "QVPMF" is 0x65, stored least significant byte first.
        EXPECT_EQ(Bytes("profiles.pmf").substr(4, 9), std::string("QVPMF\x65\x00\x00\x00", 9));

        TestProfile* anna = manager.Add(L"Anna");
        TestProfile* zoe = manager.Add(L"Zoe");
        ASSERT_NE(anna, nullptr);
        EXPECT_EQ(manager.GetCurrentProfile(), nullptr);  // adding changes no current profile
        // Adding an existing name, in any case, returns the existing profile instead of a new one.
        EXPECT_EQ(manager.Add(L"ANNA"), anna);
        anna->state = "anna's progress";
        // The last argument surfaces as DataByte(31), checked after the reload.
        anna->SetBaseFields(7, 0xA0B0C0D0, true, true, 0x5C);
        ASSERT_TRUE(anna->Save());
        zoe->state = "zoe's progress";
        ASSERT_TRUE(zoe->Save());
        manager.SetCurrentProfile(zoe);
        manager.SaveProfileList();
        // Only the current profile's name is stored in the list body, not the list of profiles.
        EXPECT_EQ(ListBody(), std::string("\x04Z\0o\0e\0\0\0", 9));
        // Saving a profile also leaves its file in profiles_copy.
        EXPECT_TRUE(Exists("profiles_copy/" + std::string(zoe->GetFileName().begin(), zoe->GetFileName().end())));
    }
    TestProfileManager manager(m_saveW);
    manager.LoadProfiles(true);
    EXPECT_FALSE(manager.listMissing);
    ASSERT_EQ(manager.GetProfiles().size(), 2u);
    EXPECT_EQ(manager.GetProfiles()[0]->GetName(), L"Anna");
    ASSERT_NE(manager.GetCurrentProfile(), nullptr);
    EXPECT_EQ(manager.GetCurrentProfile()->GetName(), L"Zoe");
    TestProfile* anna = manager.Find(L"anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->state, "anna's progress");
    EXPECT_EQ(anna->FirstCounter(), 7u);
    EXPECT_EQ(anna->SecondCounter(), 0xA0B0C0D0u);
    EXPECT_TRUE(anna->FirstFlag());
    EXPECT_TRUE(anna->SecondFlag());
    EXPECT_EQ(anna->DataByte(31), 0x5C);
    // A profile read back from disk is not marked as newly created.
    EXPECT_FALSE(anna->IsCreatedNew());

    // Reset 0 clears only the lock times; 1 the counters and flags too.
    anna->Reset(0);
    EXPECT_EQ(anna->FirstCounter(), 7u);
    EXPECT_EQ(anna->GetSaveStartTime(), 0u);
    anna->Reset(1);
    EXPECT_EQ(anna->FirstCounter(), 0u);
    EXPECT_FALSE(anna->SecondFlag());

    // Deleting the current profile passes it on; deleting the last one leaves none.
    manager.DeleteProfile(L"ZOE");
    ASSERT_EQ(manager.GetCurrentProfile(), anna);
    // Anna becomes current, and the list file is rewritten at once.
    EXPECT_EQ(ListBody(), std::string("\x05\x41\0n\0n\0a\0\0\0", 11));
    const std::string annaFile(anna->GetFileName().begin(), anna->GetFileName().end());
    manager.DeleteProfile(L"Anna");
    EXPECT_EQ(manager.GetCurrentProfile(), nullptr);
    EXPECT_TRUE(manager.GetProfiles().empty());
    EXPECT_EQ(ListBody(), std::string("\x01\x00\x00", 3));
    // Deletion removes the profile file and its state folder (the name without ".upf") from both
    // profiles and profiles_copy.
    EXPECT_FALSE(Exists("profiles/" + annaFile));
    EXPECT_FALSE(Exists("profiles/" + annaFile.substr(0, annaFile.size() - 4)));
    EXPECT_FALSE(Exists("profiles_copy/" + annaFile));
    EXPECT_FALSE(Exists("profiles_copy/" + annaFile.substr(0, annaFile.size() - 4)));
}

TEST_F(ProfileTest, AListNamingAMissingProfileFallsBackToTheFirst) {
    {
        TestProfileManager manager(m_saveW);
        manager.LoadProfiles(true);
        manager.Add(L"Bert");
        manager.Add(L"Carl");
        manager.SetCurrentProfile(manager.Find(L"Carl"));
        manager.SaveProfileList();
        // Carl's files go after the list named him as current, so the next start finds the list
        // pointing at a profile that is gone.
        manager.Find(L"Carl")->DeleteFiles();
    }
    TestProfileManager manager(m_saveW);
    manager.LoadProfiles(true);
    ASSERT_NE(manager.GetCurrentProfile(), nullptr);
    EXPECT_EQ(manager.GetCurrentProfile()->GetName(), L"Bert");
    // Loading rewrote the list with the profile it fell back to.
    EXPECT_EQ(ListBody(), std::string("\x05\x42\0e\0r\0t\0\0\0", 11));
}

TEST_F(ProfileTest, NamesDifferingOnlyInCaseFindTheFirstInListOrder) {
    // Made directly, not through a manager, so the second gets its own file although both share
    // the key "bob".
    for (const wchar_t* name : {L"Bob", L"bob"}) {
        TestProfile profile(m_saveW, ProfileBase::kNewPlayer, name, false);
        ASSERT_TRUE(profile.Save());
    }
    TestProfileManager manager(m_saveW);
    manager.LoadProfiles(true);
    ASSERT_EQ(manager.GetProfiles().size(), 2u);
    GameFramework::ProfileBase* first = manager.GetProfiles()[0].get();
    EXPECT_EQ(manager.FindProfile(L"Bob"), first);
    EXPECT_EQ(manager.FindProfile(L"bob"), first);
    // AddProfile finds the case-insensitive match and adds nothing.
    EXPECT_EQ(manager.AddProfile(L"BOB"), first);
    EXPECT_EQ(manager.GetProfiles().size(), 2u);
    EXPECT_EQ(manager.FindProfile(L"Rob"), nullptr);
}

// Two 32-bit values in host byte order, start then end. An end of 0 marks a save that never
// finished.
std::string LockBytes(std::uint32_t start, std::uint32_t end) {
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &start, 4);
    std::memcpy(bytes.data() + 4, &end, 4);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream truncates, writes and closes within this statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What is done to a saved profile's state folder or profile file before the next start.
struct Damage {
    const char* what;
    // Picks which of the two error texts the test expects as the first logged error.
    bool corrupt;  // refused by the folder checksum or the lock; else by the file header
    void (*apply)(const std::string& folder, const std::string& profileFile);
};

// Five kinds of damage fail the checksum or lock check; only truncating the profile file to 40
// bytes fails its format check.
const Damage kDamage[] = {
    {"state file edited", true,
     [](const std::string& folder, const std::string&) { WriteFile(folder + "/Progress.DAT", "forged"); }},
    {"state file added", true,
     [](const std::string& folder, const std::string&) { WriteFile(folder + "/x.txt", "x"); }},
    {"state file removed", true,
     [](const std::string& folder, const std::string&) { fs::remove(folder + "/Progress.DAT"); }},
    {"lock incomplete", true,
     [](const std::string& folder, const std::string&) { WriteFile(folder + "/.lock", LockBytes(77, 0)); }},
    {"lock missing", true, [](const std::string& folder, const std::string&) { fs::remove(folder + "/.lock"); }},
    {"profile file truncated", false,
     [](const std::string&, const std::string& profileFile) { fs::resize_file(profileFile, 40); }},
};

TEST_F(ProfileTest, ADamagedProfileIsRestoredFromItsBackupOrLostWithIt) {
    for (bool backupGone : {false, true}) {
        for (const Damage& damage : kDamage) {
            SCOPED_TRACE(testing::Message() << damage.what << (backupGone ? ", backup gone" : ""));
            // Each case starts from an empty save folder, so no earlier case's files or backups
            // remain.
            fs::remove_all(m_save);
            std::string base;
            {
                TestProfileManager manager(m_saveW);
                manager.LoadProfiles(true);
                TestProfile* profile = manager.Add(L"Dora");
                profile->state = "first save";
                ASSERT_TRUE(profile->Save());
                profile->state = "second save";
                // Saved twice, and the restored state must be "second save", so the backup follows
                // the latest save.
                ASSERT_TRUE(profile->Save());
                base = std::string(profile->GetFileName().begin(), profile->GetFileName().end() - 4);
            }
            const std::string folder = m_save + "/profiles/" + base;
            damage.apply(folder, folder + ".upf");
            if (backupGone) fs::remove_all(m_save + "/profiles_copy");
            // Clears messages from the setup so Errors holds only what the damaged load logs.
            MessageManager::Instance()->ClearMessages();

            TestProfileManager manager(m_saveW);
            manager.LoadProfiles(true);
            const std::vector<std::wstring> errors = Errors();
            ASSERT_FALSE(errors.empty());
            if (damage.corrupt)
                EXPECT_EQ(errors.front(), L"\n" + kCorrupt + L"!");
            else
                EXPECT_EQ(errors.front(), L"\nIncorrect + '" + W(folder) + L".upf' file format!");
            if (!backupGone) {
                ASSERT_EQ(manager.GetProfiles().size(), 1u);
                TestProfile* dora = manager.Find(L"Dora");
                ASSERT_NE(dora, nullptr);
                EXPECT_EQ(dora->state, "second save");
                EXPECT_FALSE(manager.firstLostFlag);
                EXPECT_FALSE(manager.secondLostFlag);
                EXPECT_EQ(manager.GetCurrentProfile(), dora);
            } else {
                EXPECT_TRUE(manager.GetProfiles().empty());
                EXPECT_TRUE(manager.firstLostFlag);
                EXPECT_TRUE(manager.secondLostFlag);
                // With no backup, the damaged profile's folder and file are deleted, and the list
                // is rewritten with no current profile.
                EXPECT_FALSE(fs::exists(folder));
                EXPECT_FALSE(fs::exists(m_save + "/profiles/" + base + ".upf"));
                EXPECT_EQ(ListBody(), std::string("\x01\x00\x00", 3));
            }
        }
    }
}

TEST_F(ProfileTest, AMixedCaseStateFileCountsInTheChecksumAndComesBackFromTheBackup) {
    TestProfile profile(m_saveW, ProfileBase::kNewPlayer, L"Mia", false);
    profile.state = "one";
    ASSERT_TRUE(profile.Save());
    const std::string folder =
        m_save + "/profiles/" + std::string(profile.GetFileName().begin(), profile.GetFileName().end() - 4);
    ASSERT_TRUE(fs::exists(folder + "/Progress.DAT"));
    // The checksum of a saved folder differs from the start value, so the state file's content
    // counts.
    const std::uint32_t saved = profile.ComputeFolderChecksum();
    EXPECT_NE(saved, ProfileBase::kFolderChecksumStart);
    // m_dir.Write takes a path relative to the temporary root, hence the prefix and separator cut
    // off.
    m_dir.Write(folder.substr(m_dir.Path().size() + 1) + "/Progress.DAT", "two");
    EXPECT_NE(profile.ComputeFolderChecksum(), saved);
    // The lock file is no part of the checksum.
    m_dir.Write(folder.substr(m_dir.Path().size() + 1) + "/.lock", LockBytes(1, 2));
    m_dir.Write(folder.substr(m_dir.Path().size() + 1) + "/Progress.DAT", "one");
    // Same content with a .lock added gives the same checksum as before.
    EXPECT_EQ(profile.ComputeFolderChecksum(), saved);

    // The backup holds the file under its lower-case name; restored, it matches the checksum.
    ASSERT_TRUE(fs::exists(m_save + "/profiles_copy/" + folder.substr(folder.rfind('/') + 1) + "/progress.dat"));
    EXPECT_THROW(profile.Load(), FileError);  // the lock written above says the save was cut short
    // By the time this object is built, the folder holds the lower-case progress.dat, and its
    // checksum equals the one taken at save time.
    TestProfile restored(m_saveW, 0, profile.GetFileName(), true);
    EXPECT_TRUE(fs::exists(folder + "/progress.dat"));
    EXPECT_EQ(restored.ComputeFolderChecksum(), saved);
    EXPECT_TRUE(restored.Load());
    EXPECT_EQ(restored.state, "one");
    EXPECT_EQ(restored.GetName(), L"Mia");
}

TEST_F(ProfileTest, AProfileThatCannotBeSavedIsFatalWhenAdded) {
    TestProfileManager manager(m_saveW);
    manager.LoadProfiles(true);
    // A folder where the profile file would go.
    Halvorn::randomSeed = 1235;
    // "ursula" has 6 letters, so the first candidate carries 15 - 6 = 9 digits from the seeded
    // draw.
    const std::string fileName = "ursula_" + Digits(1235).Next(9) + ".upf";
    fs::create_directories(m_save + "/profiles/" + fileName);
    Halvorn::randomSeed = 1235;
    const std::wstring text = ThrownText<Halvorn::FatalError>([&] { manager.AddProfile(L"Ursula"); });
    // rfind with position 0 matches only at the start, so this checks a prefix; the rest of the
    // message is left open.
    EXPECT_EQ(text.rfind(L"Profile 'Ursula' is not created: ", 0), 0u) << std::string(text.begin(), text.end());
    // A profile that fails to be created is not kept in the list.
    EXPECT_TRUE(manager.GetProfiles().empty());
}

TEST_F(ProfileTest, AListSaveCutShortKeepsTheOldCurrentProfile) {
    const std::wstring longName(100, L'z');
    {
        TestProfileManager manager(m_saveW);
        manager.LoadProfiles(true);
        manager.Add(L"Anna");
        manager.Add(longName);
        manager.SetCurrentProfile(manager.Find(L"Anna"));
        manager.SaveProfileList();
    }
    const std::string old = Bytes("profiles.pmf");
    TestProfileManager manager(m_saveW);
    manager.LoadProfiles(true);
    manager.SetCurrentProfile(manager.Find(longName));
    // The header, then the name as a wide short string.
    const std::uint64_t newSize = 13 + 1 + 2 * (longName.size() + 1);

    TestSupport::CheckSaveCuts(
        newSize, [&] { manager.SaveProfileList(); },
        [&](std::uint64_t) {
            // After a cut-short save, the old list file must be untouched and no temporary file
            // left behind.
            EXPECT_EQ(Bytes("profiles.pmf"), old);
            EXPECT_FALSE(Exists("profiles.pmf.tmp"));
            TestProfileManager next(m_saveW);
            next.LoadProfiles(true);
            EXPECT_FALSE(next.listMissing);
            ASSERT_NE(next.GetCurrentProfile(), nullptr);
            EXPECT_EQ(next.GetCurrentProfile()->GetName(), L"Anna");
        });

    // The full save, uninterrupted, writes exactly the computed size and switches the current
    // profile.
    manager.SaveProfileList();
    EXPECT_EQ(Bytes("profiles.pmf").size(), newSize);
    TestProfileManager next(m_saveW);
    next.LoadProfiles(true);
    ASSERT_NE(next.GetCurrentProfile(), nullptr);
    EXPECT_EQ(next.GetCurrentProfile()->GetName(), longName);
}

TEST_F(ProfileTest, NamesOfManyLettersGetFileNamesThatFit) {
    // Every letter counts towards the file name; the display name is kept whole in the profile file.
    const std::wstring longest(ProfileBase::kMaxNameUnits, L'q');
    // The trailing "!" adds no letter, so twin shares longest's key and must take the retry with
    // digits.
    const std::wstring twin = std::wstring(ProfileBase::kMaxNameUnits - 1, L'q') + L"!";
    std::wstring fileNames[2];
    {
        TestProfileManager manager(m_saveW);
        manager.LoadProfiles(true);
        Halvorn::randomSeed = 1235;
        for (int i = 0; i < 2; ++i) {
            TestProfile* profile = manager.Add(i == 0 ? longest : twin);
            ASSERT_NE(profile, nullptr);
            fileNames[i] = profile->GetFileName();
            profile->state = "player " + std::to_string(i);
            ASSERT_TRUE(profile->Save());
        }
    }
    // The key alone, then the key with "_" and six digits: 255 bytes, the most a file name holds.
    const std::string key(ProfileBase::kMaxKeyLength, 'q');
    EXPECT_EQ(fileNames[0], W(key + ".upf"));
    EXPECT_EQ(fileNames[1], W(key + "_" + Digits(1235).Next(ProfileBase::kRetryDigits) + ".upf"));
    // 255 = key + "_" + six digits + ".upf", so the key here is 244 letters.
    EXPECT_EQ(fileNames[1].size(), 255u);

    TestProfileManager manager(m_saveW);
    manager.LoadProfiles(true);
    ASSERT_EQ(manager.GetProfiles().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Both names load back in full from the profile files, although their file names share one
        // key.
        TestProfile* profile = manager.Find(i == 0 ? longest : twin);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->GetName(), i == 0 ? longest : twin);
        EXPECT_EQ(profile->GetFileName(), fileNames[i]);
        EXPECT_EQ(profile->state, "player " + std::to_string(i));
    }
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
