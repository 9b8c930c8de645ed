// The date and colour pickers.
#include "dialogs/datepick.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <optional>
#include <vector>

#include "core/datetext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/sheetcols.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/uitext.h"

// Shows a modal calendar or colour dialog and converts between the caller's numbers or text and
// Qt's date and colour types. The dialog constructors read the texts held here while they build,
// so a change of texts reaches only dialogs opened later. Both date functions run through
// pickDate. A cancel gives back the start value, so only PickerCancelFlag tells it from choosing
// that same value again.
PickerTexts& pickerTexts() {
    static PickerTexts texts;
    return texts;
}

namespace {

// Line i of a block (lines joined by CR LF); "" when it has no such line.
std::string blockLine(const std::string& block, size_t i) {
    const std::vector<std::string> lines = txtSplit(block, "\r\n");
    return i < lines.size() ? lines[i] : std::string();
}

// Line i of a block, or fallback when that line is missing or empty.
std::string lineOr(const std::string& block, size_t i, const std::string& fallback) {
    std::string line = blockLine(block, i);
    return line.empty() ? fallback : line;
}

// Sets the tool tip of the child called name, when the line is not empty.
void tipChild(QWidget& parent, const char* name, const std::string& line) {
    // The child is looked up by the object name Qt gives it inside the calendar; a name that is
    // not found is passed over silently.
    if (line.empty()) return;
    if (auto* child = parent.findChild<QWidget*>(QString::fromLatin1(name))) child->setToolTip(uiToWidget(line));
}

// The colour dialog's own label and button texts, in the order of block 3.
constexpr const char* kColourLabels[] = {"&Basic colors", "&Custom colors", "&Add to Custom Colors",
                                         "&Pick Screen Color", "Hu&e:", "&Sat:", "&Val:", "&Red:",
                                         "&Green:", "Bl&ue:", "&HTML:"};

// Replaces the text of every label or button showing from by to.
void retitle(QWidget& dialog, const QString& from, const QString& to) {
    // Labels and buttons are matched by their exact text, ampersand included. A text that differs
    // from the entry in kColourLabels therefore keeps its wording.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == from) label->setText(to);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->text() == from) button->setText(to);
}

}  // namespace

DatePickDialog::DatePickDialog() {
    const PickerTexts& texts = pickerTexts();
    setObjectName("DatePickDialog");
    setWindowTitle(uiToWidget(lineOr(texts.block1, 2, lineOr(texts.block2, 0, txtGet(110, 0)))));
    OkButt.SetCaption(lineOr(texts.block2, 1, txtGet(3, 0)));
    CancelButt.SetCaption(lineOr(texts.block2, 2, txtGet(4, 0)));
    tipChild(Calendar, "qt_calendar_prevmonth", blockLine(texts.block2, 3));
    tipChild(Calendar, "qt_calendar_nextmonth", blockLine(texts.block2, 4));
    tipChild(Calendar, "qt_calendar_monthbutton", blockLine(texts.block2, 5));
    tipChild(Calendar, "qt_calendar_yearbutton", blockLine(texts.block2, 6));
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
    // Leaves chosen at its initial false, which is what marks a cancel; closing the window needs
    // no code of its own for the same reason.
    connect(&CancelButt, &CommandButton::Click, this, [this] { hide(); });
    // Activating a day in the calendar, by double click or Enter, chooses it without OK.
    connect(&Calendar, &QCalendarWidget::activated, this, [this] {
        chosen = true;
        hide();
    });
}

ColorPickDialog::ColorPickDialog() {
    const PickerTexts& texts = pickerTexts();
    setObjectName("ColorPickDialog");
    // The retitling below searches Qt child widgets, which the platform's native colour dialog
    // would not offer.
    setOption(QColorDialog::DontUseNativeDialog);
    setWindowTitle(uiToWidget(lineOr(texts.block1, 0, txtGet(112, 0))));
    for (size_t i = 0; i < std::size(kColourLabels); ++i) {
        const std::string line = blockLine(texts.block3, i);
        if (!line.empty()) retitle(*this, QString::fromLatin1(kColourLabels[i]), uiToWidget(line));
    }
    if (auto* box = findChild<QDialogButtonBox*>()) {
        const std::string ok = blockLine(texts.block1, 1), cancel = blockLine(texts.block2, 2);
        if (QPushButton* b = box->button(QDialogButtonBox::Ok); b && !ok.empty()) b->setText(uiToWidget(ok));
        if (QPushButton* b = box->button(QDialogButtonBox::Cancel); b && !cancel.empty())
            b->setText(uiToWidget(cancel));
    }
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
    // Mind the three orders: the parameters are day, month, year, QDate takes year, month, day,
    // and PickedDate holds year, day, month. suPickDate(5, 3, 2024), when cancelled, gives {2024,
    // 5, 3}.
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
    // The length test keeps the substr and stoi calls within the text. "2024-03-05" gives year
    // 2024 from position 0, month 3 from position 5 and day 5 from the last two characters. A text
    // that is refused, or that names no real day, leaves today as the start.
    if (ieNormDate(text, norm) && norm.size() >= 10) {
        const QDate parsed(std::stoi(norm.substr(0, 4)), std::stoi(norm.substr(5, 2)),
                           std::stoi(norm.substr(norm.size() - 2)));
        if (parsed.isValid()) start = parsed;
    }
    const std::optional<QDate> date = pickDate(start);
    // Returns the caller's text itself, not its normalized form, so a cancel never rewrites a
    // field.
    if (!date) return text;
    return ieDateText(date->year(), date->month(), date->day());
}

int32_t suPickColor(int32_t colour) {
    ColorPickDialog dialog;
    dialog.setCurrentColor(uiColor(colour));
    uiShowModal(dialog);
    PickerCancelFlag = dialog.result() != QDialog::Accepted;
    // A cancel returns the number as given, without a round trip through QColor.
    if (PickerCancelFlag) return colour;
    return uiVbColor(dialog.currentColor());
}
