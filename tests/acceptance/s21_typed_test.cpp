// Acceptance checks of values typed into the demo's fields, as a user types
// them with an English locale: a country the Clients' combo does not list
// ("Atlantis") is kept; the Orders' pages take "2,500" as two thousand five
// hundred and refuse "1.5" with a message naming a whole number they take;
// the translators' rate takes "1,250.75" and "2,500"; a date that is none
// is refused with a message naming two forms, each taken back, as is the
// form the field shows. See docs/acceptance.md.
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/datetext.h"
#include "forms/hostform.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/typedvalues.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::shot;

// The numbers and dates are typed as an English user types them.
class EnglishUser {
public:
    EnglishUser() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishUser() { QLocale::setDefault(before_); }
    EnglishUser(const EnglishUser&) = delete;
    EnglishUser& operator=(const EnglishUser&) = delete;

private:
    QLocale before_;
};

// The form position and the element index of a field of the demo.
struct Field {
    int form = -1;
    int index = -1;
    int32_t id = 0;
};
Field fieldNamed(const std::string& formName, const std::string& name) {
    Field f;
    for (size_t i = 1; i <= static_cast<size_t>(Head.formCount) && i < FormsTable.size(); ++i) {
        if (FormsTable[i].name != formName) continue;
        f.form = static_cast<int>(i);
        for (int16_t e = 0; e < FormsTable[i].elementCount; ++e)
            if (FormsTable[i].elements[static_cast<size_t>(e)].name == name) {
                f.index = e;
                f.id = FormsTable[i].elements[static_cast<size_t>(e)].id;
                return f;
            }
    }
    return f;
}

// Opens a folder of the tree (below Orders when it is not at the top).
bool openFolder(const QString& name) {
    MainForm& m = acc::mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    const bool chosen = acc::selectFolder(name);
    idle();
    return chosen;
}

std::string storedValue(int32_t recordId, int32_t fieldId) {
    RecordRec r;
    neClearRecordCache();
    neLoadAdRec(recordId, r, true, true);
    return adGetData(r, fieldId);
}

// Clicks the listed record whose field holds value; its id, 0 when none.
int32_t openRecord(const Field& key, const std::string& value) {
    MainForm& m = acc::mainWindow();
    const std::vector<int32_t> ids = grListedRecordIds(m.MainGrid, false);
    for (size_t k = 0; k < ids.size(); ++k) {
        RecordRec r;
        neLoadAdRec(ids[k], r, false, false);
        if (adGetData(r, key.id) != value) continue;
        if (!acc::clickRow(m.MainGrid.Model().HeaderRows() + static_cast<int32_t>(k))) return 0;
        idle();
        return ids[k];
    }
    return 0;
}

// What typing text over a field, leaving it with Tab and saving with
// Ctrl+S did: the message read (one is expected when told is asked for)
// and what else went wrong on the way ("" nothing).
struct Typed {
    std::string told;
    std::string problems;
};
// field takes the focus and the Tab; the keys go to editor (the combo's
// line edit, or the text box itself).
Typed typeAndLeave(QWidget& field, QWidget& editor, const QString& text, bool messageExpected,
                   const std::string& shotName) {
    Typed out;
    acc::PathResponder path;
    if (messageExpected) acc::readMessage(path, out.told, shotName);
    field.activateWindow();
    field.setFocus(Qt::MouseFocusReason);
    idle();
    if (auto* line = qobject_cast<QLineEdit*>(&editor)) line->selectAll();
    QTest::keyClicks(&editor, text);
    idle();
    QTest::keyClick(&field, Qt::Key_Tab);
    idle();
    QWidget* now = QApplication::focusWidget();
    QTest::keyClick(now ? now : &field, Qt::Key_S, Qt::ControlModifier);
    idle();
    out.problems = path.problems();
    return out;
}

TextBox* textBox(const Field& f) { return dynamic_cast<TextBox*>(frElObj(acc::mainWindow(), f.index)); }

}  // namespace

// A country the list lacks, typed into the Clients' Country combo (which
// takes values outside its list), is kept: stored, shown, no message.
TEST(Accept, S21ComboKeepsATypedCountry) {
    const Field name = fieldNamed("Clients", "Name");
    const Field country = fieldNamed("Clients", "Country");
    ASSERT_GE(country.index, 0) << "the demo's clients have no Country";
    ASSERT_TRUE(openFolder(QStringLiteral("Clients")));
    const int32_t client = openRecord(name, "Nordlicht GmbH");
    ASSERT_GT(client, 0) << "Nordlicht GmbH is not listed";
    auto* combo = dynamic_cast<ComboBox*>(frElObj(acc::mainWindow(), country.index));
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr) << "the Country combo cannot be typed in";
    const Typed t = typeAndLeave(*combo, *combo->lineEdit(), QStringLiteral("Atlantis"), false, {});
    shot("s21-combo-atlantis");
    EXPECT_EQ(t.problems, "") << "a kept value needs no message";
    EXPECT_EQ(storedValue(client, country.id), "Atlantis") << "the typed country was dropped";
    EXPECT_EQ(combo->Text(), "Atlantis");
    // Another client and back: still there.
    ASSERT_GT(openRecord(name, "Sol y Mar S.L."), 0);
    ASSERT_EQ(openRecord(name, "Nordlicht GmbH"), client);
    EXPECT_EQ(combo->Text(), "Atlantis");
}

// Numbers with the user's separators: what each field stores and shows, or
// the message naming the form it takes (the field keeps its value then).
TEST(Accept, S21NumbersReadWithTheUsersSeparators) {
    EnglishUser english;
    const Field order = fieldNamed("Orders", "Order");
    const Field pages = fieldNamed("Orders", "Pages");
    const Field translator = fieldNamed("Translators", "Name");
    const Field rate = fieldNamed("Translators", "Rate per page");
    ASSERT_GE(pages.index, 0);
    ASSERT_GE(rate.index, 0);
    struct Case {
        const char* folder;
        Field key;
        const char* record;
        Field field;
        const char* typed;
        const char* stored;  // nullptr: refused, the value kept
        std::string shown;   // refused: a part the message must hold
    };
    const std::string euro = codecFromQString(QString::fromUtf8(" \u20ac"));
    const std::vector<Case> cases = {
        {"Open", order, "2026-041", pages, "2,500", "2500", "2,500"},
        {"Open", order, "2026-041", pages, "1.5", nullptr, "whole numbers, typed like 1,250"},
        {"Open", order, "2026-041", pages, "1,5", nullptr, "typed like 1,250"},
        {"Translators", translator, "Peter Schulz", rate, "1,250.75", "1250.75", "1,250.75" + euro},
        {"Translators", translator, "Peter Schulz", rate, "2,500", "2500", "2,500.00" + euro},
        {"Translators", translator, "Peter Schulz", rate, "2.5", "2.5", "2.50" + euro},
    };
    std::string failures;
    for (const Case& c : cases) {
        const std::string where = std::string("\n\"") + c.typed + "\" in " +
                                  FormsTable[static_cast<size_t>(c.field.form)].elements[static_cast<size_t>(c.field.index)].name + ": ";
        if (!openFolder(QString::fromUtf8(c.folder))) {
            failures += where + "cannot open the folder";
            continue;
        }
        const int32_t id = openRecord(c.key, c.record);
        TextBox* box = textBox(c.field);
        if (id <= 0 || !box) {
            failures += where + "the record or its box is missing";
            continue;
        }
        const std::string before = storedValue(id, c.field.id);
        const Typed t = typeAndLeave(*box, *box, QString::fromUtf8(c.typed), c.stored == nullptr,
                                     std::string("s21-number-") + std::to_string(&c - cases.data()));
        const std::string stored = storedValue(id, c.field.id);
        if (!t.problems.empty()) failures += where + t.problems;
        if (c.stored) {
            if (stored != c.stored) failures += where + "stored \"" + stored + "\", not \"" + c.stored + "\"";
            if (box->Text() != c.shown) failures += where + "shows \"" + box->Text() + "\", not \"" + c.shown + "\"";
        } else {
            if (stored != before) failures += where + "stored \"" + stored + "\", not the kept \"" + before + "\"";
            if (t.told.find(c.shown) == std::string::npos)
                failures += where + "the message \"" + t.told + "\" does not say \"" + c.shown + "\"";
        }
    }
    shot("s21-numbers");
    EXPECT_EQ(failures, "");
}

// A text that is no date is refused with a message naming two forms of a
// date; each, and the form the field shows, is taken back.
TEST(Accept, S21DateRefusalNamesFormsTakenBack) {
    EnglishUser english;
    const Field order = fieldNamed("Orders", "Order");
    const Field deadline = fieldNamed("Orders", "Deadline");
    ASSERT_TRUE(openFolder(QStringLiteral("Open")));
    const int32_t id = openRecord(order, "2026-042");
    ASSERT_GT(id, 0);
    TextBox* box = textBox(deadline);
    ASSERT_NE(box, nullptr);
    const std::string before = storedValue(id, deadline.id);
    const Typed refused = typeAndLeave(*box, *box, QStringLiteral("soon"), true, "s21-date-refused");
    EXPECT_EQ(refused.problems, "");
    EXPECT_EQ(storedValue(id, deadline.id), before) << "a refused date changed the field";
    const QDate today = QDate::currentDate();
    const std::string todayStored = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::vector<std::string> named = adDateExamples(today);
    ASSERT_EQ(named.size(), 2u);
    EXPECT_NE(named[0], named[1]) << "the message names one form twice";
    for (const std::string& form : named)
        EXPECT_NE(refused.told.find(form), std::string::npos)
            << "the message \"" << refused.told << "\" does not name the form \"" << form << "\"";
    for (const std::string& form : named) {
        // Another date first, so that each form changes the field.
        typeAndLeave(*box, *box, QStringLiteral("2026-12-01"), false, {});
        const Typed t = typeAndLeave(*box, *box, QString::fromStdString(form), false, {});
        EXPECT_EQ(t.problems, "") << "\"" << form << "\" named by the message was refused";
        EXPECT_EQ(storedValue(id, deadline.id), todayStored) << "\"" << form << "\"";
    }
    // What the field shows now, typed back.
    typeAndLeave(*box, *box, QStringLiteral("2026-12-01"), false, {});
    const std::string shown = box->Text();
    const Typed again = typeAndLeave(*box, *box, QString::fromStdString(shown), false, {});
    EXPECT_EQ(again.problems, "") << "the shown \"" << shown << "\" was refused";
    EXPECT_EQ(storedValue(id, deadline.id), "2026-12-01");
    shot("s21-dates");
}
