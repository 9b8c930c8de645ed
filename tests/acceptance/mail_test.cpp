// Acceptance check of the spell check as a user meets it: the clients'
// Notes field asks for a check on leaving (as the designer's option sets
// it), the user types a misspelt word into it and clicks into another
// field; the spelling dialog shows the word, the user types the right word
// and presses Replace, and the field and the saved record hold the fix.
// See docs/acceptance.md.
#include <QTest>

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "dialogs/spelldlg.h"
#include "forms/elsetup.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recevents.h"
#include "responder.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

int32_t elementNamed(int32_t formIndex, const std::string& name) {
    const FormRec& f = FormsTable[static_cast<size_t>(formIndex)];
    for (int32_t i = 0; i < f.elementCount; ++i)
        if (f.elements[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

TEST(Accept, SpellCheckOnLeavingTheNotes) {
    int32_t clients = 0;
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Clients") clients = i;
    ASSERT_GT(clients, 0);
    const int32_t notes = elementNamed(clients, "Notes");
    const int32_t name = elementNamed(clients, "Name");
    ASSERT_GE(notes, 0);
    ASSERT_GE(name, 0);
    ElementRec& notesEl = FormsTable[static_cast<size_t>(clients)].elements[static_cast<size_t>(notes)];
    ParSet(notesEl.props, "tspellcheck", "1");

    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(mainWindow().MainGrid.Model()).HeaderRows()));
    idle();
    MainForm& m = mainWindow();
    TextBoxM* box = m.SomeTextM.find(frCtlIndex(clients, ekMultiLine, notes));
    TextBox* nameBox = m.SomeText.find(frCtlIndex(clients, ekText, name));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(nameBox, nullptr);
    ASSERT_TRUE(box->isVisible());
    const int32_t recordId = RecordNow.id;

    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    idle();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "Teh dog");
    idle();
    shot("mail-spell-typed");

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string shownWord;
    std::vector<std::string> faults;
    bool seenDialog = false;
    answers.onWindow = [&](QWidget& w) {
        auto* d = qobject_cast<SpellDialog*>(&w);
        if (!d) return;
        seenDialog = true;
        idle();
        faults = acc::layoutFaults(*d);
        shownWord = d->markedWord().toStdString();
        shot("mail-spell-dialog");
        d->ReplaceText.selectAll();
        QTest::keyClicks(&d->ReplaceText, "The");
        idle();
        shot("mail-spell-dialog-typed");
        QTest::mouseClick(&d->ReplaceButt, Qt::LeftButton);
    };
    // Clicking into another field leaves the Notes.
    QTest::mouseClick(nameBox, Qt::LeftButton, {}, QPoint(5, 5));
    idle();
    answers.onWindow = nullptr;
    shot("mail-spell-fixed");
    ASSERT_TRUE(seenDialog);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    EXPECT_EQ(shownWord, "Teh");
    EXPECT_EQ(box->Text(), "The dog");
    EXPECT_EQ(frSaveRecordNow(0, 0), -1);
    RecordRec saved;
    neLoadAdRec(recordId, saved, false, false);
    EXPECT_EQ(adGetData(saved, notesEl.id), "The dog");
}

}  // namespace
