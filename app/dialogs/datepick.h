// The date and colour pickers: our own small dialogs (a calendar with OK
// and Cancel, and the colour dialog). Each sets PickerCancelFlag (true when
// closed without choosing).
#pragma once

#include <QColorDialog>
#include <QDialog>

#include <cstdint>
#include <string>

#include "ui/calendar.h"
#include "ui/controls.h"

// The pickers' texts, three blocks of lines joined by CR LF, handed over by
// the main window whenever the language changes or a date action sets its
// own title:
//   block 1: the colour dialog's caption, its OK button, the date dialog's
//            caption (the title);
//   block 2: the date dialog's default caption, OK, Cancel, and the tool
//            tips of the previous-month, next-month, month and year controls;
//   block 3: the colour dialog's labels: basic colours, custom colours, add
//            to custom colours, pick screen colour, hue, saturation, value,
//            red, green, blue, HTML.
// A line that is missing or empty leaves the dialog's own text.
struct PickerTexts {
    std::string block1, block2, block3;
    void SetTexts(const std::string& b1, const std::string& b2, const std::string& b3) {
        block1 = b1;
        block2 = b2;
        block3 = b3;
    }
};
// The program-wide picker texts (empty until the main window sets them).
PickerTexts& pickerTexts();

// The calendar dialog (caption: the title of block 1, else text 110/0).
class DatePickDialog : public QDialog {
    Q_OBJECT
public:
    DatePickDialog();
    DatePicker Calendar{this};
    CommandButton OkButt{this};
    CommandButton CancelButt{this};
    bool chosen = false;
};

// The colour dialog (caption from block 1, else text 112/0).
class ColorPickDialog : public QColorDialog {
    Q_OBJECT
public:
    ColorPickDialog();
};

// A date: year, day, month in this order.
struct PickedDate {
    int16_t year = 1899;
    int16_t day = 30;
    int16_t month = 12;
};

// The date chosen in the calendar starting at year, month, day; cancelled,
// the start date. A start that is no date: nothing shown, 1899-12-30 and a
// cancel.
PickedDate suPickDate(int day, int month, int year);
// The chosen date as "yyyy-mm-dd", starting at text when ieNormDate accepts
// it, else today; cancelled, text exactly as given.
std::string suPickDateText(const std::string& text);
// The colour chosen (model colour, red + 256 green + 65536 blue) starting
// at colour; cancelled, colour.
int32_t suPickColor(int32_t colour);
