// Acceptance check that Cancel keeps the file a printout was to replace:
// File > Print... of a folder of many pages into the PDF file proposed for
// it while a file of that name (with known bytes) is in the documents
// folder; "already exists. Replace it?" Yes; once the printing has begun
// (a page printed, the temporary file beside the PDF file made), the
// printing panel's Cancel, or Escape. The old file is byte for byte as it
// was, no temporary file is left beside it, and the one message says the
// printing was cancelled, the PDF file was not written and the old file is
// kept. See docs/acceptance.md.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/sysfiles.h"
#include "core/sysnames.h"
#include "harness.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "reports/printerform.h"
#include "reports/reppdf.h"
#include "reports/repprint.h"
#include "responder.h"
#include "steps.h"
#include "ui/picklists.h"
#include "ui/printer.h"

namespace {

using acc::idle;
using acc::shot;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The temporary files of a writer of name in folder (".<name>.<...>.part").
QStringList partFiles(const QString& folder, const QString& name) {
    return QDir(folder).entryList({QLatin1Char('.') + name + QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

enum class Stop { cancelButton, escape };

TEST(Accept, S34PrintCancelKeepsTheFileItWasToReplace) {
    if (prnAvailable()) GTEST_SKIP() << "a printer is installed on this computer";
    prnCurrentPrinter().setOutputFileName(QString());
    repPdfChosenFile().clear();
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    // Enough records for many pages: the printing runs on while Cancel is
    // pressed.
    ASSERT_TRUE(acc::growFolderCopies(RootNow.id, 400));
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const QString folder = sysSpecialFolder(kFolderDocuments);
    const QString pdf = folder + QStringLiteral("Clients.pdf");
    const QString name = QFileInfo(pdf).fileName();
    const QByteArray earlier = QByteArray("%PDF-1.4 the earlier printout\n") + QByteArray(5000, 'p') + "\n%%EOF\n";
    // Each page's progress is shown and lets the window handle its events
    // (the panel's Cancel among them), however fast the pages come: the
    // clock of the progress moves a second at each call.
    struct Clock {
        double now = 0;
        std::function<double()> kept = repProgressClock();
        Clock() {
            repProgressClock() = [this] { return now += 1.0; };
        }
        ~Clock() { repProgressClock() = kept; }
    } clock;

    for (const Stop stop : {Stop::cancelButton, Stop::escape}) {
        const std::string how = stop == Stop::cancelButton ? "cancel" : "escape";
        SCOPED_TRACE(how);
        {
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write(earlier);
        }
        acc::AnswerEverything& all = acc::AnswerEverything::current();
        all.clear();
        all.messageAnswer = vbYes;
        bool stopped = false, partSeen = false;
        int pagesAtStop = 0, pageCount = 0;
        all.onWindow = [&](QWidget& w) {
            if (w.objectName() != QLatin1String(kPrinterFormObjectName)) return;
            auto& f = static_cast<PrinterForm&>(w);
            idle();
            // Every record of the folder, not the one shown.
            glSelectByItemData(f.WhereCombo, kSetCurrentFolder);
            idle();
            // Cancel once the printing has begun: a page printed and the
            // temporary file beside the PDF file made.
            QTimer watch;
            watch.setInterval(0);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (stopped || !f.Busy() || !f.PWCancel.isVisible()) return;
                if (repPrintState().CurrentPage < 1) return;
                const QStringList parts = partFiles(folder, name);
                if (parts.isEmpty()) return;
                stopped = true;
                partSeen = true;
                pagesAtStop = repPrintState().CurrentPage;
                pageCount = repPrintState().PageCount;
                shot("s34-print-" + how + "-running");
                if (stop == Stop::cancelButton) QTest::mouseClick(&f.PWCancel, Qt::LeftButton);
                else QTest::keyClick(&f, Qt::Key_Escape);
            });
            watch.start();
            QTest::mouseClick(&f.PrintButt, Qt::LeftButton);
            watch.stop();
            idle();
            shot("s34-print-" + how + "-after");
            EXPECT_FALSE(f.Busy());
            QTest::mouseClick(&f.CancelButt, Qt::LeftButton);
            idle();
        };
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
        idle();
        all.messageAnswer = 0;
        all.onWindow = nullptr;
        std::vector<std::string> told;
        for (const acc::ModalSeen& s : all.seen)
            if (s.message) told.push_back(s.text);

        EXPECT_TRUE(stopped) << "the printing ended before it could be stopped";
        EXPECT_TRUE(partSeen);
        EXPECT_GE(pagesAtStop, 1);
        EXPECT_LT(pagesAtStop, pageCount) << "Cancel came after the last page";
        ASSERT_EQ(told.size(), 2u) << "the question and the end";
        EXPECT_NE(told[0].find("already exists"), std::string::npos) << told[0];
        const std::string& end = told[1];
        EXPECT_NE(end.find("Printing was cancelled."), std::string::npos) << end;
        EXPECT_NE(end.find("The PDF file " + pdf.toStdString() + " was not written"), std::string::npos) << end;
        EXPECT_NE(end.find("the file of that name from before is kept as it was"), std::string::npos) << end;
        EXPECT_EQ(fileBytes(pdf), earlier) << "the old PDF file was changed or removed";
        EXPECT_EQ(partFiles(folder, name), QStringList()) << "a temporary file was left beside it";
    }
    QFile::remove(pdf);
}

}  // namespace
