// Acceptance checks that nothing a user typed is lost without a word and
// that a refused command says why: a box whose value is not stored takes no
// typing, blank lines in a parsed text shift no block and a block that fits
// no column is named, leaving a new record with typed values asks and a new
// record nobody typed into is not kept, and the import refused to a group
// that may not import is greyed with its reason and says it when reached.
// Each check runs in its own run of the program (CTest entries
// acceptance.s29_*); see docs/acceptance.md.
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/variables.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/recform.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "pagesteps.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recadd.h"
#include "responder.h"
#include "steps.h"
#include "ui/controls.h"
#include "xinput.h"

namespace {

using acc::formFieldId;
using acc::idle;
using acc::mainWindow;
using acc::messagesSeen;
using acc::shot;

// Shows the folder's first record in the main window's form (the orders'
// folders lie under Orders, opened first).
bool showFirstRecordOf(const QString& folder) {
    MainForm& m = mainWindow();
    m.activateWindow();
    idle();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    if (!acc::selectFolder(folder)) return false;
    idle();
    return acc::clickRow(m.MainGrid.Model().HeaderRows()) && RecordNow.id > 0;
}

// The control of the element named name of the form a host shows.
QWidget* elementControl(HostForm& host, const std::string& name) {
    FormRec* form = frHostForm(host);
    if (!form) return nullptr;
    for (size_t i = 0; i < form->elements.size(); ++i)
        if (form->elements[i].name == name)
            if (Control* c = frElObj(host, static_cast<int>(i))) return &c->widget();
    return nullptr;
}

std::vector<int32_t> folderRecords(int32_t folderId) {
    FolderRec folder;
    neLoadFolder(folderId, folder, false, true);
    return std::vector<int32_t>(folder.recordIds.begin(), folder.recordIds.begin() + folder.recordCount);
}

}  // namespace

// The Orders form's "Status text" (an action text without an action) holds
// no value of the record: a click and typing put nothing into it, so that
// nothing typed is lost at reopening while the header says "Saved".
TEST(Accept, S29StatusTextTakesNoTyping) {
    ASSERT_TRUE(showFirstRecordOf(QStringLiteral("Open")));
    HostForm* host = frMainHost();
    ASSERT_NE(host, nullptr);
    auto* box = qobject_cast<QLineEdit*>(elementControl(*host, "Status text"));
    ASSERT_NE(box, nullptr) << "no Status text box";
    // Reached as Tab reaches it (the form area may have to scroll to show it).
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ACC_EVENTUALLY(box->hasFocus()));
    acc::xKeys({"a", "b", "c"});
    shot("s29-status-text-typed");
    EXPECT_EQ(box->text(), QString()) << "the box took typing its record does not store";
    EXPECT_TRUE(box->isReadOnly());
    // It shows that it takes no typing before a key is pressed: the
    // read-only background, unlike the Order box beside it, and an arrow for
    // the pointer.
    auto* order = qobject_cast<QLineEdit*>(elementControl(*host, "Order"));
    ASSERT_NE(order, nullptr) << "no Order box";
    EXPECT_FALSE(order->isReadOnly());
    EXPECT_NE(box->palette().color(QPalette::Base), order->palette().color(QPalette::Base))
        << "the Status text looks like the boxes that take typing";
    EXPECT_EQ(box->palette().color(QPalette::Base), uiReadOnlyBack(static_cast<int32_t>(0x80000005)));
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_NE(page.find("A text field you cannot type into has a grey background"), std::string::npos) << page;
}

// Records at blank lines and a column per line, as the new-parser wizard
// makes them: two blank lines between blocks make no record with an empty
// Name and lose no block, and a block that fits no column is named in the
// run's closing message beside the records made.
TEST(Accept, S29ParserBlankLinesShiftNoBlockAndMisfitsAreNamed) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    const int32_t folder = RootNow.id;
    const int32_t name = formFieldId("Translators", "Name");
    const int32_t rate = formFieldId("Translators", "Rate per page");
    ASSERT_GT(name, 0);
    ASSERT_GT(rate, 0);
    int32_t translators = 0;
    for (int16_t f = 1; f <= Head.formCount; ++f)
        if (FormsTable[static_cast<size_t>(f)].name == "Translators") translators = FormsTable[static_cast<size_t>(f)].id;
    std::string def;
    psDefaults(def, translators);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"new_rec", "1"}, {"sep", "1"}, {"sep_text", "[BR][BR]"}, {"parse_depend", "1"}})
        ParSet(def, key, value);
    psFieldAdd(def, name, "", "[BR]");
    psFieldAdd(def, rate, "", "");
    const std::vector<int32_t> before = folderRecords(folder);
    acc::AnswerEverything::current().clear();
    VarFrame vars;
    RecordRec record = RecordNow;
    ASSERT_TRUE(psParseText("Anna Berg\r\n12\r\n\r\n\r\nOskar Lind\r\n14\r\n\r\nUte Sand\r\nno rate given\r\n\r\n", record,
                            def, vars));
    idle();
    shot("s29-parser-closing-message");
    (void)m;
    const std::vector<int32_t> after = folderRecords(folder);
    ASSERT_EQ(after.size(), before.size() + 3);
    const char* names[] = {"Anna Berg", "Oskar Lind", "Ute Sand"};
    for (size_t i = 0; i < 3; ++i) {
        RecordRec r;
        neLoadAdRec(after[before.size() + i], r, true, false);
        EXPECT_EQ(adGetData(r, name), names[i]) << i;
    }
    const std::vector<std::string> told = messagesSeen();
    ASSERT_EQ(told.size(), 1u) << "the run named no block that did not fit";
    EXPECT_NE(told.front().find("New records made by the parser: 3."), std::string::npos) << told.front();
    EXPECT_NE(told.front().find("Block 3: \"Ute Sand\""), std::string::npos) << told.front();
}

// Leaving a new record: in the record window a new record made as the
// calendar makes it (adAddRecord through the window) asks before Close
// drops what was typed, and Yes keeps "2027-001"; one nobody typed into
// closes without a question and is not kept. In the main window a new
// record nobody typed into goes when another row is chosen, and one with a
// typed name stays.
TEST(Accept, S29LeavingANewRecordAsksOrLeavesNothing) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(showFirstRecordOf(QStringLiteral("Open")));
    const int32_t open = RootNow.id;
    const int32_t orderForm = RecordNow.formId;
    const int32_t order = formFieldId("Orders", "Order");
    ASSERT_GT(order, 0);
    // The record window: typed, Close, Yes.
    std::vector<int32_t> before = folderRecords(open);
    {
        acc::PathResponder path;
        path.expect("RecordForm", [&](QWidget& w) {
            auto& window = static_cast<RecordForm&>(w);
            idle();
            auto* box = qobject_cast<QLineEdit*>(elementControl(window, "Order"));
            ASSERT_NE(box, nullptr);
            box->setFocus();
            QTest::keyClicks(box, "2027-001");
            shot("s29-new-record-typed");
            window.close();
            idle();
        });
        acc::pressButton(path, QStringLiteral("Yes"), "s29-new-record-asks");
        const RecordRec made = adAddRecord(open, orderForm, CurrentUserIndex, 0, -1, "", -1);
        idle();
        EXPECT_EQ(path.problems(), "") << "Close asked nothing";
        ASSERT_GT(made.id, 0) << "the typed record was not kept";
        RecordRec stored;
        neLoadAdRec(made.id, stored, true, false);
        EXPECT_EQ(adGetData(stored, order), "2027-001");
    }
    EXPECT_EQ(folderRecords(open).size(), before.size() + 1);
    // The record window: nothing typed, Close: no question, nothing kept.
    before = folderRecords(open);
    acc::AnswerEverything::current().clear();
    {
        acc::PathResponder path;
        path.expect("RecordForm", [&](QWidget& w) {
            idle();
            static_cast<RecordForm&>(w).close();
            idle();
        });
        const RecordRec made = adAddRecord(open, orderForm, CurrentUserIndex, 0, -1, "", -1);
        idle();
        EXPECT_EQ(path.problems(), "");
        EXPECT_LE(made.id, 0);
    }
    EXPECT_TRUE(messagesSeen().empty()) << "an untouched new record asked: " << messagesSeen().front();
    EXPECT_EQ(folderRecords(open), before) << "the untouched new record was kept";

    // The main window, as Add > New record makes it: nobody types, another
    // row is chosen: the record is not kept. (The folder is opened afresh:
    // the record window kept the list as it was.)
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Done")));
    idle();
    ASSERT_TRUE(showFirstRecordOf(QStringLiteral("Open"))) << "row " << RecordNow.id;
    before = folderRecords(open);
    const RecordRec blank = adAddRecord(open, orderForm, CurrentUserIndex, 0, 0, "", 0);
    idle();
    ASSERT_GT(blank.id, 0);
    ASSERT_EQ(RecordNow.id, blank.id);
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    shot("s29-new-blank-left");
    EXPECT_EQ(folderRecords(open), before) << "the blank new record was kept";
    EXPECT_NE(RecordNow.id, blank.id);
    // Typed into, it stays.
    const RecordRec typed = adAddRecord(open, orderForm, CurrentUserIndex, 0, 0, "", 0);
    idle();
    ASSERT_EQ(RecordNow.id, typed.id);
    auto* box = qobject_cast<QLineEdit*>(elementControl(*frMainHost(), "Order"));
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ACC_EVENTUALLY(box->hasFocus()));
    acc::xKeys({"2", "0", "2", "7", "minus", "0", "0", "2"});
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    const std::vector<int32_t> after = folderRecords(open);
    ASSERT_EQ(after.size(), before.size() + 1) << "the typed new record was not kept";
    RecordRec stored;
    neLoadAdRec(typed.id, stored, true, false);
    EXPECT_EQ(adGetData(stored, order), "2027-002");
}

// A group that may not import sees File > Import > From another database
// greyed with the reason as its tip, and the entry reached anyway (a key,
// a script) says the reason instead of doing nothing.
TEST(Accept, S29ImportRefusedToAGroupSaysWhy) {
    MainForm& m = mainWindow();
    RightsEnabled[1] = 0;
    mwApplyFileMenuRights(true);
    acc::prepareMenu(*m.mnuFile);
    QAction& item = m.mnuIm2.Item(0);
    const std::string why = txtGet(9852, 1);
    EXPECT_FALSE(item.isEnabled()) << "Import from another database is offered";
    EXPECT_EQ(item.toolTip().toStdString(), why);
    emit m.mnuFile->aboutToHide();
    acc::AnswerEverything::current().clear();
    emit m.mnuIm2.Click(0);
    idle();
    const std::vector<std::string> told = messagesSeen();
    ASSERT_EQ(told.size(), 1u) << "the refused import said nothing";
    EXPECT_EQ(told.front(), why);
    RightsEnabled[1] = 1;
    mwApplyFileMenuRights(true);
    EXPECT_TRUE(m.mnuIm2.Item(0).isEnabled());
}
