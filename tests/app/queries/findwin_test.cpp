// The find window as a user meets it, offscreen, on a copy of the build's
// demo database with every service registered as the program registers
// them: opened from the Folder menu's Find item on the main folder with its
// subfolders, "manual OR catalogue" lists Nordlicht GmbH, Atelier Lumière
// and order 2026-041 with their contexts; the list goes to the
// query-results pane; "manual" is replaced by "guide" in the selected
// record, which is stored after the program closes and starts again. Also:
// Stop through the progress pump, the 1000-row limit, opening a listed
// record both ways, replacing in every listed record (fields of the kinds
// a replace never writes stay as they are) and the narrowing, which lists
// the same records in the same order as the full walk.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/stoprun.h"
#include "demowin_fixture.h"
#include "dialogs/recwindows.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/walks.h"
#include "persist/folders.h"
#include "queries/findform.h"
#include "queries/findsearch.h"
#include "records/fieldvalues.h"
#include "records/recadd.h"
#include "records/runstate.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "ui/timers.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// The demo's records by their first field (the name or order number).
std::string firstField(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    const int32_t index = frFormIndex(r.formId);
    if (index < 1) return {};
    return adGetData(r, FormsTable[static_cast<size_t>(index)].elements[0].id);
}

std::vector<std::string> names(const std::vector<int32_t>& ids) {
    std::vector<std::string> out;
    for (int32_t id : ids) out.push_back(firstField(id));
    return out;
}

// The text the grid's cell of column key shows in the record's row.
std::string cellOf(Grid& grid, int32_t recordId, const std::string& key) {
    const int32_t number = grRowOfRecord(grid, recordId);
    const int col = grid.Model().ColumnNumber(key);
    if (number <= 0 || col <= 0) return {};
    return grid.Model().CellText(number, col);
}

// A progress panel that presses Stop on its call number stopAt (with
// byPanel, the panel's own Cancel).
class StoppingProgress final : public ProgressService {
public:
    StoppingProgress(FindForm& form, int stopAt, bool byPanel = false)
        : form_(form), stopAt_(stopAt), byPanel_(byPanel) {
        previous_ = progressService();
        setProgressService(this);
    }
    ~StoppingProgress() override { setProgressService(previous_); }
    // The search's own reports only: not the long-work runner's opening of
    // the panel nor its "..." pumps between them.
    void progressWithoutPercent(double, const std::string&, bool) override {}
    void progress(double percent, const std::string& text, bool) override {
        if (percent >= 100 || text == "..." || ++calls != stopAt_) return;
        if (byPanel_)
            mwAskStop();
        else
            form_.StartButt.Press();
    }
    int calls = 0;

private:
    FindForm& form_;
    int stopAt_;
    bool byPanel_;
    ProgressService* previous_ = nullptr;
};

class FindWindowTest : public DemoWindowTest {
protected:
    void TearDown() override {
        qrUnloadFindForm();
        suResetRecordWindows();
        FindNarrowing = true;
        DemoWindowTest::TearDown();
    }

    // Opens the window from the menu and searches text in the main folder
    // and its subfolders.
    FindForm& search(MainForm& m, const std::string& text) {
        m.mnuFind->trigger();
        FindForm& f = qrFindForm();
        EXPECT_TRUE(f.isVisible());
        f.FolderButt2.Press();
        f.WhatText.SetText(text);
        f.StartButt.Press();
        return f;
    }

    std::vector<int32_t> listed() { return grListedRecordIds(qrFindForm().FindGrid, false); }
};

// The "find" action (a button's or a script's) opens the window on the
// folder it names with its search text; a folder that does not exist gives
// the current one.
TEST_F(FindWindowTest, TheFindActionOpensTheWindowOnItsFolderAndText) {
    copyDemo("findaction");
    start();
    ASSERT_GT(bbFindAction("find"), -1) << "the start loaded no catalog with \"find\"";
    const int32_t current = RootNow.id;
    struct Case {
        std::string folder;
        const char* text;
        int32_t shown;
    } cases[] = {
        {std::to_string(kMainFolderId), "manual", kMainFolderId},
        {"987654", "catalogue", current},
    };
    for (const Case& c : cases) {
        ActionParams p{c.folder, c.text, "", ""};
        RecordRec record;
        record.id = -1;
        VarFrame vars;
        bbExecAction("find", p, record, nullptr, vars, 0, 0);
        ASSERT_TRUE(qrFindFormShown()) << c.folder;
        FindForm& f = qrFindForm();
        EXPECT_EQ(f.WhatText.Text(), c.text) << c.folder;
        EXPECT_EQ(f.FolderButt.Tag, std::to_string(c.shown)) << c.folder;
        f.hide();
    }
}

TEST_F(FindWindowTest, FindCopyReplaceAndFindTheChangeStored) {
    copyDemo("findpath");
    MainForm& m = start();
    ASSERT_TRUE(m.mnuFind->isEnabled());
    FindForm& f = search(m, "manual OR catalogue");
    EXPECT_EQ(f.FolderButt.Tag, "3");
    EXPECT_EQ(f.SubDirCheck.Value(), 1);
    const std::vector<int32_t> ids = listed();
    // A folder's records come from the end of its list (the walk's order).
    EXPECT_EQ(names(ids), (std::vector<std::string>{"Atelier Lumi\xE8re", "Nordlicht GmbH", "2026-041"}));
    ASSERT_EQ(ids.size(), 3U);
    const int32_t nordlicht = ids[1];
    // The contexts in the grid's hit column.
    EXPECT_EQ(cellOf(f.FindGrid, ids[0], "-6"), "Notes: _Catalogue_s for two fairs a ye");
    EXPECT_EQ(cellOf(f.FindGrid, nordlicht, "-6"), "Notes: Technical _manual_s, every month.");
    EXPECT_EQ(cellOf(f.FindGrid, ids[2], "-6"), "Comments: Operating _manual_, chapters 1 to 4.");
    EXPECT_EQ(f.FindNLab.Caption(), "Found 3 hits in 3 records.");
    EXPECT_TRUE(f.ReportButt.Enabled());
    EXPECT_EQ(f.StartButt.Caption(), "Start");

    // Copied to the query-results pane, in the same order.
    f.ReportButt.Press();
    EXPECT_EQ(grListedRecordIds(m.ReportList, false), ids);
    EXPECT_TRUE(m.ReportList.isVisibleTo(&m));

    // "manual" replaced by "guide" in the selected record.
    f.ReplaceCheck.SetValue(1);
    ASSERT_TRUE(f.ReplaceText.isVisibleTo(&f));
    f.WhatText.SetText("something else");  // the last search's terms count
    f.ReplaceText.SetText("guide");
    f.FindGrid.SetRowIndex(2);
    f.FindGrid.Model().ClearSelection();
    f.FindGrid.Model().AddSelection(2, 2);
    ASSERT_EQ(grSelectedRecordIds(f.FindGrid, false), (std::vector<int32_t>{nordlicht}));
    FakeMessageBox messages;
    messages.expect("Replace \"manual\" by \"guide\" in 1 record?", vbYes);
    messages.expect("Records changed: 1.", vbOK);
    ASSERT_TRUE(f.ReplaceButt.ChooseItem("sel"));
    messages.verifyAllConsumed();
    EXPECT_EQ(ParGet(RunNow.findMatchTexts, std::to_string(nordlicht)), "Replaced");
    EXPECT_EQ(cellOf(f.FindGrid, nordlicht, "-6"), "Replaced");
    EXPECT_NE(ParGet(RunNow.findMatchTexts, std::to_string(ids[0])), "Replaced");

    // Closed and started again: the change is stored, the others are not.
    m.CloseSoftware();
    ASSERT_TRUE(NoDatabaseOpen);
    resetPersistModel();
    start();
    RecordRec stored;
    neLoadAdRec(nordlicht, stored, true, true);
    const FormRec& clients = FormsTable[1];
    EXPECT_EQ(adGetData(stored, clients.elements[5].id), "Technical guides, every month.");
    RecordRec atelier;
    neLoadAdRec(ids[0], atelier, true, true);
    EXPECT_EQ(adGetData(atelier, clients.elements[5].id), "Catalogues for two fairs a year.");
    RecordRec order;
    neLoadAdRec(ids[2], order, true, true);
    const FormRec& orders = FormsTable[static_cast<size_t>(frFormIndex(order.formId))];
    EXPECT_EQ(adGetData(order, orders.elements[6].id), "Operating manual, chapters 1 to 4.");
}

TEST_F(FindWindowTest, StopThroughTheProgressPumpAndHidingEndTheSearch) {
    copyDemo("findstop");
    MainForm& m = start();
    m.mnuFind->trigger();
    FindForm& f = qrFindForm();
    f.FolderButt2.Press();
    f.WhatText.SetText("a");
    {
        StoppingProgress pump(f, 2);
        f.StartButt.Press();
        // Two records searched, then Stop.
        EXPECT_EQ(pump.calls, 2);
    }
    EXPECT_EQ(f.StartButt.Caption(), "Start");
    EXPECT_LE(listed().size(), 2U);
    // A stopped search says where it stopped, then what it found there.
    const std::string summary = f.FindNLab.Caption();
    EXPECT_EQ(summary.rfind("Stopped after 2 of ", 0), 0U) << summary;
    EXPECT_NE(summary.find(" records. Found "), std::string::npos) << summary;

    // Without Stop, every record with an "a" is listed, and the counter
    // says what was found.
    f.StartButt.Press();
    const size_t all = listed().size();
    EXPECT_GT(all, 2U);
    EXPECT_EQ(f.FindNLab.Caption().rfind("Found ", 0), 0U) << f.FindNLab.Caption();

    // Cancel hides the window; a later opening keeps the text ("[skip]").
    f.CancelButt.Press();
    EXPECT_FALSE(f.isVisible());
    m.mnuFind->trigger();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.WhatText.Text(), "a");
}

// The please-wait panel's Cancel ends the search as the window's Stop does:
// the button reads Start again and the counter says where it stopped. A
// later search runs whole (the press is not kept for it).
TEST_F(FindWindowTest, ThePanelsCancelEndsTheSearchAsStopDoes) {
    copyDemo("findcancel");
    MainForm& m = start();
    m.mnuFind->trigger();
    FindForm& f = qrFindForm();
    f.FolderButt2.Press();
    f.WhatText.SetText("a");
    {
        StoppingProgress panel(f, 3, true);
        f.StartButt.Press();
        EXPECT_EQ(panel.calls, 3);
    }
    EXPECT_EQ(f.StartButt.Caption(), "Start");
    EXPECT_LE(listed().size(), 3U);
    const std::string summary = f.FindNLab.Caption();
    EXPECT_EQ(summary.rfind("Stopped after 3 of ", 0), 0U) << summary;

    f.StartButt.Press();
    EXPECT_GT(listed().size(), 3U);
    EXPECT_EQ(f.FindNLab.Caption().rfind("Found ", 0), 0U) << f.FindNLab.Caption();
}

TEST_F(FindWindowTest, TheListEndsAtAThousandRows) {
    copyDemo("findlimit");
    MainForm& m = start();
    const TreeNode clients = demoFolderNode("Clients");
    ASSERT_TRUE(clients);
    const int32_t folder = static_cast<int32_t>(std::stol(clients.Key().substr(4)));
    const int32_t nameField = FormsTable[1].elements[0].id;
    for (int i = 0; i < 1005; ++i) {
        RecordRec r = adAddRecord(folder, FormsTable[1].id, -1, 1, 1, "", 0);
        ASSERT_GT(r.id, 0);
        adSetData(r, nameField, "Zebra " + std::to_string(i), -1);
        neSaveRecord(r, false, false);
    }
    FakeMessageBox messages;
    messages.expect("1000 records", vbOK);
    FindForm& f = search(m, "zebra");
    messages.verifyAllConsumed();
    EXPECT_EQ(listed().size(), 1000U);
    EXPECT_EQ(f.StartButt.Caption(), "Start");
    EXPECT_TRUE(f.ReportButt.Enabled());
}

TEST_F(FindWindowTest, DoubleClickOpensTheRecordAsTheDatabaseAsks) {
    copyDemo("findopen");
    MainForm& m = start();
    FindForm& f = search(m, "catalogue");
    ASSERT_EQ(listed().size(), 1U);
    const int32_t id = listed()[0];
    f.FindGrid.SetRowIndex(1);

    // Another setting: the record window opens on it.
    ParSet(Head.props, "find_records_action", "1");
    ScriptedModals modals;
    bool opened = false;
    modals.expect("RecordForm", [&opened](QWidget& w) {
        opened = true;
        w.hide();
    });
    emit f.FindGrid.DblClick();
    modals.verifyAllConsumed();
    EXPECT_TRUE(opened);

    // Setting 0: the record becomes the main window's current record.
    ParSet(Head.props, "find_records_action", "0");
    f.OpenCurrentRecord();
    EXPECT_EQ(RecordNow.id, id);

}

TEST_F(FindWindowTest, ReplaceAllWritesTextsOnlyAndPassesOverOtherKinds) {
    copyDemo("findkinds");
    MainForm& m = start();
    // A flag field (value kind 6) shows a value a search finds; replacing
    // it leaves the record as it was. The other kinds a replace never
    // writes (4 file, 5 link, 9 relation grid) take the same path.
    // Search the flag column's shown value: the demo's "Regular client".
    const FormRec& clients = FormsTable[1];
    const int32_t regular = clients.elements[4].id;
    ASSERT_EQ(adFieldValueKind(clients, regular, 0), 6);
    std::vector<int32_t> clientIds;
    {
        FindForm& f = search(m, "Nordlicht");
        clientIds = listed();
        ASSERT_EQ(clientIds.size(), 1U);
        (void)f;
    }
    RecordRec nordlicht;
    neLoadAdRec(clientIds[0], nordlicht, true, true);
    const std::string shownFlag = adGetFieldValue(nordlicht, regular, 0, 0, {});
    const std::string storedFlag = adGetData(nordlicht, regular);
    ASSERT_FALSE(shownFlag.empty());

    FindForm& f = qrFindForm();
    f.FormsCombo.SetListIndex(1);  // Clients
    for (int i = 0; i < f.FieldsCombo.ListCount(); ++i)
        if (f.FieldsCombo.ItemData(i) == regular) f.FieldsCombo.SetListIndex(i);
    f.WhatText.SetText(shownFlag);
    f.WholeCheck.SetValue(1);
    f.CaseCheck.SetValue(1);
    f.StartButt.Press();
    const std::vector<int32_t> found = listed();
    ASSERT_FALSE(found.empty());
    const std::string hitBefore = ParGet(RunNow.findMatchTexts, std::to_string(found[0]));
    f.ReplaceCheck.SetValue(1);
    f.ReplaceText.SetText("zz");
    FakeMessageBox messages;
    messages.expect("by \"zz\"", vbYes);
    messages.expect("Records changed: 0.", vbOK);
    ASSERT_TRUE(f.ReplaceButt.ChooseItem("all"));
    messages.verifyAllConsumed();
    RecordRec after;
    neLoadAdRec(clientIds[0], after, true, true);
    EXPECT_EQ(adGetData(after, regular), storedFlag);
    // Not saved, so not given the replaced text.
    EXPECT_EQ(ParGet(RunNow.findMatchTexts, std::to_string(found[0])), hitBefore);

    // A text field in the same run is written: "Technical" in the notes.
    f.FieldsCombo.SetListIndex(f.FieldsCombo.ListCount() - 1);
    f.WhatText.SetText("Technical");
    f.StartButt.Press();
    ASSERT_EQ(listed().size(), 1U);
    messages.expect("by \"zz\"", vbYes);
    messages.expect("Records changed: 1.", vbOK);
    ASSERT_TRUE(f.ReplaceButt.ChooseItem("all"));
    messages.verifyAllConsumed();
    RecordRec written;
    neLoadAdRec(clientIds[0], written, true, true);
    EXPECT_EQ(adGetData(written, clients.elements[5].id), "zz manuals, every month.");
    EXPECT_EQ(ParGet(RunNow.findMatchTexts, std::to_string(clientIds[0])), "Replaced");
}

TEST_F(FindWindowTest, NarrowingListsTheSameRecordsAsTheFullWalk) {
    copyDemo("findnarrow");
    MainForm& m = start();
    // More than ten records in the tree, so that the store's engine is
    // asked; the Clients folder alone keeps ten or fewer (the program
    // matches them itself).
    const TreeNode ordersNode = demoFolderNode("Orders");
    ASSERT_TRUE(ordersNode);
    const int32_t orders = static_cast<int32_t>(std::stol(ordersNode.Key().substr(4)));
    const int32_t nameField = FormsTable[1].elements[0].id;
    for (const char* name : {"Manual works", "Alpha", "MANUALS", "Beta manual", "Gamma", "Delta"}) {
        RecordRec r = adAddRecord(orders, FormsTable[1].id, -1, 1, 1, "", 0);
        ASSERT_GT(r.id, 0);
        adSetData(r, nameField, name, -1);
        neSaveRecord(r, false, false);
    }
    const auto run = [&m, this](const std::string& text, bool narrow, bool wholeWord, bool clientsOnly) {
        FindNarrowing = narrow;
        m.mnuFind->trigger();
        FindForm& f = qrFindForm();
        f.FolderButt2.Press();
        if (clientsOnly) f.SubDirCheck.SetValue(0);
        f.WholeCheck.SetValue(wholeWord ? 1 : 0);
        f.WhatText.SetText(text);
        f.StartButt.Press();
        std::vector<std::string> out;
        for (int32_t id : listed())
            out.push_back(std::to_string(id) + " " + ParGet(RunNow.findMatchTexts, std::to_string(id)));
        return out;
    };
    // The engine is asked only for the terms every match needs (from the
    // last term back to the first one joined by AND): texts where that
    // leaves terms out, with AND and OR mixed.
    for (const char* text : {"manual OR catalogue", "manual AND technical", "e", "2026 OR 18",
                             "alpha AND manual OR gamma", "manual OR beta AND works", "gamma OR alpha OR delta",
                             "works AND manual AND beta", "zzz OR manual AND manual", "MANUAL AND alpha OR beta"})
        for (bool wholeWord : {false, true}) {
            const auto narrowed = run(text, true, wholeWord, false);
            const auto full = run(text, false, wholeWord, false);
            EXPECT_EQ(narrowed, full) << text;
            EXPECT_EQ(run(text, true, wholeWord, true), run(text, false, wholeWord, true)) << text;
        }
    EXPECT_FALSE(run("manual", true, false, false).empty());

    // A field shown through its format (the clients' flag, shown as its
    // format's text, stored as "1") is searched as shown: the form is not
    // narrowed, and the same records are listed either way.
    const FormRec& clients = FormsTable[1];
    const ElementRec& regular = clients.elements[4];
    ASSERT_FALSE(ParGet(regular.props, "tformat").empty());
    RecordWalker walker;
    glNextRecordWalk(walker, kMainFolderId, true);
    std::string shown;
    for (RecordRec r = glNextRecordWalk(walker, 0, false); r.id != -1 && shown.empty();
         r = glNextRecordWalk(walker, 0, false))
        if (r.formId == clients.id && adGetData(r, regular.id) == "1") shown = adGetFieldValue(r, regular.id, 0, 0, {});
    ASSERT_FALSE(shown.empty());
    ASSERT_NE(shown, "1");
    const auto flagHits = run(shown, true, true, false);
    EXPECT_FALSE(flagHits.empty());
    EXPECT_EQ(flagHits, run(shown, false, true, false));
    // The same in the Clients folder alone, ten records or fewer: the
    // program selects the form's records itself.
    EXPECT_EQ(run(shown, true, true, true), run(shown, false, true, true));

    // A term that neither of the flag's two shown texts holds leaves the
    // flag out: the engine narrows the clients, every record of the forms
    // it cannot test (a formatted number, a relation) is a candidate, and
    // the walk reads the candidates alone, fewer than the tree's records,
    // listing what the whole walk lists.
    FindSettings settings;
    settings.terms = fdSplitTerms("manual", 1252);
    settings.folderId = kMainFolderId;
    settings.subfolders = true;
    ASSERT_TRUE(fdFieldCannotMatch(FindField{regular.id, regular.name, adPlanFieldValue(clients, regular.id, 0)},
                                   settings));
    settings.terms = fdSplitTerms(shown, 1252);
    EXPECT_FALSE(fdFieldCannotMatch(FindField{regular.id, regular.name, adPlanFieldValue(clients, regular.id, 0)},
                                    settings));
    settings.terms = fdSplitTerms("manual", 1252);
    FindNarrowing = true;
    FindWalk narrowed(settings);
    RecordRec record;
    std::string hitText;
    std::vector<int32_t> narrowHits;
    while (narrowed.next(record, hitText))
        if (!hitText.empty()) narrowHits.push_back(record.id);
    FindNarrowing = false;
    FindWalk whole(settings);
    std::vector<int32_t> wholeHits;
    while (whole.next(record, hitText))
        if (!hitText.empty()) wholeHits.push_back(record.id);
    EXPECT_EQ(narrowHits, wholeHits);
    EXPECT_FALSE(narrowHits.empty());
    EXPECT_LT(narrowed.visited, whole.visited) << "the narrowed walk read every record";
    EXPECT_EQ(narrowed.total, narrowed.visited);
}

}  // namespace
}  // namespace kzmtest
