// Printer settings: the current printer, the print-setup dialog and the
// application of stored printer keys.
#include "ui/printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>
#include <optional>

#include "codepages.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "ui/modal.h"
#include "ui/printercodes.h"
#include "ui/timers.h"
#include "ui/uitext.h"

namespace {

struct PrinterState {
    PrinterListSource source;        // empty: the platform's print devices
    std::unique_ptr<QPrinter> printer;
    QString current;                 // device name of the current printer
    bool chosen = false;             // current has been set
};

PrinterState& state() {
    static PrinterState s;
    return s;
}

// True when the platform knows a print device of this name.
bool platformHas(const QString& name) {
    return !name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

void makeCurrent(const QString& name) {
    PrinterState& st = state();
    st.current = name;
    st.chosen = true;
    if (platformHas(name)) prnCurrentPrinter().setPrinterName(name);
}

void ensureCurrent() {
    PrinterState& st = state();
    if (st.chosen) return;
    QStringList installed = prnInstalledPrinters();
    QString first = installed.value(0);
    if (!st.source) {
        QString platformDefault = QPrinterInfo::defaultPrinterName();
        if (installed.contains(platformDefault)) first = platformDefault;
    }
    makeCurrent(first);
}

// A stored number as the nearest 16-bit value; 0 when unreadable or out of
// range.
int16_t readCode(std::string_view s, std::string_view key) {
    return vbCIntChecked(ccVal(ParGet(s, key))).value_or(0);
}

std::string codeText(int16_t code) { return vbCStr(code); }

}  // namespace

void prnSetPrinterListSource(PrinterListSource source) {
    PrinterState& st = state();
    st.source = std::move(source);
    st.chosen = false;
    st.current.clear();
}

QStringList prnInstalledPrinters() {
    const PrinterState& st = state();
    if (st.source) return st.source();
    return QPrinterInfo::availablePrinterNames();
}

QPrinter& prnCurrentPrinter() {
    PrinterState& st = state();
    if (!st.printer) st.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *st.printer;
}

void prnRenewPrinter() {
    PrinterState& st = state();
    if (!st.printer || st.printer->printerState() == QPrinter::Active) return;
    QPrinter* printer = st.printer.get();
    const QString name = printer->printerName();
    const QPrinter::OutputFormat format = printer->outputFormat();
    const QPageLayout layout = printer->pageLayout();
    const bool fullPage = printer->fullPage();
    const QPrinter::ColorMode colour = printer->colorMode();
    const int copies = printer->copyCount();
    const QPrinter::DuplexMode duplex = printer->duplex();
    const QString docName = printer->docName();
    const QString file = printer->outputFileName();
    // A new printer made where the old one was: whoever keeps a reference to
    // the program's printer (the text layout's measuring surface) keeps
    // reaching it. No painter is open on it (it is not active).
    std::destroy_at(printer);
    std::construct_at(printer, QPrinter::HighResolution);
    if (!name.isEmpty()) printer->setPrinterName(name);
    printer->setOutputFormat(format);
    printer->setPageLayout(layout);
    printer->setFullPage(fullPage);
    printer->setColorMode(colour);
    printer->setCopyCount(copies);
    printer->setDuplex(duplex);
    printer->setDocName(docName);
    printer->setOutputFileName(file);
}

std::string prnCurrentName() {
    ensureCurrent();
    return uiFromWidget(state().current);
}

bool prnAvailable() { return !prnCurrentName().empty(); }

namespace {

// The printer sysSelectPrinter would make current for name, without making it
// current: the current printer on an exact match (case aside), else the first
// installed printer whose name starts with name (case aside).
std::optional<QString> findPrinter(std::string_view name) {
    const int cp = codecCodePage();
    if (cp::equalNoCase(cp, prnCurrentName(), name)) return state().current;
    for (const QString& device : prnInstalledPrinters()) {
        std::string bytes = uiFromWidget(device);
        if (bytes.size() < name.size()) continue;
        if (cp::equalNoCase(cp, std::string_view(bytes).substr(0, name.size()), name))
            return device;
    }
    return std::nullopt;
}

}  // namespace

bool sysSelectPrinter(std::string_view name) {
    auto device = findPrinter(name);
    if (!device) return false;
    if (*device != state().current) makeCurrent(*device);
    return true;
}

void prnApplySettings(QPrinter& printer, std::string_view s) {
    if (auto o = prnOrientationFromCode(readCode(s, kPrnOrient))) printer.setPageOrientation(*o);
    if (int16_t copies = readCode(s, kPrnCopies); copies >= 1) printer.setCopyCount(copies);
    if (auto d = prnDuplexFromCode(readCode(s, kPrnDuplex))) printer.setDuplex(*d);
    if (auto c = prnColorFromCode(readCode(s, kPrnColor))) printer.setColorMode(*c);
    if (auto r = prnResolutionFromQuality(readCode(s, kPrnQuality))) printer.setResolution(*r);
    if (auto p = prnPageSizeFromCode(readCode(s, kPrnSize))) printer.setPageSize(QPageSize(*p));
    if (auto b = prnSourceFromCode(readCode(s, kPrnSource))) printer.setPaperSource(*b);
}

void sysPrinterApply(std::string_view s) {
    sysSelectPrinter(ParGet(s, kPrnName));
    prnApplySettings(prnCurrentPrinter(), s);
}

int32_t sysPrinterDialog(QWidget* owner, std::string& s) {
    if (!prnAvailable()) {
        suMsgBox(txtGet(1567, 1), vbOKOnly | vbExclamation);
        return 0;
    }
    // The dialog opens on the stored printer, or on the current one when the
    // stored printer is gone; neither the current printer nor s changes
    // unless the user confirms.
    const QString device = findPrinter(ParGet(s, kPrnName)).value_or(state().current);

    // The dialog edits a printer of its own, so the current printer keeps its
    // settings whatever the user does.
    QPrinter edited(QPrinter::HighResolution);
    if (platformHas(device)) edited.setPrinterName(device);
    prnApplySettings(edited, s);

    QPrintDialog dlg(&edited, owner);
    dlg.setObjectName(QLatin1String(kPrintSetupDialogObjectName));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    bool accepted = false;
    QObject::connect(&dlg, &QDialog::accepted, &dlg, [&accepted] { accepted = true; });
    uiShowModal(dlg);
    if (!accepted) return 0;
    DoEvents();

    QString chosen = edited.printerName();
    if (chosen.isEmpty()) chosen = device;
    const QPageLayout layout = edited.pageLayout();
    const int16_t size =
        prnCodeFromPageSize(layout.pageSize().id()).value_or(readCode(s, kPrnSize));
    const int16_t source =
        prnCodeFromSource(edited.paperSource()).value_or(readCode(s, kPrnSource));
    const int16_t copies = static_cast<int16_t>(std::clamp(edited.copyCount(), 1, 32767));
    ParSet(s, kPrnName, uiFromWidget(chosen));
    ParSet(s, kPrnOrient, codeText(prnCodeFromOrientation(layout.orientation())));
    ParSet(s, kPrnCopies, codeText(copies));
    ParSet(s, kPrnDuplex, codeText(prnCodeFromDuplex(edited.duplex())));
    ParSet(s, kPrnColor, codeText(prnCodeFromColor(edited.colorMode())));
    // The dialog offers no print quality: the stored one goes back unchanged.
    ParSet(s, kPrnQuality, codeText(readCode(s, kPrnQuality)));
    ParSet(s, kPrnSize, codeText(size));
    ParSet(s, kPrnSource, codeText(source));
    return 1;
}

bool prnReadyToPrint() {
    const QPrinter& printer = prnCurrentPrinter();
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile || prnAvailable()) return true;
    suMsgBox(txtGet(1567, 1), vbOKOnly | vbExclamation);
    return false;
}

bool prnRunPrintDialog(QWidget* owner, const char* objectName) {
    QPrintDialog dlg(&prnCurrentPrinter(), owner);
    dlg.setObjectName(QLatin1String(objectName));
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    bool accepted = false;
    QObject::connect(&dlg, &QDialog::accepted, &dlg, [&accepted] { accepted = true; });
    uiShowModal(dlg);
    if (accepted) DoEvents();
    return accepted;
}
