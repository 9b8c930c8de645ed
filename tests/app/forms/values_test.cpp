// Element values in controls and element locks, read back from the real
// widgets of a TestHost: every kind from one table, list-only main window
// against a record window, an image value that is no stored file, and the
// lock styles, formula texts and the rich-text bar.
#include <QListWidgetItem>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/recmenus.h"
#include "forms/values.h"
#include "forms_fixture.h"
#include "persist/filevalue.h"
#include "persist/recvalues.h"
#include "persist/textstore.h"
#include "persist_fixture.h"
#include "testhost.h"
#include "ui/uitext.h"

namespace kzmtest {
namespace {

// Shows one form holding an element of each kind from a single table on hosts built for the tests,
// then reads the controls back to check what the value, lock and commit calls did. The fixture
// adds the form and its helper ties a host to a record before showing elements, because a host
// takes values only for the record it currently shows. Element numbers name elements to the show
// calls, while lock calls and hooks use 0-based positions in the element table. Behaviour that
// reaches beyond the controls is observed through replaceable form hooks that write into local
// lists.
constexpr int32_t kValForm = 10, kValRec = 5;
// The numbers run from 1 in the same order as the table below, so an element's position there is
// its number less one: kList is 5 and sits at position 4. Inserting a kind in the middle shifts
// the literal positions used in the lock test.
enum : int32_t { kText = 1, kFlag, kCombo, kComboBase, kList, kRtf, kMail, kFolder, kFile, kGrid, kLookup,
                 kImage, kMulti, kButton };

// Controls of one sort are numbered in table order, so the four link elements land in SomeButt[0]
// to SomeButt[3] as mail, folder, file and lookup. Reordering the rows would change which control
// each expectation reads.
std::vector<ElementRec> allKinds() {
    return {element(kText, kElText, "Text", 100, 100, 2000, 300),
            element(kFlag, kElFlag, "Flag", 100, 500, 2000, 300),
            element(kCombo, kElCombo, "Combo", 100, 900, 2000, 300, {{"combo_list", "a\r\nb"}}),
            element(kComboBase, kElCombo, "Based", 100, 1300, 2000, 300, {{"base_on", "1"}}),
            element(kList, kElList, "List", 100, 1700, 2000, 900),
            element(kRtf, kElRichText, "Rich", 2500, 100, 2000, 900),
            element(kMail, kElLink, "Mail", 2500, 1100, 2000, 300, {{"doing", "0"}}),
            element(kFolder, kElLink, "Folder", 2500, 1500, 2000, 300, {{"doing", "6"}, {"noval_text", "-"}}),
            element(kFile, kElLink, "File", 2500, 1900, 2000, 300, {{"doing", "7"}}),
            element(kGrid, kElGrid, "Grid", 5000, 100, 2000, 900),
            element(kLookup, kElLink, "Lookup", 2500, 2300, 2000, 300,
                    {{"doing", "4"}, {"rel2_rel", std::to_string(kGrid)}, {"rel2_field", "1"}}),
            element(kImage, kElImage, "Image", 5000, 1100, 900, 900),
            element(kMulti, kElMultiText, "Multi", 5000, 2100, 2000, 600),
            element(kButton, kElButton, "Button", 5000, 2800, 1000, 300)};
}

// Holds the form the tests share, together with the steps that put a record on a host. Tests that
// need only one element set the host's form and record themselves instead of calling show.
class ValuesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = addSizedForm(kValForm, "All", 8000, 4000, allKinds());
    }
    // A host of kind showing record r of the form, its list and combo
    // items filled as the set-up would.
    void show(TestHost& host, RecordRec& r) {
        // Both fields have to be set before the loop at the end, since frShowValues leaves a host
        // alone when its FormRecordID differs from the record's id.
        host.FormFormI = form;
        host.FormRecordID = r.id;
        host.SomeCombo[0].Clear();
        for (const char* item : {"  apple ", "pear"}) host.SomeCombo[0].AddItem(item);
        // The second combo control is requested here before its list is touched; the lines above
        // use the first one directly.
        frGetObj(host, kElCombo, 1);
        host.SomeCombo[1].Clear();
        for (const char* item : {"first", "second"}) host.SomeCombo[1].AddItem(item);
        host.SomeP[0].Clear();
        // "green" and "green " differ only in the trailing blank, which lets a test tell an exact
        // match from a trimmed one.
        for (const char* item : {"red", "green", "blue", "green "}) host.SomeP[0].AddItem(item);
        for (const ElementRec& e : formAt(form).elements) frShowValues(host, r, form, e.id);
    }
    // Gives one flag per row in list order, so a test compares the whole selection and also
    // notices rows that were selected wrongly.
    std::vector<bool> listSelection(TestHost& host) {
        std::vector<bool> out;
        for (int i = 0; i < host.SomeP[0].ListCount(); ++i) out.push_back(host.SomeP[0].item(i)->isSelected());
        return out;
    }
    // The form's place as formAt and FormFormI take it, which is not the form number kValForm that
    // makeRecord is given.
    int32_t form = 0;
};

// Runs each row on a new host, so nothing shown for one case can satisfy the next. The closing
// check on ElEventsMuted makes sure that muting done while values are filled in has been undone.
TEST_F(ValuesTest, EveryKindShowsItsValue) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, std::string>> fields;
        // Expected: text, flag, combo index/count, based index/count, list
        // selection, rich plain text, mail, folder, file captions.
        std::string text;
        int flag;
        int combo, comboCount, based, basedCount;
        std::vector<bool> list;
        std::string rich, mail, folder, file;
    };
    // The rows pin the matching rules. The combo value "apple" finds "  apple " at index 0, so
    // outer blanks are ignored there, while the list is exact: "green" selects row 1 but not
    // "green " in row 3, and "Green" selects nothing. A combo with base_on keeps its 2 items and
    // falls back to index 0 for "plum". Only "1" sets the flag; "True" and "-1" give 0.
    const Case cases[] = {
        {"matches",
         {{kText, "hello"}, {kFlag, "1"}, {kCombo, "apple"}, {kComboBase, "second"}, {kList, "green\r\nblue"},
          {kRtf, "plain\x08{\\rtf1 rich part}"}, {kMail, "a@b.c"}, {kFolder, "-4"}, {kFile, "x.pdf"}},
         "hello", 1, 0, 2, 1, 2, {false, true, true, false}, "rich part", "a@b.c", "-", "x.pdf"},
        // A combo value its list lacks is shown at its place by the list's
        // order (ascending without a "combo_sort"): " plum " between the
        // apple and the pear, the empty value first.
        {"no matches",
         {{kFlag, "True"}, {kCombo, " plum "}, {kComboBase, "plum"}, {kList, "Green"}, {kRtf, "only plain"},
          {kFolder, "0"}},
         "", 0, 1, 3, 0, 2, {false, false, false, false}, "only plain", "<no value>", "-", "<no value>"},
        {"minus one is no flag", {{kFlag, "-1"}, {kList, "green \r\nred"}},
         "", 0, 0, 3, 0, 2, {true, false, false, true}, "", "<no value>", "-", "<no value>"},
    };
    for (const Case& c : cases) {
        TestHost host;
        RecordRec r = makeRecord(kValRec, 3, kValForm, c.fields);
        show(host, r);
        EXPECT_EQ(host.SomeText[0].Text(), c.text) << c.what;
        EXPECT_EQ(host.SomeFlag[0].Value(), c.flag) << c.what;
        EXPECT_EQ(host.SomeCombo[0].ListIndex(), c.combo) << c.what;
        EXPECT_EQ(host.SomeCombo[0].ListCount(), c.comboCount) << c.what;
        EXPECT_EQ(host.SomeCombo[1].ListIndex(), c.based) << c.what;
        EXPECT_EQ(host.SomeCombo[1].ListCount(), c.basedCount) << c.what;
        EXPECT_EQ(listSelection(host), c.list) << c.what;
        EXPECT_EQ(host.SomeRTF[0].toPlainText().toStdString(), c.rich) << c.what;
        EXPECT_EQ(host.SomeButt[0].Tag, c.mail) << c.what;
        EXPECT_EQ(host.SomeButt[1].Tag, c.folder) << c.what;
        EXPECT_EQ(host.SomeButt[2].Tag, c.file) << c.what;
        EXPECT_EQ(host.SomeButt[3].Tag, "") << c.what << ": a lookup following a grid is left alone";
        EXPECT_EQ(ElEventsMuted, 0) << c.what;
    }
}

// A file link's face shows the file's name with every letter, also those
// the database's code page lacks.
TEST_F(ValuesTest, AFileLinkShowsItsNameWithEveryLetter) {
    // The name is only a real test while the database text is not Unicode, so the test stops here
    // if that ever changes.
    ASSERT_FALSE(codecIsUnicode());
    const QString name = QString::fromUtf8("\u0141\u00F3d\u017A-biuro.pdf");  // Łódź-biuro.pdf
    TestHost host;
    RecordRec r = makeRecord(kValRec, 3, kValForm, {{kFile, neMakeFileValue(nePathToStored("/home/ola/" + name), 5)}});
    show(host, r);
    EXPECT_EQ(uiToWidget(host.SomeButt[2].Tag), name);
}

// A lookup shows the related record of the grid it follows; a selection
// in any other grid leaves it as it is.
TEST_F(ValuesTest, ALookupFollowsOnlyItsOwnGrid) {
    TestHost host;
    RecordRec r = makeRecord(kValRec, 3, kValForm, {});
    show(host, r);
    frSetButtCaption(host, 3, "shown before");
    // The number 110 belongs to no element of the form, so the caption set just before must
    // survive the call.
    frShowLookupsFromGrid(host, kGrid + 100, 0);
    EXPECT_EQ(host.SomeButt[3].Tag, "shown before") << "another grid's selection";
    frShowLookupsFromGrid(host, kGrid, 0);
    EXPECT_EQ(host.SomeButt[3].Tag, "") << "its own grid, no row chosen: no related record";
}

// The hooks are installed before show because they fire while it runs. Of all the elements only
// the text and the grid report: the text's mask check comes with events muted (-1), and the grid
// gets record 5, position 9 and control 0.
TEST_F(ValuesTest, HooksAndPreviousValues) {
    std::vector<std::string> calls;
    formHooks().elCheckMask = [&](HostForm&, int32_t, int16_t index, int ctl) {
        calls.push_back("mask " + std::to_string(index) + " " + std::to_string(ctl) + " muted " +
                        std::to_string(ElEventsMuted));
    };
    formHooks().elFillMRGrid = [&](HostForm&, const RecordRec& r, int16_t index, int ctl) {
        calls.push_back("grid " + std::to_string(r.id) + " " + std::to_string(index) + " " + std::to_string(ctl));
    };
    TestHost host;
    RecordRec r = makeRecord(kValRec, 3, kValForm, {{kText, "hi"}});
    show(host, r);
    EXPECT_EQ(calls, (std::vector<std::string>{"mask 0 0 muted -1", "grid 5 9 0"}));
    // Showing a value also keeps it as the previous value, filed under the element's number as
    // text, here "1".
    EXPECT_EQ(ParGet(host.FormOldValsParSS, std::to_string(kText)), "hi");
}

TEST_F(ValuesTest, ListOnlyMainWindowAndOtherRecordsAreLeftAlone) {
    TestHost main(HostKind::Main);
    TestHost window(HostKind::Record);
    // Affects only the host of kind Main; the record window shown right after it still receives
    // "hello".
    MainListOnly = -1;
    RecordRec r = makeRecord(kValRec, 3, kValForm, {{kText, "hello"}});
    show(main, r);
    show(window, r);
    EXPECT_EQ(main.SomeText[0].Text(), "");
    EXPECT_EQ(window.SomeText[0].Text(), "hello");
    // The record keeps id 5 while the window now claims 6, so the changed text must not reach the
    // control.
    window.FormRecordID = 6;
    r.texts[0] = "changed";
    frShowValues(window, r, form, kText);
    EXPECT_EQ(window.SomeText[0].Text(), "hello") << "the host shows another record";
}

TEST_F(ValuesTest, AnImageValueThatIsNoFileShowsEmptyAndKeepsTheRecord) {
    TestHost host;
    RecordRec r = makeRecord(kValRec, 3, kValForm, {{kImage, "not a file"}});
    host.FormFormI = form;
    host.FormRecordID = kValRec;
    frGetObj(host, kElImage, 0);
    QImage old(4, 4, QImage::Format_RGB32);
    // A picture is put in first, so that a null picture afterwards proves it was cleared and not
    // merely never set.
    host.SomeImage[0].SetPicture(old);
    frShowValues(host, r, form, kImage);
    EXPECT_TRUE(host.SomeImage[0].Picture().isNull());
    EXPECT_EQ(adGetData(r, kImage), "not a file");
    // Emptying the control is display only: the stored text stays and the record does not count as
    // modified.
    EXPECT_EQ(adRecordIsModified(r), 0);
}

// Unlike a value that is no file at all, a well-formed file value whose file cannot be loaded
// leaves the control's picture in place and reports the failure. The picture's own message is the
// last one, hence back().
TEST_F(ValuesTest, APictureThatCannotBeLoadedKeepsTheOldOne) {
    FakeMessageBox box;
    box.answerAllWithDefault();  // the store's own message about the missing file
    TestHost host;
    frGetObj(host, kElImage, 0);
    QImage old(4, 4, QImage::Format_RGB32);
    host.SomeImage[0].SetPicture(old);
    frLoadElPicture(host.SomeImage[0], neMakeFileValue("/nowhere/x.png", 999999));
    EXPECT_FALSE(host.SomeImage[0].Picture().isNull());
    ASSERT_FALSE(box.messages().empty());
    EXPECT_EQ(box.messages().back().text, "The picture could not be loaded.");
    EXPECT_EQ(box.messages().back().buttons, vbCritical);
}

TEST_F(ValuesTest, LocksByStyleKindAndToolbar) {
    formAt(form).elements[0].props = "";
    FormRec& f = formAt(form);
    f.elements.push_back(element(20, kElText, "Formula", 100, 3000, 2000, 300, {{"ttype", "2"}, {"mathstatic", "1"}}));
    // The count is held apart from the vector and has to follow the push_back, or the two would
    // disagree about the new element.
    f.elementCount = static_cast<int16_t>(f.elements.size());
    TestHost host;
    host.FormFormI = form;
    RecordRec r = makeRecord(kValRec, 3, kValForm, {});
    const int16_t formula = static_cast<int16_t>(f.elements.size() - 1);
    struct Case {
        const char* what;
        const char* style;
        int16_t lock;
        bool textReadOnly, textEnabled, formulaReadOnly, formulaEnabled;
    };
    // Style 0 locks by read-only and leaves the box enabled; style 1 locks by disabling it and
    // leaves read-only off. The formula text ignores the lock argument and stays closed in the
    // current style's way. One host goes through all four rows, so the third also proves that
    // style 1 clears the read-only state style 0 left on the formula.
    const Case cases[] = {
        {"style 0 locked", "0", -1, true, true, true, true},
        {"style 0 unlocked", "0", 0, false, true, true, true},
        {"style 1 locked", "1", -1, false, false, false, false},
        {"style 1 unlocked", "1", 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        ParSet(Head.props, "text_lock_style", c.style);
        frLockEl(host, r, 0, c.lock);
        frLockEl(host, r, 12, c.lock);
        frLockEl(host, r, formula, c.lock);
        EXPECT_EQ(host.SomeText[0].Locked(), c.textReadOnly) << c.what;
        EXPECT_EQ(host.SomeText[0].Enabled(), c.textEnabled) << c.what;
        EXPECT_EQ(host.SomeTextM[0].Locked(), c.textReadOnly) << c.what;
        EXPECT_EQ(host.SomeTextM[0].Enabled(), c.textEnabled) << c.what;
        EXPECT_EQ(host.SomeText[1].Locked(), c.formulaReadOnly) << c.what;
        EXPECT_EQ(host.SomeText[1].Enabled(), c.formulaEnabled) << c.what;
    }
    // Combo, flag, list and button by their enabled state.
    for (int16_t i : {1, 2, 4, 13}) {
        frLockEl(host, r, i, -1);
        EXPECT_FALSE(frElObj(host, i)->Enabled()) << i;
        frLockEl(host, r, i, 0);
        EXPECT_TRUE(frElObj(host, i)->Enabled()) << i;
    }
    // The rich-text bar follows only the box it serves.
    std::vector<bool> bar;
    RichTextBox* served = nullptr;
    // The lambda reads served at each call, so assigning the variable later switches the bar to
    // the box without installing the hook again.
    formHooks().rtfBarBox = [&] { return served; };
    formHooks().rtfEnableBar = [&](bool on) { bar.push_back(on); };
    frLockEl(host, r, 5, -1);
    EXPECT_TRUE(host.SomeRTF[0].Locked());
    EXPECT_TRUE(bar.empty()) << "another box's bar stays as it is";
    served = &host.SomeRTF[0];
    frLockEl(host, r, 5, 0);
    EXPECT_FALSE(host.SomeRTF[0].Locked());
    EXPECT_EQ(bar, std::vector<bool>{true});
    // The list-only main window is left alone.
    TestHost main(HostKind::Main);
    main.FormFormI = form;
    MainListOnly = -1;
    frLockEl(main, r, 1, -1);
    EXPECT_TRUE(frElObj(main, 1)->Enabled());
}

// Record 6 triggers no hook because the host shows record 5. For the matching record each text
// control is committed through the hook of its own kind, the plain text before the multi-line one,
// and both are control 0 of their sort.
TEST_F(ValuesTest, PendingTextEditsAreCommittedOnlyForTheShownRecord) {
    std::vector<std::string> calls;
    formHooks().elTextCommit = [&](HostForm&, RecordRec&, int32_t, int ctl) { calls.push_back("text " + std::to_string(ctl)); };
    formHooks().elMultiTextLostFocus = [&](HostForm&, RecordRec&, int32_t, int ctl) {
        calls.push_back("multi " + std::to_string(ctl));
    };
    TestHost host;
    host.FormFormI = form;
    host.FormRecordID = kValRec;
    RecordRec other = makeRecord(6, 3, kValForm, {});
    host.commitTextEdits(other);
    EXPECT_TRUE(calls.empty());
    RecordRec r = makeRecord(kValRec, 3, kValForm, {});
    host.commitTextEdits(r);
    EXPECT_EQ(calls, (std::vector<std::string>{"text 0", "multi 0"}));
}

}  // namespace
}  // namespace kzmtest
