// The error report window and the report service over it.
#include "ui/errreport.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/safewrite.h"
#include "core/codec.h"
#include "core/services.h"
#include "ui/dialogs.h"
#include "ui/modal.h"
#include "ui/uitext.h"

// Shows an error report in a modal dialog and tells the caller whether the user chose to ignore
// the error. Init fills a window before it is shown; each of the buttons that end the dialog
// merely hides it, so showErrorReport can still read the choice from CancelButt's Tag afterwards.
// Saving and copying leave the window open and work from the stored report, not from the text box.
// Shutdown is a separate request, answered by the hook held in one program-wide service object.
ErrorReportWindow::ErrorReportWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QLatin1String(kErrorReportObjectName));
    setWindowTitle(QStringLiteral("Error"));
    resize(560, 420);

    HeadLabel.SetCaption("Sorry, there is an error was found in the software:");
    ErrLabel.SetCaption("Error:");
    ErrText.SetLocked(true);
    LogLabel.SetCaption("Report:");
    LogText.setObjectName(QStringLiteral("LogText"));
    LogText.setReadOnly(true);
    LogText.setLineWrapMode(QPlainTextEdit::NoWrap);
    NoteLabel.SetCaption(
        "We are strongly recommending you to send this log file to the software development "
        "team, so they can find the reason of this issue and fix it.");
    NoteLabel.setWordWrap(true);
    SaveButt.SetCaption("Save Report...");
    CopyButt.SetCaption("Copy Report");
    CancelButt.SetCaption("Ignore Error");
    OkButt.SetCaption("Close");
    // Buttons in a QDialog are auto-default, so a stray Enter could otherwise press one of them
    // and dismiss the report.
    for (CommandButton* b : {&SaveButt, &CopyButt, &CancelButt, &OkButt}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(&SaveButt);
    buttons->addWidget(&CopyButt);
    buttons->addStretch(1);
    buttons->addWidget(&CancelButt);
    buttons->addWidget(&OkButt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&HeadLabel);
    layout->addWidget(&ErrLabel);
    layout->addWidget(&ErrText);
    layout->addWidget(&LogLabel);
    layout->addWidget(&LogText, 1);
    layout->addWidget(&NoteLabel);
    layout->addLayout(buttons);

    connect(&SaveButt, &CommandButton::Click, this, [this] { SaveButt_Click(); });
    connect(&CopyButt, &CommandButton::Click, this, [this] { CopyButt_Click(); });
    connect(&CancelButt, &CommandButton::Click, this, [this] { CancelButt_Click(); });
    connect(&OkButt, &CommandButton::Click, this, [this] { OkButt_Click(); });
}

void ErrorReportWindow::Init(const std::string& errorText, const std::string& report) {
    report_ = report;
    ErrText.SetText(errorText);
    LogText.setPlainText(uiToWidget(report));
    // The answer is read from this Tag, so a "1" left by an earlier showing would count as
    // ignoring the new error.
    CancelButt.Tag.clear();
}

void ErrorReportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SaveButt.setFocus();
}

void ErrorReportWindow::closeEvent(QCloseEvent* event) {
    // QDialog's own handler goes through reject(), which is empty here, and would leave the window
    // open. Hiding it directly keeps the Tag empty, so the close box gives the same answer as
    // OkButt.
    event->ignore();
    hide();
}

void ErrorReportWindow::reject() {}

void ErrorReportWindow::SaveButt_Click() {
    auto path = uiSaveFileDialog("Text files|*.txt|All files|*.*", "Save Report",
                                 "error-report.txt", true);
    if (!path) return;
    uiSaveErrorReport(*path, report_);
}

void ErrorReportWindow::CopyButt_Click() {
    QGuiApplication::clipboard()->setText(uiToWidget(report_));
}

void ErrorReportWindow::CancelButt_Click() {
    CancelButt.Tag = "1";
    hide();
}

void ErrorReportWindow::OkButt_Click() { hide(); }

bool uiSaveErrorReport(const std::string& path, const std::string& report) {
    // The local keeps the UTF-8 bytes alive while the view passed below points into them.
    const QByteArray bytes = codecToQString(report).toUtf8();
    return suWriteFileWhole(QString::fromStdString(path),
                            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), "Error report");
}

UiErrorReport::UiErrorReport(std::function<void()> shutdownHook) : hook_(std::move(shutdownHook)) {}

bool UiErrorReport::showErrorReport(const std::string& errorText, const std::string& report) {
    ErrorReportWindow window(QApplication::activeWindow());
    window.Init(errorText, report);
    uiShowModal(window);
    return window.CancelButt.Tag == "1";
}

void UiErrorReport::requestShutdown() {
    // A hook runs at once, inside this call; only the default below waits for the event loop.
    if (hook_) {
        hook_();
        return;
    }
    QTimer::singleShot(0, qApp, [] { QApplication::closeAllWindows(); });
}

namespace {
UiErrorReport& programReport() {
    // Built on first use, so a hook set before uiInstallErrorReport is kept.
    static UiErrorReport service;
    return service;
}
}  // namespace

void uiInstallErrorReport() { setErrorReportService(&programReport()); }

void uiSetErrorShutdownHook(std::function<void()> hook) {
    programReport().setShutdownHook(std::move(hook));
}
