// Every value travels whole through every path: one row per field kind
// (text, number, date, yes/no, list, rich text, picture, file, link) is
// taken into a form "Kinds" of the demo database by each import path, shown
// in the list, the form and as the exports write it, and the outputs read
// back: the same value everywhere. A value that does not fit its field is
// left empty and named, never stored as another value.
//
//   paths in     SQLite   the import/export window's run from a table
//                CSV      a parser run over the text's line ("1;Paris;...")
//                other    the import from another database (its records)
//   paths out    list     the main window's list of the folder (its sheet)
//                form     the main window's form showing the record
//                SQLite   the import/export window's export into a table
//                text     an export template's field ("[Text]")
//
// A kind a path cannot carry says so in its row (a picture or a file is
// never taken from a table or a text: such a value is left empty and named).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QListWidget>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "actions/variables.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "designer/formcmds.h"
#include "export/expander.h"
#include "forms/elsetup.h"
#include "grids/gridstore.h"
#include "import/imform.h"
#include "import/imreport.h"
#include "import/recordimport.h"
#include "mainwin/mainform.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "records/recadd.h"
#include "records/richvalue.h"
#include "sheets/rowfill.h"
#include "sheets/tablesheet.h"
#include "source_fixture.h"
#include "ui/controls.h"
#include "ui/richtextbox.h"
#include "views/cmdhooks.h"
#include "views/rootopen.h"

namespace {

using kzmtest::SourceTest;

// One field kind: how the form's element is made, the value an outside
// table or text holds for it, what is stored and shown, and a value that
// does not fit it.
struct Kind {
    const char* name;      // the element's name in the form Kinds
    int16_t element;       // the element kind
    const char* key;       // a property that makes the kind ("" none)
    const char* keyValue;
    const char* outside;   // the value in a table or a text
    const char* stored;    // what the field stores ("" left empty); a rich
                           // text stores this plain text and its RTF
    const char* shown;     // what the list, the form and the exports show
                           // (nullptr: the list's text, whatever the locale
                           // makes it, which the others must match)
    const char* unfit;     // a value that does not fit ("" none)
    const char* noPath;    // why a table or a text gives it no value ("" it does)
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"Text", 2, "ttype", "0", "Paris", "Paris", "Paris", "", ""},
        {"Number", 2, "ttype", "5", "12.5", "12.5", "12.5", "twenty", ""},
        {"Date", 2, "ttype", "3", "2026-03-14", "2026-03-14", nullptr, "", ""},
        {"Yes no", 5, "", "", "Yes", "1", "1", "maybe", ""},
        {"List", 7, "liststr", "English\r\nGerman\r\nFrench", "German", "German", "German", "Klingon", ""},
        {"Rich text", 13, "", "", "Paris", "Paris", "Paris", "", ""},
        {"Picture", 0, "", "", "photo.png", "", "", "", "a picture is a stored file: no table or text holds one"},
        {"File", 3, "doing", "7", "cv.pdf", "", "", "", "a file is a stored file: no table or text holds one"},
        {"Link", 3, "doing", "1", "https://example.org/cv", "https://example.org/cv", "https://example.org/cv", "", ""},
    };
    return k;
}

// Adds the form Kinds (one element per kind, in the order of kinds()) to
// the open database; its FormsTable position.
int32_t addKindsForm() {
    EXPECT_TRUE(edNewForm(true, "Kinds"));
    const auto index = static_cast<int16_t>(Head.formCount - 1);
    FormRec& form = FormsTable[static_cast<size_t>(Head.formCount)];
    form.elementCount = 0;
    for (const Kind& k : kinds()) {
        const int16_t p = form.elementCount;
        neInitNewElement(index, p, k.element);
        form.elementCount = static_cast<int16_t>(p + 1);
        ElementRec& el = form.elements[static_cast<size_t>(p)];
        el.name = k.name;
        el.top = 400 * p;
        el.left = 100;
        el.width = 3000;
        el.height = 300;
        if (*k.key) ParSet(el.props, k.key, k.keyValue);
    }
    EXPECT_TRUE(neSaveAll());
    return Head.formCount;
}

// Makes a folder named name under the main folder; its id.
int32_t addFolder(std::string name) {
    const int32_t id = adNewFolder(kMainFolderId, -1, 0, name, -1, "<ico>root");
    EXPECT_GT(id, 0);
    return id;
}

// The database log's lines.
class LogLines final : public DbLogSink {
public:
    void addLine(const std::string& text, const std::string&) override { lines.push_back(text); }
    bool named(const std::string& field) const {
        for (const std::string& l : lines)
            if (l.find("the field \"" + field + "\" was not stored") != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

class ValuePathsTest : public SourceTest {
protected:
    void TearDown() override {
        ieUnloadImportForm();
        if (logged_) setDbLogSink(sinkWas_);
        SourceTest::TearDown();
    }

    int32_t elementId(const Kind& k) const { return suFieldIdByName(kindsAt_, k.name); }
    const FormRec& kindsForm() const { return FormsTable[static_cast<size_t>(kindsAt_)]; }

    // The source gets the form, a folder and one record holding each kind's
    // value as its form stores it; the target the same form, a folder for
    // each path and a list sheet showing every kind.
    void prepare() {
        ASSERT_TRUE(neCloseDB());
        neLoadDB(source_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        kindsAt_ = addKindsForm();
        sourceFolder_ = addFolder("Kinds source");
        RecordRec r = adAddRecord(sourceFolder_, kindsForm().id, -1, 1, 1, "", 0);
        ASSERT_GT(r.id, 0);
        for (const Kind& k : kinds()) {
            if (*k.noPath) continue;
            std::string value = k.outside;
            // As an action or a script stores a value into the field.
            if (k.element == 5) value = "1";
            adNormalizeFieldValue(kindsForm(), elementId(k), value);
            adSetData(r, elementId(k), value);
        }
        r.changed = 1;
        int32_t user = -1;
        neWriteRecord(r, user);
        ASSERT_TRUE(neSaveAll());
        ASSERT_TRUE(neCloseDB());

        neLoadDB(target_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        kindsAt_ = addKindsForm();
        ASSERT_TRUE(tsNewDefaultSheet(kindsAt_, -1));
        const int32_t sheetId = ParGetNum(TableSheetList.texts[static_cast<size_t>(TableSheetList.count - 1)], "ts_id");
        for (const char* path : {"SQLite", "CSV", "other"}) {
            const int32_t id = addFolder(std::string("Kinds from ") + path);
            FolderRec f;
            neLoadFolder(id, f, false, true);
            f.tableSheetId = sheetId;
            neSaveFolder(id, f, false);
            folders_[path] = id;
        }
        ASSERT_TRUE(neSaveAll());
    }

    QString makeDb(const QString& name, const std::vector<std::string>& statements) {
        const QString path = home_.filePath(name);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "valuepaths_make");
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            for (const std::string& s : statements)
                EXPECT_TRUE(q.exec(QString::fromStdString(s))) << s << ": " << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase("valuepaths_make");
        return path;
    }
    std::vector<std::vector<std::string>> rows(const QString& path, const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "valuepaths_read");
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QString::fromStdString(sql))) << sql;
            while (q.next()) {
                std::vector<std::string> row;
                for (int i = 0; i < q.record().count(); ++i)
                    row.push_back(q.value(i).isNull() ? "<null>" : codecFromQString(q.value(i).toString()));
                out.push_back(std::move(row));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("valuepaths_read");
        return out;
    }

    // The import/export window on a table of path, the form Kinds chosen and
    // column k mapped to kind k, aimed at folder.
    ImForm& window(bool isImport, const QString& path, int32_t folder) {
        commandHooks().externalInit(isImport, path.toStdString(), 0);
        ImForm& w = ieImportForm();
        for (int i = 0; i < w.TablesCombo.ListCount(); ++i)
            if (w.TablesCombo.List(i) == "kinds") w.TablesCombo.SetListIndex(i);
        w.LoadTableFields(true);
        for (int i = 0; i < w.FormsCombo.ListCount(); ++i)
            if (w.FormsCombo.ItemData(i) == kindsForm().id) w.FormsCombo.SetListIndex(i);
        w.FormsComboClick();
        for (size_t k = 0; k < kinds().size(); ++k) w.Map[k] = elementId(kinds()[k]);
        w.UpdateMapList();
        w.WhereButt.Tag = std::to_string(folder);
        w.NoMsgCheck.SetValue(1);
        return w;
    }

    static std::string columns() {
        std::string c;
        for (size_t k = 0; k < kinds().size(); ++k) c += (k ? ", c" : "c") + std::to_string(k) + " TEXT";
        return c;
    }
    static std::string quoted(const std::string& v) { return "'" + v + "'"; }

    // SQLite: a table of one row of the values and one of the unfit ones
    // (the fitting value where a kind has none), imported by the window;
    // the report's lines.
    std::vector<ImportReportLine> importFromSqlite() {
        std::string good, bad;
        for (size_t k = 0; k < kinds().size(); ++k) {
            const Kind& kind = kinds()[k];
            good += (k ? ", " : "") + quoted(kind.outside);
            bad += (k ? ", " : "") + quoted(*kind.unfit ? kind.unfit : kind.outside);
        }
        const QString path = makeDb("in.db", {"CREATE TABLE kinds (" + columns() + ")",
                                              "INSERT INTO kinds VALUES (" + good + ")",
                                              "INSERT INTO kinds VALUES (" + bad + ")"});
        ImForm& w = window(true, path, folders_["SQLite"]);
        modals.expect("ImReportForm", [](QWidget& d) { static_cast<ImReportForm&>(d).CloseButt.Press(); });
        w.ImEx();
        modals.verifyAllConsumed();
        std::vector<ImportReportLine> lines = w.ReportLines;
        ieUnloadImportForm();
        return lines;
    }

    // CSV: a parser over the lines "1;<values joined by ;>" (and the unfit
    // line), one rule per kind between semicolons, a record made per line.
    void importFromCsv() {
        std::string def;
        ParSet(def, "form_id", std::to_string(kindsForm().id));
        ParSet(def, "parse_depend", "1");
        ParSet(def, "field_n", std::to_string(kinds().size() + 1));
        // The first rule skips the line's number.
        ParSet(def, psRuleKey("field_bl", 0), "");
        ParSet(def, psRuleKey("field_br", 0), ";");
        ParSet(def, psRuleKey("field_id", 0), "0");
        for (size_t k = 0; k < kinds().size(); ++k) {
            const auto i = static_cast<int32_t>(k + 1);
            ParSet(def, psRuleKey("field_bl", i), "");
            ParSet(def, psRuleKey("field_br", i), k + 1 < kinds().size() ? ";" : "");
            ParSet(def, psRuleKey("field_id", i), std::to_string(elementId(kinds()[k])));
        }
        PsRules rules = psReadRules(def);
        for (const bool fits : {true, false}) {
            std::string line = fits ? "1" : "2";
            for (const Kind& k : kinds()) line += ";" + std::string(fits || !*k.unfit ? k.outside : k.unfit);
            RecordRec r = adAddRecord(folders_["CSV"], kindsForm().id, -1, 1, 1, "", 0);
            ASSERT_GT(r.id, 0);
            VarFrame vars;
            psExtractFields(line, r, rules, vars, false);
            r.changed = 1;
            int32_t user = -1;
            neWriteRecord(r, user);
        }
    }

    // Another database: the source's folder added into the target's.
    void importFromOther() {
        answerFolder(sourceFolder_);
        answerFolder(folders_["other"]);
        ieImportRecords(source_.toStdString(), kImportModeAdd);
    }

    // What the main window's list shows for field of record (the folder's
    // sheet has a column for every kind).
    std::string listText(int32_t folder, int32_t recordId, int32_t field) {
        frSetRoot(folder, recordId, 0);
        MainForm& m = mwMainForm();
        const int32_t row = grRowOfRecord(m.MainGrid, recordId);
        EXPECT_GE(row, 0) << "the record is not listed";
        grFillRowIfNeeded(m.MainGrid, row);
        const GridStore& model = std::as_const(m.MainGrid.Model());
        const int col = model.ColumnNumber(std::to_string(field));
        EXPECT_GT(col, 0) << "the list has no column for the field";
        if (row < 0 || col <= 0) return "<no cell>";
        return model.CellText(row, col);
    }

    // What the main window's form shows for kind k of the record shown
    // (nullopt where the form shows no text of it: a picture, a file or a
    // link drawn as a button).
    std::optional<std::string> formText(const Kind& k) {
        MainForm& m = mwMainForm();
        const FormRec& form = kindsForm();
        const int32_t elIndex = frElIndex(elementId(k), form);
        const int16_t ctl = frCtlIndex(kindsAt_, k.element, elIndex);
        switch (k.element) {
        case 2:
            if (TextBox* box = m.SomeText.find(ctl)) return box->Text();
            return "<no box>";
        case 13:
            if (RichTextBox* box = m.SomeRTF.find(ctl)) return box->Text();
            return "<no box>";
        case 5:
            if (CheckBox* box = m.SomeFlag.find(ctl)) return box->Value() == 1 ? "1" : "";
            return "<no box>";
        case 7:
            if (ListBox* box = m.SomeP.find(ctl)) {
                std::string selected;
                for (int r = 0; r < box->ListCount(); ++r)
                    if (box->item(r)->isSelected()) selected += (selected.empty() ? "" : "\r\n") + box->List(r);
                return selected;
            }
            return "<no box>";
        default:
            return std::nullopt;
        }
    }

    int32_t kindsAt_ = 0;
    int32_t sourceFolder_ = 0;
    std::map<std::string, int32_t> folders_;
    LogLines log_;
    DbLogSink* sinkWas_ = nullptr;
    bool logged_ = false;
};

TEST_F(ValuePathsTest, EveryKindTravelsWholeThroughEveryPath) {
    prepare();
    sinkWas_ = dbLogSink();
    logged_ = true;
    setDbLogSink(&log_);

    const std::vector<ImportReportLine> report = importFromSqlite();
    importFromCsv();
    importFromOther();

    // The records each path made: the fitting values first.
    std::map<std::string, std::vector<int32_t>> made;
    for (const auto& [path, folder] : folders_) {
        FolderRec f;
        neLoadFolder(folder, f, false, true);
        made[path].assign(f.recordIds.begin(), f.recordIds.begin() + f.recordCount);
        ASSERT_EQ(made[path].size(), path == "other" ? 1u : 2u) << path;
    }

    // The exports of every record made: into a table and through a template.
    const QString out = makeDb("out.db", {"CREATE TABLE kinds (" + columns() + ")"});
    std::map<int32_t, std::vector<std::string>> exported;
    for (const char* path : {"SQLite", "CSV", "other"}) {
        makeDb("out.db", {"DELETE FROM kinds"});
        ImForm& w = window(false, out, folders_[path]);
        w.ImEx();
        ieUnloadImportForm();
        const auto written = rows(out, "SELECT * FROM kinds");
        ASSERT_EQ(written.size(), made[path].size()) << path;
        for (size_t i = 0; i < written.size(); ++i) exported[made[path][i]] = written[i];
    }

    for (size_t k = 0; k < kinds().size(); ++k) {
        const Kind& kind = kinds()[k];
        const int32_t field = elementId(kind);
        for (const char* path : {"SQLite", "CSV", "other"}) {
            SCOPED_TRACE(std::string(kind.name) + " from " + path);
            const int32_t id = made[path][0];
            RecordRec r;
            neLoadAdRec(id, r, true, true);
            const std::string stored = adGetData(r, field);
            if (!*kind.stored) {
                // No path carries it from a table or a text: left empty.
                EXPECT_EQ(stored, "") << kind.noPath;
            } else if (kind.element == 13) {
                // Rich text is stored as RTF, as the form stores what is typed.
                EXPECT_TRUE(adIsRichTextStored(stored)) << stored;
                EXPECT_EQ(adRichTextPlain(stored), kind.stored);
            } else {
                EXPECT_EQ(stored, kind.stored);
            }
            const std::string list = listText(folders_[path], id, field);
            const std::string expected = kind.shown ? kind.shown : list;
            EXPECT_EQ(list, expected) << "the list";
            if (!kind.shown) EXPECT_FALSE(list.empty()) << "the list shows no date";
            if (const auto form = formText(kind)) EXPECT_EQ(*form, expected) << "the form";
            EXPECT_EQ(toExpandText("[" + std::string(kind.name) + "]", r, VarFrame{}, {}), expected)
                << "the export template";
            const std::string cell = exported[id].size() > k ? exported[id][k] : "<no row>";
            EXPECT_EQ(cell, expected.empty() ? "<null>" : expected) << "the export into a table";
        }
    }

    // A value that does not fit its field is left empty and named: by the
    // table's column in the import's report, by the field's name in the
    // parser's log; never stored as another value (a 0, a No, an item).
    for (size_t k = 0; k < kinds().size(); ++k) {
        const Kind& kind = kinds()[k];
        const int32_t field = elementId(kind);
        SCOPED_TRACE(kind.name);
        if (*kind.noPath) {
            // A picture or a file from a table is named too.
            bool named = false;
            for (const ImportReportLine& l : report)
                named = named || (l.row == 1 && l.column == "c" + std::to_string(k) && l.value == kind.outside);
            EXPECT_TRUE(named) << kind.noPath;
            continue;
        }
        if (!*kind.unfit) continue;
        RecordRec r;
        neLoadAdRec(made["SQLite"][1], r, true, true);
        EXPECT_EQ(adGetData(r, field), "") << "from SQLite";
        bool named = false;
        for (const ImportReportLine& l : report)
            named = named || (l.row == 2 && l.column == "c" + std::to_string(k) && l.value == kind.unfit);
        EXPECT_TRUE(named) << "the import's report does not name it";
        // The parser refuses words in a number field; a yes/no field takes
        // any text but No's as Yes, a list box any line (as typed values).
        if (kind.element == 2) {
            neLoadAdRec(made["CSV"][1], r, true, true);
            EXPECT_EQ(adGetData(r, field), "") << "from CSV";
            EXPECT_TRUE(log_.named(kind.name)) << "the parser's log does not name the field";
        }
    }
}

// The stored form every path gives a rich text from a plain text: the text,
// Chr(8) and RTF that the form's rich-text box reads back as that text
// (braces and backslashes escaped, lines as paragraphs, a tab, letters of
// the code page as its bytes and others as \uN), the list showing the text
// before Chr(8); a value already stored so is kept as it is.
TEST(RichTextStored, TheFormsBoxReadsBackThePlainText) {
    codecSetCodePage(1252);
    struct Case {
        const char* what;
        std::string plain;  // stored bytes (1252)
    };
    const Case cases[] = {
        {"a word", "Paris"},
        {"braces and a backslash", "a{b}c\\d"},
        {"two lines", "first line\r\nsecond line"},
        {"a tab", "one\ttwo"},
        {"letters of the code page", "Zo\xEB Caf\xE9 \x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stored = adRichTextStored(c.plain);
        ASSERT_TRUE(adIsRichTextStored(stored)) << stored;
        EXPECT_EQ(adRichTextPlain(stored), c.plain);
        EXPECT_EQ(adRichTextStored(stored), stored) << "a stored value is changed again";
        RichTextBox box;
        box.SetTextRTF(stored.substr(stored.find('\x08') + 1));
        EXPECT_EQ(box.Text(), c.plain);
    }
    // A letter the code page lacks (from a database of Unicode text) as \uN.
    codecSetUnicode(true);
    const std::string polish = "\xC5\x81\xC3\xB3d\xC5\xBA";  // UTF-8
    const std::string stored = adRichTextStored(polish);
    EXPECT_NE(stored.find("\\u321?"), std::string::npos) << stored;
    RichTextBox box;
    box.SetTextRTF(stored.substr(stored.find('\x08') + 1));
    EXPECT_EQ(box.document()->toPlainText(), QString::fromUtf8(polish.c_str()));
    codecSetUnicode(false);
    EXPECT_EQ(adRichTextStored(""), "");
}

}  // namespace
