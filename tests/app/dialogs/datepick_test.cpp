// The date and colour pickers through their real dialogs: the start date,
// the year-day-month order, a cancel returning the given text or colour.
#include <gtest/gtest.h>

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include "core/textable.h"
#include "dialogs/datepick.h"
#include "dialogs/sheetcols.h"
#include "testpaths.h"
#include "ui/geometry.h"
#include "ui_harness.h"

namespace {

class DatePickTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
    }
    kzmtest::ScriptedModals modals;
};

// Checks the start date, then picks day (0: cancel).
std::function<void(QWidget&)> pickDay(QDate expectStart, QDate pick) {
    return [=](QWidget& w) {
        auto& d = static_cast<DatePickDialog&>(w);
        EXPECT_EQ(d.Calendar.selectedDate(), expectStart);
        if (pick.isValid()) {
            d.Calendar.setSelectedDate(pick);
            d.OkButt.Press();
        } else {
            d.CancelButt.Press();
        }
    };
}

TEST_F(DatePickTest, DateYearDayMonth) {
    modals.expect("DatePickDialog", pickDay(QDate(2024, 3, 5), QDate(2025, 11, 7)));
    const PickedDate d = suPickDate(5, 3, 2024);
    EXPECT_EQ(d.year, 2025);
    EXPECT_EQ(d.day, 7);
    EXPECT_EQ(d.month, 11);
    EXPECT_FALSE(PickerCancelFlag);
    // Cancelled: the start date and the flag.
    modals.expect("DatePickDialog", pickDay(QDate(2024, 3, 5), QDate()));
    const PickedDate c = suPickDate(5, 3, 2024);
    EXPECT_EQ(c.year, 2024);
    EXPECT_TRUE(PickerCancelFlag);
    // No date to start from: nothing shown, the zero date.
    const PickedDate z = suPickDate(31, 2, 2024);
    EXPECT_EQ(z.year, 1899);
    EXPECT_EQ(z.day, 30);
    EXPECT_EQ(z.month, 12);
    modals.verifyAllConsumed();
}

TEST_F(DatePickTest, DateText) {
    struct Case {
        const char* text;
        QDate start;
        QDate pick;  // invalid: cancel
        const char* result;
    };
    const Case cases[] = {
        {"2024-03-05", QDate(2024, 3, 5), QDate(2024, 3, 9), "2024-03-09"},
        {"2024-3-5", QDate(2024, 3, 5), QDate(), "2024-3-5"},  // cancelled: as passed
        {"", QDate::currentDate(), QDate(2020, 1, 2), "2020-01-02"},
        {"no date", QDate::currentDate(), QDate(), "no date"},
    };
    for (const Case& c : cases) {
        modals.expect("DatePickDialog", pickDay(c.start, c.pick));
        EXPECT_EQ(suPickDateText(c.text), c.result) << c.text;
    }
    modals.verifyAllConsumed();
}

TEST_F(DatePickTest, Colour) {
    const int32_t red = 255;
    modals.expect("ColorPickDialog", [&](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        EXPECT_EQ(uiVbColor(d.currentColor()), red);
        d.setCurrentColor(QColor(0, 0, 255));
        d.accept();
    });
    EXPECT_EQ(suPickColor(red), 255 * 65536);
    EXPECT_FALSE(PickerCancelFlag);
    modals.expect("ColorPickDialog", [](QWidget& w) { static_cast<ColorPickDialog&>(w).reject(); });
    EXPECT_EQ(suPickColor(red), red);
    EXPECT_TRUE(PickerCancelFlag);
    modals.verifyAllConsumed();
}

// The texts the main window hands over reach both dialogs: captions,
// buttons, the calendar's navigation tips and the colour dialog's labels;
// lines left empty keep the dialog's own text.
TEST_F(DatePickTest, DialogsTakeTheHandedOverTexts) {
    struct Restore {
        ~Restore() { pickerTexts() = PickerTexts{}; }
    } restore;
    pickerTexts().SetTexts("Farbe\r\nJa\r\nTag waehlen", "Datum\r\nGut\r\nNein\r\nZurueck\r\nVor\r\nMonat\r\nJahr",
                           "Grundfarben\r\n\r\n\r\n\r\n\r\n\r\n\r\nRot\r\n\r\n\r\nHTML-Code:");
    modals.expect("DatePickDialog", [](QWidget& w) {
        auto& d = static_cast<DatePickDialog&>(w);
        EXPECT_EQ(d.windowTitle(), "Tag waehlen");
        EXPECT_EQ(d.OkButt.Caption(), "Gut");
        EXPECT_EQ(d.CancelButt.Caption(), "Nein");
        auto* prev = d.Calendar.findChild<QWidget*>("qt_calendar_prevmonth");
        ASSERT_NE(prev, nullptr);
        EXPECT_EQ(prev->toolTip(), "Zurueck");
        d.CancelButt.Press();
    });
    suPickDate(1, 1, 2024);
    modals.expect("ColorPickDialog", [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        EXPECT_EQ(d.windowTitle(), "Farbe");
        QStringList labels;
        for (QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
        EXPECT_TRUE(labels.contains("Grundfarben"));
        EXPECT_TRUE(labels.contains("Rot"));
        EXPECT_TRUE(labels.contains("HTML-Code:")) << labels.join("|").toStdString();
        EXPECT_TRUE(labels.contains("&Custom colors"));  // empty line: Qt's own text stays
        auto* box = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), "Ja");
        EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "Nein");
        d.reject();
    });
    suPickColor(0);
    // Nothing handed over: the text table's captions.
    pickerTexts() = PickerTexts{};
    modals.expect("DatePickDialog", [](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QString::fromStdString(txtGet(110, 0)));
        static_cast<DatePickDialog&>(w).CancelButt.Press();
    });
    suPickDate(1, 1, 2024);
    modals.verifyAllConsumed();
}

}  // namespace
