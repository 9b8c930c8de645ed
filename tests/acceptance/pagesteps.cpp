// Steps for printouts and help pages (see pagesteps.h).
#include "pagesteps.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "dialogs/help.h"
#include "harness.h"
#include "reports/printerform.h"
#include "responder.h"
#include "testtime.h"
#include "ui/htmlview.h"
#include "ui/htmlwindow.h"
#include "ui/picklists.h"
#include "ui/printer.h"

namespace acc {

QString runTool(const QString& tool, const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable(tool);
    // An empty result stands for a missing tool, a timeout and a tool that wrote nothing alike;
    // the exit code and standard error are not looked at.
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, args);
    if (!p.waitForFinished(kzmtest::scaledMs(30000))) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

void printShownFolderToPdf(const QString& pdf, const char* shotName, std::string& failures) {
    // The printer is shared, so its PDF target has to be set before the print window's button is
    // pressed.
    prnCurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    prnCurrentPrinter().setOutputFileName(pdf);
    PathResponder path({kPrinterFormObjectName});
    path.expect(kPrinterFormObjectName, [&](QWidget& w) {
        auto& f = static_cast<PrinterForm&>(w);
        idle();
        // A missing entry is only noted, so the steps still go on to Print and Cancel.
        if (!glSelectByItemData(f.WhereCombo, kSetCurrentFolder)) failures += "\nno entry for the shown folder";
        idle();
        shot(shotName);
        QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
        idle();
        QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
        idle();
    });
    menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
    idle();
    failures += path.problems();
    // The shared printer outlives this call; without the empty name later prints would still go to
    // pdf.
    prnCurrentPrinter().setOutputFileName(QString());
}

std::string helpPageText(const std::string& topic) {
    suShowHelp(topic);
    QWidget* help = nullptr;
    // Each call scans the top-level windows afresh and leaves the match in help for the code after
    // the wait; a hidden window of that name does not count.
    const auto shown = [&help] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) help = w;
        return help != nullptr;
    };
    if (!ACC_EVENTUALLY(shown())) return "(no help window)";
    idle();
    const HtmlView* view = help->findChild<HtmlView*>();
    // The text is copied before the window closes; "A\n  b" becomes "A b".
    const std::string text = view ? view->toPlainText().simplified().toStdString() : std::string("(no page)");
    help->close();
    idle();
    return text;
}

}  // namespace acc
