/*
 * Tests drive a Dialog built over a scene that holds a text parent layer and a text label,
 * stepping it one Update per frame with or without a click. They check its state machine (idle,
 * fading in, showing, fading out), the scene variables it reads and clears
 * (_show_next_dialog_phrase, _skip_dialog_pressed) and the one it writes (_current_dialog_phrase).
 * Further tests restore it from a saved DialogState and check the FatalError text or logged error
 * when layers or phrases are missing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/gui_sound/gui/GUITextLabel.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "game/ui/Dialog.h"
#include "questengine/profile/ProfileHOGLevel.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/player/ScenePlayer.h"
#include "scenetools/variables/SceneVariableManager.h"
#include "tests/game/ui/InterfaceTextFixture.h"
#include "tests/support/TestStrings.h"
#include "tests/support/XmlFiles.h"

namespace GameUiTest {
namespace {

using TestSupport::Text;
using TheGame::Dialog;

// A fade of a third of a second, in frames.
constexpr int kFade = 17;

// The default attributes make the area a text label with the font "main"; passing empty attributes
// leaves a plain box, which the TextAreaNotALabel case relies on.
XmlElement TextArea(ScenePlayerTest::Attributes attributes = {{"type", "text_label"}, {"font", "main"}}) {
    return Box("dialog_text_area", "10 10", "300 80", std::move(attributes));
}

// The dialog finds the label by the path "dialog_text_parent/dialog_text_area", so the area must
// be a child of the parent box.
std::vector<XmlElement> InterfaceLayers() { return {Box("dialog_text_parent", "0 0", "320 100", {}, {TextArea()})}; }

class DialogTest : public InterfaceTextFixture {
protected:
    // The texts are loaded under gameplay/dialogs, where Start and Restore look up a dialog's
    // phrases by its name.
    void SetUp() override {
        InterfaceTextFixture::SetUp();
        // "intro" has the phrases p0 ... p4 ("zero" ... "four"); "short" has two.
        Texts({Text("gameplay", "",
                    {Text("dialogs", "",
                          {Text("intro", "",
                                {Text("p0", "zero"), Text("p1", "one"), Text("p2", "two"), Text("p3", "three"),
                                 Text("p4", "four")}),
                           Text("short", "", {Text("a", "alpha"), Text("b", "beta")})})})});
    }
    // The dialog goes first, while the fixture's texts and the scene it was built over still
    // exist.
    void TearDown() override {
        m_dialog.reset();
        InterfaceTextFixture::TearDown();
    }

    // Each call writes a new file, ui1.xml, ui2.xml and so on, so several dialogs made in one test
    // never share a scene file.
    SceneTools::ScenePlayer& Scene(const std::vector<XmlElement>& layers) {
        ScenePlayerTest::SceneSetup setup;
        setup.name = "ui";
        setup.layers = layers;
        return Make(WriteScene("ui" + std::to_string(++m_scenes) + ".xml", setup));
    }
    // When the layers are wrong, the Dialog constructor throws before the label and parent lookups
    // run; dynamic_cast leaves m_label null if the area is not a label.
    Dialog& MakeDialog(const std::vector<XmlElement>& layers = InterfaceLayers()) {
        SceneTools::ScenePlayer& scene = Scene(layers);
        m_dialog = std::make_unique<Dialog>(*m_texts, m_variables, scene);
        m_label =
            dynamic_cast<Halvorn::GUITextLabel*>(scene.GetLayer("dialog_text_parent/dialog_text_area")->GetWindow());
        m_parent = scene.GetLayer("dialog_text_parent")->GetWindow();
        return *m_dialog;
    }

    // Frames(n) is n plain updates; Click is one update whose frame carries a click.
    void Frames(int count) {
        Steps(count, [this] { m_dialog->Update(); });
    }
    void Click() {
        Step([this] { m_dialog->Update(); }, true);
    }
    // The test sets the request variables directly and the dialog clears them; a cleared variable
    // reads here as "".
    std::string Variable(const std::string& name) const { return *m_variables.GetVariable(name); }
    std::wstring Shown() const { return m_label->text; }

    // The dialog is given this manager, so the test and the dialog exchange requests and the
    // current phrase name through it.
    SceneTools::SceneVariableManager m_variables;
    std::unique_ptr<Dialog> m_dialog;
    Halvorn::GUITextLabel* m_label = nullptr;
    Halvorn::GUIWindow* m_parent = nullptr;
    int m_scenes = 0;
};

// Each pass records the phrase name and text as its fade-in starts, then checks that the fade-in
// ends on exactly the kFade-th update and that one click starts the fade-out.
TEST_F(DialogTest, ClicksShowEachPhraseInTurnAndNameIt) {
    Dialog& dialog = MakeDialog();
    EXPECT_FLOAT_EQ(m_parent->alpha, 0.0f);
    dialog.Start("intro", false);
    EXPECT_EQ(dialog.GetState(), Dialog::kFadingIn);
    EXPECT_EQ(dialog.GetPhrases(), (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4"}));

    std::vector<std::string> named;
    std::vector<std::wstring> shown;
    // The cap of ten passes stops the loop if the dialog never ends.
    while (dialog.IsActive() && named.size() < 10) {
        named.push_back(Variable("_current_dialog_phrase"));
        shown.push_back(Shown());
        Frames(kFade - 1);
        EXPECT_EQ(dialog.GetState(), Dialog::kFadingIn);
        Frames(1);
        EXPECT_EQ(dialog.GetState(), Dialog::kShowing);
        EXPECT_FLOAT_EQ(m_parent->alpha, 1.0f);
        Frames(10);  // a phrase waits for the player
        EXPECT_EQ(dialog.GetState(), Dialog::kShowing);
        Click();
        EXPECT_EQ(dialog.GetState(), Dialog::kFadingOut);
        Frames(kFade);
    }
    EXPECT_EQ(named, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4"}));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"zero", L"one", L"two", L"three", L"four"}));
    EXPECT_EQ(dialog.GetState(), Dialog::kIdle);
    // After the last phrase the index stays at 4, the last phrase, rather than moving past the
    // end.
    EXPECT_EQ(dialog.GetPhraseIndex(), 4u);
    EXPECT_EQ(Variable("_current_dialog_phrase"), "");
    EXPECT_FLOAT_EQ(m_parent->alpha, 0.0f);
}

// With the modal flag set, clicks never leave kShowing; only the script request advances, and it
// is cleared on the update that acts on it.
TEST_F(DialogTest, AModalDialogIgnoresClicksAndAdvancesWhenAScriptAsks) {
    Dialog& dialog = MakeDialog();
    dialog.Start("short", true);
    Frames(kFade);
    for (int i = 0; i < 5; ++i) Click();
    EXPECT_EQ(dialog.GetState(), Dialog::kShowing);
    EXPECT_EQ(Variable("_current_dialog_phrase"), "a");

    m_variables.SetVariable("_show_next_dialog_phrase", "1");
    Frames(1);
    EXPECT_EQ(dialog.GetState(), Dialog::kFadingOut);
    EXPECT_EQ(Variable("_show_next_dialog_phrase"), "");
    Frames(kFade);
    // When the fade-out ends, the next phrase starts fading in with no idle frame between.
    EXPECT_EQ(dialog.GetState(), Dialog::kFadingIn);
    EXPECT_EQ(Variable("_current_dialog_phrase"), "b");
    EXPECT_EQ(Shown(), L"beta");
}

// The request is cleared by a single update even while no dialog is running.
TEST_F(DialogTest, TheShowNextRequestLastsOneUpdateAlsoWithoutADialog) {
    Dialog& dialog = MakeDialog();
    m_variables.SetVariable("_show_next_dialog_phrase", "1");
    Frames(1);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(Variable("_show_next_dialog_phrase"), "");
}

// A skip while showing starts the fade-out on that update and clears both variables; the dialog
// stays active for the whole kFade frames, then ends with the index set to the last phrase while
// the label keeps "zero".
TEST_F(DialogTest, ASkipDuringAPhraseEndsTheDialogAfterItsFadeOut) {
    Dialog& dialog = MakeDialog();
    dialog.Start("intro", false);
    Frames(kFade);
    m_variables.SetVariable("_skip_dialog_pressed", "1");
    Frames(1);
    EXPECT_EQ(dialog.GetState(), Dialog::kFadingOut);
    EXPECT_EQ(Variable("_skip_dialog_pressed"), "");
    EXPECT_EQ(Variable("_current_dialog_phrase"), "");
    Frames(kFade - 1);
    EXPECT_TRUE(dialog.IsActive());
    Frames(1);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(dialog.GetState(), Dialog::kIdle);
    EXPECT_EQ(dialog.GetPhraseIndex(), 4u);
    EXPECT_EQ(Shown(), L"zero");
}

// The skip arrives mid fade-out: the fade finishes first, leaving index 1, then each update moves
// one phrase on at alpha 0 without changing the label, giving 2, 3, 4 and a final update that ends
// the dialog at 4.
TEST_F(DialogTest, ASkipDuringAFadeOutRunsThroughTheRestUnseenOnePerFrame) {
    Dialog& dialog = MakeDialog();
    dialog.Start("intro", false);
    Frames(kFade);
    Click();
    Frames(5);
    m_variables.SetVariable("_skip_dialog_pressed", "1");
    Frames(kFade - 5);  // the fade-out ends
    std::vector<std::uint32_t> indices{dialog.GetPhraseIndex()};
    while (dialog.IsActive() && indices.size() < 10) {
        EXPECT_EQ(Shown(), L"zero");
        EXPECT_FLOAT_EQ(m_parent->alpha, 0.0f);
        Frames(1);
        indices.push_back(dialog.GetPhraseIndex());
    }
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{1, 2, 3, 4, 4}));
    EXPECT_EQ(dialog.GetState(), Dialog::kIdle);
    EXPECT_EQ(Variable("_skip_dialog_pressed"), "");
    EXPECT_EQ(Variable("_current_dialog_phrase"), "");
}

// Restoring over the running "short" dialog replaces it; secondFlag makes it modal, and the saved
// phrase is put in the label and variable at once with alpha back at 0.
TEST_F(DialogTest, RestoringASavedDialogShowsItsPhraseWithAFreshFadeIn) {
    Dialog& dialog = MakeDialog();
    dialog.Start("short", false);
    Frames(kFade);
    QuestEngine::DialogState record;
    record.shown = true;
    record.secondFlag = true;
    record.dialogName = "intro";
    record.phraseIndex = 3;
    dialog.Restore(record);
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_EQ(dialog.GetName(), "intro");
    EXPECT_EQ(dialog.GetPhraseIndex(), 3u);
    EXPECT_EQ(dialog.GetState(), Dialog::kFadingIn);
    EXPECT_FLOAT_EQ(dialog.GetAlpha(), 0.0f);
    EXPECT_EQ(Shown(), L"three");
    EXPECT_EQ(Variable("_current_dialog_phrase"), "p3");
    Frames(kFade);
    EXPECT_EQ(dialog.GetState(), Dialog::kShowing);
    EXPECT_FLOAT_EQ(m_parent->alpha, 1.0f);
}

// Index 5 is past p4, so nothing is shown or named, and the next update ends the dialog with the
// index at 4.
TEST_F(DialogTest, ARestoredPhrasePastTheEndShowsNothingAndEndsAfterOneFadeOut) {
    Dialog& dialog = MakeDialog();
    QuestEngine::DialogState record;
    record.shown = true;
    record.dialogName = "intro";
    record.phraseIndex = 5;
    dialog.Restore(record);
    EXPECT_TRUE(dialog.IsActive());
    EXPECT_EQ(Shown(), L"");
    EXPECT_EQ(Variable("_current_dialog_phrase"), "");
    Frames(1);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(dialog.GetPhraseIndex(), 4u);
    EXPECT_FLOAT_EQ(m_parent->alpha, 0.0f);
}

// A record not marked shown is skipped; an unknown name is logged once as an error instead of
// thrown, unlike Start in the NoPhrases case.
TEST_F(DialogTest, ASavedDialogWhoseTextsAreGoneIsLoggedAndStaysClosed) {
    Dialog& dialog = MakeDialog();
    QuestEngine::DialogState record;
    record.dialogName = "intro";
    dialog.Restore(record);  // not shown when saved
    EXPECT_FALSE(dialog.IsActive());

    record.shown = true;
    record.dialogName = "gone";
    dialog.Restore(record);
    EXPECT_FALSE(dialog.IsActive());
    EXPECT_EQ(dialog.GetState(), Dialog::kIdle);
    const std::vector<std::wstring> errors = LogErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"Dialog list 'gone' is empty!"), std::wstring::npos) << errors[0];
    Frames(1);
    EXPECT_EQ(Variable("_current_dialog_phrase"), "");
}

// dialog is the name given to Start, left empty for cases that already throw while the dialog is
// built; text is the FatalError message expected.
struct FatalCase {
    const char* name;
    std::vector<XmlElement> layers;
    const char* dialog;  // started when the construction passes
    const wchar_t* text;
};

TEST_F(DialogTest, MissingLayersAndPhrasesAreFatal) {
    const std::vector<FatalCase> cases = {
        {"NoTextArea",
         {Box("dialog_text_parent", "0 0", "320 100")},
         "",
         L"Dialog: Cannot find layer 'dialog_text_area'!"},
        {"TextAreaNotALabel",
         {Box("dialog_text_parent", "0 0", "320 100", {}, {TextArea({})})},
         "",
         L"Dialog: layer 'dialog_text_area' is not a text label!"},
        {"NoTextParent", {TextArea()}, "", L"Dialog: Cannot find layer 'dialog_text_parent'!"},
        {"NoPhrases", InterfaceLayers(), "nothing", L"Dialog list 'nothing' is empty!"},
    };
    // ThrownText runs the lambda and returns the message of the FatalError it throws, compared to
    // each case's expected text.
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestSupport::ThrownText<Halvorn::FatalError>([&] { MakeDialog(c.layers).Start(c.dialog, false); }),
                  c.text);
    }
}

}  // namespace
}  // namespace GameUiTest
