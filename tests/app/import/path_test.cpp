// The user's path through the real main window: Import ▸ records from an
// outside database opens the window, the file dialog picks an SQLite file,
// a table is chosen, two rows are mapped by double-click and the run fills
// the folder shown in the main grid; Export ▸ records to an outside
// database writes them into an empty table of another file; a saved preset
// imports again through the action "import" without the window.
#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/selectfield.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "import/imform.h"
#include "import_fixture.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "ui/dialogs.h"
#include "ui_harness.h"

namespace {

using kzmtest::ImportTest;

class ImportPathTest : public ImportTest {
protected:
    void mapByDoubleClick(ImForm& w, int row, int32_t element) {
        modals.expect("SelectFieldForm", [element](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            f.lv1.Select(f.lv1.IndexOfKey("ffff" + std::to_string(element)));
            f.OkButt.Press();
        });
        const QRect r = w.ImList.NodeRectPx(w.ImList.NodeAt(row));
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(w.ImList.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w.ImList.viewport(), Qt::LeftButton, {}, r.center());
    }
    kzmtest::ScriptedModals modals;
};

TEST_F(ImportPathTest, ImportShowsInTheGridExportWritesTheRowsAPresetRunsAgain) {
    MainForm& m = mwMainForm();
    const QString source = makeDb("source.db", {"CREATE TABLE misc (z TEXT)",
                                                "CREATE TABLE people (name TEXT, mail TEXT, skip TEXT)",
                                                "INSERT INTO people VALUES ('Kite Ltd', 'kite@example.org', 'q')",
                                                "INSERT INTO people VALUES ('Lark AB', 'lark@example.org', 'q')"});
    const QString target = makeDb("target.db", {"CREATE TABLE out (name TEXT, mail TEXT)"});
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t clients = RootNow.id;
    ASSERT_EQ(m.MainGrid.Model().DataRows(), 3);
    const int32_t name = elementId("Clients", "Name");
    const int32_t mail = elementId("Clients", "E-mail");

    ASSERT_TRUE(m.mnuIm2.Item(1).isEnabled());
    modals.expect("ImForm", [&](QWidget& d) {
        auto& w = static_cast<ImForm&>(d);
        EXPECT_EQ(w.windowTitle().toStdString(), txtGet(340, 0));
        modals.expect(kOpenDialogObjectName, [&](QWidget& f) {
            static_cast<QFileDialog&>(f).selectFile(source);
            static_cast<QDialog&>(f).accept();
        });
        w.DBButt.Press();
        EXPECT_EQ(w.DBText.Text(), "source.db");
        ASSERT_EQ(w.TablesCombo.ListCount(), 2);
        w.TablesCombo.SetListIndex(1);
        emit w.TablesCombo.Click();
        ASSERT_EQ(w.ImList.NodeCount(), 3);
        mapByDoubleClick(w, 1, name);
        mapByDoubleClick(w, 2, mail);
        EXPECT_EQ(w.ImList.NodeAt(2).Text(), "mail  <->  E-mail");
        w.ImExButt.Press();
        EXPECT_EQ(w.ImportedN, 2);
        // The set-up is kept as a preset.
        input().answer("people");
        w.SavePreset();
        w.CancelButt.Press();
    });
    m.mnuIm2.Item(1).trigger();
    modals.verifyAllConsumed();
    EXPECT_EQ(RootNow.id, clients);
    ASSERT_EQ(m.MainGrid.Model().DataRows(), 5);
    EXPECT_TRUE(box().messages().size() >= 1);

    // Export ▸ records to an outside database: the folder's clients into
    // the empty table.
    ASSERT_TRUE(m.mnuEx2.Item(0).isEnabled());
    modals.expect("ImForm", [&](QWidget& d) {
        auto& w = static_cast<ImForm&>(d);
        EXPECT_EQ(w.windowTitle().toStdString(), txtGet(346, 2));
        modals.expect(kOpenDialogObjectName, [&](QWidget& f) {
            static_cast<QFileDialog&>(f).selectFile(target);
            static_cast<QDialog&>(f).accept();
        });
        w.DBButt.Press();
        ASSERT_TRUE(w.ImExButt.isEnabled());
        w.WhereButt.Tag = std::to_string(clients);
        mapByDoubleClick(w, 1, name);
        mapByDoubleClick(w, 2, mail);
        w.ImExButt.Press();
        EXPECT_EQ(w.ExportedN, 5);
        w.CancelButt.Press();
    });
    m.mnuEx2.Item(0).trigger();
    modals.verifyAllConsumed();
    std::vector<std::vector<std::string>> expected;
    for (int32_t id : recordIds(clients)) {
        const std::string e = stored(id, mail);
        expected.push_back({codecToQString(stored(id, name)).toStdString(),
                            e.empty() ? "<null>" : codecToQString(e).toStdString()});
    }
    EXPECT_EQ(rows(target, "SELECT name, mail FROM out ORDER BY rowid"), expected);

    // The preset through the action "import" with "nop": no window.
    ASSERT_EQ(Head.presetCount, 1);
    const std::string id = ParGet(Head.presets[0], "id");
    const std::string result =
        bbRunActionLine(bbBuildActionLine("import", {"", id, "nop", ""}), RecordNow, nullptr, -1);
    EXPECT_EQ(result, "2");
    EXPECT_EQ(recordIds(clients).size(), 7u);
    input().verifyAllConsumed();
}

}  // namespace
