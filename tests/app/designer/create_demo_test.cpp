// Making elements and deleting forms on the real main window and a copy of
// the demo database: a label and a text field placed on "Clients" with the
// tools and kept over a restart of the program, shown in the record
// window; the refusals of deleting a form (its records, its own link,
// another form's link) and what a deletion takes with it.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "demowin_fixture.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/formcmds.h"
#include "designer/kindpages.h"
#include "designer/panel.h"
#include "dialogs/recwindows.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/recadd.h"
#include "reports/repmodel.h"
#include "views/delcmds.h"
#include "ui/textboxm.h"
#include "ui_harness.h"

namespace {

// Drives the designer and record windows with scripted dialogs and checks the form tables behind
// them. The helpers look up forms, elements and tree nodes by name and send real mouse clicks.
// Dialog answers are queued before the call that opens the dialog, and verifyAllConsumed then
// proves that each one was asked for. The tests work on the global Head, FormsTable, report, query
// and sheet lists, where a form's place can change while its id stays, so places are looked up
// again after a restart, move or deletion.
class CreateDemoTest : public kzmtest::DemoWindowTest {
protected:
    // The designer and the kind dialogs are put away first, while what the base fixture set up
    // still stands.
    void TearDown() override {
        edUnloadDesigner();
        edResetKindDialogs();
        DemoWindowTest::TearDown();
    }
};

int32_t createFormNamed(const std::string& name) {
    // Forms are counted from 1, which leaves 0 free to mean "no such form"; elements within a form
    // are counted from 0.
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

// The kind is compared too, so a label and a field of one name are told apart. The pointer leads
// into the form's own element vector and is good only until that vector is resized or the table is
// reloaded.
const ElementRec* createElementNamed(int32_t formIndex, const std::string& name, int16_t kind) {
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (int i = 0; i < form.elementCount; ++i)
        if (form.elements[static_cast<size_t>(i)].name == name && form.elements[static_cast<size_t>(i)].kind == kind)
            return &form.elements[static_cast<size_t>(i)];
    return nullptr;
}

// Takes the first node with this text and clicks the middle of its rectangle on the viewport. A
// missing node fails the test but does not stop it, so callers check FormFormI where it matters.
void createClickNode(DesignerForm& d, const std::string& text) {
    for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
        const TreeNode node = d.FormsList.NodeAt(i);
        if (node.Text() == text) {
            QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
            return;
        }
    }
    ADD_FAILURE() << "no node " << text;
}

// A press on the canvas at (x, y) twips.
void createClickCanvas(DesignerForm& d, int x, int y) {
    QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(x), uiTwipsToPx(y)));
}

TEST_F(CreateDemoTest, ALabelAndAFieldPlacedWithTheToolsAreKeptOverARestart) {
    copyDemo("create.zqd");
    MainForm& m = start();
    const int32_t clients = createFormNamed("Clients");
    ASSERT_GT(clients, 0);
    edInstallKindPages();
    // The answers are used in order, one for the name of each element: the label is made first,
    // then the field.
    kzmtest::FakeInputBox input;
    input.answer("Notice");
    input.answer("Fax");

    kzmtest::ScriptedModals modals;
    int32_t labelLeft = 0, labelTop = 0, faxLeft = 0, faxTop = 0;
    // The lambda runs while the menu command below holds the window open, so it must be queued
    // beforehand and must close the window itself. A failed ASSERT in it leaves just the lambda,
    // not the test.
    modals.expect("DesignerForm", [&](QWidget& w) {
        auto& d = static_cast<DesignerForm&>(w);
        createClickNode(d, "Clients");
        ASSERT_EQ(d.FormFormI, clients);
        // The label tool, then a click on the canvas; its text on its page.
        QTest::mouseClick(d.EditorBar[5].ButtonWidget("elmb0"), Qt::LeftButton);
        // The banner shows that a tool is armed; one canvas click makes the element and disarms
        // the tool, so the second element needs its own tool press.
        EXPECT_TRUE(d.designer->PlaceHerePic.Visible());
        createClickCanvas(d, 3600, 600);
        EXPECT_FALSE(d.designer->PlaceHerePic.Visible());
        ASSERT_EQ(d.NameTxt.Text(), "Notice");
        KindPages& k = edKindPages(d);
        QTest::keyClicks(k.LText1_1, "Call before noon");
        // A text field "Fax" the same way.
        QTest::mouseClick(d.EditorBar[0].ButtonWidget("elma0"), Qt::LeftButton);
        createClickCanvas(d, 3600, 1200);
        ASSERT_EQ(d.NameTxt.Text(), "Fax");
        const ElementRec* label = createElementNamed(clients, "Notice", 1);
        const ElementRec* fax = createElementNamed(clients, "Fax", 2);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(fax, nullptr);
        // The places are kept as plain numbers because these pointers do not outlive the reload of
        // the model further down.
        labelLeft = label->left;
        labelTop = label->top;
        faxLeft = fax->left;
        faxTop = fax->top;
        d.close();
    });
    m.mnuDesigner.Item(0).trigger();
    modals.verifyAllConsumed();
    input.verifyAllConsumed();
    // The click went from twips to pixels and back, and the tops must still be exact.
    EXPECT_EQ(labelTop, 600);
    EXPECT_EQ(faxTop, 1200);

    // The program closes (which saves) and starts again on the same file.
    m.CloseSoftware();
    ASSERT_TRUE(NoDatabaseOpen);
    // The model in memory is emptied before the second start, so what is found afterwards must
    // have come from the file. The reference m is not used past this point.
    kzmtest::resetPersistModel();
    mwUnloadMainForm();
    start();
    const int32_t again = createFormNamed("Clients");
    ASSERT_GT(again, 0);
    const ElementRec* label = createElementNamed(again, "Notice", 1);
    const ElementRec* fax = createElementNamed(again, "Fax", 2);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(fax, nullptr);
    EXPECT_EQ(ParGet(label->props, "mlinetext"), "Call before noon");

    // A Clients record in the record window shows both at their places
    // (the main window, which opened on Clients, shows another folder).
    ASSERT_TRUE(openFolder("Translators"));
    int32_t recordId = -1;
    {
        FolderRec folder;
        // A depth-first search from folder 3, with the vector as a stack. The first record made
        // with the Clients form ends it; recordId stays -1 if there is none, which the assertion
        // after the block catches.
        std::vector<int32_t> pending{3};
        while (!pending.empty() && recordId < 0) {
            const int32_t id = pending.back();
            pending.pop_back();
            neLoadFolderRaw(id, folder);
            for (int32_t r = 0; r < folder.recordCount && recordId < 0; ++r) {
                RecordRec rec;
                neLoadAdRec(folder.recordIds[static_cast<size_t>(r)], rec, false, false);
                // A record holds the id of its form, not the form's place in FormsTable.
                if (rec.formId == FormsTable[static_cast<size_t>(again)].id) recordId = rec.id;
            }
            // The same FolderRec is loaded again on the next pass, so the subfolder ids have to be
            // stacked now.
            for (int32_t s = 0; s < folder.subfolderCount; ++s) pending.push_back(folder.subfolderIds[static_cast<size_t>(s)]);
        }
    }
    ASSERT_GT(recordId, 0);
    kzmtest::ScriptedModals windows;
    bool seen = false;
    windows.expect("RecordForm", [&](QWidget& w) {
        auto* host = dynamic_cast<HostForm*>(&w);
        ASSERT_NE(host, nullptr);
        const FormRec& form = FormsTable[static_cast<size_t>(again)];
        for (int i = 0; i < form.elementCount; ++i) {
            const ElementRec& e = form.elements[static_cast<size_t>(i)];
            if (e.name != "Notice" && e.name != "Fax") continue;
            Control* c = frElObj(*host, i);
            ASSERT_NE(c, nullptr) << e.name;
            // Visibility is asked relative to the window, so a hidden parent in between would also
            // fail this.
            EXPECT_TRUE(c->widget().isVisibleTo(&w)) << e.name;
            // The typed text may stand among other characters of the property, so it is searched
            // for rather than compared whole.
            if (e.kind == 1) EXPECT_NE(c->widget().property("text").toString().indexOf("Call before noon"), -1);
        }
        // Reached only if no ASSERT above left the lambda early.
        seen = true;
        w.hide();
    });
    std::string size;
    suEditRecords(nullptr, {recordId}, 1, recordId, size);
    windows.verifyAllConsumed();
    EXPECT_TRUE(seen);
    EXPECT_EQ(label->left, labelLeft);
    EXPECT_EQ(fax->left, faxLeft);
    suResetRecordWindows();
}

TEST_F(CreateDemoTest, TheMainWindowFindsItsFormAgainAfterTheFormsMoved) {
    copyDemo("moved.zqd");
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t clients = createFormNamed("Clients");
    // FormFormI is a place in the table, so moving the form makes the old value point at its
    // neighbour.
    ASSERT_EQ(m.FormFormI, clients);
    kzmtest::ScriptedModals modals;
    modals.expect("DesignerForm", [&](QWidget& w) {
        auto& d = static_cast<DesignerForm&>(w);
        createClickNode(d, "Clients");
        QTest::mouseClick(d.EditorBar[3].ButtonWidget("fdown"), Qt::LeftButton);
        // One step down raises the place by one; this needs a form after Clients, since the last
        // form does not move.
        EXPECT_EQ(createFormNamed("Clients"), clients + 1);
        d.close();
    });
    m.mnuDesigner.Item(0).trigger();
    modals.verifyAllConsumed();
    EXPECT_EQ(m.FormFormI, clients + 1) << "the main window shows the Clients form at its new place";
}

TEST_F(CreateDemoTest, AFormIsDeletedOnlyWithoutRecordsAndLinksAndTakesItsObjects) {
    copyDemo("forms.zqd");
    start();
    DesignerForm& d = edDesignerForm();
    d.SetFormsList();
    kzmtest::FakeMessageBox box;
    // Node keys count from 0 and forms from 1: form 5 has the key "form4".
    auto show = [&](int32_t fi) {
        d.formsListNodeClick(d.FormsList.Node("form" + std::to_string(fi - 1)));
        ASSERT_EQ(d.FormFormI, fi);
    };

    // Records of the form.
    show(createFormNamed("Clients"));
    // edDeleteForm works on the form shown in the designer, so each case shows its form first and
    // then queues the expected message.
    box.expect(txtGet(554, 0), vbOK);
    edDeleteForm();
    box.verifyAllConsumed();
    // Three new forms with a report, a query and a table sheet each.
    ASSERT_TRUE(edNewForm(true, "X"));
    ASSERT_TRUE(edNewForm(true, "Y"));
    ASSERT_TRUE(edNewForm(true, "Z"));
    // New forms go to the end, so with 10 forms now, X is 8, Y is 9 and Z is 10.
    const int32_t y = Head.formCount - 1;
    std::vector<int32_t> ids;
    for (int32_t fi = y - 1; fi <= y + 1; ++fi) {
        const int32_t id = FormsTable[static_cast<size_t>(fi)].id;
        // ids[0], ids[1] and ids[2] belong to X, Y and Z and still name them after a deletion has
        // shifted the places.
        ids.push_back(id);
        repNewFormReport(id, "R" + std::to_string(id));
        int16_t q = Head.queryCount;
        neInitNewQuery(Head, q, id);
        ++Head.queryCount;
        std::string sheet;
        ParSet(sheet, "ts_form_id", std::to_string(id));
        TableSheetList.texts[static_cast<size_t>(TableSheetList.count++)] = sheet;
    }
    // A link field of another form points to Y, whatever its kind of link.
    auto addLink = [](FormRec& form, const std::string& name, int32_t target) {
        // elementCount, not the size of the vector, says how many elements are in use. The
        // reference is taken after the resize, which may move the elements.
        form.elements.resize(static_cast<size_t>(form.elementCount) + 1);
        ElementRec& link = form.elements[static_cast<size_t>(form.elementCount++)];
        link = form.elements[0];
        link.kind = 3;
        link.id = 9;
        link.name = name;
        ParSet(link.props, "doing", "7");
        // The target is a form id, which is why the callers pass ids[1] and not y.
        ParSet(link.props, "rel_rectype", std::to_string(target));
    };
    FormRec& xForm = FormsTable[static_cast<size_t>(y - 1)];
    addLink(xForm, "To Y", ids[1]);
    d.SetFormsList();
    show(y);
    // The message names the form that holds the link first and the link field second.
    box.expect(glReplaceAll(glMsgArg(txtGet(554, 1), "X"), "[*2]", "To Y"), vbOK);
    edDeleteForm();
    box.verifyAllConsumed();
    // Lowering the count is enough to take the link out; the entry left in the vector is no longer
    // in use.
    --xForm.elementCount;
    // Its own link field points to Y itself.
    FormRec& yForm = FormsTable[static_cast<size_t>(y)];
    addLink(yForm, "Self", ids[1]);
    box.expect(glReplaceAll(glMsgArg(txtGet(554, 1), "Y"), "[*2]", "Self"), vbOK);
    edDeleteForm();
    box.verifyAllConsumed();
    --yForm.elementCount;

    // A record of Y in a folder the user may not see still keeps Y.
    const int32_t hidden = addEmptyFolder("Hidden");
    ASSERT_GT(hidden, 0);
    const RecordRec kept = adAddRecord(hidden, ids[1], CurrentUserIndex, -1, -1, "", 0);
    ASSERT_GT(kept.id, 0);
    const auto access = lookupHooks().folderAccess;
    // The former hook is captured by value, as calling through lookupHooks() here would call this
    // lambda again. Access 0 is given for the one folder, and other folders are answered as
    // before.
    lookupHooks().folderAccess = [access, hidden](int32_t folderId) -> int16_t {
        return folderId == hidden ? int16_t{0} : access(folderId);
    };
    // Both caches are emptied so that records and folders loaded under the former access do not
    // answer the check; the same is done after the hook is put back.
    neClearRecordCache();
    neClearFolderCache();
    box.expect(txtGet(554, 0), vbOK);
    edDeleteForm();
    box.verifyAllConsumed();
    EXPECT_EQ(createFormNamed("Y"), y);
    lookupHooks().folderAccess = access;
    neClearRecordCache();
    neClearFolderCache();
    // The record has to go first, or the refusal about records would come again in place of the
    // question.
    ASSERT_TRUE(cmdDeleteRecordIds({kept.id}));

    // Answered No: nothing; Yes: exactly Y's objects go.
    box.expect(txtGet(553, 0), vbNo);
    edDeleteForm();
    EXPECT_EQ(createFormNamed("Y"), y);
    box.expect(txtGet(553, 0), vbYes);
    edDeleteForm();
    box.verifyAllConsumed();
    EXPECT_EQ(createFormNamed("Y"), 0);
    // The forms after a deleted one move up to close the gap, so Z now has the place Y had.
    EXPECT_EQ(createFormNamed("Z"), y);
    EXPECT_EQ(d.FormFormI, 1) << "the first form is shown";
    // Counts by form id across the three lists; X and Z must still have one of each, which shows
    // that the deletion did not go by place.
    auto countFor = [&](int32_t id) {
        int reports = 0, queries = 0, sheets = 0;
        for (int32_t r = 0; r < ReportTemplateList.count; ++r)
            if (ParGetNum(ReportTemplateList.items[static_cast<size_t>(r)].props, "formid") == id) ++reports;
        for (int32_t q = 0; q < Head.queryCount; ++q)
            if (Head.queries[static_cast<size_t>(q)].formId == id) ++queries;
        for (int32_t s = 0; s < TableSheetList.count; ++s)
            if (ParGetNum(TableSheetList.texts[static_cast<size_t>(s)], "ts_form_id") == id) ++sheets;
        return std::vector<int>{reports, queries, sheets};
    };
    EXPECT_EQ(countFor(ids[1]), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(countFor(ids[0]), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(countFor(ids[2]), (std::vector<int>{1, 1, 1}));

    // When the last queries go, one default query is made for form 1.
    show(createFormNamed("Z"));
    // Leaves Z's query alone in the list. Going backwards, the entries shifted down have already
    // been looked at: removing 2 of 0 to 4 moves 3 and 4, and the loop goes on at 1.
    for (int32_t q = Head.queryCount - 1; q >= 0; --q)
        if (Head.queries[static_cast<size_t>(q)].formId != ids[2]) {
            for (int32_t j = q; j + 1 < Head.queryCount; ++j)
                Head.queries[static_cast<size_t>(j)] = Head.queries[static_cast<size_t>(j) + 1];
            --Head.queryCount;
        }
    ASSERT_EQ(Head.queryCount, 1);
    box.expect(txtGet(553, 0), vbYes);
    edDeleteForm();
    box.verifyAllConsumed();
    // The count is 1 before and after, so the form id is what tells the new default query from Z's
    // deleted one.
    ASSERT_EQ(Head.queryCount, 1);
    EXPECT_EQ(Head.queries[0].formId, FormsTable[1].id);
}

}  // namespace
