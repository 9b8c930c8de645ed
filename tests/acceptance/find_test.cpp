// Acceptance check of the find window as a user reaches it: Folder > Find...
// opens the window; "All" sets the main folder with its subfolders, the
// text "manual OR catalogue" typed and Start clicked lists Nordlicht GmbH,
// Atelier Lumière and order 2026-041 with their hits in context; "Copy to
// query results" shows them in the query-results pane; with Replace ticked,
// "manual" is replaced by "guide" in the selected row and the record holds
// the new text in the store. The window's layout is checked in find and
// replace mode. See docs/acceptance.md.
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/services.h"
#include "grids/gridview.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/findform.h"
#include "records/runstate.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "steps.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

std::string firstField(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    const int32_t index = frFormIndex(r.formId);
    if (index < 1) return {};
    return adGetData(r, FormsTable[static_cast<size_t>(index)].elements[0].id);
}

TEST(Accept, FindListsCopiesAndReplaces) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* find = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Find...")});
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(find->isEnabled());
    find->trigger();
    idle();
    FindForm& f = qrFindForm();
    ASSERT_TRUE(ACC_EVENTUALLY(f.isVisible()));
    const std::vector<std::string> faults = acc::layoutFaults(f);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("find window", faults);
    shot("find-opened");

    click(f.FolderButt2);
    EXPECT_EQ(f.SubDirCheck.Value(), 1);
    f.WhatText.setFocus();
    f.WhatText.selectAll();
    QTest::keyClicks(&f.WhatText, QStringLiteral("manual OR catalogue"));
    click(f.StartButt);
    idle();
    shot("find-results");
    const std::vector<int32_t> ids = grListedRecordIds(f.FindGrid, false);
    std::vector<std::string> names;
    for (int32_t id : ids) names.push_back(firstField(id));
    // A folder's records come from the end of its list (the walk's order).
    EXPECT_EQ(names, (std::vector<std::string>{"Atelier Lumi\xE8re", "Nordlicht GmbH", "2026-041"}));
    ASSERT_EQ(ids.size(), 3U);
    const int32_t nordlicht = ids[1];
    EXPECT_EQ(ParGet(RunNow.findMatchTexts, std::to_string(nordlicht)), "Notes: Technical _manual_s, every month.");

    // Copied into the query-results pane.
    ASSERT_TRUE(ACC_EVENTUALLY(f.ReportButt.isEnabled()));
    click(f.ReportButt);
    idle();
    shot("find-copied-to-results");
    EXPECT_EQ(grListedRecordIds(m.ReportList, false), ids);
    EXPECT_TRUE(ACC_EVENTUALLY(m.ReportList.isVisible()));

    // Replace in the selected row: Nordlicht's.
    ASSERT_TRUE(ACC_EVENTUALLY(f.ReplaceCheck.isVisible()));
    QTest::mouseClick(&f.ReplaceCheck, Qt::LeftButton, {}, QPoint(8, f.ReplaceCheck.height() / 2));
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(f.ReplaceText.isVisible()));
    const std::vector<std::string> replaceFaults = acc::layoutFaults(f);
    EXPECT_TRUE(replaceFaults.empty()) << acc::describeFaults("find window, replace mode", replaceFaults);
    f.ReplaceText.setFocus();
    QTest::keyClicks(&f.ReplaceText, QStringLiteral("guide"));
    f.FindGrid.SetRowIndex(2);
    f.FindGrid.Model().ClearSelection();
    f.FindGrid.Model().AddSelection(2, 2);
    shot("find-replace-mode");
    acc::AnswerEverything::current().messageAnswer = vbYes;
    ASSERT_TRUE(f.ReplaceButt.ChooseItem("sel"));
    idle();
    acc::AnswerEverything::current().messageAnswer = 0;
    shot("find-replaced");
    EXPECT_EQ(ParGet(RunNow.findMatchTexts, std::to_string(nordlicht)), "Replaced");
    RecordRec stored;
    neClearRecordCache();
    neLoadAdRec(nordlicht, stored, true, true);
    EXPECT_EQ(adGetData(stored, FormsTable[1].elements[5].id), "Technical guides, every month.");

    click(f.CancelButt);
    EXPECT_TRUE(ACC_EVENTUALLY(!f.isVisible()));
}

}  // namespace
