// The id fixing after an import, end to end through the real import page on
// the real main window. The source's objects refer to each other:
//
//   Projects form   a relational link field whose "rel_root" is the
//                   source's Archive folder and whose "rel_rectype" is
//                   Projects itself
//   Archive folder  a folder script naming Archive, a Clients record and
//                   Projects by their source ids
//   Clients records A links to B (relation list and the Email field made a
//                   relational link), A's Name holds a formula naming
//                   Projects
//   a query         on Projects, over Archive, sorted by a Projects field,
//                   with an action naming Archive, A and Projects
//
// The target first gets a form and a folder of its own, so the imported
// Projects form and every copied folder and record take new ids. After
// closing the page every reference names the target's new objects.
#include <QFileDialog>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/textable.h"
#include "designer/formcmds.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/rellinks.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/rulesets.h"
#include "source_fixture.h"
#include "wizards/wizform.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

// A test action whose parameters are a folder, a record and a form id.
ActionDef idsAction() {
    ActionDef def;
    def.key = "t_ids";
    def.paramCount = 4;
    def.paramKind = {101, 102, 103, 0};
    return def;
}

std::string act(const std::string& a, const std::string& b, const std::string& c) {
    return bbBuildActionLine("t_ids", {a, b, c, ""});
}

std::string formula(int32_t formId) {
    return neMakeMathValue("idsagg(|v|," + std::to_string(formId) + ",1,|sum|)", CompiledFormula{});
}

class IdFixPathTest : public SourceTest {
protected:
    void SetUp() override {
        SourceTest::SetUp();
        if (HasFatalFailure()) return;
        catalog_ = ActionCatalog;
        ActionCatalog.push_back(idsAction());
    }
    void TearDown() override {
        ActionCatalog = catalog_;
        SourceTest::TearDown();
    }
    void pickInList(const std::string& key) {
        modals.expect("SelectFieldForm", [key](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            f.lv1.Select(f.lv1.IndexOfKey(key));
            f.OkButt.Press();
        });
    }
    std::vector<ActionDef> catalog_;
};

TEST_F(IdFixPathTest, EveryReferenceOfTheImportedObjectsNamesTheTargetsNewObjects) {
    const int32_t projects = sourceProjectsId_;
    const int32_t archive = sourceArchiveId_;
    const std::string P = std::to_string(projects), F = std::to_string(archive);

    // The source: the references drawn above.
    ASSERT_TRUE(neCloseDB());
    neLoadDB(source_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    const int32_t clientsForm = FormsTable[1].id;
    const int32_t emailField = FormsTable[1].elements[2].id;
    const int32_t nameField = FormsTable[1].elements[0].id;
    ASSERT_EQ(FormsTable[1].elements[2].kind, ekLink);
    ParSet(FormsTable[1].elements[2].props, "doing", "3");
    ParSet(FormsTable[1].elements[2].props, "rel_rectype", std::to_string(clientsForm));
    FormRec& pf = FormsTable[static_cast<size_t>(formAt("Projects"))];
    ElementRec link = FormsTable[1].elements[2];
    link.id = pf.nextElementId++;
    link.name = "Parent";
    link.props.clear();
    ParSet(link.props, "doing", "3");
    ParSet(link.props, "rel_rectype", P);
    ParSet(link.props, "rel_root", F);
    const auto linkAt = static_cast<size_t>(pf.elementCount);
    if (pf.elements.size() <= linkAt) pf.elements.resize(linkAt + 1);
    pf.elements[linkAt] = link;
    ++pf.elementCount;

    FolderRec sourceClients;
    neLoadFolder(folderAt("Clients"), sourceClients, false, true);
    ASSERT_GE(sourceClients.recordCount, 2);
    const int32_t a = sourceClients.recordIds[0], b = sourceClients.recordIds[1];
    {
        RecordRec r;
        neLoadAdRec(a, r, true, true);
        ASSERT_TRUE(neRelLinkAdd(r, b, 0, clientsForm));
        adSetData(r, emailField, std::to_string(b), 0, 0);
        adSetData(r, nameField, formula(projects), 0, 0);
        int32_t user = -1;
        neWriteRecord(r, user);
    }
    FolderRec archiveFolder;
    neLoadFolder(archive, archiveFolder, false, true);
    ParSet(archiveFolder.props, "root_script", act(F, std::to_string(a), P));
    neSaveFolder(archive, archiveFolder, false);

    const int32_t queryId = Head.nextQueryId;
    {
        QueryRec q;
        q.id = queryId;
        q.name = "Projects over Archive";
        q.formId = projects;
        q.ruleSetId = frNewRuleSet(projects);
        ParSet(q.props, "folder", F);
        ParSet(q.props, "sort", P + ";3");
        ParSet(q.props, "actionss", act(F, std::to_string(a), P));
        Head.queries[static_cast<size_t>(Head.queryCount++)] = q;
        Head.nextQueryId = queryId + 1;
    }
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(neCloseDB());

    // The target: its Clients' Email is the same relational link; a form
    // and a folder of its own take the ids the source's new ones had.
    neLoadDB(target_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    ParSet(FormsTable[1].elements[2].props, "doing", "3");
    ParSet(FormsTable[1].elements[2].props, "rel_rectype", std::to_string(clientsForm));
    ASSERT_TRUE(edNewForm(true, "Placeholder"));
    ASSERT_EQ(FormsTable[static_cast<size_t>(Head.formCount)].id, projects) << "the source's id is taken";
    std::string spare = "Spare";
    ASSERT_EQ(adNewFolder(kMainFolderId, -1, 0, spare, -1, ""), archive) << "the source's id is taken";
    ASSERT_TRUE(neSaveAll());
    const int32_t orders = folderAt("Orders");
    const int32_t clients = folderAt("Clients");
    const int16_t queries = Head.queryCount;

    MainForm& m = mwMainForm();
    bool shown = false;
    modals.expect(kWizardObjectName, [&](QWidget& d) {
        shown = true;
        ImportPage& page = ieImportPage();
        modals.expect(kOpenDialogObjectName, [&](QWidget& f) {
            static_cast<QFileDialog&>(f).selectFile(source_);
            static_cast<QDialog&>(f).accept();
        });
        box().expect(txtGet(527, 0), vbNo);
        page.ImportButt[0].Press();
        ASSERT_TRUE(page.ImportStarted);
        // The target's Placeholder has Projects' id: added as a new form.
        pickInList("ffff" + P);
        modals.expect("InputForm", [](QWidget& q) {
            auto& f = static_cast<InputForm&>(q);
            f.TValOpt[0]->setChecked(true);
            f.OkButt.Press();
        });
        page.ImportButt[1].Press();
        pickInList("ffff8");
        answerFolder(archive);
        answerFolder(orders);
        page.ImportButt[8].Press();
        pickInList("ffff0");
        answerFolder(clients);
        answerFolder(kMainFolderId);
        page.ImportButt[2].Press();
        pickInList("ffff" + std::to_string(queryId));
        page.ImportButt[3].Press();
        static_cast<WizardForm&>(d).FinButt.Press();
    });
    m.mnuIm2.Item(0).trigger();
    ASSERT_TRUE(shown);
    ASSERT_EQ(Head.queryCount, queries + 1);

    // The new ids: all taken anew, all objects of the target.
    const int32_t newProjects = txtIdMapGet(ImportIdMaps.FormIdMap, projects);
    const int32_t newArchive = txtIdMapGet(ImportIdMaps.FolderIdMap, archive);
    const int32_t newA = txtIdMapGet(ImportIdMaps.RecordIdMap, a);
    const int32_t newB = txtIdMapGet(ImportIdMaps.RecordIdMap, b);
    ASSERT_GT(frFormIndex(newProjects), 0);
    EXPECT_NE(newProjects, projects);
    EXPECT_EQ(FormsTable[static_cast<size_t>(frFormIndex(newProjects))].name, "Projects");
    ASSERT_EQ(newArchive, folderAt("Orders/Archive"));
    ASSERT_GT(newA, 0);
    ASSERT_GT(newB, 0);
    EXPECT_TRUE(neIsElOfType(newA, kTypeRecord));
    EXPECT_TRUE(neIsElOfType(newB, kTypeRecord));
    const std::string nP = std::to_string(newProjects), nF = std::to_string(newArchive);

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // The form's relational link field.
        const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(newProjects))];
        const ElementRec* parent = nullptr;
        for (int16_t e = 0; e < form.elementCount; ++e)
            if (form.elements[static_cast<size_t>(e)].name == "Parent") parent = &form.elements[static_cast<size_t>(e)];
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(ParGet(parent->props, "rel_root"), nF);
        EXPECT_EQ(ParGet(parent->props, "rel_rectype"), nP);

        // The copied folder's script.
        FolderRec folder;
        neLoadFolder(newArchive, folder, false, true);
        EXPECT_EQ(ParGet(folder.props, "root_script"), act(nF, std::to_string(newA), nP));

        // The query.
        const int16_t at = adQueryIndexById(queryId, true);
        ASSERT_GE(at, 0);
        const QueryRec& q = Head.queries[static_cast<size_t>(at)];
        EXPECT_EQ(q.formId, newProjects);
        EXPECT_EQ(ParGet(q.props, "folder"), nF);
        EXPECT_EQ(ParGet(q.props, "sort"), nP + ";3");
        EXPECT_EQ(ParGet(q.props, "actionss"), act(nF, std::to_string(newA), nP));

        // The records: relation list, link field and formula.
        RecordRec r;
        neLoadAdRec(newA, r, true, true);
        int32_t count = 0;
        std::vector<int32_t> ids;
        neGetRelatedIds(r, clientsForm, count, ids, 0, true);
        ids.resize(static_cast<size_t>(std::max(count, 0)));
        EXPECT_EQ(ids, std::vector<int32_t>{newB});
        EXPECT_EQ(adGetData(r, emailField), std::to_string(newB));
        EXPECT_EQ(neMathValueText(adGetData(r, nameField)), "idsagg(|v|," + nP + ",1,|sum|)");
    };
    check("after closing the page");
    ASSERT_TRUE(neCloseDB());
    neLoadDB(target_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    check("after reopening");
}

}  // namespace
