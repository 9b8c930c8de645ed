// Value elements on the real controls of a test host: one table from
// control state to stored text (and whether it propagated and ran the
// change handling), the combo's command item, program writes, a refused
// store, the button, and the spell check and commit rules of multi-line
// and rich text.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "elements_fixture.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/valueels.h"
#include "forms/values.h"
#include "persist/recvalues.h"

namespace kzmtest {
namespace {

class ValueElementsTest : public ElementsTest {
protected:
    void SetUp() override {
        ElementsTest::SetUp();
        host = std::make_unique<ElementHost>(record, form);
        ComboBox& combo = host->SomeCombo[0];
        for (const char* item : {"apple", "pear"}) combo.AddItem(item);
        combo.AddItem("Edit the list...");
        combo.SetItemData(2, 1);
        for (const char* item : {"a", "b", "c"}) host->SomeP[0].AddItem(item);
    }
    void TearDown() override {
        host.reset();
        ElementsTest::TearDown();
    }
    void selectRows(const std::vector<int>& rows) {
        ListBox& list = host->SomeP[0];
        {
            ElEventsMute mute;
            for (int r = 0; r < list.ListCount(); ++r) list.item(r)->setSelected(false);
            for (int r : rows) list.item(r)->setSelected(true);
        }
        elListChange(*host, record, 0);  // the list's mouse-up
    }
    std::unique_ptr<ElementHost> host;
};

TEST_F(ValueElementsTest, ControlStateToStoredText) {
    struct Case {
        const char* what;
        int32_t field;
        std::function<void(ElementHost&)> act;
        std::string stored;
        bool propagates;  // and runs the change handling
    };
    const Case cases[] = {
        {"multi-line text", kMulti, [](ElementHost& h) { h.SomeTextM[0].SetText("one\r\ntwo"); }, "one\r\ntwo", false},
        {"combo item", kCombo, [](ElementHost& h) { h.SomeCombo[0].SetListIndex(1); }, "pear", true},
        {"combo without a choice", kCombo, [](ElementHost& h) { h.SomeCombo[0].SetListIndex(-1); }, "", true},
        {"flag ticked", kFlag, [](ElementHost& h) { h.SomeFlag[0].SetValue(1); }, "1", true},
        {"flag clear", kFlag, [](ElementHost& h) { h.SomeFlag[0].SetValue(0); }, "", true},
        {"flag grey", kFlag, [](ElementHost& h) { h.SomeFlag[0].SetValue(2); }, "1", true},
        {"list a and c", kList, [this](ElementHost&) { selectRows({0, 2}); }, "a\r\nc", true},
        {"list none", kList, [this](ElementHost&) { selectRows({}); }, "", true},
    };
    for (const Case& c : cases) {
        propagated.clear();
        changeHandled.clear();
        c.act(*host);
        EXPECT_EQ(adGetData(record, c.field), c.stored) << c.what;
        EXPECT_EQ(propagated.size(), c.propagates ? 1u : 0u) << c.what;
        if (c.propagates && !propagated.empty()) {
            EXPECT_EQ(propagated[0], std::to_string(c.field) + " 0") << c.what;
        }
        EXPECT_EQ(changeHandled.size(), c.propagates ? 1u : 0u) << c.what;
    }
    EXPECT_EQ(host->SomeTextM[0].Tag, "1");
}

TEST_F(ValueElementsTest, RichTextStoresPlainTextAndRtf) {
    RichTextBox& rich = host->SomeRTF[0];
    rich.SetText("x");
    const std::string value = adGetData(record, kRich);
    EXPECT_EQ(value, "x\x08" + rich.TextRTF());
    EXPECT_EQ(value.rfind("x\x08{\\rtf", 0), 0u);
    EXPECT_EQ(rich.Tag, "1");
    EXPECT_TRUE(propagated.empty());
    elRTFLostFocus(*host, record, form, 0);
    EXPECT_EQ(propagated, (std::vector<std::string>{std::to_string(kRich) + " 0"}));
    EXPECT_EQ(rich.Tag, "");
}

TEST_F(ValueElementsTest, ComboCommandItemEditsTheListAndStoresNothing) {
    std::vector<std::string> edits;
    formHooks().comboEditItems = [&](int32_t fi, int32_t id, RecordRec& r, HostForm& h) {
        edits.push_back(std::to_string(fi) + " " + std::to_string(id) + " " + std::to_string(r.id));
        EXPECT_EQ(&h, host.get());
    };
    adStoreData(record, kCombo, "apple", -1);
    host->SomeCombo[0].SetListIndex(2);
    EXPECT_EQ(edits, (std::vector<std::string>{std::to_string(form) + " " + std::to_string(kCombo) + " -88"}));
    EXPECT_EQ(adGetData(record, kCombo), "apple");
    EXPECT_TRUE(propagated.empty());
    EXPECT_TRUE(changeHandled.empty());
}

// A text typed into the combo is read when the field is left: an item in
// any letter case gives the item; a value outside the list is kept where
// the combo takes such values and refused with a message where it does
// not. Nothing typed is dropped without a word, and the host's save path
// reads it too.
TEST_F(ValueElementsTest, ATypedComboTextIsKeptOrRefusedNeverDropped) {
    setText(5339, {"[*] takes its list, not [*]."});
    FakeMessageBox& messages = ElementsTest::box;
    ComboBox& combo = host->SomeCombo[0];
    QLineEdit* edit = combo.lineEdit();
    ASSERT_NE(edit, nullptr) << "the form's combo can be typed in";
    struct Case {
        const char* what;
        const char* canedit;
        const char* typed;
        const char* stored;
        const char* told;  // the message, nullptr none
    };
    const Case cases[] = {
        {"an item in other letters", "0", "PEAR", "pear", nullptr},
        {"outside the list where that is allowed", "1", "Atlantis", "Atlantis", nullptr},
        {"outside a list that takes nothing else", "0", "Atlantis", "apple", "Choice takes its list, not Atlantis."},
        {"the field's own value", "0", "apple", "apple", nullptr},
    };
    for (const Case& c : cases) {
        setProps(kCombo, {{"canedit", c.canedit}, {"liststr", "apple\r\npear"}});
        adStoreData(record, kCombo, "apple", -2);
        {
            ElEventsMute mute;
            combo.SetListIndex(0);
        }
        propagated.clear();
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(adGetData(record, kCombo), "apple") << c.what << ": typing alone stores nothing";
        if (c.told) messages.expect(c.told, vbOK);
        elComboCommit(*host, record, form, 0);
        EXPECT_EQ(adGetData(record, kCombo), c.stored) << c.what;
        EXPECT_EQ(combo.Text(), c.stored) << c.what << ": the combo shows what the field holds";
        const bool changed = std::string(c.stored) != "apple";
        EXPECT_EQ(propagated.size(), changed ? 1u : 0u) << c.what;
    }
    messages.verifyAllConsumed();

    // The host's commit before a save reads a text still in the combo.
    setProps(kCombo, {{"canedit", "1"}, {"liststr", "apple\r\npear"}});
    edit->selectAll();
    QTest::keyClicks(edit, "Lemuria");
    frCommitTextEdits(*host, record);
    EXPECT_EQ(adGetData(record, kCombo), "Lemuria");
    // Enter leaves the list as it was.
    EXPECT_EQ(combo.findText(QStringLiteral("Lemuria")) >= 0, true) << "shown as the field's value";
    edit->selectAll();
    QTest::keyClicks(edit, "Mu");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(combo.findText(QStringLiteral("Mu")), -1);
}

TEST_F(ValueElementsTest, ProgramWritesStoreNothingButTheButtonRuns) {
    setProps(kButton, {{"action", "\x08" "ACTgo"}});
    {
        ElEventsMute mute;
        host->SomeTextM[0].SetText("typed");
        host->SomeRTF[0].SetText("rich");
        host->SomeCombo[0].SetListIndex(0);
        host->SomeFlag[0].SetValue(1);
        selectRows({1});
        host->SomeRB[0].Press();
    }
    for (int32_t field : {kMulti, kRich, kCombo, kFlag, kList}) EXPECT_EQ(adGetData(record, field), "") << field;
    EXPECT_TRUE(propagated.empty());
    ASSERT_EQ(actions.runs.size(), 1u);
    EXPECT_EQ(actions.runs[0].action, "\x08" "ACTgo");
    EXPECT_EQ(actions.runs[0].recordId, kRecordId);
    EXPECT_EQ(actions.runs[0].host, host.get());
    EXPECT_EQ(host->SomeTextM[0].Tag, "");
}

TEST_F(ValueElementsTest, ARefusedStoreShowsTheStoredValueAgain) {
    adStoreData(record, kFlag, "", -2);
    recValueHooks().beginRecordChange = [](const std::string&) { return false; };
    host->SomeFlag[0].SetValue(1);
    EXPECT_EQ(adGetData(record, kFlag), "");
    EXPECT_EQ(host->SomeFlag[0].Value(), 0) << "the box shows what the record holds";
    EXPECT_TRUE(changeHandled.empty()) << "nothing changed, nothing to handle";
}

TEST_F(ValueElementsTest, ListChangeHandlingRunsWithItsOwnHost) {
    RecordRec shown = makeRecord(kRecordId, 3, kFormId, {});
    ElementHost other(shown, form);
    other.SomeP[0].AddItem("a");
    other.SomeP[0].item(0)->setSelected(true);
    elListChange(other, shown, 0);
    EXPECT_EQ(changeHandled, (std::vector<const HostForm*>{&other}));
}

TEST_F(ValueElementsTest, SpellCheckOnLeaving) {
    FakeSpellCheck spell;
    spell.answer = [](const std::string& text) {
        std::vector<SpellFix> fixes;
        for (size_t at = text.find("teh"); at != std::string::npos; at = text.find("teh", at + 1))
            fixes.push_back({static_cast<int32_t>(at), 3, "the"});
        return fixes;
    };
    setProps(kMulti, {{"tspellcheck", "1"}});
    TextBoxM& notes = host->SomeTextM[0];

    // No change since the focus came: no check, no propagation.
    elMultiTextLostFocus(*host, record, form, 0);
    EXPECT_EQ(spell.calls, 0);
    EXPECT_TRUE(propagated.empty());

    notes.SetText("teh cat\r\nteh end");
    elMultiTextLostFocus(*host, record, form, 0);
    EXPECT_EQ(spell.calls, 1);
    EXPECT_EQ(notes.Text(), "the cat\r\nthe end");
    EXPECT_EQ(adGetData(record, kMulti), "the cat\r\nthe end") << "the replacements are stored";
    EXPECT_EQ(propagated, (std::vector<std::string>{std::to_string(kMulti) + " 0"}));
    EXPECT_EQ(notes.Tag, "");
    EXPECT_FALSE(SpellCheckBusy.multiLine);

    // A second multi-line element left while the check runs commits
    // nothing; it commits when it is left again.
    setProps(kMulti2, {{"tspellcheck", "1"}});
    TextBoxM& more = host->SomeTextM[1];
    more.SetText("more");
    notes.SetText("teh again");
    spell.answer = [&](const std::string&) {
        elMultiTextLostFocus(*host, record, form, 1);
        return std::vector<SpellFix>{};
    };
    propagated.clear();
    elMultiTextLostFocus(*host, record, form, 0);
    EXPECT_EQ(propagated, (std::vector<std::string>{std::to_string(kMulti) + " 0"}));
    EXPECT_EQ(more.Tag, "1");
    spell.answer = nullptr;
    elMultiTextLostFocus(*host, record, form, 1);
    EXPECT_EQ(more.Tag, "");
    EXPECT_EQ(propagated.back(), std::to_string(kMulti2) + " 0");

    // Without the option no check runs.
    setProps(kMulti, {});
    const int before = spell.calls;
    notes.SetText("teh");
    elMultiTextLostFocus(*host, record, form, 0);
    EXPECT_EQ(spell.calls, before);
    EXPECT_EQ(adGetData(record, kMulti), "teh");
}

TEST_F(ValueElementsTest, SpellCheckKeepsRichFormatting) {
    FakeSpellCheck spell;
    spell.answer = [](const std::string&) {
        return std::vector<SpellFix>{{0, 3, "the"}, {2, 2, "overlapping"}, {40, 1, "outside"}};
    };
    setProps(kRich, {{"tspellcheck", "1"}});
    RichTextBox& rich = host->SomeRTF[0];
    rich.SetText("teh cat");
    rich.SetSelStart(0);
    rich.SetSelLength(3);
    rich.SetSelBold(true);
    elRTFLostFocus(*host, record, form, 0);
    EXPECT_EQ(rich.Text(), "the cat") << "fixes that overlap or lie outside are dropped";
    rich.SetSelStart(1);
    rich.SetSelLength(1);
    EXPECT_EQ(rich.SelBold(), std::optional<bool>(true));
    const std::string value = adGetData(record, kRich);
    EXPECT_EQ(value.substr(0, 8), "the cat\x08");
    EXPECT_EQ(propagated, (std::vector<std::string>{std::to_string(kRich) + " 0"}));
    EXPECT_FALSE(SpellCheckBusy.richText);

    // A rich-text check already running suppresses the commit.
    rich.SetText("x");
    SpellCheckBusy.richText = true;
    elRTFLostFocus(*host, record, form, 0);
    EXPECT_EQ(rich.Tag, "1");
    SpellCheckBusy.richText = false;
}

}  // namespace
}  // namespace kzmtest

namespace kzmtest {
namespace {

// A text with letters the database's code page lacks, typed into any kind
// of box: the commit refuses it naming the letters, the field never takes
// a "?", and the box keeps the whole typed text, its Latin part too, so
// that the user corrects it; the host's commit says the record must not be
// saved or left meanwhile. Corrected, the text is taken.
TEST_F(ValueElementsTest, ARefusedTextStaysInItsBoxInEveryKindOfBox) {
    ASSERT_FALSE(codecIsUnicode()) << "the test's database stores code page 1252";
    FakeMessageBox& messages = ElementsTest::box;
    const QString typed = QString::fromUtf8("Biuro \xC5\x81\xC3\xB3""d\xC5\xBA");  // Biuro Łódź
    struct Case {
        const char* what;
        int32_t field;
        QWidget* box;
        std::function<QString()> shown;
    };
    ComboBox& combo = host->SomeCombo[0];
    setProps(kCombo, {{"canedit", "1"}, {"liststr", "apple\r\npear"}});
    const Case cases[] = {
        {"one-line text box", kText, &host->SomeText[0], [&] { return host->SomeText[0].text(); }},
        {"multi-line box", kMulti, &host->SomeTextM[0], [&] { return host->SomeTextM[0].toPlainText(); }},
        {"rich-text box", kRich, &host->SomeRTF[0], [&] { return host->SomeRTF[0].toPlainText(); }},
        {"combo box", kCombo, combo.lineEdit(), [&] { return combo.currentText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.box, nullptr);
        adStoreData(record, c.field, "apple", -2);
        frShowValues(*host, record, form, c.field);
        c.box->setFocus();
        // Pasted as a user pastes it (over the box's text); told once.
        messages.expect("\xC5\x81", vbOK);
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_FALSE(frCommitTextEdits(*host, record)) << "the record may be saved with the text refused";
        EXPECT_EQ(c.shown(), typed) << "the refusal emptied the box";
        EXPECT_EQ(adGetData(record, c.field).find('?'), std::string::npos) << "stored with \"?\"";
        // Corrected: taken, and the record may be saved.
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.box, QStringLiteral("Biuro Lodz"));
        EXPECT_TRUE(frCommitTextEdits(*host, record));
        EXPECT_EQ(adGetData(record, c.field).substr(0, 10), "Biuro Lodz");
    }
    messages.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
