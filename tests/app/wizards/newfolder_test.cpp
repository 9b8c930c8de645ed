// The new-folder wizard from the real main window's Add menu on a copy of
// the demo database: one row per content type, each question answered by a
// scripted editor, leaves a new folder beside the shown one that the window
// opens, with its content keys; a cancelled question makes no folder and
// keeps the wizard open; only the last option clicked counts; an empty name
// gets the default name again at the next opening.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/partext.h"
#include "core/textable.h"
#include "demowin_fixture.h"
#include "dialogs/parampick.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "ui_harness.h"
#include "wizards/newfolderpage.h"
#include "wizards/wizform.h"

namespace kzmtest {
namespace {

// The demo database's first stored query.
int32_t demoQuery() { return Head.queryCount > 0 ? Head.queries[0].id : 0; }

class NewFolderWizardTest : public DemoWindowTest {
protected:
    void TearDown() override {
        wzUnloadForms();
        paramPickHooksReset();
        DemoWindowTest::TearDown();
    }
    // Fakes every question the wizard may ask; answer false cancels them.
    void fakeQuestions(bool answer) {
        DialogTargets& t = dialogTargets();
        t.editTextFormula = [answer](const TextFormulaRequest&) { return EditorAnswer{"<b>[Name]</b>", !answer}; };
        t.queryEditor = [answer](const QueryEditorRequest& r) {
            EXPECT_TRUE(r.pick);
            return answer ? QueryEditorAnswer{demoQuery(), ""} : QueryEditorAnswer{-1, "1"};
        };
        paramPickHooks().pickParamValue = [answer](int16_t kind, const std::string& value, const std::string&,
                                                   std::string&, std::string&) {
            EXPECT_EQ(kind, 126);
            EXPECT_EQ(value, "");
            return answer ? std::string("f1") : std::string();
        };
        t.chartDesigner = [answer](const ChartDesignerRequest& r) {
            EXPECT_EQ(r.definition, "");
            ChartDesignerAnswer a;
            if (answer) {
                ParSet(a.definition, "cd_type", "3");
                ParSet(a.definition, "cd_ds_src0", "q7");
                a.cancelTag = "";
            }
            return a;
        };
    }
    // Opens the wizard from the Add menu; action works on the window.
    void openWizard(MainForm& m, std::function<void(WizardForm&, NewFolderPage&)> action) {
        ScriptedModals modals;
        modals.expect(kWizardObjectName, [action](QWidget& w) {
            auto& f = static_cast<WizardForm&>(w);
            EXPECT_EQ(f.WizTypeI, kNewFolderWizard);
            action(f, *static_cast<NewFolderPage*>(f.Page()));
        });
        QAction& item = m.mnuAddFolder.Item(2);
        EXPECT_TRUE(item.isVisible());
        EXPECT_TRUE(item.isEnabled());
        item.trigger();
        modals.verifyAllConsumed();
    }
};

struct ContentRow {
    int type;
    const char* key;    // a content key the folder gets ("" none)
    const char* value;  // its value
};

TEST_F(NewFolderWizardTest, EachContentTypeMakesAnOpenedFolderWithItsKeys) {
    copyDemo("wiznewfolder.zqd");
    MainForm& m = start();
    fakeQuestions(true);
    ASSERT_GT(demoQuery(), 0);
    const ContentRow rows[] = {
        {0, "", ""},
        {1, "html_text", "<b>[Name]</b>"},
        {2, "root_query", ""},
        {3, "xcal_recs", "f1"},
        {4, "cd_ds_src0", "q7"},
    };
    for (const ContentRow& row : rows) {
        SCOPED_TRACE(row.type);
        const int32_t parent = RootNow.parentId;
        const int32_t before = RootNow.id;
        const std::string name = "Made " + std::to_string(row.type);
        openWizard(m, [&](WizardForm& f, NewFolderPage& p) {
            p.RootOpt[row.type].click();
            p.RootText[0].SetText(name);
            f.FinButt.Press();
            EXPECT_FALSE(f.isVisible());
        });
        ASSERT_NE(RootNow.id, before);
        EXPECT_EQ(RootNow.name, name);
        EXPECT_EQ(RootNow.parentId, parent);
        EXPECT_EQ(RootNow.icon, "<ico>root");
        EXPECT_EQ(ParGet(RootNow.props, "root_content_type"), std::to_string(row.type));
        if (row.type == 2) {
            EXPECT_EQ(ParGet(RootNow.props, row.key), std::to_string(demoQuery()));
        } else if (*row.key) {
            EXPECT_EQ(ParGet(RootNow.props, row.key), row.value);
        }
        if (row.type == 0) {
            EXPECT_EQ(ParGet(RootNow.props, "html_text"), "");
        }
        if (row.type == 3) {
            EXPECT_EQ(ParGet(RootNow.props, "xcal_timescale"), "60");
            EXPECT_EQ(ParGet(RootNow.props, "xcal_actdouble"), "2");
            // The new calendar's properties open shortly after.
            EXPECT_EQ(m.PopupClickTimerAct, "root_prop");
            m.PopupClickTimerAct.clear();
        } else {
            EXPECT_EQ(m.PopupClickTimerAct, "");
        }
        // The folder was written: read again from the store it is the same.
        FolderRec stored;
        neLoadFolderRaw(RootNow.id, stored);
        EXPECT_EQ(stored.name, name);
        EXPECT_EQ(ParGet(stored.props, "root_content_type"), std::to_string(row.type));
    }
}

TEST_F(NewFolderWizardTest, ACancelledQuestionMakesNothingAndKeepsTheWindowOpen) {
    copyDemo("wiznewfolder2.zqd");
    MainForm& m = start();
    fakeQuestions(false);
    const int32_t shown = RootNow.id;
    FolderRec parent;
    neLoadFolderRaw(RootNow.parentId, parent);
    for (int type = 1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        openWizard(m, [&](WizardForm& f, NewFolderPage& p) {
            p.RootOpt[type].click();
            p.RootText[0].SetText("Never made");
            f.FinButt.Press();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(p.RootText[0].Text(), "Never made");
            f.CancelButt.Press();
        });
        EXPECT_EQ(RootNow.id, shown);
        FolderRec after;
        neLoadFolderRaw(RootNow.parentId, after);
        EXPECT_EQ(after.subfolderCount, parent.subfolderCount);
    }
}

TEST_F(NewFolderWizardTest, TheLastClickCountsAndTheChoiceStaysForTheNextOpening) {
    copyDemo("wiznewfolder3.zqd");
    MainForm& m = start();
    fakeQuestions(true);
    openWizard(m, [&](WizardForm& f, NewFolderPage& p) {
        EXPECT_EQ(p.RootText[0].Text(), txtGet(2630, 0));
        EXPECT_EQ(p.contentType(), 0);
        p.RootOpt[3].click();
        p.RootOpt[0].click();
        p.RootOpt[1].click();
        p.RootText[0].SetText("");
        f.CancelButt.Press();
    });
    openWizard(m, [&](WizardForm& f, NewFolderPage& p) {
        // The choice is kept; the emptied name is filled again.
        EXPECT_EQ(p.contentType(), 1);
        EXPECT_EQ(p.RootText[0].Text(), txtGet(2630, 0));
        p.RootOpt[3].click();
        p.RootOpt[0].click();
        f.FinButt.Press();
    });
    EXPECT_EQ(RootNow.name, txtGet(2630, 0));
    EXPECT_EQ(ParGet(RootNow.props, "root_content_type"), "0");
    EXPECT_EQ(ParGet(RootNow.props, "xcal_recs"), "");
    EXPECT_EQ(m.PopupClickTimerAct, "");
}

}  // namespace
}  // namespace kzmtest
