// Importing a form and folders from the source of source_fixture.h, and
// the import page's buttons, without the host window.
#include <QFileDialog>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/inputdlg.h"
#include "dialogs/menuicons.h"
#include "dialogs/selectfield.h"
#include "import/folderimport.h"
#include "import/formimport.h"
#include "import/importpage.h"
#include "import/source.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "source_fixture.h"
#include "ui/dialogs.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

// Checks how forms, folders and folder looks come from a source database into the open target, and
// how the import page's buttons follow the state of an import. Each test queues its answers first
// (modals.expect for dialogs, box().expect for messages, answerFolder for folder picks) and then
// calls the import or presses a button, because the dialogs run inside that call. Results are read
// from shared globals such as Head, FormsTable, TableSheetList and ImportIdMaps, so values to
// compare with are taken before the import.
class ImportObjectsTest : public SourceTest {
protected:
    // The two-option question answered (-1 cancel, 0 add, 1 replace).
    void answerTwoOptions(int option) {
        // The option is captured by value, since the handler runs only when the dialog opens,
        // after this method has returned.
        modals.expect("InputForm", [option](QWidget& d) {
            auto& f = static_cast<InputForm&>(d);
            if (option == -1) {
                f.CancelButt.Press();
                return;
            }
            f.TValOpt[static_cast<size_t>(option)]->setChecked(true);
            f.OkButt.Press();
        });
    }
};

// ---- Forms.

TEST_F(ImportObjectsTest, AFormOfTheSameIdIsReplacedOrAddedAsAnswered) {
    const int32_t translators = formAt("Translators");
    const int32_t translatorsId = FormsTable[static_cast<size_t>(translators)].id;
    // One run of the same import with its answers and expected outcome. At most one of added and
    // replaced is set; cancel sets neither.
    struct Case {
        const char* name;
        int option;            // the two-option answer; 9: silent
        int confirm;           // the Yes/No after option 1 (0: not asked)
        bool kindConflict;     // the target's first field made a file field
        bool added;            // a new form at the end
        bool replaced;         // the existing form overwritten in place
    };
    // Option 1 leads to a replacement only without a kind conflict and with Yes. With the
    // conflict, message 545 is acknowledged with OK, no Yes/No follows, and the form is added
    // instead.
    const Case cases[] = {
        {"cancel", -1, 0, false, false, false},
        {"option 0 adds", 0, 0, false, true, false},
        {"option 1 with a kind conflict adds", 1, 0, true, true, false},
        {"option 1 then No adds", 1, vbNo, false, true, false},
        {"option 1 then Yes replaces", 1, vbYes, false, false, true},
        {"silent replaces", 9, 0, false, false, true},
    };
    int32_t sourceSheets = 0;  // the demo's sheets of Translators, as in the source
    for (int32_t i = 0; i < TableSheetList.count; ++i)
        if (ParGetNum(TableSheetList.texts[static_cast<size_t>(i)], "ts_form_id") == translatorsId) ++sourceSheets;
    // With no sheets to bring, the sheet counts checked below would match even if the import
    // dropped them.
    ASSERT_GT(sourceSheets, 0);
    // Every case starts from the target as it was.
    const QString pristine = home_.filePath("pristine.zqd");
    // Saved first so that the copied file holds what is in memory.
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(QFile::copy(target_, pristine));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(neCloseDB());
        // QFile::copy does not overwrite an existing file, so the old target has to go first, and
        // it is closed before that.
        QFile::remove(target_);
        ASSERT_TRUE(QFile::copy(pristine, target_));
        neLoadDB(target_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        const int32_t forms = Head.formCount;
        // Taken after the reload in each round, so the edits below reach the freshly loaded table
        // and not the previous case's.
        FormRec& existing = FormsTable[static_cast<size_t>(translators)];
        // The new name shows later what happened to this slot: a replacement brings back
        // "Translators", while adding or cancelling leaves "Interpreters".
        existing.name = "Interpreters";
        if (c.kindConflict) existing.elements[0].kind = ekImage;  // a picture field
        // Read before the import, because an added form whose own id is taken is expected to
        // receive exactly this id.
        const int32_t nextId = Head.nextFormId;
        const int32_t sheets = TableSheetList.count;

        if (c.option != 9) answerTwoOptions(c.option);
        if (c.kindConflict) box().expect(txtGet(545, 0).substr(0, 10), vbOK);
        if (c.confirm != 0) box().expect(txtGet(1812, 0), c.confirm);
        // The result tells only whether a form was added: replacing returns false just as
        // cancelling does. For example, option 1 with Yes gives false, an unchanged form count and
        // the old name back.
        const bool result = ieImportForm(source_.toStdString(), translatorsId, true, c.option == 9, true, true);
        modals.verifyAllConsumed();

        EXPECT_EQ(result, c.added);
        EXPECT_EQ(Head.formCount, forms + (c.added ? 1 : 0));
        const FormRec& slot = FormsTable[static_cast<size_t>(translators)];
        EXPECT_EQ(slot.id, translatorsId);
        EXPECT_EQ(slot.name, c.replaced ? "Translators" : "Interpreters");
        if (c.added) {
            // FormsTable is used from index 1, so the form count is itself the index of the last
            // form.
            const FormRec& made = FormsTable[static_cast<size_t>(Head.formCount)];
            EXPECT_EQ(made.name, "Translators");
            EXPECT_EQ(made.id, nextId) << "the imported id was taken: a fresh one";
            // The source's sheets of the form come along, for the new form.
            int32_t own = 0;
            for (int32_t i = 0; i < TableSheetList.count; ++i)
                if (ParGetNum(TableSheetList.texts[static_cast<size_t>(i)], "ts_form_id") == made.id) ++own;
            EXPECT_EQ(own, sourceSheets);
            EXPECT_EQ(TableSheetList.count, sheets + sourceSheets);
        }
        if (std::string(c.name) == "cancel") {
            EXPECT_EQ(Head.formCount, forms);
        }
    }
}

TEST_F(ImportObjectsTest, AnAddedFormKeepsAFreeIdAndBringsItsSheetsAndIcon) {
    const int32_t forms = Head.formCount;
    int32_t largest = 0;
    // The largest id is taken before the import, so it covers the target's own forms only.
    for (int32_t i = 1; i <= forms; ++i) largest = std::max(largest, FormsTable[static_cast<size_t>(i)].id);
    const int32_t sheets = TableSheetList.count;
    EXPECT_TRUE(ieImportForm(source_.toStdString(), sourceProjectsId_, true, false, false, false));
    ASSERT_EQ(Head.formCount, forms + 1);
    const FormRec& made = FormsTable[static_cast<size_t>(Head.formCount)];
    EXPECT_EQ(made.name, "Projects");
    EXPECT_EQ(made.id, sourceProjectsId_);
    // The next id ends two above the largest id in use, not one. If the target's largest were 4
    // and the imported form kept 9, the expected value would be 11.
    EXPECT_EQ(Head.nextFormId, std::max(largest, made.id) + 2);
    ASSERT_EQ(TableSheetList.count, sheets + 1);
    // Sheet texts are indexed from 0, so the old count is the position of the one sheet just
    // added.
    const std::string& sheet = TableSheetList.texts[static_cast<size_t>(sheets)];
    EXPECT_EQ(ParGetNum(sheet, "ts_form_id"), made.id);
    EXPECT_TRUE(suIconExists("<ico>srcstar"));
    // The map now ties the source form to the new one.
    EXPECT_EQ(txtIdMapGet(ImportIdMaps.FormIdMap, sourceProjectsId_), made.id);
}

TEST_F(ImportObjectsTest, ACancelledPickStillSavesAndRebuildsTheMap) {
    const int32_t forms = Head.formCount;
    // Passing -1 as the form id below makes the import ask with this list instead of going
    // straight to one form.
    modals.expect("SelectFieldForm", [](QWidget& d) { static_cast<SelectFieldForm&>(d).CancelButt.Press(); });
    // Emptied beforehand, so an entry found at the end can only come from the rebuild inside the
    // cancelled import.
    txtIdMapClear(ImportIdMaps.FormIdMap);
    EXPECT_FALSE(ieImportForm(source_.toStdString(), -1, true, false, false, false));
    EXPECT_EQ(Head.formCount, forms);
    EXPECT_NE(txtIdMapGet(ImportIdMaps.FormIdMap, FormsTable[2].id), -1) << "the map was rebuilt";
}

// ---- Folders.

TEST_F(ImportObjectsTest, AFolderTreeComesOverWithOneMapEntryPerFolder) {
    const int32_t orders = folderAt("Orders");
    ieImportFolders(source_.toStdString(), sourceArchiveId_, orders);
    const int32_t archive = folderAt("Orders/Archive");
    const int32_t year = folderAt("Orders/Archive/Y2025");
    const int32_t quarter = folderAt("Orders/Archive/Y2025/Q1");
    ASSERT_GT(archive, 0);
    ASSERT_GT(year, 0);
    ASSERT_GT(quarter, 0);
    EXPECT_EQ(txtIdMapGet(ImportIdMaps.FolderIdMap, sourceArchiveId_), archive);
    FolderRec f;
    neLoadFolder(archive, f, false, true);
    EXPECT_EQ(f.parentId, orders);
    EXPECT_EQ(f.icon, "<ico>srcstar");
    EXPECT_EQ(f.subfolderCount, 1);
    EXPECT_EQ(f.recordCount, 0);
    EXPECT_TRUE(suIconExists("<ico>srcstar")) << "the folder's icon came along";
}

TEST_F(ImportObjectsTest, ARefusedFolderMapsToNoneAndItsSubfoldersAskForAParent) {
    // Orders/Open is full: no folder can be made in it.
    const int32_t open = folderAt("Orders/Open");
    FolderRec parent;
    neLoadFolderRaw(open, parent);
    // Starts at the present number of subfolders and stops when the folder holds kSubfolderSlots -
    // 1, the point at which a further one is refused. A folder that already has 3 gets F3 as its
    // first filler.
    for (int32_t i = parent.subfolderCount; i < kSubfolderSlots - 1; ++i) {
        std::string name = "F" + std::to_string(i);
        ASSERT_GT(adNewFolder(open, -1, 0, name, -1, ""), 0);
    }
    const int32_t done = folderAt("Orders/Done");
    // One answer is enough: Y2025 lost its parent and goes into Done, while Q1 then follows Y2025
    // without a question.
    answerFolder(done);  // the parent asked for the refused folder's subfolder
    ieImportFolders(source_.toStdString(), sourceArchiveId_, open);
    // The refused folder is expected to map to -1, so nothing is tied to it as a copied parent.
    EXPECT_EQ(txtIdMapGet(ImportIdMaps.FolderIdMap, sourceArchiveId_), -1);
    EXPECT_GT(folderAt("Orders/Done/Y2025/Q1"), 0);
    EXPECT_TRUE(folderAnswers.empty());
}

TEST_F(ImportObjectsTest, ASubfolderCycleInTheSourceEnds) {
    // Damage the source: Q1 lists Archive as its subfolder.
    ASSERT_TRUE(ieOpenSource(source_));
    const int32_t archive = sourceArchiveId_;
    FolderRec a;
    neLoadFolder(archive, a, false, true);
    FolderRec y;
    neLoadFolder(a.subfolderIds[0], y, false, true);
    FolderRec q;
    neLoadFolder(y.subfolderIds[0], q, false, true);
    q.subfolderIds[0] = archive;
    // The count is raised along with the slot, because readers of the list go only as far as the
    // count.
    q.subfolderCount = 1;
    ImportSourceOpen = false;  // write as the source's own program would
    neSaveFolder(q.id, q, false);
    // Set back before ieCloseSource, so that the close finds the source marked open as
    // ieOpenSource left it.
    ImportSourceOpen = true;
    ieCloseSource();

    ieImportFolders(source_.toStdString(), archive, folderAt("Orders"));
    EXPECT_GT(folderAt("Orders/Archive/Y2025/Q1"), 0);
    // The tree is copied once down to Q1 and the link back to Archive adds nothing; folderAt gives
    // -1 for a path that does not exist.
    EXPECT_EQ(folderAt("Orders/Archive/Y2025/Q1/Archive"), -1);
}

TEST_F(ImportObjectsTest, APickedLookRenamesTheTargetFolder) {
    const int32_t done = folderAt("Orders/Done");
    // Answers are used in the order they are queued: first the source folder whose look is taken,
    // then the target folder that receives it.
    answerFolder(sourceArchiveId_);
    answerFolder(done);
    ieImportFolderIcons(source_.toStdString());
    FolderRec f;
    neLoadFolder(done, f, false, true);
    EXPECT_EQ(f.name, "Archive");
    EXPECT_EQ(f.icon, "<ico>srcstar");
    // Only the name and icon come over; the target folder stays where it was in the tree.
    EXPECT_EQ(f.parentId, folderAt("Orders"));

    // A cancelled pick of the target changes nothing.
    const int32_t open = folderAt("Orders/Open");
    answerFolder(sourceArchiveId_);
    answerFolder(open, true);
    ieImportFolderIcons(source_.toStdString());
    // Had the look been applied, the folder would now be called Archive and this path would no
    // longer be found.
    EXPECT_GT(folderAt("Orders/Open"), 0);
}

// ---- The page.

TEST_F(ImportObjectsTest, ThePagesButtonsFollowTheSourceAndTheStepsAreRecorded) {
    ImportPage& page = ieImportPage();
    page.setUp();
    EXPECT_FALSE(page.ImportButt[1].isEnabled());
    EXPECT_TRUE(page.ImportButt[0].isEnabled());
    EXPECT_FALSE(page.ImportSaveButt.isEnabled());

    // A cancelled file dialog starts nothing.
    modals.expect(kOpenDialogObjectName, [](QWidget& f) { static_cast<QDialog&>(f).reject(); });
    page.ImportButt[0].Press();
    EXPECT_FALSE(page.ImportStarted);
    EXPECT_TRUE(page.ImportDBText.Text().empty());

    // Cancel to the backup question: started, but no source.
    modals.expect(kOpenDialogObjectName, [&](QWidget& f) {
        static_cast<QFileDialog&>(f).selectFile(source_);
        static_cast<QDialog&>(f).accept();
    });
    box().expect(txtGet(527, 0), vbCancel);
    page.ImportButt[0].Press();
    // The import counts as started once a file has been chosen, even though Cancel then leaves the
    // source text empty and recording off.
    EXPECT_TRUE(page.ImportStarted);
    EXPECT_TRUE(page.ImportDBText.Text().empty());
    EXPECT_FALSE(UpdateRecorder.recording);

    // Yes: the backup beside the database, then the import starts.
    modals.expect(kOpenDialogObjectName, [&](QWidget& f) {
        static_cast<QFileDialog&>(f).selectFile(source_);
        static_cast<QDialog&>(f).accept();
    });
    box().expect(txtGet(527, 0), vbYes);
    const int32_t forms = Head.formCount;
    page.ImportButt[0].Press();
    EXPECT_EQ(page.ImportDBText.Text(), source_.toStdString());
    EXPECT_TRUE(UpdateRecorder.recording);
    EXPECT_TRUE(UpdateRecorder.steps.empty()) << "button 0 is never recorded";
    // The map keeps the counts from before the import, so forms and queries added later can be
    // told from the target's own.
    EXPECT_EQ(ImportIdMaps.FirstNewForm, forms);
    EXPECT_EQ(ImportIdMaps.FirstNewQuery, Head.queryCount);
    // The pattern leaves the end of the backup's name open. Finding exactly one file also shows
    // that the cancelled attempt above made none.
    const QStringList backups = QDir(QFileInfo(target_).path()).entryList({"target-before_sync*.zqd"});
    EXPECT_EQ(backups.size(), 1) << backups.join(",").toStdString();
    EXPECT_TRUE(page.ImportButt[1].isEnabled());

    // Button 8 with its list cancelled: the press and the answer recorded.
    modals.expect("SelectFieldForm", [](QWidget& d) { static_cast<SelectFieldForm&>(d).CancelButt.Press(); });
    page.ImportButt[8].Press();
    // An ASSERT, because the checks below index the first two steps and must not run on a shorter
    // list.
    ASSERT_GE(UpdateRecorder.steps.size(), 2u);
    EXPECT_EQ(UpdateRecorder.steps[0].kind, "import_butt");
    EXPECT_EQ(UpdateRecorder.steps[0].value, "8");
    EXPECT_EQ(UpdateRecorder.steps[1].kind, "list");

    // With an import started, closing both ends the recording and empties ImportLoginSS; the last
    // test shows the other case.
    page.txrImportOnClose();
    EXPECT_FALSE(UpdateRecorder.recording);
    EXPECT_TRUE(ImportLoginSS.empty());
}

TEST_F(ImportObjectsTest, Button0WhileReplayingMakesTheBackupWithoutAsking) {
    ImportPage& page = ieImportPage();
    page.setUp();
    // The source path is put in place by hand, since no file dialog is expected during a replay.
    page.ImportDBText.SetText(source_.toStdString());
    UpdateRecorder.replaying = true;
    // Comparing the number of messages before and after catches any question, whatever its text or
    // answer.
    const size_t asked = box().messages().size();
    page.EmulateImportButtClick(0);
    // Reset straight after the click because the flag is global and would otherwise change how
    // later steps and tests behave.
    UpdateRecorder.replaying = false;
    EXPECT_EQ(box().messages().size(), asked) << "no question while replaying";
    EXPECT_FALSE(UpdateRecorder.recording);
    EXPECT_TRUE(page.ImportStarted);
    const QStringList backups = QDir(QFileInfo(target_).path()).entryList({"target-before_sync*.zqd"});
    EXPECT_EQ(backups.size(), 1);
}

TEST_F(ImportObjectsTest, ClosingWithoutAStartedImportOnlyStopsRecording) {
    ImportPage& page = ieImportPage();
    page.setUp();
    UpdateRecorder.recording = true;
    // A marker value: closing is expected to clear this text only when an import was started, so
    // here it has to survive.
    ImportLoginSS = "kept";
    page.txrImportOnClose();
    EXPECT_FALSE(UpdateRecorder.recording);
    EXPECT_EQ(ImportLoginSS, "kept");
}

}  // namespace
