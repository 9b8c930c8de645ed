// Printer state of the reports over the program's current printer.
#include "repprinter.h"

#include <QGuiApplication>
#include <QPrinter>

#include "core/partext.h"
#include "ui/printer.h"
#include "ui/printercodes.h"
#include "ui/reptext.h"

bool RepPrinterAvailable = false;
bool RepTargetIsPrinter = false;

bool repCheckPrinter() {
    bool available = false;
    // Without a graphical application (the data-file tool) there is no
    // printer device to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        RepPrinterAvailable = false;
        repPrintRun().PrinterAvailable = false;
        return false;
    }
    try {
        // Without an installed printer the program's printer writes a PDF
        // file, named when a job starts (reppdf.h): reports always print.
        QPrinter& printer = prnCurrentPrinter();
        if (!prnAvailable() && printer.outputFormat() != QPrinter::PdfFormat)
            printer.setOutputFormat(QPrinter::PdfFormat);
        available = true;
    } catch (...) {
        available = false;
    }
    RepPrinterAvailable = available;
    repPrintRun().PrinterAvailable = available;
    return available;
}

void repPrinterDefaults(std::string& params) {
    if (!repCheckPrinter()) return;
    const QPrinter& printer = prnCurrentPrinter();
    // The PDF output of a computer without printer has no settings to keep.
    if (!prnAvailable() && printer.outputFileName().isEmpty()) return;
    ParSet(params, kPrnName, printer.printerName().toStdString());
    ParSet(params, kPrnOrient, std::to_string(prnCodeFromOrientation(printer.pageLayout().orientation())));
    ParSet(params, kPrnCopies, "1");
    ParSet(params, kPrnDuplex, std::to_string(prnCodeFromDuplex(printer.duplex())));
    ParSet(params, kPrnColor, std::to_string(prnCodeFromColor(printer.colorMode())));
    ParSet(params, kPrnQuality, std::to_string(printer.resolution()));
    ParSet(params, kPrnSize, "9");
    ParSet(params, kPrnSource, std::to_string(prnCodeFromSource(printer.paperSource()).value_or(0)));
}

void repSetPrintTarget(bool printer) {
    RepTargetIsPrinter = printer;
    repPrintRun().TargetIsPrinter = printer;
}
