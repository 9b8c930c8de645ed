// Scripted user steps shared by the acceptance checks (see steps.h).
#include "steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/toolbar.h"
#include "dbadmin/dbunicode.h"
#include "dialogs/selectfield.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "testtime.h"
#include "import/imform.h"
#include "import/importpage.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
#include "mainwin/toolbars.h"
#include "parsers/parserdefs.h"
#include "persist/access.h"
#include "records/recaccess.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "queries/findform.h"
#include "sheets/gridlists.h"
#include "core/idmap.h"
#include "grids/gridview.h"
#include "sheets/tablesheet.h"
#include "sheets/sheetgrid.h"
#include "ui/dialogs.h"
#include "ui/geometry.h"
#include "views/viewstate.h"
#include "wizards/wizform.h"

namespace acc {

// Starts this same executable as a child that runs a single Accept check. Merged channels put
// stderr into stdout, so the one readyRead handler collects both. The handler runs only while the
// caller lets Qt process events, so out_ grows during the caller's waits.
ProgramRun::ProgramRun(const QString& db, const char* check) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { out_ += process_.readAllStandardOutput().toStdString(); });
    // With check "Foo" the filter becomes Accept.Foo. start() returns without waiting for the
    // child to be up.
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_color=no"), QStringLiteral("--gtest_filter=Accept.") + check,
                    QStringLiteral("--db=") + db, QStringLiteral("--in-place")});
}

ProgramRun::~ProgramRun() {
    // The child is ended and waited for here, while both members still exist. Members go in
    // reverse order, so out_ would be gone before process_, and late output would be appended to a
    // dead string.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kzmtest::scaledMs(5000));
    }
}

// Only sends the signal and does not wait: ended() turns true once Qt has noticed the child's
// exit.
void ProgramRun::killHard() { ::kill(static_cast<pid_t>(process_.processId()), SIGKILL); }

void click(QWidget& w, const std::source_location& at) {
    // A user clicks what can be pressed: the click waits for that state (the
    // program may enable a control after work of its own), and a control
    // that stays greyed fails the check at the line that clicked it.
    if (!waitFor([&w] { return w.isEnabled(); }, 5000, at))
        ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
            << "expected " << w.metaObject()->className() << " \"" << w.objectName().toStdString()
            << "\" enabled before the click; seen: greyed";
    // The failure above is not fatal, so the click is sent even after a timeout and the check goes
    // on to its next line.
    QTest::mouseClick(&w, Qt::LeftButton);
    idle(5000, at);
}

void clickGreyed(QWidget& w) {
    QTest::mouseClick(&w, Qt::LeftButton);
    idle();
}

QString writeHomeFile(const QString& name, const std::string& bytes) {
    const QString path = runPaths().home + QLatin1Char('/') + name;
    QFile f(path);
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void. The path is returned even after a failed write; the file is flushed and
    // closed when f goes out of scope.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    return path;
}

void makeSqliteFile(const QString& path, const std::vector<QString>& statements) {
    const QString connection = QStringLiteral("acc_make_sqlite");
    {
        // The inner block makes db and q go out of scope before removeDatabase, which needs every
        // handle on the connection to be gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << path.toStdString();
        QSqlQuery q(db);
        // Statements run in the given order, and the first one that fails ends the function with a
        // fatal failure.
        for (const QString& s : statements) ASSERT_TRUE(q.exec(s)) << s.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void typeFileName(PathResponder& path, const QString& file, const std::string& shotName, const char* dialog,
                  const QString& nameFilter, const QString& proposedEnd) {
    // The step runs later, when the dialog appears, so the strings are captured by value. A null
    // dialog means the open dialog.
    path.expect(dialog ? dialog : kOpenDialogObjectName, [file, shotName, nameFilter, proposedEnd](QWidget& w) {
        auto& d = static_cast<QFileDialog&>(w);
        // The type is picked before the proposal is checked, so the proposal is the one shown for
        // that type. The loop does not stop at a match: if several entries end in nameFilter, the
        // last one stays selected.
        if (!nameFilter.isEmpty())
            for (const QString& f : d.nameFilters())
                if (f.endsWith(nameFilter)) d.selectNameFilter(f);
        // This is the object name Qt's own file dialog gives its name box; a native dialog has no
        // such child. The failed assertion leaves the step before accept() is reached.
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr) << "the file dialog has no name box";
        if (!proposedEnd.isEmpty()) {
            EXPECT_TRUE(name->text().endsWith(proposedEnd)) << "the dialog proposes " << name->text().toStdString();
        }
        name->setFocus();
        // A proposed name is typed over.
        name->selectAll();
        // Letters beyond ASCII cannot be typed key by key here: pasted, as
        // a user pastes them.
        if (std::any_of(file.begin(), file.end(), [](QChar c) { return c.unicode() > 0x7F; })) {
            // One letter such as U+00E9 is above 0x7F and sends the whole name through the
            // clipboard, replacing what it held.
            QApplication::clipboard()->setText(file);
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(name, file);
        }
        idle();
        if (!shotName.empty()) shot(shotName);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own override still runs.
        static_cast<QDialog&>(d).accept();
    });
}

void pressButton(PathResponder& path, const QString& caption, const std::string& shotName) {
    path.expect("kzmMessageBox", [caption, shotName](QWidget& w) {
        if (!shotName.empty()) shot(shotName);
        // text() returns a copy, so removing "&" does not alter the button: "&Yes" matches the
        // caption "Yes". The first match is clicked; without a match the failure is recorded and
        // no button is pressed.
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == caption) {
                click(*b);
                return;
            }
        ADD_FAILURE() << "the message box has no button " << caption.toStdString();
    });
}

void readMessage(PathResponder& path, std::string& text, const std::string& shotName) {
    // text is held by reference and filled only when the box appears, so the caller's string must
    // outlive the queued step.
    path.expect("kzmMessageBox", [&text, shotName](QWidget& w) {
        auto& box = static_cast<QMessageBox&>(w);
        text = box.text().toStdString();
        if (!shotName.empty()) shot(shotName);
        box.button(QMessageBox::Ok)->click();
    });
}

void onImportPage(PathResponder& path, const std::function<void(ImportPage&)>& work) {
    path.expect(kWizardObjectName, [work](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        ImportPage& page = ieImportPage();
        idle();
        click(page.ImportButt[0]);
        idle();
        work(page);
        click(wizard.FinButt);
    });
}

// List keys for fields are "ffff" followed by the element id: element 1234 is looked up as
// "ffff1234".
void pickElement(PathResponder& path, int32_t element) { pickKey(path, "ffff" + std::to_string(element)); }

void doubleClickRow(ImForm& w, int row, int pauseMs) {
    const QRect r = w.ImList.NodeRectPx(w.ImList.NodeAt(row));
    QTest::mouseClick(w.ImList.viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w.ImList.viewport(), Qt::LeftButton, {}, r.center());
    // A positive pause replaces the idle wait, so the program may still be reacting when the next
    // double-click comes.
    if (pauseMs > 0) settle(pauseMs);
    else idle();
}

void pickFolder(PathResponder& path, const std::string& name, const std::string& shotName) {
    path.expect("SelectRootForm", [name, shotName](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        idle();
        // Nodes count from 1. The caption only has to start with name, so "Clients" also finds
        // "Clients (12)". Without a match OK is still pressed, on whatever the chooser had
        // selected.
        for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
            if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with(name)) {
                chooser.FolderClick(node);
                break;
            }
        idle();
        if (!shotName.empty()) shot(shotName);
        click(chooser.OkButt);
    });
}

void pickText(PathResponder& path, const std::string& text) {
    path.expect("SelectFieldForm", [text](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        // Entries count from 0 here, unlike the tree nodes in pickFolder. The text must match in
        // full.
        for (int i = 0; i < list.lv1.Count(); ++i)
            if (list.lv1.Text(i) == text) list.lv1.Select(i);
        idle();
        click(list.OkButt);
    });
}

void pickKey(PathResponder& path, const std::string& key, const std::string& shotName) {
    path.expect("SelectFieldForm", [key, shotName](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        idle();
        f.lv1.Select(f.lv1.IndexOfKey(key));
        idle();
        if (!shotName.empty()) shot(shotName);
        click(f.OkButt);
    });
}

bool chooseTextParserItem(const std::source_location& at) {
    MainForm& m = mainWindow();
    // The menus are prepared from the outside in before the item is looked at, since its visible
    // and enabled state is what the wait below tests.
    prepareMenu(*m.mnuFile);
    prepareMenu(*m.mnuIm2Menu);
    QAction& item = m.mnuIm2.Item(kParseItemFirst + 1);
    if (!waitFor([&item] { return item.isVisible() && item.isEnabled(); }, 5000, at)) return false;
    // The item's windows open from this call, so the steps answering them must be queued before
    // it.
    item.trigger();
    idle();
    return true;
}

void queueFirstParserRun(PathResponder& path, const QString& file, const std::string& chooseShot,
                         const std::string& fileShot) {
    // Queued ahead of the file name because the chooser comes up first. Index 0 is the first
    // parser listed.
    path.expect("SelectFieldForm", [chooseShot](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        f.lv1.Select(0);
        if (!chooseShot.empty()) shot(chooseShot);
        f.OkButt.Press();
    });
    typeFileName(path, file, fileShot);
}

QPoint addToolbarButton(const std::string& caption, const std::string& line) {
    ToolbarRec& bar = UserToolbars[0];
    ToolbarButton button;
    button.caption = caption;
    button.action = line;
    // The old count is the new button's index: with three buttons it goes to buttons[3], and its
    // place is read from ToolbarButtonPlace[0][3].
    const auto at = static_cast<size_t>(bar.count);
    bar.buttons[at] = button;
    ++bar.count;
    // The bar is redrawn before the place is read, so that the place belongs to the bar with the
    // new button in it.
    mwDrawUserToolbar(0);
    idle();
    const ToolbarPlace place = ToolbarButtonPlace[0][at];
    if (place.width <= 0) return {};
    // The middle is worked out in twips and then converted: left 600 and width 300 give 750 twips.
    // The height is already in pixels.
    return {uiTwipsToPx(place.left + place.width / 2), mainWindow().ubPic[0].height() / 2};
}

void clickToolbarButton(QPoint centre) {
    PicBox& strip = mainWindow().ubPic[0];
    QTest::mouseMove(&strip, centre);
    idle();
    QTest::mouseClick(&strip, Qt::LeftButton, {}, centre);
    idle();
}

std::vector<int32_t> recordsOf(int32_t folderId) {
    FolderRec f;
    neLoadFolder(folderId, f, false, true);
    // recordIds can be longer than the number of records in use, so the count decides, kept within
    // the array: count 5 of 8 slots gives five ids, count -1 gives none, count 12 gives all 8.
    return {f.recordIds.begin(),
            f.recordIds.begin() + std::clamp<int32_t>(f.recordCount, 0, static_cast<int32_t>(f.recordIds.size()))};
}

std::vector<int32_t> storedRecordElements() {
    std::vector<int32_t> records;
    const StrovaneApi* api = strovaneApi();
    if (api == nullptr) return records;
    int32_t n = 0;
    api->ffProGetElN(&n);
    // n is an exclusive bound, and ids start at 1.
    for (int32_t id = 1; id < n; ++id) {
        int32_t q = id, bs = 0, fb = 0, parent = 0, next = 0, ex = 0;
        api->ffProGetLayoutEl(&q, &bs, &fb, &parent, &next, &ex);
        // Ids without an existing element and elements nested inside another are passed over.
        if (ex == 0 || parent != 0) continue;
        int32_t t = 0;
        // q is set again because the call before was given its address and may have changed it.
        q = id;
        api->ffProGetElType(&q, &t);
        if (t == 0x30000001 || t == 0x30000002 || t == 0x30000003) records.push_back(id);
    }
    return records;
}

void pasteOver(QWidget& box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    idle();
}

bool chooseNewDbWizard() {
    MainForm& m = mainWindow();
    prepareMenu(*m.mnuFile);
    if (!(m.mnuNewDbWizard && m.mnuNewDbWizard->isEnabled())) return false;
    m.mnuNewDbWizard->trigger();
    idle();
    return true;
}

void expectClientsAfterReopening(int32_t name, int32_t contact, const ClientRows& want) {
    ASSERT_TRUE(reopenDatabase());
    ASSERT_TRUE(selectFolder(QStringLiteral("Clients")));
    idle();
    // Read after the reopening, so the rows come from what was stored. The checks below are not
    // fatal, and one run reports each missing pair.
    const ClientRows rows = shownClients(mainWindow(), name, contact);
    for (const auto& [client, person] : want)
        EXPECT_TRUE(holdsClient(rows, client, person)) << ::testing::PrintToString(rows);
}

void runFirstParser(const QString& file, const std::string& chooseShot, const std::string& fileShot) {
    // The responder must live until the run is over, and its step queue must be filled before the
    // menu item is triggered.
    PathResponder run;
    queueFirstParserRun(run, file, chooseShot, fileShot);
    ASSERT_TRUE(chooseTextParserItem());
    idle();
    EXPECT_EQ(run.problems(), "");
}

bool reopenDatabase() {
    MainForm& m = mainWindow();
    m.mnuQuit.Item(1).trigger();
    if (!waitFor([] { return NoDatabaseOpen; })) return false;
    idle();
    // Prepared again after the close so that the recent files are up to date; entry 0 is then
    // taken as the database just closed.
    prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    if (!waitFor([] { return !NoDatabaseOpen; })) return false;
    idle();
    return true;
}

bool selectClients(ClientsFolder& out) {
    // An empty Clients folder counts as not shown: the wait runs out and the result is false.
    if (!selectFolder(QStringLiteral("Clients")) || !waitFor([] { return RootNow.recordCount > 0; })) return false;
    out.id = RootNow.id;
    out.before = RootNow.recordCount;
    out.name = suFieldIdByName(1, "Name");
    out.contact = suFieldIdByName(1, "Contact person");
    return out.name > 0 && out.contact > 0;
}

void checkAcrossReopening(const ClientsFolder& clients, int32_t count, const char* first,
                          const std::function<void(const char* when)>& check) {
    // A fatal failure inside check returns only from check itself, so the reopening below still
    // takes place.
    check(first);
    ASSERT_TRUE(reopenDatabase()) << "the database did not open again";
    ASSERT_TRUE(selectFolder(QStringLiteral("Clients")));
    // count is the number expected after the caller's changes, not clients.before.
    ASSERT_TRUE(ACC_EVENTUALLY(RootNow.id == clients.id && RootNow.recordCount == count));
    check("after reopening");
}

ParserKeys clientALineKeys() { return {{"new_rec", "1"}, {"sep", "1"}, {"sep_text", "[BR]"}, {"src_ask", "1"}}; }

int32_t addClientsParser(const std::string& name, int type, const std::vector<ParserRule>& rules,
                         const ParserKeys& keys) {
    const int32_t formId = FormsTable[1].id;
    std::string def;
    psDefaults(def, formId);
    ParSet(def, "name", name);
    ParSet(def, "src_type", std::to_string(type));
    for (const ParserRule& rule : rules) psFieldAdd(def, rule.field, rule.before, rule.after);
    // Set last, so a key given by the caller takes precedence over the defaults and the values set
    // above.
    for (const auto& [key, value] : keys) ParSet(def, key, value);
    if (!psAdd(formId, def)) return 0;
    // A parser just added is the last in ParserList, so its id is read at count - 1.
    return psIdAt(ParserList.count - 1);
}

bool addOneClientALineParser() {
    return addClientsParser("One client a line", 2, {{suFieldIdByName(1, "Name"), "Name: ", ""}}, clientALineKeys()) != 0;
}

bool growFolderCopies(int32_t folderId, int32_t count) {
    FolderRec folder;
    neLoadFolderRaw(folderId, folder);
    if (folder.recordCount < 1) return false;
    const StrovaneApi* api = strovaneApi();
    int32_t source = folder.recordIds[0], ok = 0, size = 0;
    api->ffReadElBegin(&source, &ok);
    api->ffReadElSize(&size);
    // A negative size is raised to 0 first; cast directly to size_t it would ask for a huge
    // buffer.
    std::string content(static_cast<size_t>(std::max(size, 0)), '\0');
    int32_t n = size;
    // The first 8 bytes are the type word and the record's own id, so an element no longer than
    // that has no content to copy.
    if (ok == 1 && size > 8) api->ffInArr(content.data(), &n);
    api->ffReadElEnd();
    if (ok != 1 || size <= 8) return false;
    // Opened only after the early returns, so each begun batch reaches its ffBatchEnd.
    api->ffBatchBegin();
    std::vector<int32_t> made;
    made.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // A new id is known only after ffCreateElEnd, so each copy is written twice: once to get
        // its id, then again with that id in bytes 4 to 7. n is reset before each call that takes
        // its address.
        api->ffCreateElBegin();
        n = size;
        api->ffOutArr(content.data(), &n);
        int32_t id = 0;
        api->ffCreateElEnd(&id);
        // A failed creation stops the loop, but the copies made so far are still listed in the
        // folder; the result is then false.
        if (id <= 0) break;
        // The record names its own id after the type word.
        std::memcpy(content.data() + 4, &id, 4);
        api->ffUpdateElBegin();
        n = size;
        api->ffOutArr(content.data(), &n);
        api->ffUpdateElEnd(&id);
        made.push_back(id);
    }
    // Unused slots are cut off first so that the new ids follow the last real one: 3 records in 10
    // slots plus 2 copies give 5 ids and a count of 5.
    folder.recordIds.resize(static_cast<size_t>(folder.recordCount));
    folder.recordIds.insert(folder.recordIds.end(), made.begin(), made.end());
    folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
    neSaveFolder(folderId, folder, true);
    api->ffBatchEnd();
    return static_cast<int32_t>(made.size()) == count;
}

FindForm* searchFromFindWindow(const QString& what) {
    QAction* find = menuItem({QStringLiteral("Folder"), QStringLiteral("Find...")});
    if (!find) return nullptr;
    find->trigger();
    idle();
    FindForm& f = qrFindForm();
    if (!waitFor([&f] { return f.isVisible(); })) return nullptr;
    f.WhatText.setFocus();
    f.WhatText.selectAll();
    QTest::keyClicks(&f.WhatText, what);
    click(f.StartButt);
    return &f;
}

void tickReplace(FindForm& f, const QString& with) {
    // Clicked near the left edge, where the tick mark is, since the widget's middle may lie beyond
    // the caption and miss it. The click toggles, so the box must be unticked before.
    QTest::mouseClick(&f.ReplaceCheck, Qt::LeftButton, {}, QPoint(8, f.ReplaceCheck.height() / 2));
    idle();
    f.ReplaceText.setFocus();
    QTest::keyClicks(&f.ReplaceText, with);
}

ClientRows shownClients(MainForm& m, int32_t name, int32_t contact) {
    ClientRows out;
    // Values are loaded from each listed record, not read from the cells, so the two fields need
    // not be shown as columns. Rows keep the list's order.
    for (int32_t id : grListedRecordIds(m.MainGrid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        out.emplace_back(adGetData(r, name), adGetData(r, contact));
    }
    return out;
}

bool holdsClient(const ClientRows& rows, const std::string& name, const std::string& contact) {
    return std::find(rows.begin(), rows.end(), std::make_pair(name, contact)) != rows.end();
}

int32_t columnElement(const std::string& title) {
    Grid& grid = mainWindow().MainGrid;
    const int32_t formId = txtIdMapGet(GridFormIds, grid.hWnd());
    const GridStore& model = std::as_const(grid.Model());
    for (int col = kGridFirstSheetCol; col <= model.Cols(); ++col) {
        // A sheet column's key holds its element id as text. atoi gives 0 for a key that does not
        // start with a number, and such columns are skipped.
        const int32_t el = std::atoi(model.Column(col).key.c_str());
        if (el > 0 && tsColTitle(grid.Tag, formId, el, true) == title) return el;
    }
    return 0;
}

bool openUnicodeCopy(const QString& path) {
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(path);
    // If the copy fails, the open database is not closed.
    if (!QFile::copy(DbPath, path) || !neCloseDB()) return false;
    neLoadDB(path, 0, "", "");
    // The path is compared too, so that the wait ends on the copy being open and not on the
    // original.
    if (!ACC_EVENTUALLY(!NoDatabaseOpen && DbPath == path)) return false;
    AnswerEverything& all = AnswerEverything::current();
    // Yes is the standing answer only during the conversion; it is reset right after so that later
    // questions are not answered by it.
    all.messageAnswer = vbYes;
    const bool converted = dpConvertToUnicode();
    all.messageAnswer = 0;
    return converted && codecIsUnicode();
}

int32_t formFieldId(const std::string& form, const std::string& field) {
    // FormsTable is used from index 1, so formCount itself is included. If a form of that name
    // lacks the field, the search goes on with the next form.
    for (int16_t f = 1; f <= Head.formCount; ++f) {
        const FormRec& rec = FormsTable[static_cast<size_t>(f)];
        if (rec.name != form) continue;
        for (const ElementRec& e : rec.elements)
            if (e.name == field) return e.id;
    }
    return 0;
}

bool becomeUser1With(int16_t access) {
    int32_t user = -1;
    for (size_t u = 0; u < UserList.items.size() && user < 0; ++u)
        if (UserList.items[u].login == "User 1") user = static_cast<int32_t>(u);
    if (user < 0) return false;
    const int32_t group = neGroupIndexById(UserList.items[static_cast<size_t>(user)].groupId);
    if (group < 0) return false;
    // Access belongs to the group, so this changes it for every user in the group, in the loaded
    // list only.
    GroupList.items[static_cast<size_t>(group)].access = access;
    CurrentUserIndex = user;
    CurrentGroupIndex = group;
    // Cleared after the user, group and access are set and before the query below, which could
    // otherwise return an answer cached earlier. The folder to be tested must already be selected.
    adClearAccessCache();
    return adFolderAccessCached(RootNow.id, -1, 0) == access;
}

}  // namespace acc
