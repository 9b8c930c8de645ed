// Every writer of a file for the user, against every way the file can fail
// to reach the disk: a full disk (the stand-ins of the write calls of
// tests/acceptance/fulldisk.h refuse every write that grows a file of the
// target's folder, whoever makes it: the program, Qt's printer, the store
// library), a sync the disk fails (the whole-file writer's injected fault)
// and a target folder that does not exist. Each writer tells its failure
// once in the plain sentence that names the file and the reason, nothing
// says the file was saved, and the target's folder holds exactly what it
// held before (no file, no half file, no temporary file; a file that had
// the name stays as it was). With room the same writer writes its file.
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
#include "ui/errreport.h"
#include "ui/printer.h"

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
};

enum class Fault { fullDisk, failingSync, folderGone };

class FileWritersTest : public RecordsDbTest {
protected:
    void SetUp() override {
        RecordsDbTest::SetUp();
        prnSetPrinterListSource([] { return QStringList{}; });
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
        acc::setFullDiskFolder({});
        suSetFileWriteFault({});
        repPdfChosenFile().clear();
        prnSetPrinterListSource({});
        RecordsDbTest::TearDown();
    }

    std::vector<Writer> writers() {
        std::vector<Writer> w;
        w.push_back({"printout into a PDF file", [](const QString& target) {
                         repPdfChosenFile() = target;
                         RepPdfJob job;
                         if (!repPdfBeginJob("Orders", "Open", job)) return std::string();
                         // A picture that does not compress: the printer's
                         // writes outgrow its file's buffer, as a real
                         // report's do, so a full disk fails them as they go.
                         QImage noise(160, 160, QImage::Format_RGB32);
                         uint32_t seed = 12345;
                         for (int y = 0; y < noise.height(); ++y)
                             for (int x = 0; x < noise.width(); ++x)
                                 noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
                         QPainter painter;
                         const bool started = painter.begin(&prnCurrentPrinter());
                         if (started) {
                             for (int page = 0; page < 3; ++page) {
                                 if (page > 0) prnCurrentPrinter().newPage();
                                 painter.drawText(200, 200, QStringLiteral("Orders page %1").arg(page + 1));
                                 painter.drawImage(QPoint(200, 400), noise);
                             }
                             painter.end();
                         }
                         repPdfEndJob(job, started);
                         return std::string();
                     },
                     "orders.pdf", false, true});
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
                     "c.csv", false, true});
        w.push_back({"backup copy (the action)", [](const QString& target) {
                         // A folder that is gone: the save dialog is asked, and
                         // the user keeps the name.
                         actionHooks().saveFileDialog = [target](const std::string&, const std::string&,
                                                                 const std::string&) { return target.toStdString(); };
                         bbBackupDatabase(target, "nxx", "alw", "");
                         return std::string();
                     },
                     "backup.zqd", false, true});
        w.push_back({"copy of the database (Unicode conversion, backup copy)", [](const QString& target) {
                         std::string failure;
                         neCopyDatabaseTo(target, false, &failure);
                         return failure;
                     },
                     "copy.zqd"});
        w.push_back({"stored file saved out", [this](const QString& target) {
                         neWriteStoredFile(storedId_, target);
                         return std::string();
                     },
                     "saved.txt"});
        w.push_back({"error report", [](const QString& target) {
                         uiSaveErrorReport(target.toStdString(), std::string(10000, 'r'));
                         return std::string();
                     },
                     "report.txt"});
        w.push_back({"mail filed into the store", [](const QString& target) {
                         // The store's root is the target's folder's grandparent:
                         // <root>/.Sent/cur/<name>.
                         const QString root = QFileInfo(QFileInfo(QFileInfo(target).absolutePath()).absolutePath())
                                                  .absolutePath();
                         ParSet(OptionsText, "mail_store", root.toStdString());
                         return mlStoreWrite("Sent", std::string(20000, 'm'), "S");
                     },
                     "", true});
        return w;
    }

    int32_t storedId_ = 0;
};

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
            const std::string returned = w.write(target);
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
                EXPECT_NE(sentence.find("Nothing was written to " + target.toStdString() + ";"), std::string::npos)
                    << sentence;
            } else {
                EXPECT_EQ(sentence.rfind("The file " + folder.toStdString() + "/", 0), 0u) << sentence;
                EXPECT_NE(sentence.find(" was not saved: " + reason + "."), std::string::npos) << sentence;
            }
            EXPECT_EQ(sentence.find("was made"), std::string::npos) << sentence;
            EXPECT_EQ(folderFiles(folder), before) << "the folder changed";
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
        ASSERT_EQ(files.size(), 1u);
        if (!w.fileName.isEmpty()) EXPECT_EQ(files.begin()->first, w.fileName);
        EXPECT_GT(files.begin()->second.size(), 0);
    }
    EXPECT_TRUE(repPdfFileComplete(base + QString::number(run - 6) + "/.Sent/cur/orders.pdf"));
}

}  // namespace
}  // namespace kzmtest
