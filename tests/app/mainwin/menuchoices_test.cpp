// The folder menu's choices as a user makes them in the program started on a
// copy of the build's demo database with its own English texts: each entry of
// the Layout submenu arranges the list and the form as its caption says and
// carries the only tick; the table-sheet entries name the form and a sheet,
// also for a sheet the program makes for a form that had none.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <string>

#include "core/partext.h"
#include "dialogs/options.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "sheets/gridlists.h"
#include "startup/globals.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "ui/geometry.h"
#include "ui/timers.h"
#include "ui/treeview.h"
#include "demowin_fixture.h"
#include "ui_harness.h"
#include "views/foldermenu.h"

namespace menuchoices_test {

class MenuChoices : public kzmtest::DemoWindowTest {
protected:
    void SetUp() override {
        copyDemo("Choices.zqd");
        // The model's reset empties the folder hooks: the folder menu's
        // update is put back as the program's start installs it.
        frInstallFolderMenu();
        MainForm& m = start();
        ASSERT_FALSE(NoDatabaseOpen);
        // The Clients folder open, as a click on it opens it.
        ASSERT_TRUE(openFolder("Clients"));
        ASSERT_GT(m.MainGrid.Model().DataRows(), 0);
    }
};

TEST_F(MenuChoices, EachLayoutArrangesAsCaptionedAndCarriesTheTick) {
    MainForm& m = mwMainForm();
    enum class Shows { formBelow, listBelow, sideBySide, listOnly, formOnly };
    struct Case {
        int item;
        const char* caption;
        Shows shows;
    } cases[] = {
        // Chosen away from the start so that each choice changes the window.
        {4, "List only", Shows::listOnly},
        {0, "List and form: form below the list", Shows::formBelow},
        {5, "Form only", Shows::formOnly},
        {1, "List and form: list below the form", Shows::listBelow},
        {2, "List and form: form beside the list", Shows::sideBySide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(m.mnuFolderLayout2.Caption(c.item), c.caption);
        m.mnuFolderLayout2.Item(c.item).trigger();
        uiTimersAdvance(50);
        QApplication::processEvents();
        for (int i : {0, 1, 2, 4, 5})
            EXPECT_EQ(m.mnuFolderLayout2.Item(i).isChecked(), i == c.item) << "tick of item " << i;

        const QRect list = m.MainGrid.geometry(), form = m.BackPic.geometry();
        const bool listShown = !m.MainGrid.isHidden(), formShown = !m.BackPic.isHidden();
        switch (c.shows) {
            case Shows::listOnly:
                EXPECT_TRUE(listShown);
                EXPECT_FALSE(formShown);
                break;
            case Shows::formOnly:
                EXPECT_FALSE(listShown);
                EXPECT_TRUE(formShown);
                break;
            case Shows::formBelow:
                ASSERT_TRUE(listShown && formShown);
                EXPECT_GE(form.top(), list.bottom());
                break;
            case Shows::listBelow:
                ASSERT_TRUE(listShown && formShown);
                EXPECT_GE(list.top(), form.bottom());
                break;
            case Shows::sideBySide:
                ASSERT_TRUE(listShown && formShown);
                EXPECT_GE(form.left(), list.right());
                break;
        }
    }
}

TEST_F(MenuChoices, SheetEntriesNameTheFormAndASheet) {
    MainForm& m = mwMainForm();
    // The Clients form loses its sheet: the menu's rebuild makes it one.
    const int32_t clientsForm = FormsTable[1].id;
    const int32_t slot = grSheetIndexByForm(TableSheetList, clientsForm);
    ASSERT_GT(slot, 1);
    TableSheetList.texts.erase(TableSheetList.texts.begin() + slot);
    TableSheetList.texts.emplace_back();
    TableSheetList.count -= 1;
    frSetAddMenus();

    const int32_t made = grSheetIndexByForm(TableSheetList, clientsForm);
    ASSERT_GT(made, 1);
    EXPECT_EQ(m.mnuLV_TS.Caption(made), FormsTable[1].name + ": Table " + std::to_string(TableSheetList.count - 1));
    EXPECT_EQ(m.mnuLV_TS.Caption(0), "Simple List");
    for (int j = 0; j < TableSheetList.count; ++j) {
        const std::string caption = m.mnuLV_TS.Caption(j);
        const size_t colon = caption.find(": ");
        const std::string name = colon == std::string::npos ? caption : caption.substr(colon + 2);
        EXPECT_FALSE(name.empty() || name.front() == ' ') << "entry " << j << ": \"" << caption << "\"";
    }

    // Choosing the built-in list shows the folder's records in it, ticked.
    const int rows = m.MainGrid.Model().DataRows();
    m.mnuLV_TS.Item(0).trigger();
    uiTimersAdvance(50);
    EXPECT_EQ(RootNow.tableSheetId, 1001);
    EXPECT_EQ(m.MainGrid.Model().DataRows(), rows);
    EXPECT_TRUE(m.mnuLV_TS.Item(0).isChecked());
}

}  // namespace menuchoices_test
