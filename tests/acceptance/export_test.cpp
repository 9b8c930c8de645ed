// Acceptance check of the bracket-expression expander as a user meets it:
// the Clients form's record title is made a text of bracket expressions
// (a field, a field with a format, a formula built from a nested bracket),
// and the record menu a right click on a client's row opens names the
// record by the expanded title. See docs/acceptance.md.
#include <QMenu>
#include <QTest>

#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

Grid& listGrid() { return mainWindow().MainGrid; }

// The row index and record id of the list's first record row.
bool firstRow(int32_t& index, int32_t& id) {
    const GridStore& m = std::as_const(listGrid().Model());
    for (int32_t i = m.HeaderRows(); i < m.RowIndexCount(); ++i) {
        const int32_t number = m.RowNumberAt(i);
        if (number > 0) {
            index = i;
            id = std::atoi(m.CellText(number, kGridIdCol).c_str());
            return true;
        }
    }
    return false;
}

int columnCaptioned(const std::string& caption) {
    const GridStore& m = std::as_const(listGrid().Model());
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (!m.Column(col).hidden && m.Column(col).caption == caption) return col;
    return 0;
}

TEST(Accept, ExportRecordTitleExpanded) {
    int32_t clients = 0;
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == "Clients") clients = i;
    ASSERT_GT(clients, 0);
    // The title the designer's form settings would store.
    FormRec& form = FormsTable[static_cast<size_t>(clients)];
    form.titleElementId = 0;
    ParSet(form.props, "title_tf", "[Name] ([Country^text UCASE]) no. [%[_id]*0+7]");

    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    int32_t row = -1, id = 0;
    ASSERT_TRUE(firstRow(row, id));
    const int name = columnCaptioned("Name");
    ASSERT_GT(name, 0);
    RecordRec record;
    neLoadAdRec(id, record, false, false);
    std::string country = adGetData(record, suFieldIdByName(clients, "Country"));
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string expected = adGetData(record, suFieldIdByName(clients, "Name")) + " (" + country + ") no. 7";

    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    std::string deleteItem;
    answers.onMenu = [&](QMenu& m) {
        acc::prepareMenu(m);
        for (QAction* a : m.actions())
            if (a->isVisible() && acc::plainCaption(a->text()).startsWith(QStringLiteral("Delete")))
                deleteItem = acc::plainCaption(a->text()).toStdString();
        shot("export-record-title-menu");
        m.hide();
    };
    const QPoint at = listGrid().CellRect(row, name).center();
    QTest::mouseClick(listGrid().viewport(), Qt::LeftButton, {}, at);
    idle();
    QTest::mouseClick(listGrid().viewport(), Qt::RightButton, {}, at);
    idle();
    answers.onMenu = nullptr;
    EXPECT_NE(deleteItem.find(expected), std::string::npos) << "record menu item: " << deleteItem;
}

}  // namespace
