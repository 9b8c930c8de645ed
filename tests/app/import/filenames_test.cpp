// File names keep their letters whatever the database's code page: in the
// demo database (code page 1252, which lacks "Ł" and "ź"), every writer and
// reader of a file's name the program makes, opens or keeps is run with
// "Łódź-biuro" in the name, and the file is found on the disk under that
// very name (or the kept name reads back letter for letter).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "actions/dbactions.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/sysnames.h"
#include "import/formimport.h"
#include "import/source.h"
#include "import/tableimport.h"
#include "mainwin/persecond.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/head.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "persist/textstore.h"
#include "records/attachments.h"
#include "records/fieldvalues.h"
#include "source_fixture.h"

namespace {

using kzmtest::SourceTest;

// Code page 1252 holds "ó" but not the other two accented letters, so the name mixes letters that
// fit the page with letters that don't. The cases use it both as a folder name and as a file's
// stem.
const QString kName = QStringLiteral("\u0141\u00F3d\u017A-biuro");  // Łódź-biuro

// Adds small helpers to the import fixture, whose home_, source_ and target_ the cases work on.
// Files the cases make go below home_.
class FileNamesTest : public SourceTest {
protected:
    // Creates the folder if needed and returns its path with a closing slash, so callers append a
    // file name directly. mkpath also succeeds on a folder that is already there, which lets
    // several cases ask for dir(kName). The check is an EXPECT because ASSERT can't be used in a
    // function that returns a value.
    QString dir(const QString& name) {
        const QString path = home_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path + "/";
    }
    // A client of the demo, as stored.
    static RecordRec aClient() {
        // With an empty folder the record comes back as constructed, so a caller can tell by its
        // id whether a client was loaded.
        FolderRec f;
        neLoadFolder(folderAt("Clients"), f, false, true);
        RecordRec r;
        if (f.recordCount > 0 && !f.recordIds.empty()) neLoadAdRec(f.recordIds[0], r, true, true);
        return r;
    }
    // A failed ASSERT here leaves only this helper, not the case that called it; the loop over the
    // cases sees the failure afterwards. The file is closed when f goes out of scope, so its bytes
    // are written before the caller hands the path on.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(FileNamesTest, EveryFileNameKeepsItsLettersInACodePage1252Database) {
    // 65001 is the UTF-8 code page. In such a database each letter would fit and the cases below
    // would prove nothing, so both conditions are checked first.
    ASSERT_NE(neTextStorePage(), 65001) << "the demo is an older database";
    ASSERT_FALSE(codecUnfit(kName).isEmpty()) << "the name holds letters code page 1252 lacks";
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    // The cases run in this order on one working database, and each leaves it open for the next.
    // The lambdas capture by reference and run within this test.
    const Case cases[] = {
        {"an import's source database",
         [&] {
             const QString source = home_.filePath(kName + ".zqd");
             ASSERT_TRUE(QFile::copy(source_, source));
             EXPECT_TRUE(ieMapFormsBySignature(source.toStdString())) << "the source opened under its name";
             EXPECT_FALSE(ImportSourceOpen);
             EXPECT_EQ(DbPath, target_) << "the working database is open again";
         }},
        {"the planned copies' folder kept in the head",
         [&] {
             const QString folder = dir(kName);
             const std::string stored = nePathToStored(folder);
             EXPECT_TRUE(codecIsAscii(stored)) << "kept so that a conversion to Unicode keeps it";
             // Saving, closing and loading again makes the later read come from the file and not
             // from the head still in memory.
             ParSet(Head.props, "rbackup_folder", stored);
             ASSERT_TRUE(neSaveAll());
             ASSERT_TRUE(neCloseDB());
             neLoadDB(target_, 0, "", "");
             ASSERT_FALSE(NoDatabaseOpen);
             const std::string read = ParGet(Head.props, "rbackup_folder");
             EXPECT_EQ(nePathFromStored(read), folder) << "read back after reopening";
             const QString copy = mwBackupPath(DbPath, QDateTime(QDate(2026, 12, 17), QTime(9, 5)), true, read);
             EXPECT_TRUE(copy.startsWith(folder)) << copy.toStdString();
         }},
        {"a folder the code page holds is kept as older versions keep it",
         [&] {
             // "é" is in code page 1252, so the stored form must equal the plain code page bytes,
             // and such bytes must read back as the same folder.
             const QString folder = dir(QStringLiteral("Caf\u00E9"));
             EXPECT_EQ(nePathToStored(folder), codecFromQString(folder));
             EXPECT_EQ(nePathFromStored(codecFromQString(folder)), folder);
         }},
        {"a copy of the database",
         [&] {
             const QString copy = dir(kName) + kName + ".zqd";
             EXPECT_TRUE(bbBackupDatabase(copy, "nxx", "alw", "nop"));
             EXPECT_TRUE(QFileInfo::exists(copy));
         }},
        {"an attachment added and saved out",
         [&] {
             const QString file = dir(QStringLiteral("in")) + kName + ".txt";
             writeFile(file, "letters");
             RecordRec record = aClient();
             ASSERT_GT(record.id, 0);
             ASSERT_EQ(adAddFileToRecord(record, file), -1);
             const std::string list = adGetData(record, kAttachmentsField);
             // Entries count from zero: with "filen" at 3 the newest file is number 2.
             const int32_t last = ParGetNum(list, "filen") - 1;
             const QString out = dir(QStringLiteral("out"));
             const QString saved = neSaveFileValue(list, last, out, kExtractTryOldName);
             EXPECT_EQ(QFileInfo(saved).fileName(), kName + ".txt");
             EXPECT_TRUE(QFileInfo::exists(out + kName + ".txt"));
         }},
        {"a stored file saved out under a chosen name",
         [&] {
             const QString file = dir(QStringLiteral("in2")) + QStringLiteral("plain.txt");
             writeFile(file, "stored");
             RecordRec record = aClient();
             ASSERT_EQ(adAddFileToRecord(record, file), -1);
             const std::string list = adGetData(record, kAttachmentsField);
             // The newest entry's id is found by a built key: with "filen" at 3 it is "file2id".
             const int32_t id = ParGetNum(list, "file" + std::to_string(ParGetNum(list, "filen") - 1) + "id");
             // The attachment itself has a plain name, so the special letters can reach the disk
             // only through this target path.
             const QString target = dir(kName) + kName + "-copy.txt";
             neExtractFile(id, nePathToStored(target), QString(), kExtractUseFileName);
             EXPECT_TRUE(QFileInfo::exists(target));
         }},
        {"a file field's name: whole on the screen, with \"?\" where a value is read",
         [&] {
             FolderRec f;
             neLoadFolder(folderAt("Translators"), f, false, true);
             ASSERT_TRUE(f.recordCount > 0 && !f.recordIds.empty());
             RecordRec record;
             neLoadAdRec(f.recordIds[0], record, true, true);
             int32_t photo = 0;
             // The inner loop runs only for the record's own form and stops at the first picture
             // element, as photo is then no longer 0.
             for (const FormRec& form : FormsTable)
                 for (int16_t k = 0; form.id == record.formId && k < form.elementCount && photo == 0; ++k)
                     if (form.elements[static_cast<size_t>(k)].kind == ekImage) photo = form.elements[static_cast<size_t>(k)].id;
             ASSERT_GT(photo, 0) << "the translators' form has a picture";
             const QString file = dir(QStringLiteral("pic")) + kName + ".png";
             writeFile(file, "picture");
             adSetData(record, photo, neMakeFileValue(nePathToStored(file), 7));
             const std::string addedFrom = ParGet(adGetData(record, photo), "file_addedfrom");
             EXPECT_EQ(neStoredFileName(addedFrom), kName + ".png") << "the name a dialog proposes";
             EXPECT_EQ(codecMarkedToQString(neScreenFileName(addedFrom)), kName + ".png") << "a list's entry";
             EXPECT_EQ(codecMarkedToQString(adScreenFieldValue(record, photo)), kName + ".png") << "a cell or a face";
             // Unlike the screen readers above, this one returns code page text, so the expected
             // name goes through the same lossy conversion.
             EXPECT_EQ(adGetFieldValue(record, photo, 0, 0, {}), codecFromQString(kName + ".png"))
                 << "the value read by search and export is the database's text";
             // A value of another kind that holds "?" is left as it is.
             std::string other = "what?";
             // The text is passed by reference and may be replaced, so a "?" alone must not make
             // it count as a file name.
             adScreenFileName(record, photo, other);
             EXPECT_EQ(other, "what?");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
        // An ASSERT inside a lambda ends only that lambda. Without this stop the next cases would
        // run on whatever state the failed one left, such as a closed database; failed EXPECTs let
        // the loop go on.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
