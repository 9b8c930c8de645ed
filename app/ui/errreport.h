// The error report window: shows the report the error tracer built
// (core/errtrace.h) and lets the user save it to a file or copy it, then
// ignore the error or close the program.
//
// Nothing is sent anywhere: the user passes the saved or copied report on.
// "Close" does not end the process: the tracer asks the service for an
// orderly shutdown, which runs the shutdown hook (by default every window is
// asked to close, so unsaved edits are offered for saving as at any exit).
#pragma once

#include <QDialog>
#include <QPlainTextEdit>

#include <functional>
#include <string>

#include "core/errtrace.h"
#include "ui/controls.h"

// Object name of the window (tests script it by this name).
inline constexpr char kErrorReportObjectName[] = "mErrHandlerForm";

class ErrorReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ErrorReportWindow(QWidget* parent = nullptr);

    // Shows errorText in ErrText and the report in LogText, and empties the
    // Tag of CancelButt.
    void Init(const std::string& errorText, const std::string& report);

    // The report as given to Init (stored bytes, CR LF between lines).
    const std::string& Report() const { return report_; }

    Label HeadLabel{this};
    Label ErrLabel{this};
    TextBox ErrText{this};
    Label LogLabel{this};
    QPlainTextEdit LogText{this};
    Label NoteLabel{this};
    CommandButton SaveButt{this};
    CommandButton CopyButt{this};
    // Tag "1" once the user chose to ignore the error; empty otherwise.
    CommandButton CancelButt{this};
    CommandButton OkButt{this};

protected:
    void showEvent(QShowEvent* event) override;
    // The close box acts as "Close": the window is hidden, never destroyed.
    void closeEvent(QCloseEvent* event) override;
    // Escape does nothing: ending the program takes "Close" or the close box.
    void reject() override;

private:
    void SaveButt_Click();
    void CopyButt_Click();
    void CancelButt_Click();
    void OkButt_Click();

    std::string report_;
};

// Writes report (stored bytes) to path as UTF-8 text, replacing the file
// only once the whole text is written. False (with a message) on failure.
bool uiSaveErrorReport(const std::string& path, const std::string& report);

// The report window as the tracer's report service.
class UiErrorReport final : public ErrorReportService {
public:
    // hook: the orderly shutdown; empty: ask every window to close (queued,
    // so the failing routine returns first).
    explicit UiErrorReport(std::function<void()> shutdownHook = {});

    bool showErrorReport(const std::string& errorText, const std::string& report) override;
    void requestShutdown() override;

    void setShutdownHook(std::function<void()> hook) { hook_ = std::move(hook); }

private:
    std::function<void()> hook_;
};

// Registers the program's report window with the tracer (once, at start-up).
void uiInstallErrorReport();
// Replaces the shutdown hook of the registered report window (the main window
// installs its own orderly exit); empty: the default.
void uiSetErrorShutdownHook(std::function<void()> hook);
