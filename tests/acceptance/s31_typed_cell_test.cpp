// Acceptance check of a list cell typed over without F2, in the demo (an
// older database, code page 1252): a word whose first letter has no key of
// its own on an English keyboard ("é", "Ł") keeps that letter. "école"
// typed onto a Contact person cell is stored whole; "Łódka", whose "Ł" the
// database lacks, is refused with the letter named, stays in the cell's
// editor to be corrected, and nothing is stored.
// See docs/acceptance.md.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codec.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "sheets/celledit.h"
#include "steps.h"

namespace {

using acc::columnElement;
using acc::idle;
using acc::mainWindow;
using acc::shot;

std::string storedValue(int32_t recordId, int32_t elementId) {
    RecordRec stored;
    neLoadAdRec(recordId, stored, true, false);
    return stored.id == recordId ? adGetFieldValue(stored, elementId, 0, 0, {}) : "(no record)";
}

// Types text onto the grid's current cell as a keyboard without a key for
// its first letter does: that letter comes as text with no key code.
void typeLetter(QWidget& to, const QString& letter) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
    QApplication::sendEvent(&to, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
    QApplication::sendEvent(&to, &release);
}
void typeOnto(Grid& grid, const QString& text) {
    typeLetter(grid, text.left(1));
    idle();
    if (QWidget* box = grid.Editor())
        for (const QChar c : text.mid(1)) typeLetter(*box, QString(c));
    idle();
}

}  // namespace

TEST(Accept, S31TypedCellKeepsAFirstLetterWithoutAKey) {
    ASSERT_FALSE(codecIsUnicode()) << "the demo (an older database) reads as Unicode text";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    // The lists allow editing in their cells, as Tools > Options' answer
    // for list editing sets it.
    tsSetAllSheets("edit_allow", "1");
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = mainWindow().MainGrid;
    ASSERT_TRUE(ACC_EVENTUALLY(grid.EditAllowed())) << "the Clients list does not allow editing in its cells";
    const int32_t contact = columnElement("Contact person");
    ASSERT_GT(contact, 0);
    const int32_t index = std::as_const(grid.Model()).HeaderRows();
    const int col = std::as_const(grid.Model()).ColumnNumber(std::to_string(contact));
    const auto chooseCell = [&] {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(index, col).center());
        idle();
    };
    chooseCell();
    const int32_t id = RecordNow.id;
    ASSERT_GT(id, 0);

    // A letter the database holds: the cell takes the whole word.
    const QString ecole = QString::fromUtf8("\u00e9cole");
    typeOnto(grid, ecole);
    ASSERT_TRUE(grid.EditMode()) << "typing \"\u00e9\" opened no editor";
    auto* box = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), ecole) << "the editor lost the first letter";
    QTest::keyClick(box, Qt::Key_Return);
    idle();
    shot("s31-typed-cell-ecole");
    acc::selectFolder(QStringLiteral("Translators"));
    acc::selectFolder(QStringLiteral("Clients"));
    idle();
    EXPECT_EQ(storedValue(id, contact), codecFromQString(ecole)) << "the record holds another text";

    // A letter the database lacks: refused, named; nothing stored.
    chooseCell();
    acc::AnswerEverything::current().clear();
    const QString lodka = QString::fromUtf8("\u0141\u00f3dka");
    typeOnto(grid, lodka);
    ASSERT_TRUE(grid.EditMode()) << "typing \"\u0141\" opened no editor";
    box = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), lodka) << "the editor shows another first letter";
    QTest::keyClick(box, Qt::Key_Return);
    idle();
    shot("s31-typed-cell-refused");
    std::string told;
    for (const std::string& text : acc::messagesSeen()) told += text;
    EXPECT_NE(told.find("\xC5\x81"), std::string::npos) << "no message names \"\u0141\": " << told;
    // The editor stays with the text as typed, to be corrected; Escape
    // drops it.
    EXPECT_TRUE(grid.EditMode()) << "the refusal closed the editor";
    if (auto* kept = qobject_cast<QLineEdit*>(grid.Editor())) EXPECT_EQ(kept->text(), lodka) << "the typed text was lost";
    if (grid.EditMode()) QTest::keyClick(grid.Editor(), Qt::Key_Escape);
    idle();
    acc::selectFolder(QStringLiteral("Translators"));
    acc::selectFolder(QStringLiteral("Clients"));
    idle();
    EXPECT_EQ(storedValue(id, contact), codecFromQString(ecole)) << "the refused text was stored";
}
