// The date and colour pickers.
#include "dialogs/datepick.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <optional>

#include "core/datetext.h"
#include "core/textable.h"
#include "dialogs/sheetcols.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/uitext.h"

DatePickDialog::DatePickDialog() {
    setObjectName("DatePickDialog");
    setWindowTitle(uiToWidget(txtGet(110, 0)));
    OkButt.SetCaption(txtGet(3, 0));
    CancelButt.SetCaption(txtGet(4, 0));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&OkButt);
    buttons->addWidget(&CancelButt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&Calendar);
    layout->addLayout(buttons);
    connect(&OkButt, &CommandButton::Click, this, [this] {
        chosen = true;
        hide();
    });
    connect(&CancelButt, &CommandButton::Click, this, [this] { hide(); });
    connect(&Calendar, &QCalendarWidget::activated, this, [this] {
        chosen = true;
        hide();
    });
}

ColorPickDialog::ColorPickDialog() {
    setObjectName("ColorPickDialog");
    setWindowTitle(uiToWidget(txtGet(112, 0)));
    setOption(QColorDialog::DontUseNativeDialog);
}

namespace {

// Shows the calendar at start; the chosen date, or nullopt when cancelled.
std::optional<QDate> pickDate(QDate start) {
    DatePickDialog dialog;
    dialog.Calendar.setSelectedDate(start);
    uiShowModal(dialog);
    PickerCancelFlag = !dialog.chosen;
    if (!dialog.chosen) return std::nullopt;
    return dialog.Calendar.selectedDate();
}

}  // namespace

PickedDate suPickDate(int day, int month, int year) {
    const QDate start(year, month, day);
    if (!start.isValid()) {
        PickerCancelFlag = true;
        return {};
    }
    const QDate date = pickDate(start).value_or(start);
    return {static_cast<int16_t>(date.year()), static_cast<int16_t>(date.day()), static_cast<int16_t>(date.month())};
}

std::string suPickDateText(const std::string& text) {
    std::string norm;
    QDate start = QDate::currentDate();
    if (ieNormDate(text, norm) && norm.size() >= 10) {
        const QDate parsed(std::stoi(norm.substr(0, 4)), std::stoi(norm.substr(5, 2)),
                           std::stoi(norm.substr(norm.size() - 2)));
        if (parsed.isValid()) start = parsed;
    }
    const std::optional<QDate> date = pickDate(start);
    if (!date) return text;
    return ieDateText(date->year(), date->month(), date->day());
}

int32_t suPickColor(int32_t colour) {
    ColorPickDialog dialog;
    dialog.setCurrentColor(uiColor(colour));
    uiShowModal(dialog);
    PickerCancelFlag = dialog.result() != QDialog::Accepted;
    if (PickerCancelFlag) return colour;
    return uiVbColor(dialog.currentColor());
}
