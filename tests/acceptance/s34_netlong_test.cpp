// Acceptance check of long work as a network client: a folder of 100,000
// clients, made by the program's own record routines, is shared by a
// kzm-nethost (the second running program) and worked on from this program
// connected to it as "User 1". Each job that runs beside the window runs
// twice: once with the server working, once with the server stopped
// (SIGSTOP) as the job starts and let go on (SIGCONT) once the client shows
// its wait on the please-wait panel. The jobs: a heading sort, Folder >
// Sort..., the stored query "Clients in Austria" from the Reports menu
// (its selection of the records, then the sort of its results), a heading
// sort of the query's results, and Folder > Find... of a word in the notes
// of every thousandth client. Each time the client stays alive and
// connected (no lost connection, no reconnect page), the panel paints, and
// the job ends with the right records in the right order; Find lists each
// hit with its title. Nothing is judged by the time it takes: the check
// waits for what the windows show. See docs/acceptance.md.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "forms/formglobals.h"
#include "freeport.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/dbclose.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/findform.h"
#include "queries/sortform.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "sheets/sheetgrid.h"
#include "startup/login.h"
#include "steps.h"
#include "testtime.h"
#include "ui/geometry.h"
#include "views/queryview.h"

namespace {

using acc::idle;
using acc::shot;

constexpr int32_t kClients = 100000;
constexpr const char* kFolderName = "Many clients";
constexpr const char* kQueryName = "Clients in Austria";
constexpr const char* kCountries[] = {"Germany", "France", "Spain", "Italy", "Austria"};
// In the notes of every thousandth client.
constexpr const char* kNotesWord = "Nordlichtvermerk";
constexpr int32_t kNotesEvery = 1000;
// The panel's texts of a wait for the server (working, waited for, silent).
constexpr int16_t kWaitTexts = 7758;

struct Clients {
    int32_t folder = 0, name = 0, contact = 0, country = 0, notes = 0, query = 0;
};

// The folder of kClients clients in one bulk run and the stored query over
// it (Country equal to Austria, sorted by Name); the database is closed
// after, so that its file is whole for the server's copy.
Clients makeClients() {
    Clients made;
    const int32_t form = FormsTable[1].id;
    made.name = acc::formFieldId("Clients", "Name");
    made.contact = acc::formFieldId("Clients", "Contact person");
    made.country = acc::formFieldId("Clients", "Country");
    made.notes = acc::formFieldId("Clients", "Notes");
    std::string folderName = kFolderName;
    made.folder = adNewFolder(kMainFolderId, CurrentUserIndex, 0, folderName, -1, "<ico>root");
    {
        BulkWrite bulk;
        for (int32_t i = 0; i < kClients; ++i) {
            RecordRec r = adCreateRecordElement(form);
            adSetRecordFolderId(r, made.folder);
            adInitNewRecord(r, form, "", CurrentUserIndex);
            const uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
            adStoreData(r, made.name, "Client " + std::to_string(h % 1000003u), -2);
            adStoreData(r, made.contact, "Contact " + std::to_string((h >> 7) % 9973u), -2);
            adStoreData(r, made.country, kCountries[static_cast<size_t>(i) % 5], -2);
            if (i % kNotesEvery == 3) adStoreData(r, made.notes, std::string("Met at the fair. ") + kNotesWord, -2);
            BulkWrite::writeRecord(r);
            bulk.addToFolder(made.folder, r.id, form);
            bulk.recordWritten();
        }
    }
    int16_t at = Head.queryCount;
    neInitNewQuery(Head, at, form);
    QueryRec& query = Head.queries[static_cast<size_t>(at)];
    query.name = kQueryName;
    query.includeSubfolders = 0;
    ParSet(query.props, "folder", std::to_string(made.folder));
    ParSet(query.props, "sort", std::to_string(form) + ";" + std::to_string(made.name));
    ++Head.queryCount;
    made.query = query.id;
    const int16_t set = frRuleSetIndex(query.ruleSetId);
    if (set >= 0) {
        RuleSet& rules = RuleSetList.items[static_cast<size_t>(set)];
        rules.rules.resize(static_cast<size_t>(std::max<int16_t>(rules.ruleCount, 1)));
        Rule rule;
        rule.op = 3;  // equal
        rule.leftId = made.country;
        rule.value = "1Austria";
        rules.rules.push_back(rule);
        rules.ruleCount = static_cast<int16_t>(rules.rules.size());
    }
    neSaveHead(Head);
    EXPECT_TRUE(neCloseDB());
    return made;
}

// A kzm-nethost sharing a copy of source; "User 1" has the password
// "pw-one". It can be stopped and let go on as a debugger or a busy machine
// stops it.
class Host {
public:
    explicit Host(const QString& source) {
        const QString served = acc::runPaths().home + "/s34served.zqd";
        QFile::remove(served);
        ok_ = QFile::copy(source, served);
        QFile(served).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir texts = QFileInfo(acc::runPaths().source).dir();
        texts.cdUp();
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { out_ += process_.readAllStandardOutput().toStdString(); });
        // The host's log lines (a refusal, a connection it closed) come
        // with its answers, so that a failure shows why.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        ok_ = ok_ && process_.waitForStarted(kzmtest::scaledMs(5000));
        send("texts " + texts.filePath(QStringLiteral("Texts/main_eng.txt")).toStdString());
        send("label " + netWindowHooks().buildLabel());
        send("security " + acc::runPaths().home.toStdString() + "/s34pins");
        send("open " + served.toStdString() + "\tAdmin\t");
        send("passwd User 1\tpw-one");
        ok_ = ok_ && acc::waitFor([this] { return saw("PASSWD\n") || saw("FAILED\n"); }, 60000) && saw("PASSWD\n");
        for (int attempt = 0; ok_ && attempt < 5 && port_ == 0; ++attempt) {
            const int32_t tried = kzmtest::freeShareValue();
            const size_t from = out_.size();
            send("share " + std::to_string(tried));
            acc::waitFor([&] {
                return out_.find("SHARED\n", from) != std::string::npos || out_.find("FAILED\n", from) != std::string::npos;
            });
            if (out_.find("SHARED\n", from) != std::string::npos) port_ = tried;
        }
    }
    ~Host() {
        resume();
        send("quit");
        if (!process_.waitForFinished(kzmtest::scaledMs(10000))) process_.kill();
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    int32_t port() const { return ok_ ? port_ : 0; }
    void stop() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
        stopped_ = true;
    }
    void resume() {
        if (!stopped_) return;
        ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
        stopped_ = false;
    }
    bool stopped() const { return stopped_; }
    const std::string& out() const { return out_; }

private:
    void send(const std::string& line) { process_.write((line + "\n").c_str()); }
    bool saw(const std::string& text) const { return out_.find(text) != std::string::npos; }

    QProcess process_;
    std::string out_;
    bool ok_ = false;
    bool stopped_ = false;
    int32_t port_ = 0;
};

// What the windows showed while one job ran: the panel painted, and the
// client's wait for the server on it. With a stopped server, it lets the
// server go on once the client shows that it waits (waiting() tells when a
// job shows its wait otherwise than by the server's name on the panel).
// The panel is looked at each time it is painted too: a request made on
// the window's thread (the first steps of a job, before it runs aside)
// draws its wait at once while no event runs.
struct Watch : QObject {
    Host& host;
    std::function<bool()> waiting;
    int panelPaints = 0;
    bool waitShown = false;
    std::string waitText;
    bool shotDue = false;
    QTimer timer;

    explicit Watch(Host& h, std::function<bool()> w = {}) : host(h), waiting(std::move(w)) {
        acc::mainWindow().PleaseWaitPic.installEventFilter(this);
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { look(); });
        timer.start();
    }
    ~Watch() override {
        acc::mainWindow().PleaseWaitPic.removeEventFilter(this);
        host.resume();
    }

    void look(bool painting = false) {
        MainForm& m = acc::mainWindow();
        if (shotDue && !painting) {
            shotDue = false;
            shot("s34-netlong-waiting");
        }
        const std::string text = m.PleaseWaitText.isVisible() ? m.PleaseWaitText.Caption() : std::string();
        // One of the wait's texts: working, waited for, silent.
        bool serverNamed = false;
        for (int16_t line = 0; line < 3; ++line) {
            const std::string lead = txtGet(kWaitTexts, line).substr(0, txtGet(kWaitTexts, line).find("[*]"));
            if (!lead.empty() && text.find(lead) != std::string::npos) serverNamed = true;
        }
        if (serverNamed && !waitShown) {
            waitShown = true;
            waitText = text;
            // Not while the panel paints: taken at the next look.
            shotDue = true;
        }
        if (host.stopped() && (serverNamed || (waiting && waiting()))) host.resume();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++panelPaints;
            look(true);
        }
        return QObject::eventFilter(watched, event);
    }
};

int columnOf(const Grid& grid, int32_t fieldId) {
    const GridStore& m = grid.Model();
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (m.Column(col).key == std::to_string(fieldId)) return col;
    return 0;
}

void clickHeading(Grid& grid, int col) {
    const int head = uiTwipsToPx(grid.Model().HeaderHeight());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      {grid.CellRect(grid.Model().HeaderRows(), col).center().x(), head / 2});
    idle();
}

// A field of the first n records of ids, case folded (read from the server).
std::vector<QString> valuesOf(const std::vector<int32_t>& ids, int32_t field, size_t n) {
    std::vector<QString> values;
    for (int32_t id : ids) {
        if (values.size() == n) break;
        RecordRec r;
        neLoadAdRec(id, r, false, false);
        values.push_back(codecToQString(adGetData(r, field)).toCaseFolded());
    }
    return values;
}

// The listed records in the order the heading's arrow shows (ascending):
// turned when the arrow points down.
std::vector<int32_t> inArrowOrder(const Grid& grid) {
    std::vector<int32_t> listed = grListedRecordIds(grid, false);
    if (grid.SortMarkDescending()) std::reverse(listed.begin(), listed.end());
    return listed;
}

bool sortedBy(const std::vector<int32_t>& ids, int32_t field) {
    const std::vector<QString> values = valuesOf(ids, field, 1500);
    return values.size() == std::min<size_t>(ids.size(), 1500) && std::is_sorted(values.begin(), values.end());
}

// The connection stands as it stood: client mode, no end of the transport,
// no reconnect page asked for.
void expectStillConnected(const std::string& job, const Host& host) {
    EXPECT_EQ(neNetMode(), kNetClient) << job << ": the connection was lost; the server said:\n" << host.out();
    EXPECT_FALSE(NetState.transportEnded) << job << ": the connection ended";
    EXPECT_FALSE(NoDatabaseOpen) << job << ": the database was closed";
}

QAction* openReportsAtTheQuery(MainForm& m) {
    frSetReportList();
    QMenu& reports = *m.mnuREp;
    acc::prepareMenu(reports);
    QAction* item = nullptr;
    for (QAction* a : reports.actions())
        if (acc::plainCaption(a->text()) == QString::fromLatin1(kQueryName) && a->isVisible()) item = a;
    if (!item) return nullptr;
    reports.popup(m.mapToGlobal(QPoint(250, 30)));
    return acc::waitFor([&] { return reports.isVisible(); }) ? item : nullptr;
}

}  // namespace

TEST(Accept, S34NetlongClientJobsKeepTheConnectionWhileTheServerWorksOrIsStopped) {
    MainForm& m = acc::mainWindow();
    const Clients made = makeClients();
    ASSERT_NE(made.folder, 0);
    ASSERT_NE(made.notes, 0);
    Host host(acc::runPaths().db);
    const int32_t port = host.port();
    ASSERT_NE(port, 0) << host.out();
    {
        acc::PathResponder path;
        path.expect("LoginForm", [](QWidget& w) {
            auto& f = static_cast<LoginForm&>(w);
            f.UserCombo.SetText("User 1");
            f.PassText.SetText("pw-one");
            f.OkButt.Press();
        });
        neOpenDB(QString::fromStdString("127.0.0.1::" + std::to_string(port)), 0, "", "");
        ASSERT_EQ(path.problems(), "");
    }
    ASSERT_EQ(neNetMode(), kNetClient) << host.out();
    ASSERT_TRUE(acc::selectFolder(QString::fromLatin1(kFolderName)));
    idle();
    Grid& grid = m.MainGrid;
    ASSERT_TRUE(ACC_EVENTUALLY(grid.Model().DataRows() == kClients)) << grid.Model().DataRows();
    const int nameCol = columnOf(grid, made.name), contactCol = columnOf(grid, made.contact);
    ASSERT_GT(nameCol, 0);
    ASSERT_GT(contactCol, 0);

    for (const bool stopServer : {false, true}) {
        const std::string how = stopServer ? " (server stopped, then let go on)" : " (server working)";
        SCOPED_TRACE(how);
        const std::string tag = stopServer ? "-stopped" : "-working";

        // A heading sort by Name (working) or Contact person (stopped): a
        // click on the heading of the folder's sort turns it, so the list
        // is checked in the order its arrow shows.
        {
            acc::PathResponder path;  // no message may come
            Watch watch(host);
            if (stopServer) host.stop();
            clickHeading(grid, stopServer ? contactCol : nameCol);
            shot("s34-netlong-heading" + tag);
            EXPECT_EQ(path.problems(), "");
            EXPECT_GE(watch.panelPaints, 1) << "the panel was not painted while the sort ran";
            if (stopServer) {
                EXPECT_TRUE(watch.waitShown) << "the wait for the stopped server was not shown";
            }
            expectStillConnected("heading sort", host);
            const int32_t key = stopServer ? made.contact : made.name;
            EXPECT_EQ(grid.SortMarkKey(), std::to_string(key)) << "no arrow after the heading sort";
            EXPECT_TRUE(sortedBy(inArrowOrder(grid), key)) << "the heading click did not sort the list";
        }

        // Folder > Sort... by Name (working) or Contact person (stopped).
        {
            const int32_t key = stopServer ? made.name : made.contact;
            acc::PathResponder path({"SortForm"});
            path.expect("SortForm", [key](QWidget& w) {
                auto& f = static_cast<SortForm&>(w);
                ComboBox& c = *f.SortFieldCombo[0];
                for (int i = 0; i < c.ListCount(); ++i)
                    if (c.ItemData(i) == key) c.SetListIndex(i);
                acc::click(f.SortButt);
            });
            Watch watch(host);
            if (stopServer) host.stop();
            m.mnuSort->trigger();
            idle();
            shot("s34-netlong-folder-sort" + tag);
            EXPECT_EQ(path.problems(), "");
            if (stopServer) {
                EXPECT_TRUE(watch.waitShown) << "the wait for the stopped server was not shown";
            }
            expectStillConnected("Folder > Sort...", host);
            EXPECT_EQ(grid.SortMarkKey(), std::to_string(key)) << "no arrow after Folder > Sort...";
            // The window starts from the folder's sort, its direction too.
            EXPECT_TRUE(sortedBy(inArrowOrder(grid), key)) << "Folder > Sort... did not sort the list";
        }

        // The stored query from the Reports menu: its selection runs on the
        // server, then the sort of its results; every client of Austria is
        // listed in name order.
        Grid* results = nullptr;
        {
            QMenu& reports = *m.mnuREp;
            QAction* item = openReportsAtTheQuery(m);
            ASSERT_NE(item, nullptr) << "the Reports menu does not list the query or did not open";
            acc::PathResponder path;  // no message may come
            Watch watch(host);
            if (stopServer) host.stop();
            QTest::mouseClick(&reports, Qt::LeftButton, {}, reports.actionGeometry(item).center());
            idle();
            shot("s34-netlong-query" + tag);
            EXPECT_EQ(path.problems(), "");
            EXPECT_GE(watch.panelPaints, 1) << "the panel was not painted while the query ran";
            if (stopServer) {
                EXPECT_TRUE(watch.waitShown) << "the wait for the stopped server was not shown";
            }
            expectStillConnected("stored query", host);
            results = m.ReportList.isVisible() ? &m.ReportList : &m.MReportList;
            ASSERT_TRUE(results->isVisible()) << "no query results shown";
            ASSERT_EQ(results->Model().DataRows(), kClients / 5) << "not every client of Austria listed";
            const std::vector<int32_t> ids = grListedRecordIds(*results, false);
            for (int32_t id : std::vector<int32_t>(ids.begin(), ids.begin() + 200)) {
                RecordRec r;
                neLoadAdRec(id, r, false, false);
                ASSERT_EQ(adGetData(r, made.country), "Austria") << id;
            }
            EXPECT_TRUE(sortedBy(ids, made.name)) << "the results are not in name order";
        }

        // A heading sort of the query's results by their Title (the name):
        // a click turns the order the list has.
        {
            const int col = results->Model().ColumnNumber("-2");
            ASSERT_GT(col, 0) << "the results list has no Title column";
            acc::PathResponder path;
            Watch watch(host);
            if (stopServer) host.stop();
            clickHeading(*results, col);
            shot("s34-netlong-results-heading" + tag);
            EXPECT_EQ(path.problems(), "");
            if (stopServer) {
                EXPECT_TRUE(watch.waitShown) << "the wait for the stopped server was not shown";
            }
            expectStillConnected("heading sort of the results", host);
            EXPECT_EQ(results->Model().DataRows(), kClients / 5);
            EXPECT_EQ(results->SortMarkKey(), "-2") << "no arrow on the Title after the click";
            EXPECT_TRUE(sortedBy(inArrowOrder(*results), made.name)) << "the click did not sort the results";
        }

        // Folder > Find... of the word in the notes: every client holding it
        // listed with its title (its name) and folder.
        {
            ASSERT_TRUE(acc::selectFolder(QString::fromLatin1(kFolderName)));
            idle();
            FindForm* running = nullptr;
            // The search waits for the server's answer as it runs: the
            // stopped server goes on once the search is seen going.
            Watch watch(host, [&running] {
                return running && running->StartButt.Caption() == txtGet(465, 1) && PleaseWaitActive;
            });
            running = &qrFindForm();
            if (stopServer) host.stop();
            FindForm* find = acc::searchFromFindWindow(QString::fromLatin1(kNotesWord));
            ASSERT_NE(find, nullptr);
            ASSERT_TRUE(ACC_EVENTUALLY(find->StartButt.Caption() == txtGet(465, 0)));
            idle();
            shot("s34-netlong-find" + tag);
            expectStillConnected("Find", host);
            Grid& list = find->FindGrid;
            const std::vector<int32_t> listed = grListedRecordIds(list, false);
            EXPECT_EQ(listed.size(), static_cast<size_t>(kClients / kNotesEvery)) << find->FindNLab.Caption();
            const auto cell = [&list](int32_t id, const std::string& key) {
                const int32_t row = grRowOfRecord(list, id);
                const int col = list.Model().ColumnNumber(key);
                return row > 0 && col > 0 ? list.Model().CellText(row, col) : std::string("(no cell)");
            };
            for (const int32_t id : listed) {
                RecordRec record;
                neLoadAdRec(id, record, false, false);
                EXPECT_NE(adGetData(record, made.notes).find(kNotesWord), std::string::npos) << id;
                const std::string title = adGetData(record, made.name);
                ASSERT_FALSE(title.empty()) << "record " << id;
                EXPECT_EQ(cell(id, "-2"), title) << "the title column of record " << id;
                EXPECT_EQ(cell(id, "-5"), kFolderName) << "the folder column of record " << id;
            }
            acc::click(find->CancelButt);
            idle();
        }
        ASSERT_TRUE(acc::selectFolder(QString::fromLatin1(kFolderName)));
        idle();
    }
    // The server saw no connection of this client end.
    EXPECT_EQ(host.out().find("EVENT 102"), std::string::npos) << host.out();
    netDisconnect();
    idle();
}
