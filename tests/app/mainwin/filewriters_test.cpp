// Every writer of a file for the user, against every way the file can fail
// to reach the disk: a full disk (the stand-ins of the write calls of
// tests/acceptance/fulldisk.h refuse every write that grows a file of the
// target's folder, whoever makes it: the program, Qt's printer, the store
// library), a sync the disk fails (the whole-file writer's injected fault)
// and a target folder that does not exist. Each writer tells its failure
// once in the plain sentence that names the file and the reason, nothing
// says the file was saved, and the target's folder holds exactly what it
// held before (no file, no half file, no temporary file; a file that had
// the name stays as it was). On a full disk the first refused write ends
// the job: a printout draws no page after it, and no writer meets the full
// disk again and again. Cancel pressed mid-way over a file of the target's
// name leaves that file byte for byte as it was and no temporary file; a
// writer without Cancel says why it has none. With room the same writer
// writes its file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "actions/dbactions.h"
#include "dbadmin/dbstruct.h"
#include "core/partext.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "export/run.h"
#include "fake_services.h"
#include "core/varframe.h"
#include "dialogs/options.h"
#include "actions/actionhooks.h"
#include "fulldisk.h"
#include "mail/mailsend.h"
#include "persist/dbclose.h"
#include "persist/filevalue.h"
#include "persist/model.h"
#include "records_db.h"
#include "reports/reppdf.h"
#include "reports/repprintrun.h"
#include "ui/drawsurface.h"
#include "ui/errreport.h"
#include "ui/printer.h"
#include "ui/urlopen.h"

namespace kzmtest {
namespace {

// Every file of a folder (hidden ones too) with its bytes.
std::map<QString, QByteArray> folderFiles(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(QDir(folder).filePath(name));
        files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// How a writer tells a failure: in a message box, or by the text it returns
// to its caller (which tells it its own way).
struct Writer {
    const char* name;
    // Writes the file at target; returns the failure text it handed back
    // ("" when it tells through the message box or succeeded).
    std::function<std::string(const QString& target)> write;
    // The file name it writes (the mail store names its own files: "").
    QString fileName;
    // The writer makes a missing folder itself (the mail store).
    bool makesFolder = false;
    // The writer is a job that ends through the one routine for a job's
    // last message (core/joboutcome.h): it says the job stopped, why, and
    // that nothing was written to the file.
    bool tellsAsAJob = false;
    // Runs the writer over target and presses its Cancel mid-way, once its
    // file has begun to be written; returns as write does. Empty: the
    // writer has no Cancel, and noCancel says why.
    std::function<std::string(const QString& target)> cancelMidway = {};
    const char* noCancel = nullptr;
    // The files it writes with room (the file of the name first).
    size_t files = 1;
};

// The bytes of the file that had the target's name before a job.
const QByteArray kEarlierFile = QByteArray("the earlier file\n") + QByteArray(3000, 'e') + "\nits end\n";

// A temporary file of a writer ("....part") that holds bytes in folder.
bool partFileBegun(const QString& folder) {
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (f.fileName().endsWith(QLatin1String(".part")) && f.size() > 0) return true;
    return false;
}

enum class Fault { fullDisk, failingSync, folderGone };

class FileWritersTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        prnSetPrinterListSource([] { return QStringList{}; });
        // A written document opens for nobody.
        uiSetUrlOpener([](const QUrl&) { return true; });
        prnCurrentPrinter().setOutputFileName(QString());
        // A stored file to save out.
        const QString source = QDir(dir_.path()).filePath("source.txt");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'f'));
        f.close();
        const QByteArray name = QFile::encodeName(source);
        api().ffOutFile(&storedId_, name.constData());
        ASSERT_GT(storedId_, 0);
    }
    void TearDown() override {
        uiSetUrlOpener({});
        acc::setFullDiskFolder({});
        suSetFileWriteFault({});
        repPdfChosenFile().clear();
        prnSetPrinterListSource({});
        RecordsDbTest::TearDown();
    }

    std::vector<Writer> writers() {
        std::vector<Writer> w;
        w.push_back({"printout into a PDF file", [this](const QString& target) { return printPdf(target, -1); },
                     "orders.pdf", false, true,
                     [this](const QString& target) { return printPdf(target, kCancelAtPage); }});
        w.push_back({"export into a file", [](const QString& target) {
                         TextOutTemplate t;
                         t.kind = 0;
                         t.parts[0] = "name;qty\r\n";
                         t.parts[2] = std::string(30000, 'x') + "\r\n";
                         t.settings = "ext=csv;noopen=1";
                         std::vector<RecordRec> records(1);
                         VarFrame vars;
                         toRunTemplate(target.toStdString(), records, 0, t, vars, false);
                         return std::string();
                     },
                     "c.csv", false, true, {},
                     "none: the records' texts are put together in memory, then the file is written whole in "
                     "one step"});
        w.push_back({"export into a page per record and an index page", [](const QString& target) {
                         TextOutTemplate t;
                         t.kind = 1;
                         t.parts[0] = "<p>" + std::string(30000, 'h') + "</p>\r\n";
                         ParSet(t.settings, "ext", "html");
                         ParSet(t.settings, "noopen", "1");
                         std::vector<RecordRec> records(1);
                         VarFrame vars;
                         toRunTemplate(target.toStdString(), records, 1, t, vars, false);
                         return std::string();
                     },
                     "pages.html", false, true, {},
                     "none: each page is written whole, and the run stops at the first that is not", 2});
        w.push_back({"export into a document", [](const QString& target) {
                         TextOutTemplate t;
                         t.kind = 4;
                         t.parts[0] = "Orders\r\n";
                         t.parts[1] = std::string(30000, 'd') + "\r\n";
                         std::vector<RecordRec> records(1);
                         VarFrame vars;
                         toRunTemplate(target.toStdString(), records, 1, t, vars, false);
                         return std::string();
                     },
                     "letter.odt", false, true, {},
                     "none: the document is made in memory, then written whole in one step"});
        w.push_back({"structure report", [](const QString& target) {
                         StructExportToFile(target);
                         return std::string();
                     },
                     "stat.html", false, true, {}, "none: the report is made in memory, then written whole"});
        w.push_back({"backup copy (the action)", [](const QString& target) {
                         // A folder that is gone: the save dialog is asked, and
                         // the user keeps the name.
                         actionHooks().saveFileDialog = [target](const std::string&, const std::string&,
                                                                 const std::string&) { return target.toStdString(); };
                         bbBackupDatabase(target, "nxx", "alw", "");
                         return std::string();
                     },
                     "backup.zqd", false, true, {},
                     "none: the store copies the database in one call, stopped by its first refused write"});
        w.push_back({"copy of the database (Unicode conversion, backup copy)", [](const QString& target) {
                         std::string failure;
                         neCopyDatabaseTo(target, false, &failure);
                         return failure;
                     },
                     "copy.zqd", false, false, {}, "none: the store copies the database in one call"});
        w.push_back({"stored file saved out", [this](const QString& target) {
                         neWriteStoredFile(storedId_, target);
                         return std::string();
                     },
                     "saved.txt", false, false, {}, "none: the store writes the stored file out in one call"});
        w.push_back({"error report", [](const QString& target) {
                         uiSaveErrorReport(target.toStdString(), std::string(10000, 'r'));
                         return std::string();
                     },
                     "report.txt", false, false, {}, "none: the report is written whole in one step"});
        w.push_back({"mail filed into the store", [](const QString& target) {
                         // The store's root is the target's folder's grandparent:
                         // <root>/.Sent/cur/<name>.
                         const QString root = QFileInfo(QFileInfo(QFileInfo(target).absolutePath()).absolutePath())
                                                  .absolutePath();
                         ParSet(OptionsText, "mail_store", root.toStdString());
                         return mlStoreWrite("Sent", std::string(20000, 'm'), "S");
                     },
                     "", true, false, {}, "none: the mail is written whole in one step"});
        return w;
    }

    // A printout of kPages pages through the print window's run of pages
    // (reports/repprintrun.h) into target, Cancel pressed before page
    // cancelAt (-1: never). Each page holds a picture of its own that does
    // not compress: the printer's writes outgrow its file's buffer as a
    // real report's do, so a full disk fails them as they go.
    std::string printPdf(const QString& target, int cancelAt) {
        repPdfChosenFile() = target;
        RepPdfJob job;
        if (!repPdfBeginJob("Orders", "Open", job)) return std::string();
        const QString folder = QFileInfo(target).absolutePath();
        RepPagesRun run;
        bool started = false;
        {
            PrinterSurface printer(prnCurrentPrinter());
            started = printer.Painter().isActive();
            if (started) {
                int32_t drawn = 0;
                run = repPrintPages(
                    printer, kPages,
                    [&](int32_t page) {
                        if (acc::refusedWriteCount() > 0) ++pagesAfterRefusal_;
                        QImage noise(160, 160, QImage::Format_RGB32);
                        uint32_t seed = 12345u + static_cast<uint32_t>(page);
                        for (int y = 0; y < noise.height(); ++y)
                            for (int x = 0; x < noise.width(); ++x)
                                noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
                        QPainter& painter = printer.Painter();
                        painter.drawText(200, 200, QStringLiteral("Orders page %1").arg(page + 1));
                        painter.drawImage(QPoint(200, 400), noise);
                        ++drawn;
                    },
                    [&] {
                        if (cancelAt < 0 || drawn < cancelAt) return false;
                        partBegun_ = partFileBegun(folder);
                        return true;
                    });
            }
            printer.EndDoc();
        }
        if (!started) {
            repPdfEndJob(job, false);
            return std::string();
        }
        repEndPrintout(job, run, kPages);
        return std::string();
    }

    static constexpr int32_t kPages = 12;
    static constexpr int kCancelAtPage = 4;
    int32_t storedId_ = 0;
    // Pages the printout drew after the full disk refused a write.
    int pagesAfterRefusal_ = 0;
    // The temporary file held bytes when Cancel was pressed.
    bool partBegun_ = false;
};

// The most writes a writer meets refused on a full disk: the first, and
// after the job stopped its file's close and the check why it stopped short.
constexpr long kMostRefusals = 3;

TEST_F(FileWritersTest, EveryWriterTellsAFailureOnceAndLeavesTheFolderAsItWas) {
    if (!acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
    const QString base = QDir(dir_.path()).filePath("out");
    struct FaultCase {
        const char* name;
        Fault fault;
        bool fileThere;
    };
    const FaultCase faults[] = {
        {"full disk, new file", Fault::fullDisk, false},
        {"full disk, a file of the name there", Fault::fullDisk, true},
        {"failing sync, new file", Fault::failingSync, false},
        {"failing sync, a file of the name there", Fault::failingSync, true},
        {"folder gone", Fault::folderGone, false},
    };
    int run = 0;
    for (const Writer& w : writers()) {
        for (const FaultCase& fc : faults) {
            if (fc.fault == Fault::folderGone && w.makesFolder) continue;
            if (fc.fileThere && w.fileName.isEmpty()) continue;
            SCOPED_TRACE(std::string(w.name) + ", " + fc.name);
            // <base><n>/.Sent/cur: the mail store's layout, a plain folder
            // for the other writers.
            const QString folder = base + QString::number(++run) + "/.Sent/cur";
            const QString target = folder + "/" + (w.fileName.isEmpty() ? QStringLiteral("mail") : w.fileName);
            if (fc.fault != Fault::folderGone) ASSERT_TRUE(QDir().mkpath(folder));
            if (fc.fileThere) {
                QFile old(target);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("the earlier file");
            }
            const std::map<QString, QByteArray> before = folderFiles(folder);
            std::string reason = "no space left on device";
            if (fc.fault == Fault::fullDisk) acc::setFullDiskFolder(QFileInfo(folder).canonicalFilePath().toStdString());
            if (fc.fault == Fault::failingSync) {
                suSetFileWriteFault({FileWriteFault::Step::sync, EIO, 0});
                reason = "input/output error";
            }
            if (fc.fault == Fault::folderGone) reason = "the folder " + folder.toStdString() + " does not exist";

            FakeMessageBox box;
            box.answerAllWithDefault();
            pagesAfterRefusal_ = 0;
            const std::string returned = w.write(target);
            const long refusals = acc::refusedWriteCount();
            acc::setFullDiskFolder({});
            suSetFileWriteFault({});

            std::vector<std::string> told;
            // The question before a file is replaced is no telling.
            for (const RecordedMessage& m : box.messages())
                if ((m.buttons & 0x70) != vbQuestion) told.push_back(m.text);
            if (!returned.empty()) told.push_back(returned);
            ASSERT_EQ(told.size(), 1u) << "told " << told.size() << " times"
                                       << (told.empty() ? std::string() : ": " + told.front());
            const std::string& sentence = told.front();
            if (w.tellsAsAJob) {
                EXPECT_NE(sentence.find(" stopped"), std::string::npos) << sentence;
                EXPECT_NE(sentence.find(fc.fault == Fault::fullDisk ? std::string(" is full") : reason),
                          std::string::npos)
                    << sentence;
                // A writer of several files names the one that stopped it.
                // (A file that was not there before is named as not there.)
                const bool named =
                    sentence.find("Nothing was written to " +
                                  (w.files > 1 ? folder.toStdString() + "/" : target.toStdString() + ";")) !=
                        std::string::npos ||
                    sentence.find("Nothing was written: there is no file " +
                                  (w.files > 1 ? folder.toStdString() + "/" : target.toStdString() + ".")) !=
                        std::string::npos;
                EXPECT_TRUE(named) << sentence;
            } else {
                EXPECT_EQ(sentence.rfind("The file " + folder.toStdString() + "/", 0), 0u) << sentence;
                EXPECT_NE(sentence.find(" was not saved: " + reason + "."), std::string::npos) << sentence;
            }
            EXPECT_EQ(sentence.find("was made"), std::string::npos) << sentence;
            EXPECT_EQ(folderFiles(folder), before) << "the folder changed";
            if (fc.fault == Fault::fullDisk) {
                // The first refused write ends the job: no page is drawn
                // after it, and the writer meets the full disk only in its
                // last steps (the file's close, the check why it stopped).
                EXPECT_EQ(pagesAfterRefusal_, 0) << "pages printed after the disk was full";
                EXPECT_GE(refusals, 1) << "no write was refused";
                EXPECT_LE(refusals, kMostRefusals) << "the writer ran on after the disk was full";
            }
        }
    }

    // With room each writer writes its file and tells no failure.
    for (const Writer& w : writers()) {
        SCOPED_TRACE(std::string(w.name) + ", room");
        const QString folder = base + QString::number(++run) + "/.Sent/cur";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + "/" + (w.fileName.isEmpty() ? QStringLiteral("mail") : w.fileName);
        FakeMessageBox box;
        box.answerAllWithDefault();
        EXPECT_EQ(w.write(target), "");
        for (const RecordedMessage& m : box.messages())
            EXPECT_EQ(m.text.find("was not saved"), std::string::npos) << m.text;
        const std::map<QString, QByteArray> files = folderFiles(folder);
        ASSERT_EQ(files.size(), w.files);
        if (!w.fileName.isEmpty()) EXPECT_EQ(files.begin()->first, w.fileName);
        EXPECT_GT(files.begin()->second.size(), 0);
    }
    EXPECT_TRUE(repPdfFileComplete(base + QString::number(run - static_cast<int>(writers().size()) + 1) +
                                   "/.Sent/cur/orders.pdf"));
}

// Cancel pressed mid-way, over a file of the target's name with known
// bytes: the job says it was cancelled and that the file is kept, the file
// is byte for byte as it was, and no temporary file is left. A writer
// without Cancel says why (its full-disk rows above still hold).
TEST_F(FileWritersTest, CancelMidwayLeavesTheFileOfTheNameAsItWas) {
    const QString base = QDir(dir_.path()).filePath("cancel");
    int run = 0, cancelled = 0;
    for (const Writer& w : writers()) {
        SCOPED_TRACE(std::string(w.name) + ", Cancel mid-way");
        if (!w.cancelMidway) {
            EXPECT_NE(w.noCancel, nullptr) << "a writer without Cancel says why it has none";
            continue;
        }
        ASSERT_FALSE(w.fileName.isEmpty());
        const QString folder = base + QString::number(++run);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString target = folder + "/" + w.fileName;
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(kEarlierFile);
        }
        const std::map<QString, QByteArray> before = folderFiles(folder);
        FakeMessageBox box;
        box.answerAllWithDefault();
        partBegun_ = false;
        const std::string returned = w.cancelMidway(target);
        EXPECT_TRUE(partBegun_) << "Cancel came before the new file was begun";
        std::vector<std::string> told;
        for (const RecordedMessage& m : box.messages())
            if ((m.buttons & 0x70) != vbQuestion) told.push_back(m.text);
        if (!returned.empty()) told.push_back(returned);
        ASSERT_EQ(told.size(), 1u) << "told " << told.size() << " times";
        const std::string& sentence = told.front();
        EXPECT_NE(sentence.find(" was cancelled."), std::string::npos) << sentence;
        EXPECT_NE(sentence.find(QFileInfo(target).absoluteFilePath().toStdString() + " was not written"),
                  std::string::npos)
            << sentence;
        EXPECT_NE(sentence.find("kept as it was"), std::string::npos) << sentence;
        EXPECT_EQ(folderFiles(folder), before) << "the file of the name or its folder changed";
        ++cancelled;
    }
    EXPECT_GE(cancelled, 1);
}

}  // namespace
}  // namespace kzmtest
