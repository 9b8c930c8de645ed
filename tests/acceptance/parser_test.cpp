// Acceptance check of the parsers as a user reaches them: with a text-file
// parser over the Clients form in the database (put there through the
// definition routines, as the parser editor stores one), File > Import >
// Parse records from > Text file lists it; picked with the mouse and the
// file typed into the file dialog, the file's two blocks become two new
// clients in the current folder with their names and contact persons.
// Then a text dropped on the form area fills the current record through a
// parser of handed-over texts whose keyword it holds. See docs/acceptance.md.
#include <QFile>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "parsers/parserdefs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "steps.h"
#include "ui/controls.h"

namespace {

using acc::idle;
using acc::shot;

// A parser over the Clients form; its id.
int32_t addParser(const std::string& name, int type, const std::vector<acc::ParserRule>& rules,
                  const acc::ParserKeys& keys) {
    const int32_t id = acc::addClientsParser(name, type, rules, keys);
    EXPECT_NE(id, 0) << name;
    return id;
}

// The values of field in every record of the folder shown.
std::vector<std::string> folderValues(MainForm& m, int32_t field) {
    std::vector<std::string> out;
    for (int32_t id : grListedRecordIds(m.MainGrid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        out.push_back(adGetData(r, field));
    }
    return out;
}

// Whether a shown text box of the form area holds text.
bool shownBoxHolds(MainForm& m, const std::string& text) {
    for (int i = 0; i < 200; ++i)
        if (TextBox* box = m.SomeText.find(i); box && box->isVisible() && box->Text() == text) return true;
    return false;
}

TEST(Accept, ParseRecordsFromATextFile) {
    MainForm& m = acc::mainWindow();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/people.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("New clients\nName: Ida North;Contact: Ole Berg\nName: Jon West;Contact: Per Lund\n");
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t before = RootNow.recordCount;
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    addParser("Web pages", 1, {{name, "<h1>", "</h1>"}}, {});
    addParser("Client list", 2, {{name, "Name: ", ";"}, {contact, "Contact: ", ""}},
              {{"new_rec", "1"}, {"sep", "1"}, {"sep_text", "[BR]"}, {"skip_first", "1"}, {"src_ask", "1"}});

    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    std::vector<std::string> offered;
    {
        acc::PathResponder path({"SelectFieldForm"});
        path.expect("SelectFieldForm", [&offered](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            for (int i = 0; i < f.lv1.Count(); ++i) offered.push_back(f.lv1.Text(i));
            QTreeWidgetItem* row = f.lv1.topLevelItem(0);
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            idle();
            shot("parser-choice");
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        acc::typeFileName(path, file, "parser-file-dialog");
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("parser-records");
    // Only the text-file parser is offered for a text file, with the entry
    // that makes a new parser.
    EXPECT_EQ(offered, (std::vector<std::string>{"Client list", "New parser..."}));
    ASSERT_EQ(RootNow.id, clients);
    EXPECT_EQ(RootNow.recordCount, before + 2);
    ASSERT_EQ(m.MainGrid.Model().DataRows(), before + 2);
    const std::vector<std::string> names = folderValues(m, name);
    const std::vector<std::string> contacts = folderValues(m, contact);
    for (const auto& [n, c] : {std::pair<std::string, std::string>{"Ida North", "Ole Berg"}, {"Jon West", "Per Lund"}}) {
        const auto at = std::find(names.begin(), names.end(), n);
        ASSERT_NE(at, names.end()) << n;
        EXPECT_EQ(contacts[static_cast<size_t>(at - names.begin())], c);
    }
    // The form shows the last new client with both values.
    EXPECT_EQ(adGetData(RecordNow, name), "Jon West");
    EXPECT_TRUE(shownBoxHolds(m, "Jon West"));
    EXPECT_TRUE(shownBoxHolds(m, "Per Lund"));
}

// A text dropped on the record bar of the form area: the parser of
// handed-over texts whose keyword the text holds fills the shown client.
TEST(Accept, ParseADroppedText) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(1));
    idle();
    const int32_t shown = RecordNow.id;
    ASSERT_GT(shown, 0);
    const int32_t name = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    addParser("Web pages", 1, {{name, "[BEGIN]", "[END]"}}, {});
    addParser("Order mail", 0, {{contact, "Ordered by: ", "[BR]"}}, {{"kw_good", "Order no."}, {"kw_bad", "Cancelled"}});
    const std::string before = adGetData(RecordNow, contact);

    const auto drop = [&m](const QString& text) {
        QMimeData data;
        data.setText(text);
        QWidget& target = m.RecordBarPic;
        const QPoint at(target.width() / 2, target.height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &dropped);
        idle();
    };
    // The keyword's fit is case-sensitive and a bad word rules the parser
    // out: nothing fits, and the offer of a new parser is answered Cancel.
    drop(QStringLiteral("order no. 7\r\nOrdered by: Eva Holm\r\n"));
    drop(QStringLiteral("Order no. 7 Cancelled\r\nOrdered by: Eva Holm\r\n"));
    EXPECT_EQ(adGetData(RecordNow, contact), before);
    drop(QStringLiteral("Order no. 7\r\nOrdered by: Eva Holm\r\n"));
    shot("parser-drop");
    ASSERT_EQ(RecordNow.id, shown);
    EXPECT_EQ(adGetData(RecordNow, contact), "Eva Holm");
}

}  // namespace
