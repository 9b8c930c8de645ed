// The sort-key dialog: sort texts shown in the four rows and the text OK
// makes of them (a gap closed up, a tick without a field, a fifth and sixth
// key kept, system fields left out, a field that is gone), and Cancel and
// the close box answering the given text.
#include <QCloseEvent>

#include <gtest/gtest.h>

#include <functional>

#include "dialogs/pickers.h"
#include "dialogs/targets.h"
#include "core/services.h"
#include "queries/sortform.h"
#include "queries_fixture.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// Selects the entry of field id in row r (0: the empty entry).
void pick(SortForm& f, size_t r, int32_t id) {
    ComboBox& c = *f.SortFieldCombo[r];
    for (int i = 0; i < c.ListCount(); ++i)
        if (c.ItemData(i) == id) return c.SetListIndex(i);
    FAIL() << "no entry " << id << " in row " << r;
}

using SortFormTest = QueriesTest;

TEST_F(SortFormTest, SortTextsThroughTheRows) {
    struct Case {
        const char* name;
        std::string given;
        bool noSystemFields;
        std::vector<int32_t> shownFields;  // item data selected in rows 0..3, 0 none
        std::function<void(SortForm&)> edit;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"kept as given", "10;1;2z", false, {1, 2, 0, 0}, nullptr, "10;1;2z"},
        {"row 1 emptied", "10;1;2", false, {1, 2, 0, 0}, [](SortForm& f) { pick(f, 1, 0); }, "10;1"},
        {"gap closed up", "10;1;2", false, {1, 2, 0, 0},
         [](SortForm& f) {
             pick(f, 1, 0);
             pick(f, 2, 2);
             f.SortOrderCheck[2]->SetValue(1);
         },
         "10;1;2z"},
        {"tick without field", "10;1", false, {1, 0, 0, 0}, [](SortForm& f) { f.SortOrderCheck[2]->SetValue(1); },
         "10;1"},
        {"six keys keep the fifth and sixth", "10;1;2;1;2;1z;2", false, {1, 2, 1, 2}, nullptr, "10;1;2;1;2;1z;2"},
        {"system field left out", "10;1;2", true, {1, 0, 0, 0}, nullptr, "10;1"},
        {"field gone: form id alone", "10;99", false, {0, 0, 0, 0}, nullptr, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormsTable[1].elements[1].systemFlag = c.noSystemFields ? -1 : 0;
        SortForm form;
        form.NoSystemFields = c.noSystemFields;
        form.Init(c.given, -1);
        EXPECT_EQ(form.CancelButt.Tag, "1");
        for (size_t r = 0; r < 4; ++r) {
            const ComboBox& combo = *form.SortFieldCombo[r];
            const int32_t shown = combo.ListIndex() < 0 ? 0 : combo.ItemData(combo.ListIndex());
            EXPECT_EQ(shown, c.shownFields[r]) << "row " << r;
        }
        // Rows 1 to 3 end with an empty entry, row 0 has none.
        EXPECT_NE(form.SortFieldCombo[0]->ItemData(form.SortFieldCombo[0]->ListCount() - 1), 0);
        EXPECT_EQ(form.SortFieldCombo[3]->ItemData(form.SortFieldCombo[3]->ListCount() - 1), 0);
        EXPECT_TRUE(form.PresetsButt.isHidden());
        if (c.edit) c.edit(form);
        form.SortButt.Press();
        EXPECT_EQ(form.OutSortSS, c.out);
        EXPECT_EQ(form.CancelButt.Tag, "0");
    }
}

TEST_F(SortFormTest, CancelAndTheCloseBoxAnswerTheGivenText) {
    dialogTargets().sortKeys = qrEditSortKeys;
    ScriptedModals modals;
    modals.expect("SortForm", [](QWidget& w) {
        auto& f = static_cast<SortForm&>(w);
        pick(f, 0, 2);
        f.CancelButt.Press();
    });
    EXPECT_EQ(suEditSortKeys("10;1z", 10, false), "10;1z");
    EXPECT_EQ(LastDialogCancel, "1");
    modals.expect("SortForm", [](QWidget& w) {
        pick(static_cast<SortForm&>(w), 0, 2);
        w.close();
    });
    // An empty text comes back as the form id.
    EXPECT_EQ(suEditSortKeys("", 10, false), "10");
    EXPECT_EQ(LastDialogCancel, "1");
    modals.expect("SortForm", [](QWidget& w) {
        auto& f = static_cast<SortForm&>(w);
        pick(f, 0, 2);
        f.SortButt.Press();
    });
    EXPECT_EQ(suEditSortKeys("10;1z", 10, false), "10;2z");  // row 0's tick stays
    EXPECT_EQ(LastDialogCancel, "");
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
