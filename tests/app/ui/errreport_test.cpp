// The error report window: what it shows, saving and copying the report, and
// the user's choice between ignoring the error and closing the program.
#include "ui/errreport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "core/errtrace.h"
#include "fake_services.h"
#include "ui/dialogs.h"
#include "ui_harness.h"

namespace {

// Drives the error report window through the reporting path: a test queues handlers on
// ScriptedModals, calls ehReportError, and checks the outcome after that call returns. The
// handlers run while the window is up, so they must be queued first, and they pass what they saw
// back through captured locals. The fixture installs a report service whose callback only counts
// shutdown requests, so choosing to close doesn't end the test run. The ErrorReportSave tests skip
// the window and call uiSaveErrorReport directly.
class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests compare ehIgnoredCount with exact numbers and look for their own stack entries, so
        // each one begins with a fresh ehInit.
        ehInit();
        setErrorReportService(&service);
    }
    // Runs before the fixture's members are destroyed, so the global registration never points at
    // a dead service.
    void TearDown() override { setErrorReportService(nullptr); }

    kzmtest::FakeFolders folders;
    int shutdowns = 0;
    // The callback writes to shutdowns, which is declared first and therefore outlives the
    // service.
    UiErrorReport service{[this] { ++shutdowns; }};
};

TEST_F(ErrorReportTest, ShowsTheReportAndCloseRequestsShutdown) {
    ehEnter("Outer", "");
    ehEnter("Inner", "id=7");
    kzmtest::ScriptedModals modals;
    // cancelTag starts as "x" so that the later comparison with an empty string passes only if the
    // handler really read the button's tag.
    std::string shownError, shownReport, cancelTag = "x";
    modals.expect(kErrorReportObjectName, [&](QWidget& w) {
        auto& win = static_cast<ErrorReportWindow&>(w);
        EXPECT_EQ(win.windowTitle(), "Error");
        shownError = win.ErrText.Text();
        shownReport = win.LogText.toPlainText().toStdString();
        cancelTag = win.CancelButt.Tag;
        win.OkButt.Press();
    });
    ehReportError("Inner", "id=7", 12, 5, "Invalid call");
    modals.verifyAllConsumed();
    EXPECT_EQ(shownError, "Number: 5, Desc: Invalid call");
    // Procedures are listed in the order they were entered, outermost first.
    EXPECT_NE(shownReport.find("Stack: \nOuter\nInner\n"), std::string::npos) << shownReport;
    EXPECT_NE(shownReport.find("Line: 12, Error #5 -  Invalid call"), std::string::npos);
    EXPECT_EQ(cancelTag, "");
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(ehIgnoredCount(), 0);
}

TEST_F(ErrorReportTest, IgnoreReturnsWithoutShutdown) {
    kzmtest::ScriptedModals modals;
    modals.expect(kErrorReportObjectName,
                  [](QWidget& w) { static_cast<ErrorReportWindow&>(w).CancelButt.Press(); });
    ehReportError("P", "", 0, 9, "x");
    modals.verifyAllConsumed();
    EXPECT_EQ(shutdowns, 0);
    EXPECT_EQ(ehIgnoredCount(), 1);
}

TEST_F(ErrorReportTest, CloseBoxActsAsCloseAndEscapeDoesNothing) {
    kzmtest::ScriptedModals modals;
    modals.expect(kErrorReportObjectName, [](QWidget& w) {
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        w.close();
    });
    ehReportError("P", "", 0, 9, "x");
    modals.verifyAllConsumed();
    EXPECT_EQ(shutdowns, 1);
}

// The save dialog opens inside the first handler's SaveButt.Press, so its expectation is queued
// second and is consumed while the first handler is still running.
TEST_F(ErrorReportTest, SaveWritesTheReportAndCopyFillsTheClipboard) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    // Emptied first, so text left by an earlier test can't satisfy the checks on the copy.
    QGuiApplication::clipboard()->clear();
    std::string report;
    kzmtest::ScriptedModals modals;
    modals.expect(kErrorReportObjectName, [&](QWidget& w) {
        auto& win = static_cast<ErrorReportWindow&>(w);
        report = win.Report();
        win.SaveButt.Press();  // opens the save dialog below
        win.CopyButt.Press();
        EXPECT_TRUE(win.isVisible());  // saving and copying keep the window
        win.CancelButt.Press();
    });
    modals.expect(kSaveDialogObjectName, [&](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        dlg.selectFile(path);
        // QFileDialog declares accept as protected while QDialog's is public; the virtual call
        // through the base still runs the file dialog's version.
        static_cast<QDialog&>(dlg).accept();  // QFileDialog::accept, through the base
    });
    ehEnter("A", "");
    ehReportError("A", "", 3, 11, "Division by zero");
    modals.verifyAllConsumed();

    ASSERT_FALSE(report.empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), report);  // ASCII report: the same bytes
    QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("Line: 3, Error #11 -  Division by zero")));
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Program started: ")));
    EXPECT_FALSE(copied.contains(QChar('\r')));
    EXPECT_EQ(shutdowns, 0);
}

TEST_F(ErrorReportTest, CancelledSaveWritesNothing) {
    QTemporaryDir dir;
    kzmtest::ScriptedModals modals;
    modals.expect(kErrorReportObjectName, [](QWidget& w) {
        auto& win = static_cast<ErrorReportWindow&>(w);
        win.SaveButt.Press();
        win.CancelButt.Press();
    });
    modals.expect(kSaveDialogObjectName, [&](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        // Points the dialog at the temporary folder, so a file written despite the cancel would
        // probably land where the final listing looks.
        dlg.setDirectory(dir.path());
        dlg.reject();
    });
    ehReportError("P", "", 0, 1, "x");
    modals.verifyAllConsumed();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ErrorReportSave, UnwritableTargetIsReportedAndLeavesNoFile) {
    QTemporaryDir dir;
    // The folder "missing" is never created, so the file can't be opened for writing.
    const std::string path = dir.filePath("missing/report.txt").toStdString();
    kzmtest::FakeMessageBox box;
    box.expect("was not saved", vbOK);
    EXPECT_FALSE(uiSaveErrorReport(path, "text"));
    box.verifyAllConsumed();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST(ErrorReportSave, ReplacesAnExistingFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old content is 100 bytes and the new one 4, so writing without truncating would
        // leave a tail of z's. The exact comparison also shows that the CR LF pair is stored
        // unchanged.
        f.write(QByteArray(100, 'z'));
    }
    ASSERT_TRUE(uiSaveErrorReport(path.toStdString(), "a\r\nb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a\r\nb"));
}

TEST(ErrorReportSave, WritesStoredTextAsUtf8) {
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    // Byte E9 is é in that code page, U+00E9, which UTF-8 stores as C3 A9: 4 bytes in, 5 bytes in
    // the file.
    ASSERT_TRUE(uiSaveErrorReport(path.toStdString(), "caf\xe9"));  // code page 1252
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("caf\xc3\xa9"));
}

}  // namespace
