// Acceptance check of a replace over records as a user runs it: in the
// Clients folder the user types "Replsave shown" into the name of the
// client the form shows (not saved yet); three more clients are named
// "Replsave 0..2" and another user holds client 1's edit. Folder > Find...
// for "Replsave", Replace ticked, "Changed" typed, "Replace in all": the
// form and the list show "Changed shown", the two free clients hold the new
// name in the store, the one held by the other user keeps its name, and the
// end message says three records were changed. See docs/acceptance.md.
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/findform.h"
#include "records/bulkfolder.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "steps.h"
#include "ui/uitext.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

constexpr int32_t kOtherUserId = 99999;

std::string storedName(int32_t id, int32_t field) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    return adGetData(r, field);
}

// Whether a cell of grid's row number row shows want.
bool rowShows(Grid& grid, int32_t row, const std::string& want) {
    for (int col = 1; col <= grid.Model().Cols(); ++col)
        if (grid.Model().CellText(row, col) == want) return true;
    return false;
}

TEST(Accept, ReplsaveReplaceShowsTheNewNameAndPassesOverALockedClient) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t nameField = suFieldIdByName(1, "Name");
    std::vector<int32_t> added;
    {
        BulkFolderFill run(RootNow.id, FormsTable[1].id, CurrentUserIndex);
        ASSERT_TRUE(run.ready());
        for (int i = 0; i < 3; ++i) {
            RecordRec r = run.make();
            ASSERT_GT(r.id, 0);
            adSetData(r, nameField, "Replsave " + std::to_string(i), 0, -1);
            added.push_back(r.id);
            run.write(r);
        }
    }
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    const int32_t shownId = RecordNow.id;
    ASSERT_GT(shownId, 0);
    int32_t nameIndex = -1;
    for (int32_t i = 0; i < FormsTable[1].elementCount; ++i)
        if (FormsTable[1].elements[static_cast<size_t>(i)].name == "Name") nameIndex = i;
    ASSERT_GE(nameIndex, 0);
    TextBox* nameBox = m.SomeText.find(frCtlIndex(1, ekText, nameIndex));
    ASSERT_NE(nameBox, nullptr);
    ASSERT_TRUE(nameBox->isVisible());
    QTest::mouseClick(nameBox, Qt::LeftButton);
    QTest::keyClick(nameBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(nameBox, QStringLiteral("Replsave shown"));
    idle();
    ASSERT_TRUE(neLockRecord(kOtherUserId, added[1], 3));

    FindForm* findWindow = acc::searchFromFindWindow(QStringLiteral("Replsave"));
    ASSERT_NE(findWindow, nullptr) << "Folder > Find... showed no find window";
    FindForm& f = *findWindow;
    acc::tickReplace(f, QStringLiteral("Changed"));
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    answers.messageAnswer = vbYes;
    ASSERT_TRUE(f.ReplaceButt.ChooseItem("all"));
    idle();
    answers.messageAnswer = 0;
    std::vector<std::string> messages;
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) messages.push_back(s.text);
    click(f.CancelButt);
    idle();
    shot("replsave-replaced");

    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), uiToWidget(glMsgArg(txtGet(8172, 0), 3)).toStdString());
    EXPECT_EQ(RecordNow.id, shownId);
    EXPECT_EQ(nameBox->Text(), "Changed shown") << "the form shows the new name";
    EXPECT_TRUE(rowShows(m.MainGrid, grRowOfRecord(m.MainGrid, shownId), "Changed shown")) << "and the list";
    EXPECT_EQ(storedName(shownId, nameField), "Changed shown");
    EXPECT_EQ(storedName(added[0], nameField), "Changed 0");
    EXPECT_EQ(storedName(added[1], nameField), "Replsave 1") << "held by another user: passed over";
    EXPECT_EQ(storedName(added[2], nameField), "Changed 2");
    EXPECT_EQ(neRecordLockUser(added[1]), kOtherUserId);
    neUnlockRecord(added[1]);
}

}  // namespace
