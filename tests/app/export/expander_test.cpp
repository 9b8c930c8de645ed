// The bracket-expression expander on the fixture's form and records: the
// reference forms, test mode, stored files and the expansion depth.
#include <QDate>
#include <QDir>
#include <QFile>

#include "actions/variables.h"
#include "core/datetext.h"
#include "export/expander.h"
#include "export_fixture.h"
#include "fake_services.h"
#include "formula/formatstring.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/textexpand.h"

namespace kzmtest {
namespace {

class ExpanderTest : public ExportTest {
protected:
    std::string expand(const std::string& text, const RecordRec& record, const ExpandOptions& options = {}) {
        const std::string out = toExpandText(text, record, vars_, options);
        EXPECT_EQ(toExpandDepth(), 0) << text;
        return out;
    }
};

TEST_F(ExpanderTest, ReferenceFormsAndEdgeCases) {
    bbSetVar(vars_, "lines", "a<b\r\nc", true);
    RecordRec none = lamp_;
    none.id = -1;
    ExpandOptions html;
    html.settings = "";
    ParSet(html.settings, "htmlrep", "1");
    ParSet(html.settings, "brreturn", "1");
    ParSet(html.settings, "brtext", "<BR>");

    struct Case {
        const char* what;
        std::string text;
        const RecordRec* record;
        std::string expected;
        ExpandOptions options;
    };
    const Case cases[] = {
        // Line breaks before any bracket is read.
        {"[BR]", "a[BR]b", &lamp_, "a\r\nb", {}},
        {"[br] in lower case", "a[br]b", &lamp_, "a\r\nb", {}},
        // Fields by name, blanks and formats.
        {"field", "<[Name]>", &lamp_, "<Lamp <big>>", {}},
        {"blanks around name and format", "[  name ^ text UCASE]", &lamp_, "LAMP <BIG>", {}},
        {"record id", "[_id]", &lamp_, "101", {}},
        {"unknown field", "[Nope]", &lamp_, "", {}},
        {"formula field by name", "[Total]", &lamp_, "7", {}},
        // Nested brackets first: the field Word holds "total".
        {"name from a field", "[[Word]]", &lamp_, "7", {}},
        {"formula from a field", "[%[Price]*2]", &lamp_, "4", {}},
        {"formula with format", "[F#[Price]+1#math #0.00]", &lamp_, "3.00", {}},
        // Escapes give literal brackets.
        {"escaped brackets", ":{:Name:}:", &lamp_, "[Name]", {}},
        // Numbered form: the middle is ignored.
        {"field by id", "[3#Name#]", &lamp_, "Lamp <big>", {}},
        {"field by id, format", "[3#anything#text UCASE]", &lamp_, "LAMP <BIG>", {}},
        {"formula field by id reads its value", "[6#Total#]", &lamp_, "7", {}},
        // Variables, system variables, numbered texts.
        {"variable", "[$city]", &lamp_, "Oslo", {}},
        {"variable with format", "[$city^text UCASE]", &lamp_, "OSLO", {}},
        {"variable, numbered form", "[V#city#text UCASE]", &lamp_, "OSLO", {}},
        {"system variable", "[S#date#]", &lamp_, bbGetVar(vars_, "_date"), {}},
        {"numbered text line", "[&5.2]", &lamp_, "two", {}},
        {"numbered text line 0", "[&5]", &lamp_, "zero", {}},
        {"numbered text with format", "[&5.1^text UCASE]", &lamp_, "ONE", {}},
        // HTML escaping before the line-break text, which is not escaped.
        {"htmlrep and brreturn", "[$lines]", &lamp_, "a&lt;b<BR>c", html},
        {"htmlrep on a field", "[Name]", &lamp_, "Lamp &lt;big&gt;", html},
        // An unclosed bracket ends the expansion; decoding still applies.
        {"unclosed bracket", "[Name] abc [x :{:", &lamp_, "Lamp <big> abc [x [", {}},
        // No record: fields are empty, variables and formulas expand.
        {"record id -1", "[Name]|[$city]|[%1+1]", &none, "|Oslo|2", {}},
        // A "[" in a value: unchanged at depth 1, coded when nested, so the
        // outer bracket never reads it as a reference of Name.
        {"bracket in a value at depth 1", "[Word]", &chair_, "[Name]", {}},
        {"bracket in a nested value", "[[Word]]", &chair_, "", {}},
        {"value not scanned again", "[Word]x[Name]", &chair_, "[Name]xChair", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.text, *c.record, c.options), c.expected) << c.what;

    // The "^" before the "#" makes the named form with the format "text UCASE#1".
    EXPECT_EQ(expand("[Name^text UCASE#1]", lamp_), tfApplyFormat("Lamp <big>", "text UCASE#1"));
    EXPECT_EQ(expand("[%1+]", lamp_).rfind("Formula Incorrect (", 0), 0u);
}

TEST_F(ExpanderTest, TestModeShowsSamples) {
    ExpandOptions test;
    test.testMode = true;
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"[Name]", "Test Text"},
        {"[Name^text UCASE]", "TEST TEXT"},
        {"[Arrived]", glShortDateText(QDate::currentDate())},
        {"[Price]", "101"},
        {"[Total]", "101"},
        {"[Photo]", "Photo"},
        {"[Nope]", "???"},
        {"[%1+1]", "Formula OK"},
        {"[$city]", "city"},
        {"[$]", "???"},
        {"[S#date#]", "Test"},
        {"[&5.1]", "one"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.text, lamp_, test), c.expected) << c.text;
    EXPECT_EQ(expand("[%1+]", lamp_, test).rfind("Formula Incorrect (", 0), 0u);
}

TEST_F(ExpanderTest, StoredFilesOfAnExport) {
    const std::string stored = adGetData(lamp_, kPhoto);
    ExpandOptions tags;
    tags.fileValues = false;
    EXPECT_EQ(expand("[Photo]", lamp_, tags), "<FILE=" + stored + ">") << "extraction off";
    EXPECT_EQ(expand("[Photo]", chair_, tags), "") << "no stored file";
    EXPECT_EQ(expand("[Photo]", lamp_), adGetFieldValue(lamp_, kPhoto, 0, -1, std::string())) << "file values on";

    ExpandOptions extract = tags;
    extract.extractFiles = true;
    extract.outputFolder = (dir_.path() + "/out/page.files").toStdString();
    extract.relativeFolder = "page.files";
    const std::string name = "f" + std::to_string(fileId_) + ".png";
    EXPECT_EQ(expand("<img src='[Photo]'>", lamp_, extract), "<img src='page.files/" + name + "'>");
    QFile written(dir_.path() + "/out/page.files/" + QString::fromStdString(name));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("picture bytes"));

    // A folder that cannot be made: the value is empty, the rest expands.
    {
        QFile plain(dir_.path() + "/plain");
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    FakeDbLog log;
    extract.outputFolder = (dir_.path() + "/plain/sub").toStdString();
    EXPECT_EQ(expand("[Photo]|[Name]", lamp_, extract), "|Lamp <big>");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().category, "error");
}

TEST_F(ExpanderTest, DepthIsBoundedAndRestored) {
    FakeDbLog log;
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "[";
    deep += "Name";
    for (int i = 0; i < 100; ++i) deep += "]";
    EXPECT_EQ(expand("a" + deep + "b", lamp_), "ab");
    ASSERT_EQ(log.lines().size(), 1u) << "one line per outermost expansion";
    EXPECT_EQ(log.lines()[0].category, "error");
    // Nesting within the bound still works, and logs nothing more.
    EXPECT_EQ(expand("[[Word]]", lamp_), "7");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ExpanderTest, RegisteredForEveryCaller) {
    EXPECT_EQ(toExpandText(std::string("[Name] [$city]"), lamp_, vars_), "Lamp <big> Oslo");
    const std::string stored = adGetData(lamp_, kPhoto);
    EXPECT_EQ(toExpandText(std::string("[Photo]"), lamp_, vars_, false), "<FILE=" + stored + ">");
    std::string settings;
    ParSet(settings, "subject", "About [Name]");
    EXPECT_EQ(ParGetExpanded(settings, "subject", lamp_, vars_), "About Lamp <big>");
}

// A page asks for a mark in place of an expression that names no field of
// any form: the mark holds the name (HTML-escaped) and the name is noted;
// fields, special names, variables and formulas are not marked, nor a
// field that only this record's form lacks, and without a record fields of
// the forms stay unmarked too.
TEST_F(ExpanderTest, MarksExpressionsThatNameNoField) {
    RecordRec none = lamp_;
    none.id = -1;
    none.formId = 0;
    struct Case {
        const char* what;
        std::string text;
        const RecordRec* record;
        std::string expected;
        std::vector<std::string> noted;
    };
    const Case cases[] = {
        {"a field", "[Name]", &lamp_, "Lamp <big>", {}},
        {"no such field", "Today: [Date]!", &lamp_, "Today: <b>Date</b>!", {"Date"}},
        {"blanks and a format", "[ Nope ^text UCASE]", &lamp_, "<b>Nope</b>", {"Nope"}},
        {"quotes escaped", "[a\"b]", &lamp_, "<b>a&quot;b</b>", {"a\"b"}},
        {"special names", "[_id][_root]", &lamp_, "101" + expand("[_root]", lamp_), {}},
        {"variable, formula, numbered", "[$city] [%1+1] [3#x#]", &lamp_, "Oslo 2 Lamp <big>", {}},
        {"no record: a field", "[Name]", &none, "", {}},
        {"no record: no field", "[Date]", &none, "<b>Date</b>", {"Date"}},
        {"two of them", "[X][Name][Y]", &lamp_, "<b>X</b>Lamp <big><b>Y</b>", {"X", "Y"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> noted;
        ExpandOptions marked;
        marked.unresolved = &noted;
        marked.unresolvedMark = "<b>[*]</b>";
        EXPECT_EQ(expand(c.text, *c.record, marked), c.expected) << c.what;
        EXPECT_EQ(noted, c.noted) << c.what;
    }
    // The registered hook marks the same way; without a mark asked for
    // nothing is marked.
    std::vector<std::string> noted;
    EXPECT_EQ(toExpandTextMarked("[Date][Name]", lamp_, vars_, "?[*]", noted), "?DateLamp <big>");
    EXPECT_EQ(noted, std::vector<std::string>{"Date"});
    EXPECT_EQ(expand("[Date][Name]", lamp_), "Lamp <big>");
}

TEST(CsvField, QuotesAsCommaSeparatedFilesWant) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a b; c", "a b; c"},            // blanks and semicolons need no quotes
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"one\r\ntwo", "\"one\r\ntwo\""},
        {"one\ntwo", "\"one\ntwo\""},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(toCsvField(value), expected) << value;
}

TEST(HtmlEscape, EscapesAndWrapsPictures) {
    EXPECT_EQ(toHtmlEscape("a<b>\"c\" & d", 2, false), "a&lt;b&gt;&quot;c&quot; & d");
    EXPECT_EQ(toHtmlEscape("x.png", 0, false), "<img src='x.png'>");
    EXPECT_EQ(toHtmlEscape("x.png", 0, true), "x.png");
    EXPECT_EQ(toHtmlEscape("&lt;", 1, true), "&lt;") << "& is left as it is";
}

}  // namespace
}  // namespace kzmtest
