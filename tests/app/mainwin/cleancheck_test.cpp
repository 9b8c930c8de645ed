// The program's own records check clean: on a copy of the demo database
// (code page 1252, and the same converted to Unicode) the designer's tools
// put one field of every kind they offer on the Clients form, the records
// layer fills each the way a form or a command does, and records are made
// every way the program makes them (Add, clone, a script's "add record", a
// parser run, a restore from the Recycle Bin, a network client through
// kzm-nethost, an import from another database, Rescue). After the program
// closed, Check reports "No damage found" and the program opened again
// reads every record without a damage warning: only bytes no path of the
// program writes count as damage.
//
//   form Clients       + one element per designer tool (fieldCases)
//   folder Clients     ─ the records each way made
//   folder Imported    ─ the records the import made
//   folder Translators ─ the demo's records, linked from the relation fields
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <source_location>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/fieldactions.h"
#include "core/codec.h"
#include "core/compiledformula.h"
#include "core/partext.h"
#include "core/varframe.h"
#include "dbadmin/dbrescue.h"
#include "dbadmin/dbunicode.h"
#include "demowin_fixture.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/edtoolbars.h"
#include "designer/elkinds.h"
#include "designer/kindpages.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "freeport.h"
#include "loopwait.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "startup/netinstall.h"
#include "testtime.h"
#include "formula/compiler.h"
#include "forms/attlinks.h"
#include "forms/formglobals.h"
#include "core/services.h"
#include "import/recordimport.h"
#include "mainwin/mainform.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "persist/damagedtext.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/dbfilecheck.h"
#include "persist/dbopen.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/nethooks.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/storedfiles.h"
#include "persist/userpass.h"
#include "records/attachments.h"
#include "records/folderops.h"
#include "records/recadd.h"
#include "sheets/celledit.h"
#include "sheets/gridedit.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"
#include "views/delcmds.h"
#include "views/reccmds.h"
#include "views/rootopen.h"
#include "ui_harness.h"

namespace {

// What the cases of a run share: the forms, folders and files the values
// name, and the elements the designer made (by case name).
struct Parts {
    int32_t clientsForm = 0;        // form id
    int32_t translatorsForm = 0;
    int32_t clientsFolder = 0;
    int32_t translator = 0;         // a Translators record the links name
    int32_t translatorTitle = 0;    // its form's title element
    QString picture, file;          // files on disk
    std::map<std::string, int32_t> made;  // case name -> element id
};

// A formula value as the formula editor gives it: the text and its
// compiled form (whose bytes may be any).
std::string formulaValue(const std::string& text) {
    CompiledFormula compiled;
    EXPECT_EQ(ccCompile(text, compiled).code, -1) << text;
    return neMakeMathValue(text, compiled);
}

// Letters beyond ASCII that code page 1252 has, in the open database's
// storage.
std::string lettered(const char* utf8) { return codecFromQString(QString::fromUtf8(utf8)); }

// How a case's field gets its value in a record.
using Fill = std::function<void(Parts& run, RecordRec& record, int32_t element)>;

// A value typed into the field (the form stores what the control holds).
Fill typed(std::string utf8) {
    return [utf8](Parts&, RecordRec& record, int32_t element) {
        ASSERT_EQ(adSetData(record, element, lettered(utf8.c_str())), -1);
    };
}
// The field keeps what the new record got (a default, a counter) or holds
// no value of its own.
Fill kept() { return [](Parts&, RecordRec&, int32_t) {}; }

// One element kind the designer offers, by its tool, and a value.
struct FieldCase {
    const char* name;   // the element's name, and the case's in messages
    const char* tool;   // the designer's tool key (edToolbarTable)
    Fill fill;
    // After creation, as the kind page sets it (empty: as made).
    std::function<void(ElementRec&)> adjust;
};

const std::vector<FieldCase>& fieldCases() {
    static const std::vector<FieldCase> cases = {
        // Texts by their type.
        {"Text", "elma0", typed("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e \xE2\x80\x93 \xC3\x86r\xC3\xB8 \xE2\x82\xAC")},
        {"Password", "elma1", typed("s\xC3\xA9same")},
        {"Number", "elma2", typed("1234.5")},
        // A formula field as the tool makes it, "Computed and stored with
        // the record": the formula the designer gave is every new record's
        // default (its compiled part is binary).
        {"Formula stored", "elma3", kept()},
        // One set to "Computed when shown" on its kind page, its formula
        // given to the record by the formula editor's save to records.
        {"Formula shown", "elma3",
         [](Parts&, RecordRec& record, int32_t element) {
             ASSERT_EQ(adSetData(record, element, formulaValue("1.5*4+2/3")), -1);
         },
         [](ElementRec& el) { ParSet(el.props, "mathstatic", "0"); }},
        {"Date", "elma4", typed("2026-04-01")},
        {"Time", "elma5", typed("13:45:07")},
        // Link fields by what they do.
        {"Mail address", "elmc0", typed("ana.m\xC3\xBCller@example.org")},
        {"Web", "elmc1", typed("https://example.org/a?b=1&c=%20")},
        // The relation grid: links made through it ("Link records of ...").
        {"Translators grid", "elmc5",
         [](Parts& run, RecordRec& record, int32_t element) {
             ASSERT_TRUE(neRelLinkRecords(true, record, 1, {run.translator}, element));
         }},
        // The same one way (its kind page's check box): only this record
        // keeps the link.
        {"Translators one way", "elmc5",
         [](Parts& run, RecordRec& record, int32_t element) {
             ASSERT_TRUE(neRelLinkRecords(true, record, 1, {run.translator}, element));
         },
         [](ElementRec& el) { ParSet(el.props, "rel_oneway", "1"); }},
        // A relation field holds the id of the one related record; a
        // lookup shows a field of it.
        {"Translator", "elmc2",
         [](Parts& run, RecordRec& record, int32_t element) {
             ASSERT_EQ(adSetData(record, element, std::to_string(run.translator)), -1);
         }},
        {"Translator's name", "elmc3", kept()},
        {"Folder", "elmc4",
         [](Parts& run, RecordRec& record, int32_t element) {
             ASSERT_EQ(adSetData(record, element, std::to_string(run.clientsFolder)), -1);
         }},
        {"Combo", "elmb1", typed("Gr\xC3\xBCn")},
        {"Long notes", "elmb2", typed("First line\r\n\tsecond line \xE2\x80\x9Cquoted\xE2\x80\x9D\r\n\r\nlast")},
        {"Check box", "elmb4", typed("1")},
        {"List", "elmb5", typed("Rot\r\nBlau")},
        {"Number id", "elmb13", kept()},  // the form's counter
        {"Label", "elmb0", kept()},
        {"Button", "elmb6", kept()},
        {"Action text", "elmb7", kept()},
        {"Shape", "elmb11", kept()},
        {"Static picture", "elmb12", kept()},
        // A picture and a file: stored files, the field names them.
        {"Picture", "elmb3",
         [](Parts& run, RecordRec& record, int32_t element) {
             bbHeadlessLoadImage(record, element, codecFromQString(run.picture));
             ASSERT_TRUE(neIsFileValue(adGetData(record, element)));
         }},
        {"File", "elmb15",
         [](Parts& run, RecordRec& record, int32_t element) {
             int32_t id = 0;
             ASSERT_TRUE(neStoreFile(1, run.file, id, false));
             ASSERT_EQ(adSetData(record, element, neMakeFileValue(codecFromQString(run.file), id)), -1);
         }},
        {"Rich text", "elmb14",
         typed("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard \\b Fett\\b0  \\u8364? \\'e9t\\'e9\\par\r\n}")},
    };
    return cases;
}

// The fields a record keeps besides its form's: attachments, links made
// with Record > Add link..., a field the form lacks (a script's or a
// network client's).
void fillRecordLevel(Parts& run, RecordRec& record, HostForm& host) {
    ASSERT_EQ(adAddFileToRecord(record, run.file), -1) << "the attachment";
    attLinkHooks().chooseRecord = [&run](const RecordRec&, bool& cancelled) {
        cancelled = false;
        return std::to_string(run.translator);
    };
    elAddRecLink(host, record);
    attLinkHooksReset();
    EXPECT_EQ(adGetData(record, kRecordLinksField), std::to_string(run.translator)) << "Record > Add link...";
    ASSERT_EQ(adSetData(record, 987002, lettered("kept \xC3\xA9")), -1) << "a field the form lacks";
}

// Every value of the table into record (a link through the relation grid
// saves it on the way), the record-level fields, then the save.
void fillEveryKind(Parts& run, RecordRec& record, HostForm& host) {
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.name);
        c.fill(run, record, run.made.at(c.name));
    }
    fillRecordLevel(run, record, host);
    ASSERT_TRUE(neSaveRecord(record, false, false));
}

// Lets this program and the network peer work until done() holds, within
// seconds scaled to the machine (testtime.h).
bool waitUntil(const std::function<bool()>& done, int seconds = 20,
               const std::source_location& at = std::source_location::current()) {
    return kzmtest::waitLooping(kzmtest::waitName(at), done, seconds * 1000);
}

int32_t formNamed(const std::string& name) {
    for (int32_t i = 1; i <= Head.formCount; ++i)
        if (FormsTable[static_cast<size_t>(i)].name == name) return i;
    return 0;
}

int32_t folderNamed(const std::string& name) {
    FolderRec main;
    neLoadFolderRaw(kMainFolderId, main);
    for (int32_t s = 0; s < main.subfolderCount; ++s) {
        FolderRec f;
        neLoadFolderRaw(main.subfolderIds[static_cast<size_t>(s)], f);
        if (f.name == name) return f.id;
    }
    return 0;
}

std::vector<int32_t> recordsOf(int32_t folderId) {
    FolderRec f;
    neLoadFolder(folderId, f, false, true);
    const auto n = std::min(static_cast<size_t>(std::max(f.recordCount, 0)), f.recordIds.size());
    return {f.recordIds.begin(), f.recordIds.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Every record the open database's folders list, the Recycle Bin's too.
std::vector<int32_t> everyRecord() {
    std::vector<int32_t> ids, folders{kMainFolderId};
    for (size_t k = 0; k < folders.size(); ++k) {
        FolderRec f;
        neLoadFolder(folders[k], f, false, true);
        for (int32_t s = 0; s < f.subfolderCount; ++s) folders.push_back(f.subfolderIds[static_cast<size_t>(s)]);
        for (int32_t r = 0; r < f.recordCount && static_cast<size_t>(r) < f.recordIds.size(); ++r)
            ids.push_back(f.recordIds[static_cast<size_t>(r)]);
    }
    return ids;
}

// The ids in after that before does not hold.
std::vector<int32_t> added(const std::vector<int32_t>& before, const std::vector<int32_t>& after) {
    std::vector<int32_t> out;
    for (int32_t id : after)
        if (std::find(before.begin(), before.end(), id) == before.end()) out.push_back(id);
    return out;
}

// A left click on the row of record id in grid (its first shown column):
// the row becomes the selection. False when the grid lists no such row.
bool clickRowOf(Grid& grid, int32_t id) {
    QApplication::processEvents();
    const int32_t number = grRowOfRecord(grid, id);
    if (number <= 0) return false;
    const int32_t index = grid.Model().RowIndexOfNumber(number);
    grid.EnsureVisible(index);
    for (int col = 1; col <= grid.Model().Cols(); ++col)
        if (const QRect rect = grid.CellRect(index, col); !rect.isEmpty()) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
            QApplication::processEvents();
            const std::vector<int32_t> selected = grSelectedRecordIds(grid, false);
            return selected.size() == 1 && selected.front() == id;
        }
    return false;
}

class CleanCheckTest : public kzmtest::DemoWindowTest {
protected:
    void TearDown() override {
        if (peer_.state() != QProcess::NotRunning) {
            peer_.write("quit\n");
            if (!peer_.waitForFinished(kzmtest::scaledMs(5000))) peer_.kill();
        }
        if (netMode() == kNetServer) netStopShare();
        edUnloadDesigner();
        edResetKindDialogs();
        attLinkHooksReset();
        kzmtest::DemoWindowTest::TearDown();
    }

    // The designer's tools put one element per case on Clients, each with
    // the prompts of its kind answered.
    void designFields(MainForm& m) {
        const int32_t clients = formNamed("Clients");
        ASSERT_GT(clients, 0);
        KindDialogs& dialogs = edKindDialogs();
        dialogs.pickForm = [this](int32_t, const std::string&) { return run_.translatorsForm; };
        dialogs.pickField = [this](int32_t formId, int32_t, const std::string&, const std::string& filter,
                                   bool& cancelled, bool& empty) {
            cancelled = empty = false;
            if (filter == "onlyrel") return run_.made.at("Translator");
            EXPECT_EQ(formId, run_.translatorsForm);
            return run_.translatorTitle;
        };
        dialogs.pickSheetColumns = [](const std::string& sheet, bool& cancelled) {
            cancelled = false;
            return sheet;
        };
        // A second grid to Translators takes another relation set.
        dialogs.askYesNo = [](const std::string& question) {
            EXPECT_NE(question.find("Choose another set"), std::string::npos) << question;
            return true;
        };
        dialogs.pickRelSet = [](const std::vector<std::string>&, int32_t current) { return current + 1; };
        dialogs.askText = [](const std::string&, const std::string&, bool& cancelled) {
            cancelled = false;
            return std::string("One way");
        };
        dialogs.pickPicture = [](const std::string&) { return Head.pictureCodes[0]; };
        dialogs.editActionScript = [](const std::string&, const std::string&, bool& cancelled) {
            cancelled = false;
            return neActionLine("addrec");
        };
        dialogs.askThreeOptions = [](const std::string&, const std::string&, const std::string&,
                                     const std::string&) { return 0; };
        dialogs.editListText = [](const std::string&, const std::string&) {
            return lettered("Rot\r\nGr\xC3\xBCn\r\nBlau");
        };
        dialogs.editCode = [](const std::string&, int16_t, int32_t, int32_t, bool& cancelled) {
            cancelled = false;
            return formulaValue("2*3");
        };
        kzmtest::FakeInputBox names;
        for (const FieldCase& c : fieldCases()) {
            const ElementTool* tool = edElementTool(c.tool);
            ASSERT_NE(tool, nullptr) << c.name << ": no tool " << c.tool;
            if (!tool->quiet && tool->kind != ekStaticImage) names.answer(c.name);
        }
        kzmtest::ScriptedModals modals;
        modals.expect("DesignerForm", [&](QWidget& w) {
            auto& d = static_cast<DesignerForm&>(w);
            d.formsListNodeClick(d.FormsList.Node("form" + std::to_string(clients - 1)));
            ASSERT_EQ(d.FormFormI, clients);
            int32_t top = 200;
            for (const FieldCase& c : fieldCases()) {
                const ElementTool* tool = edElementTool(c.tool);
                FormRec& form = FormsTable[static_cast<size_t>(clients)];
                const int16_t before = form.elementCount;
                edCreateElement(tool->kind, 9000, top, tool->quiet, tool->subKind);
                top += 100;
                ASSERT_EQ(FormsTable[static_cast<size_t>(clients)].elementCount, before + 1) << c.name;
                ElementRec& el = FormsTable[static_cast<size_t>(clients)].elements[static_cast<size_t>(before)];
                if (c.adjust) c.adjust(el);
                run_.made[c.name] = el.id;
            }
            d.close();
        });
        m.mnuDesigner.Item(0).trigger();
        modals.verifyAllConsumed();
        names.verifyAllConsumed();
    }

    // The demo's forms, folders and a record to link; the files.
    void findParts() {
        run_.clientsForm = FormsTable[static_cast<size_t>(formNamed("Clients"))].id;
        const FormRec& translators = FormsTable[static_cast<size_t>(formNamed("Translators"))];
        run_.translatorsForm = translators.id;
        run_.translatorTitle = translators.titleElementId;
        run_.clientsFolder = folderNamed("Clients");
        ASSERT_GT(run_.clientsFolder, 0);
        const std::vector<int32_t> linked = recordsOf(folderNamed("Translators"));
        ASSERT_FALSE(linked.empty());
        run_.translator = linked.front();
        run_.picture = home_.filePath("picture.bmp");
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(run_.picture, "BMP"));
        run_.file = home_.filePath(QString::fromUtf8("notes-\xC3\xA9t\xC3\xA9.bin"));
        QFile f(run_.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\x01\x02\x1b\xff binary\r\n", 17));
    }

    // Makes records each way; the ids made, by way.
    void makeEveryWay(MainForm& m) {
        const int32_t folder = run_.clientsFolder;
        // Add: the records layer's add, values as a form stores them.
        RecordRec add = adAddRecord(folder, run_.clientsForm, -1, -1, 0, std::string(), 0);
        ASSERT_GT(add.id, 0);
        fillEveryKind(run_, add, m);
        ways_[add.id] = "Add";
        // Clone of that record.
        ASSERT_EQ(adCloneRecords({add.id}, folder, -1, -1), -1);
        ASSERT_GT(LastClonedRecordId, 0);
        ways_[LastClonedRecordId] = "clone";
        // A script's "add record" action relating the new record to the
        // script's record (a link of the plain set), then its values.
        {
            RecordRec context;
            neLoadAdRec(add.id, context, false, true);
            const std::string made = bbRunActionLine(
                neActionLine("addrec", std::to_string(run_.clientsForm), std::to_string(folder), "rel", "nop"),
                context, nullptr, 0);
            RecordRec r;
            neLoadAdRec(std::atoi(made.c_str()), r, false, true);
            ASSERT_GT(r.id, 0) << "the script's add: " << made;
            fillEveryKind(run_, r, m);
            ways_[r.id] = "script action";
        }
        // A parser run: a record per block, the text field from the block.
        {
            ASSERT_TRUE(openFolder("Clients"));
            ASSERT_EQ(RootNow.id, folder);
            std::string def;
            psDefaults(def, run_.clientsForm);
            psFieldAdd(def, run_.made.at("Text"), "[BEGIN]", "[END]");
            ParSet(def, "new_rec", "1");
            ParSet(def, "sep", "1");
            const std::vector<int32_t> before = recordsOf(folder);
            VarFrame vars;
            RecordRec context = RecordNow;
            ASSERT_TRUE(psParseText(lettered("Parsed \xC3\xA9t\xC3\xA9\r\nParsed \xE2\x82\xAC"), context, def, vars));
            const std::vector<int32_t> made = added(before, recordsOf(folder));
            ASSERT_EQ(made.size(), 2u);
            for (int32_t id : made) ways_[id] = "parser";
        }
        // Values typed into the cells of the folder's table sheet: a new
        // record's row, every element column, then the row left.
        {
            RecordRec r = adAddRecord(folder, run_.clientsForm, -1, -1, 0, std::string(), 0);
            ASSERT_GT(r.id, 0);
            // Editing in cells is the database's option.
            tsSetAllSheets("edit_allow", "1");
            frSetRoot(folder, 0, 0);
            Grid& grid = m.MainGrid;
            const int32_t number = grRowOfRecord(grid, r.id);
            ASSERT_GT(number, 0) << "the new record's row";
            ASSERT_TRUE(grid.SetRow(number));
            kzmtest::FakeMessageBox refusals;  // a column that takes no such text says so
            refusals.answerAllWithDefault();
            int typed = 0;
            for (int col = 1; col <= grid.Model().Cols(); ++col) {
                if (std::atoi(grid.Model().Column(col).key.c_str()) <= 0) continue;
                bool cancel = false;
                grBeforeEdit(grid, grid.RowIndex(), col, 0, cancel);
                if (cancel) continue;
                grid.Model().SetCell(number, col, GridValue{lettered("42 \xC3\xA9t\xC3\xA9\r\nzwei")});
                grAfterCellEdit(&m, grid, grid.RowIndex(), col);
                if (GridCellJustStored) ++typed;
                grid.Model().SetCell(number, col, GridValue{std::string("42")});
                grAfterCellEdit(&m, grid, grid.RowIndex(), col);
            }
            EXPECT_GT(typed, 0) << "no cell of the sheet took a value; columns " << grid.Model().Cols()
                                << ", row " << number << ", held " << GridEditRow.record.id;
            ASSERT_TRUE(grCommitEditRow());
            ways_[r.id] = "sheet cells";
        }
        // Into the Recycle Bin and back: the row selected in the folder's
        // list, the Delete command, then the row selected in the bin and
        // Restore.
        {
            RecordRec r = adAddRecord(folder, run_.clientsForm, -1, -1, 0, std::string(), 0);
            ASSERT_GT(r.id, 0);
            fillEveryKind(run_, r, m);
            frSetRoot(folder, 0, 0);
            ASSERT_TRUE(clickRowOf(m.MainGrid, r.id));
            ASSERT_TRUE(cmdDeleteSelectedRecords(true));
            ASSERT_TRUE(recordsOf(Head.recycleBinId).size() > 0 && recordsOf(Head.recycleBinId).back() == r.id)
                << "the deleted record is in the bin";
            frSetRoot(Head.recycleBinId, 0, 0);
            ASSERT_TRUE(clickRowOf(m.MainGrid, r.id));
            cmdRestoreRecords();
            const std::vector<int32_t> back = recordsOf(folder);
            ASSERT_NE(std::find(back.begin(), back.end(), r.id), back.end()) << "the restored record is back";
            ways_[r.id] = "restore from the bin";
        }
        // The relation links reach the Translators record too.
        ways_[run_.translator] = "the linked Translators record";
    }

    // A network client: this program shares the database, kzm-nethost logs
    // in as "User 1", has the server add a record, saves a typed value into
    // it and appends to a field the form lacks (the server stores both).
    void clientWay() {
        ASSERT_GE(UserList.items.size(), 2u);
        UserList.items[1].login = "User 1";
        UserList.items[1].password = neHashPassword("pw-one");
        int32_t port = kzmtest::freeShareValue();
        ASSERT_NE(port, 0);
        RecordRec context;
        ASSERT_EQ(bbRunActionLine(neActionLine("share", std::to_string(port)), context, nullptr, 0), "1");
        ASSERT_EQ(netMode(), kNetServer);
        std::string& out = peerOut_;
        QObject::connect(&peer_, &QProcess::readyReadStandardOutput,
                         [this] { peerOut_ += peer_.readAllStandardOutput().toStdString(); });
        auto saw = [&out](const std::string& text) { return out.find(text) != std::string::npos; };
        auto send = [this](const std::string& line) { peer_.write((line + "\n").c_str()); };
        peer_.start(QCoreApplication::applicationDirPath() + "/kzm-nethost", {});
        ASSERT_TRUE(peer_.waitForStarted(kzmtest::scaledMs(5000)));
        ASSERT_TRUE(waitUntil([&] { return saw("READY"); })) << out;
        send("texts " + std::string(KZM_TEXTS_FILE));
        send("label " + netWindowHooks().buildLabel());
        send("security " + home_.filePath("peerpins").toStdString());
        send("connect 127.0.0.1\t" + std::to_string(port) + "\tUser 1\tpw-one");
        ASSERT_TRUE(waitUntil([&] { return saw("CONNECTED") || saw("CONNECT_FAILED"); })) << out;
        ASSERT_TRUE(saw("CONNECTED\n")) << out;
        send("add " + std::to_string(run_.clientsFolder) + "\t" + std::to_string(run_.clientsForm));
        ASSERT_TRUE(waitUntil([&] { return saw("ADDED ") || saw("ADD_FAILED"); })) << out;
        const size_t at = out.find("ADDED ");
        ASSERT_NE(at, std::string::npos) << out;
        const int32_t id = std::atoi(out.c_str() + at + 6);
        ASSERT_GT(id, 0) << out;
        send("lock " + std::to_string(id));
        ASSERT_TRUE(waitUntil([&] { return saw("LOCKED") || saw("LOCK_REFUSED"); })) << out;
        send("set " + std::to_string(id) + "\t" + std::to_string(run_.made.at("Long notes")) + "\tfrom the client");
        ASSERT_TRUE(waitUntil([&] { return saw("SAVED"); })) << out;
        send("append " + std::to_string(id) + "\t987002\tnet-token");
        ASSERT_TRUE(waitUntil([&] { return saw("APPENDED net-token") || saw("REFUSED net-token"); })) << out;
        EXPECT_TRUE(saw("APPENDED net-token")) << out;
        send("quit");
        ASSERT_TRUE(peer_.waitForFinished(kzmtest::scaledMs(10000))) << out;
        netStopShare();
        ASSERT_TRUE(waitUntil([&] {
            RecordRec r;
            neClearRecordCache();
            neLoadAdRec(id, r, true, true);
            return adGetData(r, 987002).find("net-token") != std::string::npos;
        })) << "the client's save reached the server's file: " << out;
        ways_[id] = "network client";
    }

    // An import from a copy of this database: its Clients records added
    // again into Clients.
    void importFromCopy() {
        ASSERT_TRUE(neSaveAll());
        const QString source = home_.filePath("importsource.zqd");
        ASSERT_TRUE(neCloseDB());
        ASSERT_TRUE(QFile::copy(db_, source));
        neLoadDB(db_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        const int32_t folder = addEmptyFolder("Imported");
        ASSERT_GT(folder, 0);
        const std::vector<int32_t> before = recordsOf(folder);
        std::vector<int32_t> answers{run_.clientsFolder, folder};
        dialogTargets().rootChooser = [&answers](const RootChooserRequest&) {
            RootChooserAnswer a;
            a.caption = "Folders";
            if (answers.empty()) {
                ADD_FAILURE() << "a third folder question";
                return a;
            }
            a.rootTag = std::to_string(answers.front());
            a.cancelTag.clear();
            answers.erase(answers.begin());
            return a;
        };
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        kzmtest::ScriptedModals modals;
        ieImportRecords(source.toStdString(), kImportModeAdd);
        dialogTargets().rootChooser = {};
        EXPECT_TRUE(answers.empty()) << "the import asked for " << 2 - answers.size() << " folders of 2";
        const std::vector<int32_t> made = added(before, recordsOf(folder));
        std::string told;
        for (const kzmtest::RecordedMessage& msg : box.messages()) told += "\n  " + msg.text;
        for (const std::string& w : modals.seen()) told += "\n  window " + w;
        ASSERT_FALSE(made.empty()) << "the import made no record; it said:" << told;
        for (int32_t id : made) ways_.emplace(id, "import");
    }

    // Check's findings on path, and the cases they name.
    void expectChecksClean(const QString& path, const std::string& which) {
        const DbCheckFindings findings = dpCheckFile(path, {});
        ASSERT_TRUE(findings.readable) << which;
        std::string named;
        for (const DbDamage& d : findings.damaged) {
            named += "\n  " + d.what + ": " + d.reason;
            if (d.record && ways_.count(d.id)) named += " (made by " + ways_.at(d.id) + ")";
        }
        EXPECT_TRUE(findings.damaged.empty()) << which << ": " << dpCheckSummary(findings) << named;
        EXPECT_EQ(dpCheckSummary(findings).rfind("No damage found", 0), 0u) << which << ": " << dpCheckSummary(findings);
    }

    // The open database's records, each way's, read one by one: none is
    // damaged, no field holds what the check calls damage (named by the
    // case), and no warning is shown.
    void expectReadsClean(const std::string& which) {
        kzmtest::FakeMessageBox box;
        box.answerAllWithDefault();
        neClearRecordCache();
        std::map<int32_t, std::string> kindOf;
        for (const FieldCase& c : fieldCases()) kindOf[run_.made.at(c.name)] = c.name;
        std::map<int32_t, std::string> every = ways_;
        for (int32_t id : everyRecord()) every.emplace(id, "the demo");
        for (const auto& [id, way] : every) {
            RecordRec r;
            neLoadAdRec(id, r, true, true);
            EXPECT_FALSE(RecordLoadDamaged) << which << ": record " << id << " made by " << way;
            EXPECT_EQ(r.id, id) << which << ": record made by " << way << " reads";
            for (int16_t k = 0; k < r.fieldCount; ++k) {
                const int32_t field = r.fieldIds[static_cast<size_t>(k)];
                EXPECT_TRUE(neFieldIdPossible(field)) << which << ", " << way << ": field " << field;
                const auto kind = kindOf.find(field);
                EXPECT_FALSE(neFieldValueDamaged(field, r.texts[static_cast<size_t>(k)]))
                    << which << ", made by " << way << ": field " << field << " ("
                    << (kind != kindOf.end() ? kind->second : std::string("no element")) << ") is called damaged";
            }
        }
        QApplication::processEvents();
        for (const kzmtest::RecordedMessage& msg : box.messages())
            EXPECT_EQ(msg.text.find("damaged"), std::string::npos) << which << ": " << msg.text;
        EXPECT_FALSE(neOpenedDatabaseDamaged()) << which << ": the user was told the database is damaged";
    }

    // The record filled by the table holds what the cases wrote, binary
    // parts included: the check above looked at them.
    void expectHoldsEveryKind(const std::string& which) {
        for (const auto& [id, way] : ways_) {
            if (way != "Add" && way != "script action" && way != "restore from the bin") continue;
            RecordRec r;
            neLoadAdRec(id, r, true, true);
            const std::string at = which + ", made by " + way;
            for (const char* formula : {"Formula shown", "Formula stored"})
                EXPECT_TRUE(neIsMathValue(adGetData(r, run_.made.at(formula)))) << at << ": " << formula;
            for (const char* file : {"Picture", "File"})
                EXPECT_TRUE(neIsFileValue(adGetData(r, run_.made.at(file)))) << at << ": " << file;
            EXPECT_EQ(adGetData(r, run_.made.at("Date")), "2026-04-01") << at;
            EXPECT_FALSE(adGetData(r, kFieldAttachmentList).empty()) << at << ": attachments";
            EXPECT_FALSE(adGetData(r, kRecordLinksField).empty()) << at << ": Record > Add link...";
            EXPECT_FALSE(adGetData(r, 987002).empty()) << at << ": a field the form lacks";
            // The two grids' sets (and the script's plain set): link lists
            // holding their ids' raw bytes.
            int linkLists = 0;
            for (int16_t k = 0; k < r.fieldCount; ++k)
                if (r.fieldIds[static_cast<size_t>(k)] <= -200001 && neHoldsStrayControl(r.texts[static_cast<size_t>(k)]))
                    ++linkLists;
            EXPECT_GE(linkLists, way == "script action" ? 3 : 2) << at << ": relation link lists";
        }
    }

    // The whole run on the demo copy, converted to Unicode first when asked.
    void everyKindEveryWay(bool unicode) {
        copyDemo(unicode ? "clean-unicode.zqd" : "clean-1252.zqd");
        // The model's reset put the network hooks back to their defaults.
        suInstallNetwork();
        MainForm* m = &start();
        ASSERT_FALSE(NoDatabaseOpen);
        if (unicode) {
            kzmtest::FakeMessageBox box;
            box.expect("Convert this database", vbYes);
            box.expect("now stores Unicode", vbOK);
            RecordNow = RecordRec{};
            ASSERT_TRUE(dpConvertToUnicode());
        }
        ASSERT_EQ(codecIsUnicode(), unicode);
        findParts();
        if (HasFatalFailure()) return;
        designFields(*m);
        if (HasFatalFailure()) return;
        makeEveryWay(*m);
        if (HasFatalFailure()) return;
        clientWay();
        if (HasFatalFailure()) return;
        importFromCopy();
        if (HasFatalFailure()) return;

        // The program closes (which saves), Check looks at the file, and the
        // program opens it again.
        m->CloseSoftware();
        ASSERT_TRUE(NoDatabaseOpen);
        const std::string store = unicode ? "Unicode" : "code page 1252";
        expectChecksClean(db_, store);
        kzmtest::resetPersistModel();
        mwUnloadMainForm();
        {
            kzmtest::FakeMessageBox box;
            box.answerAllWithDefault();
            m = &start();
            QApplication::processEvents();
            for (const kzmtest::RecordedMessage& msg : box.messages())
                EXPECT_EQ(msg.text.find("damaged"), std::string::npos) << store << ", opening: " << msg.text;
        }
        ASSERT_FALSE(NoDatabaseOpen);
        ASSERT_EQ(codecIsUnicode(), unicode);
        expectReadsClean(store);
        expectHoldsEveryKind(store);

        // Rescue writes a new file of what it reads: it checks clean too.
        ASSERT_TRUE(neCloseDB());
        const QString rescued = dpRescueName(db_);
        const DbRescueResult result = dpRescueFile(db_, rescued, {});
        ASSERT_TRUE(result.written) << result.failure;
        EXPECT_EQ(result.recordsLost, 0) << dpRescueSummary(result, rescued);
        expectChecksClean(rescued, store + ", rescued");
        {
            kzmtest::FakeMessageBox box;
            box.answerAllWithDefault();
            neLoadDB(rescued, 0, "", "");
            ASSERT_FALSE(NoDatabaseOpen);
        }
        expectReadsClean(store + ", rescued");
    }

    Parts run_;
    QProcess peer_;         // kzm-nethost, the network client
    std::string peerOut_;   // what it wrote
    std::map<int32_t, std::string> ways_;  // record id -> the way that made it
};

// The table covers every element tool of the designer, and every element
// kind has a tool: a kind or tool added later without a row fails here.
TEST_F(CleanCheckTest, TheTableHoldsEveryElementToolOfTheDesigner) {
    std::vector<int16_t> kindsOffered;
    for (const EditorButton& b : edToolbarTable()) {
        const std::string key = b.key;
        if (key.rfind("elm", 0) != 0) continue;
        const ElementTool* tool = edElementTool(key);
        ASSERT_NE(tool, nullptr) << "the tool bar's element tool " << key << " makes nothing";
        kindsOffered.push_back(tool->kind);
        const bool covered = std::any_of(fieldCases().begin(), fieldCases().end(),
                                         [&key](const FieldCase& c) { return key == c.tool; });
        EXPECT_TRUE(covered) << "the designer's tool " << key << " (kind " << tool->kind << ", sub-kind "
                             << tool->subKind << ") has no row in fieldCases()";
    }
    for (const FieldCase& c : fieldCases()) EXPECT_NE(edElementTool(c.tool), nullptr) << c.name << ": " << c.tool;
    // Every kind the designer names is one a tool makes.
    for (int16_t kind = 0; kind < 64; ++kind) {
        ElementRec el;
        el.kind = kind;
        if (edElementTypeName(el) == "b0") continue;
        EXPECT_NE(std::find(kindsOffered.begin(), kindsOffered.end(), kind), kindsOffered.end())
            << "element kind " << kind << " (" << edElementTypeName(el) << ") has no tool in the table";
    }
}

TEST_F(CleanCheckTest, EveryFieldKindMadeEveryWayChecksCleanInACodePage1252Database) { everyKindEveryWay(false); }

TEST_F(CleanCheckTest, EveryFieldKindMadeEveryWayChecksCleanInAUnicodeDatabase) { everyKindEveryWay(true); }

}  // namespace
