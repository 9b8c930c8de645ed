// The field-to-element map of the window: one entry per table field, an
// element in one entry at most, cleared by a record-type change and per
// field by another table; without a mapped field no run starts.
#include <gtest/gtest.h>

#include <QFile>

#include "actions/extdb.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "views/cmdhooks.h"
#include "dialogs/selectfield.h"
#include "import/imform.h"
#include "import_fixture.h"
#include "ui_harness.h"

namespace {

using kzmtest::ImportTest;

class ImportMapTest : public ImportTest {
protected:
    // Double-clicks row n (from 1) and answers the field chooser with the
    // element id.
    void mapRow(ImForm& w, int n, int32_t element) {
        modals.expect("SelectFieldForm", [element](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            f.lv1.Select(f.lv1.IndexOfKey("ffff" + std::to_string(element)));
            f.OkButt.Press();
        });
        w.ImList.SetSelectedItem(w.ImList.NodeAt(n));
        w.ImListDblClick();
    }
    std::vector<std::string> texts(ImForm& w) {
        std::vector<std::string> out;
        for (int n = 1; n <= w.ImList.NodeCount(); ++n) out.push_back(w.ImList.NodeAt(n).Text());
        return out;
    }
    kzmtest::ScriptedModals modals;
};

TEST_F(ImportMapTest, RowsMoveClearAndKeepTheConnection) {
    const QString db = makeDb("map.db", {"CREATE TABLE people (name TEXT, mail TEXT, land TEXT)",
                                         "INSERT INTO people VALUES ('a', 'b', 'c')",
                                         "CREATE TABLE other (x TEXT, y TEXT)", "INSERT INTO other VALUES ('1', '2')"});
    ImForm& w = openWindow(true, db, "people");
    chooseForm(w, "Clients");
    ASSERT_EQ(w.ImList.NodeCount(), 3);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"name  <->  none", "mail  <->  none", "land  <->  none"}));
    EXPECT_EQ(w.ImList.NodeAt(1).Key(), "ffff0");
    EXPECT_TRUE(w.ImExButt.isEnabled());

    const int32_t name = elementId("Clients", "Name");
    const int32_t mail = elementId("Clients", "E-mail");
    mapRow(w, 1, name);
    mapRow(w, 2, mail);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"name  <->  Name", "mail  <->  E-mail", "land  <->  none"}));
    EXPECT_EQ(w.ImList.NodeAt(1).Image(), "dbnext");
    EXPECT_EQ(w.ImList.NodeAt(3).Image(), "");
    // The element moves to the row it is chosen for.
    mapRow(w, 3, name);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"name  <->  none", "mail  <->  E-mail", "land  <->  Name"}));
    EXPECT_EQ(w.Map[0], 0);
    EXPECT_EQ(w.Map[2], name);

    // Another record type and back: the whole map is cleared.
    chooseForm(w, "Orders");
    chooseForm(w, "Clients");
    EXPECT_EQ(texts(w), (std::vector<std::string>{"name  <->  none", "mail  <->  none", "land  <->  none"}));

    // Another table clears its rows, the record type stays.
    mapRow(w, 1, name);
    for (int i = 0; i < w.TablesCombo.ListCount(); ++i)
        if (w.TablesCombo.List(i) == "other") w.TablesCombo.SetListIndex(i);
    w.LoadTableFields(true);
    EXPECT_EQ(texts(w), (std::vector<std::string>{"x  <->  none", "y  <->  none"}));
    EXPECT_EQ(w.FormsCombo.List(w.FormsCombo.ListIndex()), "Clients");

    // Nothing mapped: the check refuses and the connection stays as it was.
    ASSERT_TRUE(ExtDb.connected);
    const ExtCursor* before = ExtDb.cursor.get();
    const size_t shown = box().messages().size();
    w.ImEx();
    ASSERT_EQ(box().messages().size(), shown + 1);
    EXPECT_EQ(box().messages().back().text, txtGet(337, 1));
    EXPECT_TRUE(ExtDb.connected);
    EXPECT_EQ(ExtDb.cursor.get(), before);
    EXPECT_EQ(w.ImportedN, 0);
    modals.verifyAllConsumed();
}

// A second file whose table has the same columns keeps the map (and its
// record type); a table of other columns starts unmapped.
TEST_F(ImportMapTest, AnotherFileWithTheSameColumnsKeepsTheMap) {
    const std::vector<std::string> table = {"CREATE TABLE o (ord TEXT, pages TEXT, comm TEXT)"};
    const QString first = makeDb("first.db", table);
    const QString second = makeDb("second.db", table);
    const QString other = makeDb("other.db", {"CREATE TABLE o (ord TEXT, extra TEXT)"});
    ImForm& w = openWindow(false, first, "o");
    chooseForm(w, "Orders");
    const int32_t order = elementId("Orders", "Order"), pages = elementId("Orders", "Pages");
    w.Map[0] = order;
    w.Map[1] = pages;
    w.UpdateMapList();
    const int formItem = w.FormsCombo.ListIndex();

    w.DBText.Tag = second.toStdString();
    w.OpenExtDB();
    EXPECT_EQ(w.Map[0], order);
    EXPECT_EQ(w.Map[1], pages);
    EXPECT_EQ(w.Map[2], 0);
    EXPECT_EQ(w.FormsCombo.ListIndex(), formItem) << "the record type changed";
    EXPECT_EQ(texts(w)[0].find("none"), std::string::npos) << texts(w)[0];

    w.DBText.Tag = other.toStdString();
    w.OpenExtDB();
    EXPECT_EQ(w.Map[0], 0);
    EXPECT_EQ(w.Map[1], 0);
}

TEST_F(ImportMapTest, MissingOrUnreadableDatabaseLeavesNoRun) {
    // A default database that does not exist: no tables, no run, no message.
    ImForm& w = openWindow(true, files_.path() + "/none.db");
    EXPECT_EQ(w.TablesCombo.ListCount(), 0);
    EXPECT_FALSE(w.ImExButt.isEnabled());
    EXPECT_EQ(w.ErrLab.Caption(), txtGet(341, 5));
    EXPECT_TRUE(box().messages().empty());
    // A file that is no database: named, with why.
    const QString junk = files_.path() + "/junk.db";
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no database at all, just some words in a file");
    }
    w.DBText.Tag = junk.toStdString();
    w.OpenExtDB();
    ASSERT_FALSE(box().messages().empty());
    EXPECT_EQ(box().messages().back().text.rfind(glMsgArgs(txtGet(8401, 0), {"junk.db", txtGet(8401, 1)}), 0), 0u)
        << box().messages().back().text;
    EXPECT_FALSE(w.ImExButt.isEnabled());
    // An empty table: export is possible, import is not.
    const QString empty = makeDb("empty.db", {"CREATE TABLE t (a TEXT)"});
    ImForm& imp = openWindow(true, empty, "t");
    EXPECT_FALSE(imp.ImExButt.isEnabled());
    EXPECT_EQ(imp.ErrLab.Caption(), txtGet(341, 1));
    ImForm& exp = openWindow(false, empty, "t");
    EXPECT_TRUE(exp.ImExButt.isEnabled());
    // Reopened without a default database, the last one opens again.
    commandHooks().externalClose();
    commandHooks().externalInit(false, "", 0);
    EXPECT_EQ(ieImportForm().DBText.Text(), "empty.db");
}

}  // namespace
