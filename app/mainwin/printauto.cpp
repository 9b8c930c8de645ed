// Printing the main window's current view (see printauto.h).
#include "mainwin/printauto.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <string>

#include "actions/variables.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/varframe.h"
#include "dialogs/launchers.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_special.h"
#include "forms/formglobals.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "reports/reppdf.h"
#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/printer.h"
#include "views/chartservice.h"

namespace {

// Folder content types (the folder property "root_content_type"; the
// special ones come with menus_special.h).
constexpr int kContentRecords = 0;

// The printer does not answer (a job that cannot start).
constexpr int16_t kTextCannotPrint = 767;

// Header font of a printed calendar (points).
constexpr int kCalendarHeaderPoints = 16;

// The print and preview window on the current record, shown modally: it
// opens at once (without an installed printer it prints into a PDF file).
void printThroughWindow() {
    if (!mwOfferPrinter()) return;
    suShowPrintWindow(VarFrame{}, RecordNow, std::string(), -1, 0);
}

// The chart of the current folder on one page of the program's printer:
// after the printer-setup dialog when a printer is installed, else into a
// PDF file named after the folder, as records print.
void printChart(MainForm& m) {
    if (prnAvailable()) {
        std::string printerPars;
        if (sysPrinterDialog(&m, printerPars) <= 0) return;
        sysPrinterApply(printerPars);
    }
    RepPdfJob pdf;
    if (!repPdfBeginJob(std::string(), RootNow.name, pdf)) return;

    PicBox& buffer = m.BuffPic;
    const int keepWidth = buffer.Width();
    const int keepHeight = buffer.Height();
    buffer.SetWidth(kChartPrintWidth * TwipsPerPixelX);
    buffer.SetHeight(kChartPrintHeight * TwipsPerPixelY);
    cdDrawChart(buffer, RootNow.props, RootChartData, kChartPrintWidth, kChartPrintHeight);
    const QImage chart = buffer.Image();

    QPrinter& printer = prnCurrentPrinter();
    QPainter painter;
    const bool started = painter.begin(&printer);
    if (started) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(mwChartPrintRect(printer.width()), chart);
        painter.end();
    }
    buffer.SetPicture(QImage());
    buffer.SetWidth(keepWidth);
    buffer.SetHeight(keepHeight);
    repPdfEndJob(pdf, started);
    if (!started) suMsgBox(txtGet(kTextCannotPrint, 0), vbExclamation);
}

}  // namespace

bool mwOfferPrinter() { return dialogTargets().printerAvailable(); }

QRect mwChartPrintRect(int pageWidth) {
    const double width = 0.9 * pageWidth;
    return QRect(0, 0, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(0.75 * width)));
}

void PrintAuto() {
    MainForm& m = mwMainForm();
    if (m.MReportList.isVisibleTo(&m)) {
        printThroughWindow();
        return;
    }
    switch (static_cast<int>(ParGetNum(RootNow.props, "root_content_type"))) {
    case kContentRecords:
        printThroughWindow();
        break;
    case kContentHtml:
        m.RootWB.Print(true);
        break;
    case kContentCalendar:
        if (!m.xCal.isVisibleTo(&m)) {
            printThroughWindow();
            break;
        }
        m.xCal.PrintOptions().HeaderText = CalendarHeaderText;
        m.xCal.PrintOptions().HeaderFontSize = kCalendarHeaderPoints;
        m.xCal.PrintView(true);
        break;
    case kContentChart:
        printChart(m);
        break;
    default:
        break;
    }
}
