// Element control set-up: length limits and password echo typed through
// the real text boxes, the look of each kind, combo lists with their text
// entries, the designer's look, list-only mode, muted events and the main
// window's menu of the form's fields.
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <string>

#include "core/codec.h"
#include "core/partext.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/values.h"
#include "forms_fixture.h"
#include "sheets/mainsurface.h"
#include "testhost.h"
#include "ui/imagelist.h"

namespace kzmtest {
namespace {

using ElSetupTest = FormsTest;

// Puts one element on a host of kind and sets its control up.
Control* setUp(TestHost& host, const ElementRec& el, int16_t designMode = 0) {
    // The form gets id 10, and f is its index in the form table. FormFormI must be set before
    // frElObj, which is given only the host and the element's index and so has to learn the form
    // from the host. The control returned belongs to that host, so callers keep the host alive
    // while they use it.
    const int32_t f = addSizedForm(10, "F", 6000, 4000, {el});
    host.FormFormI = f;
    Control* c = frElObj(host, 0);
    frSetEl(host, f, c, 0, designMode);
    return c;
}

// Each case fills the box to just below its limit, types on with real key events and compares the
// length reached. A prefill of 32699 with "abc" typed stops at 32700, so one letter fits and two
// are refused.
TEST_F(ElSetupTest, TextLengthLimitsAndPasswordEchoWhenTyping) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> props;
        int maxLength;     // 0: no limit
        int prefill;       // characters set before typing
        const char* typed;
        int lengthAfter;
        bool masked;
    };
    // A MaxLength of 0 means unlimited: 32700 characters plus three typed give 32703. With
    // initdatetime set, tsize decides even when a mask is present, so tsize 3 wins over the seven
    // characters of "9999999". The date case shows that a mask does not shorten the other text
    // types: its limit stays 32000, not 2.
    const Case cases[] = {
        // Plain texts: the mask's length, else 32700; initdatetime takes tsize.
        {"five-character mask", {{"tformat", "99-99"}}, 5, 0, "1234567", 5, false},
        {"no mask", {}, 32700, 32699, "abc", 32700, false},
        {"tsize clamped", {{"initdatetime", "1"}, {"tsize", "40000"}}, 32700, 32699, "abc", 32700, false},
        {"initdatetime without tsize", {{"initdatetime", "1"}}, 0, 32700, "abc", 32703, false},
        {"tsize 3", {{"initdatetime", "1"}, {"tsize", "3"}, {"tformat", "9999999"}}, 3, 0, "12345", 3, false},
        // Other text types: 32000, a password shown as stars.
        {"password", {{"ttype", "1"}}, 32000, 0, "secret", 6, true},
        {"date", {{"ttype", "3"}, {"tformat", "99"}}, 32000, 31999, "12", 32000, false},
    };
    for (const Case& c : cases) {
        TestHost host;
        auto* box = static_cast<TextBox*>(setUp(host, element(1, kElText, "T", 100, 100, 2000, 300, c.props)));
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(box->MaxLength(), c.maxLength) << c.what;
        // The prefill is set in one call, as typing some 32000 keys would be slow. The cursor then
        // goes to the end so that the typed keys are appended.
        box->SetText(std::string(static_cast<size_t>(c.prefill), 'x'));
        box->setCursorPosition(box->text().size());
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(static_cast<int>(box->text().size()), c.lengthAfter) << c.what;
        // displayText is what the user sees and text is what is stored. No case ends with an empty
        // box or with stars typed in, so the two sides are equal only when the echo is masked.
        EXPECT_EQ(box->displayText() == QString(box->text().size(), QChar('*')), c.masked) << c.what;
    }
}

TEST_F(ElSetupTest, AMaskInAUnicodeDatabaseLimitsTheBoxToItsLetters) {
    // The switch is global and is turned on before the set-up, which works out the limit from the
    // mask. The last letter of the mask takes two bytes in UTF-8, so counting bytes would give 6
    // instead of 5. It is switched back at the end for the tests that follow.
    codecSetUnicode(true);
    TestHost host;
    auto* box = static_cast<TextBox*>(
        setUp(host, element(1, kElText, "T", 100, 100, 2000, 300, {{"tformat", "## z\xC5\x82"}})));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->MaxLength(), 5) << "five letters, six bytes";
    codecSetUnicode(false);
}

TEST_F(ElSetupTest, MultiLineTextEnforcesItsLimit) {
    TestHost host;
    auto* box = static_cast<TextBoxM*>(
        setUp(host, element(1, kElMultiText, "M", 0, 0, 2000, 900, {{"tlimit", "5"}})));
    QTest::keyClicks(box, "abcdefg");
    EXPECT_EQ(box->Text(), "abcde");
    // The text has 7 characters against a limit of 5. "1", the break and "2" make 4, and the next
    // break would bring it to 6, so the cut falls before that break and leaves 4 characters rather
    // than 5.
    box->SetText("1\r\n2\r\n3");
    EXPECT_EQ(box->Text(), "1\r\n2") << "a line break counts two characters and is never split";
}

// Each block makes its own host, so that the control under test is the only one on it.
TEST_F(ElSetupTest, LooksOfTheKinds) {
    {
        TestHost host;
        auto* label = static_cast<Label*>(setUp(host, element(1, kElLabel, "Name", 0, 0, 900, 300, {{"mlinetext", "more"}})));
        EXPECT_EQ(label->Caption(), "Name\r\nmore");
    }
    {
        TestHost host;
        // Without mlinetext the line break is still added, so a plain label's caption ends in an
        // empty second line. Code comparing captions has to expect it.
        auto* label = static_cast<Label*>(setUp(host, element(1, kElLabel, "Name", 0, 0, 900, 300)));
        EXPECT_EQ(label->Caption(), "Name\r\n");
    }
    {
        TestHost host;
        ElementRec el = element(1, kElShape, "S", 0, 0, 900, 900, {{"gr_shape", "3"}, {"gr_borderstyle", "2"}});
        // Transparency turns into BackStyle 0, and the element's text colour serves as the shape's
        // border colour. With gr_borderwidth absent the width is 1.
        el.transparent = -1;
        el.foreColour = 255;
        auto* shape = static_cast<Shape*>(setUp(host, el));
        EXPECT_EQ(shape->BorderWidth(), 1);
        EXPECT_EQ(shape->ShapeKind(), 3);
        EXPECT_EQ(shape->BorderStyle(), 2);
        EXPECT_EQ(shape->BackStyle(), 0);
        EXPECT_EQ(shape->BorderColor(), 255);
    }
    {
        TestHost host;
        // The option "2" gives a width of 3, and the absent option above gives 1: both fit the
        // option's value plus one.
        auto* shape = static_cast<Shape*>(setUp(host, element(1, kElShape, "S", 0, 0, 900, 900, {{"gr_borderwidth", "2"}})));
        EXPECT_EQ(shape->BorderWidth(), 3);
        EXPECT_EQ(shape->BackStyle(), 1);
    }
    {
        TestHost host;
        auto* flag = static_cast<CheckBox*>(
            setUp(host, element(1, kElFlag, "Done", 0, 0, 900, 300, {{"fstyle", "1"}, {"boxalign", "1"}})));
        EXPECT_EQ(flag->Appearance(), 1);
        EXPECT_EQ(flag->Alignment(), 1);
        EXPECT_EQ(flag->Caption(), "Done");
    }
    {
        TestHost host;
        // The items are given out of alphabetical order on purpose. A sorted list would show "a"
        // first, as the fixed combo list in the combo test further down does.
        auto* list = static_cast<ListBox*>(
            setUp(host, element(1, kElList, "L", 0, 0, 900, 900, {{"liststr", "b\r\na\r\nc"}})));
        EXPECT_EQ(list->Appearance(), 1) << "fstyle 0 gives a three-dimensional list";
        ASSERT_EQ(list->ListCount(), 3);
        EXPECT_EQ(list->List(0), "b") << "items in their order";
        EXPECT_EQ(list->MultiSelect(), 1);
    }
}

// What a box shows, to see whether typing reached it ("" for a control
// that shows no typed text).
QString typedText(QWidget& w) {
    // qobject_cast gives null for a widget of another class, so the casts are tried in turn.
    // QPlainTextEdit and QTextEdit are not derived from one another, hence a branch for each.
    if (auto* line = qobject_cast<QLineEdit*>(&w)) return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(&w)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(&w)) return rich->toPlainText();
    return {};
}

// A box whose value no record stores takes no typing, so that nothing typed
// is lost at the next showing while the record counts as saved; the kinds
// that store a value take it. An action text with an action takes its
// action's input, and the next record shown empties it.
TEST_F(ElSetupTest, OnlyABoxWhoseValueIsStoredTakesTyping) {
    struct Case {
        const char* what;
        int16_t kind;
        std::vector<std::pair<std::string, std::string>> props;
        bool takes;
    };
    // The types 6 and -1 lie on either side of the known ones, so both ends of the range are
    // checked. An action made only of blanks counts as no action.
    const Case cases[] = {
        // Kinds whose value is stored.
        {"plain text", kElText, {}, true},
        {"password", kElText, {{"ttype", "1"}}, true},
        {"number", kElText, {{"ttype", "5"}}, true},
        {"multi-line text", kElMultiText, {}, true},
        {"rich text", kElRichText, {}, true},
        // Kinds whose value is not stored.
        {"text of an unknown type", kElText, {{"ttype", "6"}}, false},
        {"text of a negative type", kElText, {{"ttype", "-1"}}, false},
        {"action text without an action", kElActionText, {}, false},
        {"action text whose action is blanks", kElActionText, {{"action", "   "}}, false},
        {"label", kElLabel, {}, false},
        {"button", kElButton, {}, false},
        {"shape", kElShape, {}, false},
        {"static image", kElStaticImage, {}, false},
        // The typing is the action's input.
        {"action text with an action", kElActionText, {{"action", "show"}}, true},
    };
    for (const Case& c : cases) {
        TestHost host;
        Control* control = setUp(host, element(1, c.kind, "E", 100, 100, 2000, 300, c.props));
        ASSERT_NE(control, nullptr) << c.what;
        QWidget& w = control->widget();
        w.setFocus();
        // The keys are sent straight to this widget, so the result depends on whether the control
        // accepts typing and not on which window is active.
        QTest::keyClicks(&w, "abc");
        EXPECT_EQ(typedText(w).contains(QStringLiteral("abc")), c.takes) << c.what;
        // frElTakesTyping answers the same question from the element's definition alone. It has to
        // agree with what the real control did, or code relying on it would treat the box wrongly.
        EXPECT_EQ(frElTakesTyping(formAt(host.FormFormI).elements[0]), c.takes) << c.what;
        if (c.kind != kElActionText) continue;
        RecordRec shown;
        shown.id = 7;
        // This is the id under which setUp registers its form, so the record belongs to the form
        // on the host. The host is also told the record's id before the values are shown.
        shown.formId = 10;
        host.FormRecordID = shown.id;
        frShowValues(host, shown, host.FormFormI, 1);
        EXPECT_EQ(typedText(w), QString()) << c.what << ": a record shown empties it";
    }
}

TEST_F(ElSetupTest, ComboListsAndTheirCommandEntry) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> props;
        std::vector<std::string> items;
        int commandEntry;  // index of the entry with item data 1, -1 none
    };
    // The command entry comes last and is marked by item data 1, while ordinary entries carry 0.
    // It can therefore be told from a value by its data, whatever its caption, which differs
    // between a fixed list and values taken from other records. A list without values still offers
    // one empty item.
    const Case cases[] = {
        {"fixed list, sorted", {{"liststr", "b\r\na"}}, {"a", "b"}, -1},
        {"chosen by another element: left empty", {{"combo_type", "1"}, {"liststr", "a"}}, {}, -1},
        {"empty list", {}, {""}, -1},
        {"empty list with canedit", {{"canedit", "1"}}, {"", "<Edit the list>"}, 1},
        {"values of other records with canedit", {{"combo_type", "2"}, {"canedit", "1"}}, {"", "<Add a value>"}, 1},
    };
    for (const Case& c : cases) {
        TestHost host;
        auto* combo = static_cast<ComboBox*>(setUp(host, element(1, kElCombo, "C", 0, 0, 1500, 300, c.props)));
        // This stops the test on a wrong count, because the loop below reads the combo at each
        // expected index.
        ASSERT_EQ(combo->ListCount(), static_cast<int>(c.items.size())) << c.what;
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(combo->List(static_cast<int>(i)), c.items[i]) << c.what;
            EXPECT_EQ(combo->ItemData(static_cast<int>(i)), static_cast<int>(i) == c.commandEntry ? 1 : 0) << c.what;
        }
    }
}

TEST_F(ElSetupTest, ButtonPictureBesideOrOverTheCaption) {
    ImageList images;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // The name given here is the one the buttons' ico option refers to.
    images.Add("star", icon);
    uiSetMenuImages(&images);
    {
        TestHost host;
        // A picture without a caption gets alignment 4, and a picture beside a caption gets 3. A
        // button with no picture, as in the last block, also has 4, so the alignment alone does
        // not tell whether there is a picture.
        auto* b = static_cast<CommandButton*>(
            setUp(host, element(1, kElButton, "Go", 0, 0, 1200, 400, {{"ico", "star"}, {"hide_caption", "1"}})));
        EXPECT_EQ(b->Caption(), "");
        EXPECT_EQ(b->PictureAlignment(), 4);
        EXPECT_FALSE(b->Picture().isNull());
    }
    {
        TestHost host;
        auto* b = static_cast<CommandButton*>(setUp(host, element(1, kElButton, "Go", 0, 0, 1200, 400, {{"ico", "star"}})));
        EXPECT_EQ(b->Caption(), "Go");
        EXPECT_EQ(b->PictureAlignment(), 3);
    }
    {
        TestHost host;
        auto* b = static_cast<CommandButton*>(setUp(host, element(1, kElButton, "Go", 0, 0, 1200, 400)));
        EXPECT_TRUE(b->Picture().isNull());
        EXPECT_EQ(b->PictureAlignment(), 4);
    }
    // The image list is a local that was handed over by pointer, so it is withdrawn before it is
    // destroyed.
    uiSetMenuImages(nullptr);
}

TEST_F(ElSetupTest, TheDesignerLocksAndNamesItsControls) {
    TestHost host(HostKind::Designer);
    // Each element is the first of its kind, so its control has index 0 in its own array, although
    // the element indexes run from 0 to 2.
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "Name", 0, 0, 900, 300), element(2, kElRichText, "Notes", 0, 400, 900, 900),
                                    element(3, kElActionText, "Act", 0, 1400, 900, 300, {{"action", "show"}})});
    host.FormFormI = f;
    // Design mode is passed as -1, the value this code uses for true. The controls then show their
    // element's name in place of a value and are locked against typing.
    for (int i = 0; i < 3; ++i) frSetEl(host, f, frElObj(host, i), i, -1);
    EXPECT_TRUE(host.SomeText[0].Locked());
    EXPECT_EQ(host.SomeText[0].Text(), "Name");
    EXPECT_TRUE(host.SomeRTF[0].Locked());
    EXPECT_EQ(host.SomeRTF[0].Text(), "Notes");
    EXPECT_TRUE(host.SomeAT[0].Locked());
    EXPECT_EQ(host.SomeAT[0].Text(), "Act");

    // The same form set up with design mode 0 shows that lock and name come from the mode and not
    // from the elements. The action text is unlocked here because it has an action; without one it
    // would take no typing.
    TestHost run;
    run.FormFormI = f;
    for (int i = 0; i < 3; ++i) frSetEl(run, f, frElObj(run, i), i, 0);
    EXPECT_FALSE(run.SomeRTF[0].Locked());
    EXPECT_EQ(run.SomeAT[0].Text(), "");
    EXPECT_FALSE(run.SomeAT[0].Locked());
}

TEST_F(ElSetupTest, NothingOnTheMainWindowInListOnlyMode) {
    TestHost main(HostKind::Main);
    MainListOnly = -1;
    // A password text is used because a normal set-up would give it a password character. Finding
    // both the text and that character empty shows that the control was left untouched.
    auto* box = static_cast<TextBox*>(setUp(main, element(1, kElText, "T", 0, 0, 900, 300, {{"ttype", "1"}})));
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(box->PasswordChar(), "");
}

// A host that notes the mute flag at each routed event.
class MuteWatchingHost : public TestHost {
public:
    std::vector<int16_t> mutedAtEvent;
    void ElementEventRouted(const ElementEvent& event) override {
        // The base class handles the event first, so the host behaves as usual. The flag has to be
        // sampled here, during the event, as it is back to 0 once the set-up has returned.
        TestHost::ElementEventRouted(event);
        mutedAtEvent.push_back(ElEventsMuted);
    }
};

TEST_F(ElSetupTest, SetUpWritesRunWithEventsMuted) {
    MuteWatchingHost host;
    setUp(host, element(1, kElText, "Name", 0, 0, 900, 300));
    // Without this check the loop below would pass even if no event had arrived. Muted events
    // still reach the host; only the flag tells that they come from the set-up.
    ASSERT_FALSE(host.mutedAtEvent.empty()) << "setting the text fires Change";
    for (int16_t m : host.mutedAtEvent) EXPECT_EQ(m, -1);
    EXPECT_EQ(ElEventsMuted, 0);
}

TEST_F(ElSetupTest, LookupsBetweenElementsAndItems) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "A", 0, 0, 1, 1), element(2, kElLabel, "L", 0, 0, 1, 1),
                                    element(3, kElText, "B", 0, 0, 1, 1)});
    // Control indexes count within one kind: the element at index 2 is the second text, so its
    // control is 1. frElByCtl goes the other way, from text control 1 back to element 2.
    EXPECT_EQ(frCtlIndex(f, kElText, 2), 1);
    // Counting the labels ahead of element 2 would give 1, so the 0 shows that the element's own
    // kind is checked. 0 is also a valid index, so a caller must know the kind beforehand; the
    // same holds for the 0 frElByCtl gives below.
    EXPECT_EQ(frCtlIndex(f, kElLabel, 2), 0) << "an element of another kind";
    EXPECT_EQ(frElByCtl(f, kElText, 1), 2);
    EXPECT_EQ(frElByCtl(f, kElText, 5), 0) << "beyond the elements of the kind";
    EXPECT_EQ(frCountElKind(f, kElText), 2);
    EXPECT_EQ(frCountElKind(f, kElGrid), 0);
}

TEST_F(ElSetupTest, MainFieldMenuListsTheFormsFieldsOnly) {
    const int32_t f = addSizedForm(10, "F", 6000, 4000,
                                   {element(1, kElText, "Name", 0, 0, 1, 1), element(2, kElLabel, "Hint", 0, 0, 1, 1),
                                    element(3, kElText, "City", 0, 0, 1, 1)});
    // Spare slots past the count, as a form read from a file has them: an
    // empty slot reads as a nameless Image element, which holds data.
    formAt(f).elements.resize(5);
    // This is City's element id, not its index. City is the second field listed, so the check mark
    // is expected on menu item 1.
    formAt(f).titleElementId = 3;
    QMenu menu;
    MenuArray items(menu);
    // frFillMainFieldMenu takes no arguments: it finds the menu through the main surface and the
    // form through ShownFormI, so both must be set before the call.
    mainSurface().mnuMainField2 = &items;
    ShownFormI = f;
    frFillMainFieldMenu();
    std::vector<std::string> captions;
    // The loop stops at the first missing index, so it would not see an entry after a gap. The
    // count of the menu's actions below covers that.
    for (int k = 0; items.Exists(k); ++k) captions.push_back(items.Caption(k));
    EXPECT_EQ(captions, (std::vector<std::string>{"Name", "City"}));
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(items.Item(1).isChecked()) << "the title field";
    // The menu array is a local, so the main surface must let go of it before the test returns.
    mainSurface().mnuMainField2 = nullptr;
}

}  // namespace
}  // namespace kzmtest
