// Acceptance checks of what long jobs say at their end, as a user meets it:
// - File > Export > Records to an outside database... into an SQLite file
//   whose disk is full: the message says the export stopped because that
//   disk is full and nothing was written to the file (no "done", no row
//   the table refused, the icon of an error); the file is as it was; with
//   room again the same export writes every record;
// - planned backup copies into a folder on a full disk: the Backup page
//   (File > Security and backup) says no copy was made yet and that the
//   last try failed; after a copy was made and a later try failed, it
//   names the copy made and the failed try apart;
// - a second export into the same table asks first, naming the rows the
//   table holds: No writes nothing more, Yes adds the records after them;
// - an import whose table has a row of empty values makes no record of it
//   and counts it as skipped; an imported rate left empty (Null) shows
//   empty in the list, a rate of 0 shows as "0.00 €";
// - the export window keeps its field map when a second file with the same
//   empty table is chosen;
// - Find stopped part-way through a large folder says after how many of
//   its records it stopped, then what it found (the Stop pressed once the
//   search is seen going: the order of events, not a time).
// See docs/acceptance.md.
#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/counted.h"
#include "core/joboutcome.h"
#include "core/partext.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dbadmin/dbprops.h"
#include "fulldisk.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "import/imform.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "mainwin/persecond.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/findform.h"
#include "queries/findsearch.h"
#include "responder.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "steps.h"
#include "workwait.h"

namespace {

using acc::click;
using acc::doubleClickRow;
using acc::idle;
using acc::pickElement;
using acc::shot;

using acc::recordsOf;

QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The rows of a table of an SQLite file (-1 when it cannot be read).
int tableRows(const QString& file, const QString& table) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("s33-rows"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next()) n = q.value(0).toInt();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("s33-rows"));
    return n;
}

// A text of the language file up to its first "[*]": the words a message
// starts a count or a sentence with.
std::string lead(int16_t number, int16_t line) {
    const std::string text = txtGet(number, line);
    return text.substr(0, text.find("[*]"));
}

QAction* exportItem() {
    return acc::menuItem({QStringLiteral("File"), QStringLiteral("Export"),
                          QStringLiteral("Records to an outside database...")});
}

// A message box as it was shown: its text and icon.
struct Told {
    std::string text;
    int icon = 0;
};

// Queues a message box read into told, then its button of that caption
// pressed ("&" ignored).
void answerMessage(acc::PathResponder& path, std::vector<Told>& told, const QString& caption,
                   const std::string& shotName) {
    path.expect("kzmMessageBox", [&told, caption, shotName](QWidget& w) {
        auto& box = static_cast<QMessageBox&>(w);
        told.push_back({box.text().toStdString(), static_cast<int>(box.icon())});
        shot(shotName);
        for (QAbstractButton* b : box.buttons())
            if (b->text().remove('&') == caption) {
                click(*b);
                return;
            }
        ADD_FAILURE() << "the message box has no button " << caption.toStdString() << ": " << told.back().text;
        box.reject();
    });
}

// File > Export > Records to an outside database..., as a user runs it:
// the file chosen, its first table's first column mapped onto the field
// element, the records of the folder as the target, Export pressed, then
// the window closed. Each message box shown meanwhile is read and answered
// with the next of answers (OK at the end of a run, Yes or No to a
// question); what they said, in order.
std::vector<Told> exportColumn(const QString& file, int32_t folder, int32_t element,
                               const std::vector<QString>& answers, const std::string& shotName) {
    std::vector<Told> told;
    acc::PathResponder path({"ImForm"});
    path.expect("ImForm", [&](QWidget& w) {
        auto& f = static_cast<ImForm&>(w);
        click(f.DBButt);
        idle();
        f.WhereButt.Tag = std::to_string(folder);
        doubleClickRow(f, 1);
        click(f.ImExButt);
        idle();
        click(f.CancelButt);
    });
    acc::typeFileName(path, file, {}, nullptr, QStringLiteral("(*.db)"));
    pickElement(path, element);
    for (size_t i = 0; i < answers.size(); ++i)
        answerMessage(path, told, answers[i], shotName + "-" + std::to_string(i + 1));
    exportItem()->trigger();
    idle();
    EXPECT_EQ(path.problems(), "") << shotName;
    return told;
}

std::string allTold(const std::vector<Told>& told) {
    std::string out;
    for (const Told& t : told) out += "\n  [" + std::to_string(t.icon) + "] " + t.text;
    return out;
}

// ---- An export onto a full disk ------------------------------------------------

TEST(Accept, S33ExportOnAFullDiskSaysItStoppedAndWroteNothing) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t name = acc::formFieldId("Clients", "Name");
    ASSERT_GT(name, 0);
    const int count = static_cast<int>(recordsOf(clients).size());
    ASSERT_GT(count, 0);

    const QString folder = acc::runPaths().home + "/outside-on-small-disk";
    acc::FolderOnSmallDisk disk(folder);
    const QString target = folder + "/clients.db";
    acc::makeSqliteFile(target, {"CREATE TABLE clients (name TEXT)"});
    const QByteArray before = fileDigest(target);
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(disk.fill());
    const std::vector<Told> full = exportColumn(target, clients, name, {QStringLiteral("OK")}, "s33-export-disk-full");
    ASSERT_TRUE(disk.makeRoom());
    ASSERT_EQ(full.size(), 1u) << allTold(full);
    const std::string& text = full[0].text;
    const std::string shownPath = glPathText(target);
    const std::string exportName = jobName(JobName::Export);
    EXPECT_NE(text.find(glMsgArgs(txtGet(8114, 2), {exportName, shownPath})), std::string::npos)
        << "the message does not say the disk holding the file is full:\n" << text;
    EXPECT_NE(text.find(glMsgArg(txtGet(8114, 5), shownPath)), std::string::npos)
        << "the message does not say nothing was written to the file:\n" << text;
    EXPECT_EQ(text.find(glMsgArg(txtGet(8114, 0), exportName)), std::string::npos) << "the message says done:\n" << text;
    EXPECT_EQ(text.find(lead(7630, 3)), std::string::npos) << "the message counts a row the table refused:\n" << text;
    EXPECT_EQ(full[0].icon, static_cast<int>(QMessageBox::Critical)) << "the message has no error icon";
    EXPECT_TRUE(fileDigest(target) == before) << "the file on the full disk was changed";
    EXPECT_FALSE(QFileInfo::exists(target + "-journal"));
    EXPECT_EQ(tableRows(target, QStringLiteral("clients")), 0);

    // With room again the same export writes every record.
    const std::vector<Told> done = exportColumn(target, clients, name, {QStringLiteral("OK")}, "s33-export-room-again");
    ASSERT_EQ(done.size(), 1u) << allTold(done);
    EXPECT_NE(done[0].text.find(glMsgCount(txtGet(7630, 1), count)), std::string::npos) << done[0].text;
    EXPECT_EQ(tableRows(target, QStringLiteral("clients")), count);
}

// ---- A second export into the same table -----------------------------------

TEST(Accept, S33SecondExportIntoATableAsksFirst) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t name = acc::formFieldId("Clients", "Name");
    const int count = static_cast<int>(recordsOf(clients).size());
    ASSERT_GT(count, 0);
    const QString target = acc::runPaths().home + "/twice.db";
    acc::makeSqliteFile(target, {"CREATE TABLE clients (name TEXT)"});

    // Into the empty table: nothing asked.
    const std::vector<Told> first = exportColumn(target, clients, name, {QStringLiteral("OK")}, "s33-export-first");
    ASSERT_EQ(first.size(), 1u) << allTold(first);
    EXPECT_NE(first[0].text.find(glMsgCount(txtGet(7630, 1), count)), std::string::npos) << first[0].text;
    ASSERT_EQ(tableRows(target, QStringLiteral("clients")), count);

    // Again: the question names the table and its rows; No writes nothing
    // and says nothing more.
    const std::string question =
        glMsgArgs(glCountForm(txtGet(8118, 0), count), {"clients", std::to_string(count)});
    const std::vector<Told> refused = exportColumn(target, clients, name, {QStringLiteral("No")}, "s33-export-asked");
    ASSERT_EQ(refused.size(), 1u) << allTold(refused);
    EXPECT_EQ(refused[0].text, question);
    EXPECT_EQ(refused[0].icon, static_cast<int>(QMessageBox::Question));
    EXPECT_EQ(tableRows(target, QStringLiteral("clients")), count) << "No wrote rows";

    // Yes: the records after the rows there, and the end says so.
    const std::vector<Told> added =
        exportColumn(target, clients, name, {QStringLiteral("Yes"), QStringLiteral("OK")}, "s33-export-added");
    ASSERT_EQ(added.size(), 2u) << allTold(added);
    EXPECT_EQ(added[0].text, question);
    EXPECT_NE(added[1].text.find(glMsgCount(txtGet(7630, 1), count)), std::string::npos) << added[1].text;
    EXPECT_EQ(tableRows(target, QStringLiteral("clients")), 2 * count);
}

// ---- The export window's field map and a second file -----------------------

TEST(Accept, S33ExportWindowKeepsItsMapForTheSameColumns) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const std::vector<std::string> fields = {"Name", "Contact person", "E-mail", "Country", "Regular client", "Notes"};
    std::vector<int32_t> elements;
    for (const std::string& f : fields) {
        elements.push_back(acc::formFieldId("Clients", f));
        ASSERT_GT(elements.back(), 0) << f;
    }
    const QString table = QStringLiteral("CREATE TABLE clients (name TEXT, contact TEXT, mail TEXT, land TEXT, "
                                         "regular INTEGER, notes TEXT)");
    const QString first = acc::runPaths().home + "/first.db";
    const QString second = acc::runPaths().home + "/second.db";
    acc::makeSqliteFile(first, {table});
    acc::makeSqliteFile(second, {table});

    std::vector<int32_t> mapped, kept;
    std::vector<std::string> rows;
    std::string shownFile;
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            click(f.DBButt);
            idle();
            for (int row = 1; row <= static_cast<int>(fields.size()); ++row) doubleClickRow(f, row);
            mapped.assign(f.Map.begin(), f.Map.begin() + static_cast<long>(fields.size()));
            shot("s33-export-map-first-file");
            // The second file, with the same empty table.
            click(f.DBButt);
            idle();
            shownFile = f.DBText.Text();
            kept.assign(f.Map.begin(), f.Map.begin() + static_cast<long>(fields.size()));
            for (int row = 1; row <= f.ImList.NodeCount(); ++row) rows.push_back(f.ImList.NodeAt(row).Text());
            shot("s33-export-map-second-file");
            click(f.CancelButt);
        });
        acc::typeFileName(path, first, {}, nullptr, QStringLiteral("(*.db)"));
        for (int32_t e : elements) pickElement(path, e);
        acc::typeFileName(path, second, {}, nullptr, QStringLiteral("(*.db)"));
        exportItem()->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    EXPECT_EQ(mapped, elements) << "the six columns were not mapped";
    EXPECT_EQ(shownFile, "second.db") << "the second file was not chosen";
    EXPECT_EQ(kept, elements) << "the map was forgotten for the second file";
    ASSERT_EQ(rows.size(), fields.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NE(rows[i].find("<->  " + fields[i]), std::string::npos) << "row " << i + 1 << " shows " << rows[i];
}

// ---- An import with an empty row and an empty rate --------------------------

TEST(Accept, S33ImportSkipsEmptyRowsAndShowsAnEmptyRateEmpty) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    const int32_t translators = RootNow.id;
    const std::vector<int32_t> before = recordsOf(translators);
    const int32_t name = acc::formFieldId("Translators", "Name");
    const int32_t languages = acc::formFieldId("Translators", "Languages");
    const int32_t rate = acc::formFieldId("Translators", "Rate per page");
    ASSERT_TRUE(name > 0 && languages > 0 && rate > 0);
    const QString source = acc::runPaths().home + "/translators.db";
    acc::makeSqliteFile(source, {"CREATE TABLE translators (name TEXT, langs TEXT, rate REAL)",
                                 "INSERT INTO translators VALUES ('Ana Ruiz', 'Spanish', 12.5)",
                                 "INSERT INTO translators VALUES ('Bo Lind', 'German', NULL)",
                                 "INSERT INTO translators VALUES (NULL, '', NULL)",
                                 "INSERT INTO translators VALUES ('Cy Moss', 'French', 0)",
                                 "INSERT INTO translators VALUES ('Di Park', 'Italian', 8)"});

    std::vector<Told> told;
    {
        acc::PathResponder path({"ImForm"});
        path.expect("ImForm", [&](QWidget& w) {
            auto& f = static_cast<ImForm&>(w);
            click(f.DBButt);
            idle();
            doubleClickRow(f, 1);
            doubleClickRow(f, 2);
            doubleClickRow(f, 3);
            click(f.ImExButt);
            idle();
            click(f.CancelButt);
        });
        acc::typeFileName(path, source, {}, nullptr, QStringLiteral("(*.db)"));
        pickElement(path, name);
        pickElement(path, languages);
        pickElement(path, rate);
        answerMessage(path, told, QStringLiteral("OK"), "s33-import-empty-row");
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                       QStringLiteral("Records from an outside database...")})
            ->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    ASSERT_EQ(told.size(), 1u) << allTold(told);
    EXPECT_NE(told[0].text.find(glMsgCount(txtGet(7630, 0), 4)), std::string::npos) << told[0].text;
    EXPECT_NE(told[0].text.find(glMsgCount(txtGet(8110, 2), 1)), std::string::npos)
        << "the empty row is not counted as skipped:\n" << told[0].text;

    // Four records, none of them empty.
    const std::vector<int32_t> after = recordsOf(translators);
    ASSERT_EQ(after.size(), before.size() + 4) << "the empty row made a record";
    std::vector<std::string> names;
    for (size_t i = before.size(); i < after.size(); ++i) {
        RecordRec r;
        neLoadAdRec(after[i], r, false, true);
        names.push_back(adGetData(r, name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ana Ruiz", "Bo Lind", "Cy Moss", "Di Park"}));

    // The list shows the rate left empty empty, and a rate of 0 as 0.00 €.
    ASSERT_TRUE(acc::reopenDatabase());
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    Grid& grid = acc::mainWindow().MainGrid;
    const GridStore& model = std::as_const(grid.Model());
    int rateCol = 0;
    for (int col = kGridFirstSheetCol; col <= model.Cols() && rateCol == 0; ++col)
        if (model.Column(col).key == std::to_string(rate) && !model.Column(col).hidden) rateCol = col;
    ASSERT_GT(rateCol, 0) << "the Translators list shows no Rate per page column";
    shot("s33-import-rates-shown");
    const struct {
        size_t at;
        std::string shown;
    } cases[] = {{0, "12.50 \xe2\x82\xac"}, {1, ""}, {2, "0.00 \xe2\x82\xac"}, {3, "8.00 \xe2\x82\xac"}};
    for (const auto& c : cases) {
        const int32_t row = grRowOfRecord(grid, after[before.size() + c.at]);
        ASSERT_GT(row, 0) << names[c.at] << " is not listed";
        EXPECT_EQ(codecToQString(model.CellText(row, rateCol)).toStdString(), c.shown) << names[c.at];
    }
}

// ---- Find stopped part-way -------------------------------------------------

// The numbers of a text in their order, group separators read through.
std::vector<long long> numbersIn(const QString& text) {
    std::vector<long long> out;
    QString digits;
    for (int i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text[i] : QChar();
        if (c.isDigit()) {
            digits += c;
        } else if (!digits.isEmpty() && i + 1 < text.size() && (c == ',' || c == '.' || c == ' ' || c == QChar(0xa0)) &&
                   text[i + 1].isDigit() && !(c == ' ' && digits.size() > 3)) {
            continue;  // a group separator inside a number
        } else if (!digits.isEmpty()) {
            out.push_back(digits.toLongLong());
            digits.clear();
        }
    }
    return out;
}

TEST(Accept, S33FindStoppedSaysWhereItStopped) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    // A large folder: the search runs long enough to be stopped (made at
    // full speed in a slowed run too).
    {
        const acc::FullPace fullPace;
        ASSERT_TRUE(acc::growFolderCopies(clients, 200000));
        ASSERT_TRUE(acc::reopenDatabase());
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const auto count = static_cast<long long>(recordsOf(clients).size());

    // Every record read (no narrowing by a query first), as in a search
    // whose fields the narrowing cannot use.
    struct Narrowing {
        bool was = FindNarrowing;
        Narrowing() { FindNarrowing = false; }
        ~Narrowing() { FindNarrowing = was; }
    } narrowing;
    // Run to its end at full speed in a slowed run: the stop is what counts.
    FindForm* find = nullptr;
    {
        const acc::FullPace fullPace;
        find = acc::searchFromFindWindow(QStringLiteral("zzzz-none"));
    }
    ASSERT_NE(find, nullptr);
    const std::string finished = find->FindNLab.Caption();
    ASSERT_EQ(finished.find(lead(8119, 0)), std::string::npos) << "a search run to its end says it stopped: " << finished;

    // Searched again; Stop pressed as soon as the search is seen going and
    // its counter has moved past the first record.
    const std::string stopCaption = txtGet(465, 1);
    bool stopPressed = false;
    std::string counterAtStop;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopPressed || find->StartButt.Caption() != stopCaption) return;
        const std::vector<long long> going = numbersIn(codecToQString(find->FindNLab.Caption()));
        if (going.empty() || going[0] <= 0) return;
        stopPressed = true;
        counterAtStop = find->FindNLab.Caption();
        shot("s33-find-going");
        QTest::mouseClick(&find->StartButt, Qt::LeftButton);
    });
    watch.start();
    click(find->StartButt);
    watch.stop();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(find->StartButt.Caption() != stopCaption));
    shot("s33-find-stopped");
    ASSERT_TRUE(stopPressed) << "the search was never seen going";
    const QString counter = codecToQString(find->FindNLab.Caption());
    const std::string found = txtGet(462, 0) + " 0 " + glCountForm(txtGet(462, 1), 0) + " 0 " +
                              glCountForm(txtGet(462, 2), 0);
    ASSERT_EQ(find->FindNLab.Caption().rfind(lead(8119, 0), 0), 0u)
        << "the stopped search does not say where it stopped: " << find->FindNLab.Caption()
        << " (while going: " << counterAtStop << ")";
    const std::vector<long long> numbers = numbersIn(counter);
    ASSERT_GE(numbers.size(), 2u) << counter.toStdString();
    EXPECT_GT(numbers[0], 0) << counter.toStdString();
    EXPECT_LT(numbers[0], count) << "the search was not stopped part-way: " << counter.toStdString();
    EXPECT_EQ(numbers[1], count) << "the total is not the folder's records: " << counter.toStdString();
    EXPECT_NE(find->FindNLab.Caption().find(found), std::string::npos)
        << "what the search found is not said after: " << find->FindNLab.Caption();
    // Both sentences read whole on the counter's line, beside the list's
    // "Records found:" words.
    const Label& shown = find->FindNLab;
    EXPECT_LE(shown.fontMetrics().horizontalAdvance(shown.text()), shown.contentsRect().width())
        << "the counter is cut: " << shown.Caption();
    const std::vector<std::string> faults = acc::layoutFaults(*find);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("the find window", faults);
    click(find->CancelButt);
    idle();
}

}  // namespace

// ---- Planned backups on a full disk ----------------------------------------

namespace {

// The Backup page's line of the last copy, as File > Security and backup
// shows it.
std::string backupPageLine() {
    MainForm& m = acc::mainWindow();
    std::string line;
    acc::PathResponder path({"DBProps"});
    path.expect("DBProps", [&](QWidget& window) {
        auto& w = static_cast<DBProps&>(window);
        idle();
        w.TabStrip1.SetSelectedKey("security");
        idle();
        line = w.BackupLab2.Caption();
        // Read whole: the line's box holds its text and lies inside the page.
        const Label& lab = w.BackupLab2;
        EXPECT_LE(lab.heightForWidth(lab.width()), lab.height()) << "the Backup page cuts: " << line;
        EXPECT_LE(lab.geometry().bottom(), w.CodeFrame.height() - 1) << "the page hides the end of: " << line;
        shot("s33-backup-page");
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    acc::prepareMenu(*m.mnuFile);
    EXPECT_TRUE(ACC_EVENTUALLY(m.mnuDBOpt.Item(1).isEnabled())) << "File > Security and backup is greyed";
    m.mnuDBOpt.Item(1).trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    return line;
}

// The database's copies in folder (its filling file left out).
QStringList copiesIn(const QString& folder) {
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.removeAll(QStringLiteral("filler"));
    return files;
}

TEST(Accept, S33PlannedBackupOnAFullDiskNamesOnlyACopyMade) {
    acc::mainWindow();
    ASSERT_FALSE(NoDatabaseOpen);
    const QString folder = QFileInfo(DbPath).absolutePath() + "/planned-copies";
    acc::FolderOnSmallDisk disk(folder);
    std::string& props = Head.props;
    struct Restore {
        std::string& props;
        std::string kept;
        ~Restore() { props = kept; }
    } restore{props, props};
    // As the Backup page keeps them: a copy every 2 minutes into the folder.
    ParSet(props, "rbackup", "1");
    ParSet(props, "rbackup_time", "2");
    ParSet(props, "rbackup_folder_use", "1");
    ParSet(props, "rbackup_folder", (folder + "/").toStdString());
    // The next planned try due now (the last try ten minutes back); true
    // once it was made and its end (outcome) written.
    const auto nextTry = [&props](const char* outcome) {
        ParSet(props, "rbackup_tried", mwBackupStampText(QDateTime::currentDateTime().addSecs(-600)));
        ParSet(props, outcome, "");
        return acc::waitFor([&props, outcome] { return !ParGet(props, outcome).empty(); }, 10000);
    };
    ParSet(props, "rbackup_last", "");

    // The disk full from the first try on: no copy yet, and the try failed.
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(nextTry("rbackup_failed")) << "no planned try failed";
    const std::string failed = ParGet(props, "rbackup_failed");
    EXPECT_EQ(copiesIn(folder), QStringList()) << "a copy stands on the full disk";
    EXPECT_EQ(backupPageLine(), txtGet(4160, 1) + " " + txtGet(4160, 2) + "\r\n" + glMsgArg(txtGet(4160, 3), failed))
        << "the page names a copy that was not made";

    // Room again: a copy is made and named, nothing failed.
    ASSERT_TRUE(disk.makeRoom());
    ASSERT_TRUE(nextTry("rbackup_last")) << "no planned copy was made";
    const std::string made = ParGet(props, "rbackup_last");
    EXPECT_EQ(copiesIn(folder).size(), 1) << "the copy made is not in the folder";
    EXPECT_EQ(backupPageLine(), txtGet(4160, 1) + " " + made);

    // Full again: the copy made stays named, the failed try on its own line.
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(nextTry("rbackup_failed")) << "no planned try failed";
    const std::string failedLater = ParGet(props, "rbackup_failed");
    EXPECT_EQ(copiesIn(folder).size(), 1);
    EXPECT_EQ(backupPageLine(), txtGet(4160, 1) + " " + made + "\r\n" + glMsgArg(txtGet(4160, 3), failedLater))
        << "the page does not name the copy made apart from the failed try";
    ASSERT_TRUE(disk.makeRoom());
    ParSet(props, "rbackup", "0");
}

}  // namespace
