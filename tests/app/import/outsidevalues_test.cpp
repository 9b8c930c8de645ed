// Values from outside on their way into the demo's records, on each import
// path of this library: a value holding the program's separator bytes
// (Chr(5) to Chr(8)) or a NUL is refused whole, its field left empty, and
// counted among the values not stored; other control characters come
// through. And the export's value of a yes/no field by the kind of the
// column it goes into: 1 for Yes, 0 for No in number and yes/no columns.
//
// Fields used: Clients "Name" (text), "Notes" (memo), "Country" (combo
// box), "Regular client" (yes/no); Translators "Languages" (list box).
#include <QByteArray>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "fake_services.h"
#include "import/imform.h"
#include "import/imreport.h"
#include "import/oldimport.h"
#include "import/oldstream.h"
#include "import/valueconv.h"
#include "import_fixture.h"
#include "oldfile/oldwriter.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "ui_harness.h"

namespace {

using kzmtest::ImportTest;

class OutsideValueTest : public ImportTest {
protected:
    const FormRec& form(const std::string& name) { return FormsTable[static_cast<size_t>(formIndex(name))]; }

    // Runs the window over table c into the Clients folder (its first column
    // to Name, its second to Notes, no message box) and gives back the
    // report's summary.
    std::string runIntoClients(ImForm& w) {
        chooseForm(w, "Clients");
        w.Map[0] = elementId("Clients", "Name");
        w.Map[1] = elementId("Clients", "Notes");
        w.UpdateMapList();
        w.WhereButt.Tag = std::to_string(folderId("Clients"));
        w.NoMsgCheck.SetValue(1);
        kzmtest::ScriptedModals modals;
        std::string summary;
        modals.expect("ImReportForm", [&](QWidget& d) {
            auto& r = static_cast<ImReportForm&>(d);
            summary = r.SummaryLab.Caption();
            r.CloseButt.Press();
        });
        w.ImEx();
        modals.verifyAllConsumed();
        return summary;
    }
};

// The values of every case table: refused ones hold a separator byte or a
// NUL somewhere in them, kept ones other control characters.
struct ByteCase {
    const char* what;
    std::string value;
    bool refused;
};

const std::vector<ByteCase>& byteCases() {
    static const std::vector<ByteCase> cases = {
        {"Chr(5)", "Kite\x05Ltd", true},
        {"Chr(6) first", "\x06Kite", true},
        {"Chr(7)", "Kite\x07Ltd", true},
        {"Chr(8) last", "Kite\x08", true},
        {"NUL", std::string("Kite\0Ltd", 8), true},
        {"all of them", std::string("\x05\x06\x07\x08\0", 5), true},
        // A control code no stored text holds (Check would call it damage).
        {"Chr(4)", "Kite\x04Ltd", true},
        // Tabs and ordinary line breaks stay.
        {"tab", "Kite\tLtd", false},
        {"line break", "Kite\r\nLtd", false},
        {"plain", "Kite Ltd", false},
    };
    return cases;
}

// Each field kind's rule: the refusal comes before any conversion, so a
// value that would be taken as it came, converted or looked up is refused
// alike, and a value the field held before is not left in its place.
TEST_F(OutsideValueTest, EveryFieldKindRefusesSeparatorBytes) {
    struct Field {
        const char* form;
        const char* name;
    };
    const Field fields[] = {{"Clients", "Name"},
                            {"Clients", "Notes"},
                            {"Clients", "Country"},
                            {"Clients", "Regular client"},
                            {"Translators", "Languages"}};
    for (const Field& f : fields) {
        const ImportFieldRule rule = ieImportFieldRule(form(f.form), elementId(f.form, f.name));
        for (const ByteCase& c : byteCases()) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.what);
            RecordRec record;
            adStoreData(record, rule.elementId, "was", -2);
            const ImportValueProblem problem = iePutImportedValue(record, form(f.form), rule, c.value);
            if (c.refused) {
                EXPECT_EQ(problem, ImportValueProblem::ReservedBytes);
                EXPECT_EQ(adFieldIndex(record, rule.elementId), -1);
            } else {
                EXPECT_NE(problem, ImportValueProblem::ReservedBytes);
            }
        }
    }
    EXPECT_EQ(ieImportProblemText(ImportValueProblem::ReservedBytes), txtGet(7632, 6));
    EXPECT_FALSE(txtGet(7632, 6).empty());
}

// The run of the import/export window over an SQLite table: each refused
// value is counted and listed readably, its record still made with its
// other values; the clean values are stored as they came.
TEST_F(OutsideValueTest, TheRunCountsAndListsRefusedValues) {
    std::vector<std::string> statements = {"CREATE TABLE c (name TEXT, notes TEXT)"};
    for (const ByteCase& c : byteCases()) {
        // The bytes written with char() so that the statement holds none.
        std::string sql;
        for (const char ch : c.value) {
            if (!sql.empty()) sql += " || ";
            sql += "char(" + std::to_string(static_cast<unsigned char>(ch)) + ")";
        }
        statements.push_back("INSERT INTO c VALUES ('" + std::string(c.what) + "', " + sql + ")");
    }
    const QString db = makeDb("bytes.db", statements);
    const int32_t clients = folderId("Clients");
    const size_t had = recordIds(clients).size();
    ImForm& w = openWindow(true, db, "c");
    const std::string summary = runIntoClients(w);
    const int32_t name = elementId("Clients", "Name");
    const int32_t notes = elementId("Clients", "Notes");
    const auto& cases = byteCases();
    int32_t refused = 0;
    for (const ByteCase& c : cases) refused += c.refused ? 1 : 0;
    EXPECT_EQ(w.RunRows, static_cast<int32_t>(cases.size()));
    EXPECT_EQ(w.RunReported, refused);
    EXPECT_NE(summary.find(glMsgArg(txtGet(7630, 2), refused)), std::string::npos) << summary;
    ASSERT_EQ(w.ReportLines.size(), static_cast<size_t>(refused));
    EXPECT_EQ(w.ReportLines[0].column, "notes");
    EXPECT_EQ(w.ReportLines[0].value, "KiteChr(5)Ltd");
    EXPECT_EQ(w.ReportLines[0].why, txtGet(7632, 6));
    const std::vector<int32_t> ids = recordIds(clients);
    ASSERT_EQ(ids.size(), had + cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(stored(ids[had + i], name), cases[i].what);
        EXPECT_EQ(stored(ids[had + i], notes), cases[i].refused ? "" : cases[i].value);
    }
}

// An older database (the demo keeps single bytes in code page 1252) takes
// from an SQLite table only the texts its code page holds: a text with a
// letter it lacks is refused whole (never stored with "?"), counted, and
// listed as it came with the letters named; the rest of its row arrives.
TEST_F(OutsideValueTest, TheRunRefusesLettersTheCodePageLacks) {
    ASSERT_FALSE(codecIsUnicode());
    struct Case {
        const char* name;
        const char* notes;  // UTF-8
        const char* unfit;  // the letters named, "" when kept
    };
    const Case cases[] = {
        {"Polish", "\xC5\x81\xC3\xB3""d\xC5\xBA", "\xC5\x81 \xC5\xBA"},        // Łódź
        {"Japanese", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1 \xE4\xBA\xAC"},  // 東京
        {"emoji", "Party \xF0\x9F\x8E\x89", "\xF0\x9F\x8E\x89"},
        {"Latin-1", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e?", ""},  // Crème brûlée? fits, "?" and all
    };
    std::vector<std::string> statements = {"CREATE TABLE c (name TEXT, notes TEXT)"};
    for (const Case& c : cases)
        statements.push_back("INSERT INTO c VALUES ('" + std::string(c.name) + "', '" + c.notes + "')");
    const QString db = makeDb("letters.db", statements);
    const int32_t clients = folderId("Clients");
    const size_t had = recordIds(clients).size();
    ImForm& w = openWindow(true, db, "c");
    const std::string summary = runIntoClients(w);
    const int32_t name = elementId("Clients", "Name");
    const int32_t notes = elementId("Clients", "Notes");
    EXPECT_EQ(w.RunRows, 4);
    EXPECT_EQ(w.RunReported, 3);
    EXPECT_NE(summary.find(glMsgArg(txtGet(7630, 2), 3)), std::string::npos) << summary;
    ASSERT_EQ(w.ReportLines.size(), 3u);
    const std::vector<int32_t> ids = recordIds(clients);
    ASSERT_EQ(ids.size(), had + 4);
    for (size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored(ids[had + i], name), c.name);
        if (*c.unfit == 0) {
            EXPECT_EQ(stored(ids[had + i], notes), codecFromQString(QString::fromUtf8(c.notes)));
            continue;
        }
        EXPECT_EQ(stored(ids[had + i], notes), "");
        const ImportReportLine& line = w.ReportLines[i];
        EXPECT_EQ(line.row, static_cast<int32_t>(i + 1));
        EXPECT_EQ(line.column, "notes");
        EXPECT_TRUE(line.utf8);
        EXPECT_EQ(line.value, c.notes);
        EXPECT_EQ(line.why, glMsgArg(txtGet(7632, 7), c.unfit));
    }
}

// A version-1 file's texts go through the same check: a refused text
// leaves its field empty, its record and the other values arrive.
TEST_F(OutsideValueTest, VersionOneTextsRefuseSeparatorBytes) {
    OldElement title;
    title.name = "Title";
    title.width = 3000;
    title.height = 330;
    OldForm f;
    f.name = "Old notes";
    f.groups[kOldText] = {title};
    f.groups[kOldMemo] = {title};
    f.groups[kOldMemo][0].name = "Body";
    OldFileFixture fx;
    fx.forms = {f};
    fx.folders = {OldFolder{"Old bytes", -1, ""}};
    for (const ByteCase& c : byteCases()) {
        OldRecord r;
        r.form = 0;
        r.folder = 0;
        r.values[kOldText] = {c.what};
        r.values[kOldMemo] = {c.value};
        fx.records.push_back(r);
    }
    const QByteArray bytes = oldFileBytes(fx);
    OldStream in(bytes);
    const int32_t kind = in.kind();
    kzmtest::FakeDbLog log;
    ASSERT_TRUE(ieImportOldStream(in, kind, files_.path().toStdString() + "/old.2db", false));
    FolderRec top;
    neLoadFolder(kMainFolderId, top, false, true);
    int32_t folder = 0;
    for (int32_t i = 0; i < top.subfolderCount; ++i) {
        FolderRec sub;
        neLoadFolder(top.subfolderIds[static_cast<size_t>(i)], sub, false, true);
        if (sub.name == "Old bytes") folder = sub.id;
    }
    ASSERT_GT(folder, 0);
    const std::vector<int32_t> ids = recordIds(folder);
    const auto& cases = byteCases();
    ASSERT_EQ(ids.size(), cases.size());
    const int32_t titleId = elementId("Old notes", "Title");
    const int32_t body = elementId("Old notes", "Body");
    size_t warned = 0;
    for (const auto& l : log.lines()) warned += l.category == "warning" && l.text.find("Body") != std::string::npos;
    size_t refused = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(stored(ids[i], titleId), cases[i].what);
        EXPECT_EQ(stored(ids[i], body), cases[i].refused ? "" : cases[i].value);
        refused += cases[i].refused ? 1 : 0;
    }
    EXPECT_EQ(warned, refused);
}

// The export's value of a yes/no field: 1 for Yes and 0 for No where the
// column takes numbers or yes/no, the field's shown value where it takes
// text; a number field's number unformatted where the column takes numbers.
TEST_F(OutsideValueTest, ExportedYesNoIsOneOrZeroInNumberColumns) {
    const FormRec& clients = form("Clients");
    const int32_t regular = elementId("Clients", "Regular client");
    const int16_t flagKind = adFieldValueKind(clients, regular, 0);
    ASSERT_EQ(flagKind, kValueFlag);
    RecordRec yes;
    yes.id = 0;
    yes.formId = clients.id;
    adStoreData(yes, regular, "1", -2);
    RecordRec no = yes;
    adRemoveData(no, regular);
    using C = ExportColumnKind;
    struct Case {
        const char* what;
        const RecordRec* record;
        C column;
        std::string written;
    };
    const Case cases[] = {
        {"Yes, INTEGER", &yes, C::Number, "1"},
        {"No, INTEGER", &no, C::Number, "0"},
        {"Yes, BOOLEAN", &yes, C::Boolean, "1"},
        {"No, BOOLEAN", &no, C::Boolean, "0"},
        {"Yes, TEXT", &yes, C::Text, adGetFieldValue(yes, regular, 0, 0, "")},
        {"No, TEXT", &no, C::Text, adGetFieldValue(no, regular, 0, 0, "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ieExportedValue(*c.record, regular, flagKind, c.column), c.written) << c.what;
    // The text column gets what the user sees, never the bare flag.
    EXPECT_NE(ieExportedValue(yes, regular, flagKind, C::Text), "1");

    // A number field with a picture: the number itself into a number column.
    const int32_t name = elementId("Clients", "Name");
    for (ElementRec& el : FormsTable[static_cast<size_t>(formIndex("Clients"))].elements)
        if (el.id == name) {
            ParSet(el.props, "ttype", "5");
            ParSet(el.props, "tformat", "math #,##0.00");
        }
    const int16_t numberKind = adFieldValueKind(form("Clients"), name, 0);
    ASSERT_EQ(numberKind, kValueNumber);
    RecordRec amount = no;
    adStoreData(amount, name, "2500", -2);
    EXPECT_EQ(ieExportedValue(amount, name, numberKind, C::Number), "2500");
    EXPECT_EQ(ieExportedValue(amount, name, numberKind, C::Text), "2,500.00");
    EXPECT_EQ(ieExportedValue(no, name, numberKind, C::Number), "") << "no value: the table's default";

    // The plans a run makes once give every value exactly as without them:
    // plain whole numbers, numbers that need reading, the formatted text.
    const ExportFieldPlan plan = ieExportPlan(form("Clients"), name);
    for (const char* stored : {"2500", "-17", "0", "007", "2500.5", "1,5", "123456789012345", "1234567890123456", ""}) {
        RecordRec r = no;
        if (*stored != '\0') adStoreData(r, name, stored, -2);
        for (const C column : {C::Number, C::Text})
            EXPECT_EQ(ieExportedValue(r, name, numberKind, column, &plan),
                      ieExportedValue(r, name, numberKind, column))
                << stored << " into column kind " << static_cast<int>(column);
    }
    const ExportFieldPlan flagPlan = ieExportPlan(clients, regular);
    for (const RecordRec* r : {&yes, &no})
        for (const C column : {C::Number, C::Text})
            EXPECT_EQ(ieExportedValue(*r, regular, flagKind, column, &flagPlan),
                      ieExportedValue(*r, regular, flagKind, column));
}

// The run: the demo's yes/no field into INTEGER, BOOLEAN and TEXT columns
// of one table, read back with SQL.
TEST_F(OutsideValueTest, ExportRunWritesYesAsOneAndNoAsZero) {
    const QString db = makeDb("flags.db", {"CREATE TABLE t (name TEXT, r_int INTEGER, r_bool BOOLEAN, r_text TEXT)"});
    const int32_t clients = folderId("Clients");
    const int32_t name = elementId("Clients", "Name");
    const int32_t regular = elementId("Clients", "Regular client");
    ImForm& w = openWindow(false, db, "t");
    chooseForm(w, "Clients");
    w.Map[0] = name;
    w.Map[1] = regular;
    w.Map[2] = regular;
    w.Map[3] = regular;
    w.UpdateMapList();
    w.WhereButt.Tag = std::to_string(clients);
    w.NoMsgCheck.SetValue(1);
    w.ImEx();
    const std::vector<int32_t> ids = recordIds(clients);
    ASSERT_EQ(w.ExportedN, static_cast<int32_t>(ids.size()));
    const auto got = rows(db, "SELECT name, r_int, typeof(r_int), r_bool, typeof(r_bool) FROM t ORDER BY rowid");
    ASSERT_EQ(got.size(), ids.size());
    int yesCount = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool isYes = stored(ids[i], regular) == "1";
        yesCount += isYes ? 1 : 0;
        const std::string want = isYes ? "1" : "0";
        // The table holds UTF-8, the record the database's code page.
        const std::string shownName = codecToQString(stored(ids[i], name)).toStdString();
        EXPECT_EQ(got[i], (std::vector<std::string>{shownName, want, "integer", want, "integer"})) << i;
    }
    EXPECT_GT(yesCount, 0) << "the demo has Yes records";
}

// A run's values (ExportRowValues) are exactly the values made one by one
// the general way (ieExportedValue without plans): every field of each demo
// record type into each kind of column, over the records of every folder
// (records of the other forms among them), each also with a field missing,
// with a field the form lacks and with numbers and dates that need reading,
// so that the fields' places change from one record to the next.
TEST_F(OutsideValueTest, ARunsValuesAreTheValuesMadeOneByOne) {
    using C = ExportColumnKind;
    std::vector<RecordRec> records;
    for (const char* folder : {"Clients", "Translators", "Open", "Done"})
        for (const int32_t id : recordIds(folderId(folder))) {
            RecordRec r;
            neLoadAdRec(id, r, false, true);
            ASSERT_EQ(r.id, id);
            records.push_back(r);
            RecordRec fewer = r;
            if (fewer.fieldCount > 0) adRemoveData(fewer, fewer.fieldIds[0]);
            records.push_back(fewer);
            RecordRec more = r;
            adStoreData(more, 99999, "not a field of the form", -2);
            records.push_back(more);
            // Every field a number that needs reading, then a date.
            for (const char* value : {"1234.5", "1,5", "abc", "-0", "2026-02-30", "2026-12-18"}) {
                RecordRec odd = r;
                for (int16_t k = 0; k < odd.fieldCount; ++k) odd.texts[static_cast<size_t>(k)] = value;
                records.push_back(odd);
            }
        }
    int compared = 0;
    for (const char* name : {"Clients", "Translators", "Orders"}) {
        const FormRec& f = form(name);
        ExportRowValues values(&f);
        struct Column {
            int32_t element;
            int16_t kind;
            C column;
        };
        std::vector<Column> columns;
        for (const ElementRec& el : f.elements)
            for (const C column : {C::Text, C::Number, C::Boolean}) {
                columns.push_back({el.id, adFieldValueKind(f, el.id, 0), column});
                values.add(el.id, columns.back().kind, column);
            }
        for (const RecordRec& r : records) {
            values.start(r);
            for (size_t n = 0; n < columns.size(); ++n) {
                const Column& c = columns[n];
                EXPECT_EQ(std::string(values.value(n)), ieExportedValue(r, c.element, c.kind, c.column))
                    << name << ", record " << r.id << ", element " << c.element << ", column kind "
                    << static_cast<int>(c.column);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);
    // Without a form nothing is planned: the values are made the general way.
    ExportRowValues unplanned(nullptr);
    const int32_t name = elementId("Clients", "Name");
    unplanned.add(name, 0, C::Text);
    unplanned.start(records.front());
    EXPECT_EQ(std::string(unplanned.value(0)), ieExportedValue(records.front(), name, 0, C::Text));
    EXPECT_FALSE(unplanned.value(0).empty());
}

// The run: the orders of the demo, each kind of field into TEXT, INTEGER
// and REAL columns of a table, in a Unicode database whose records hold
// letters no single-byte code page has, read back with SQL: texts and
// shown values (the formatted number, the short date) as the user sees
// them, numbers as numbers, an empty field as Null.
TEST_F(OutsideValueTest, ExportRunWritesEachKindOfValueAsItIs) {
    const bool wasUnicode = codecIsUnicode();
    codecSetUnicode(true);
    const int32_t open = folderId("Open");
    const std::vector<int32_t> ids = recordIds(open);
    ASSERT_EQ(ids.size(), 2u);
    const int32_t order = elementId("Orders", "Order");
    const int32_t source = elementId("Orders", "Source language");
    const int32_t pages = elementId("Orders", "Pages");
    const int32_t deadline = elementId("Orders", "Deadline");
    const int32_t comments = elementId("Orders", "Comments");
    const std::string letters = "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 \xC5\x81\xC3\xA9";  // 日本 😀 Łé
    // The first order: many pages and a comment in several scripts; the
    // second: a part of a page and no comment.
    const std::pair<std::string, std::string> edits[] = {{"1234567", letters}, {"12.5", ""}};
    for (size_t i = 0; i < ids.size(); ++i) {
        RecordRec r;
        neLoadAdRec(ids[i], r, false, true);
        adStoreData(r, pages, edits[i].first, -2);
        if (edits[i].second.empty())
            adRemoveData(r, comments);
        else
            adStoreData(r, comments, edits[i].second, -2);
        int32_t user = -1;
        neWriteRecord(r, user);
    }
    const QString db = makeDb("kinds.db", {"CREATE TABLE t (ord TEXT, src TEXT, p_int INTEGER, p_real REAL, "
                                           "p_text TEXT, due TEXT, comm TEXT)"});
    ImForm& w = openWindow(false, db, "t");
    chooseForm(w, "Orders");
    const int32_t map[] = {order, source, pages, pages, pages, deadline, comments};
    for (size_t k = 0; k < std::size(map); ++k) w.Map[k] = map[k];
    w.UpdateMapList();
    w.WhereButt.Tag = std::to_string(open);
    w.NoMsgCheck.SetValue(1);
    w.ImEx();
    ASSERT_EQ(w.ExportedN, 2);
    const auto got = rows(db, "SELECT ord, src, p_int || ' ' || typeof(p_int), p_real || ' ' || typeof(p_real), "
                              "p_text, due, comm, hex(comm) FROM t ORDER BY rowid");
    // The shown values as the records show them.
    const auto shown = [&](size_t i, int32_t element) {
        RecordRec r;
        neLoadAdRec(ids[i], r, false, true);
        return adGetFieldValue(r, element, 0, 0, "");
    };
    const std::string lettersHex = QByteArray::fromStdString(letters).toHex().toUpper().toStdString();
    EXPECT_EQ(got, (std::vector<std::vector<std::string>>{
                       {"2026-041", "German", "1234567 integer", "1234567.0 real", shown(0, pages), shown(0, deadline),
                        letters, lettersHex},
                       {"2026-042", "French", "12 integer", "12.5 real", shown(1, pages), shown(1, deadline), "<null>",
                        ""}}));
    // The shown values are not the stored ones: the number has its format,
    // the date is the short date.
    EXPECT_NE(shown(0, pages), "1234567");
    EXPECT_NE(shown(0, deadline), "2026-12-18");
    codecSetUnicode(wasUnicode);
}

}  // namespace

