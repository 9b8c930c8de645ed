// The forms element: golden bytes of a one-form element, write-then-read
// equality with every table filled, older layouts and their conversions,
// the database password checks and damaged counts.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QFile>

#include "core/partext.h"
#include "core/dblog.h"
#include "core/pwhash.h"
#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "persist/dbpassword.h"
#include "persist/f2dll.h"
#include "persist/forms.h"
#include "persist/formsupgrade.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// Answers the password question from a script and counts the calls.
class FakeDbPassword final : public DbPasswordService {
public:
    // Registers this object as the password service for its own lifetime, and the destructor puts
    // null back. A fake therefore has to exist before load() and outlive it, and a new one starts
    // its counters at zero.
    FakeDbPassword() { setDbPasswordService(this); }
    ~FakeDbPassword() override { setDbPasswordService(nullptr); }
    std::optional<std::string> askPassword(const std::string&) override {
        ++asked;
        return answer;
    }
    void showNoDatabase() override { ++noDatabase; }
    void rebuildDependencies() override { ++rebuilt; }
    std::optional<std::string> answer;
    int asked = 0, noDatabase = 0, rebuilt = 0;
};

// Adds the forms element to the fixture's database. neSaveForms and neLoadAllFR work on global
// tables, so a test typically fills those, saves, empties them with forgetForms() and loads again,
// which leaves the element as the one source of what is then compared.
class FormsTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        // The tests read and write the forms element as number 2, so creation has to yield just
        // that id. It starts as four zero bytes, which a test can compare with when nothing should
        // be written.
        ASSERT_EQ(createEl(std::string(4, '\0')), 2);
    }
    // Turns the two bools into the 16-bit flags of the model, where -1 is true and 0 false. The
    // result follows the same pattern: -1 for forms read, 0 for a refused password or a damaged or
    // missing element.
    int16_t load(bool quiet = false, bool keep = false) {
        int16_t q = quiet ? -1 : 0, k = keep ? -1 : 0;
        return neLoadAllFR(q, k);
    }
    // Forgets the forms model as a fresh open would.
    void forgetForms() {
        // Gives the table its kFormSlots empty entries again rather than clearing it, because the
        // tests index FormsTable[1] directly. Head is left alone: form count, protection and
        // entered password stay as the test set them.
        FormsTable.assign(kFormSlots, FormRec{});
        TableSheetList = {};
        ParserList = {};
        FormsReservedFlag = 0;
        FormsReservedA = FormsReservedB = 0;
        FormsPasswordText.clear();
    }
};

const FontRec kFontA{"Arial", 8, false, false};
const FontRec kFontB{"Tahoma", 10, true, false};

// The fields of an element E2..E16 (stored order), newest layout without
// E1 and E17.
void elementBody(Bytes& b, const ElementRec& e) {
    // The chained calls append in the order the bytes are stored, so reordering them changes the
    // expected layout. flag and i2 take two bytes each, i4 four, and str a four-byte length
    // followed by the text.
    b.flag(e.option2).i2(e.alignment).i4(e.backColour).i2(e.borderStyle).font(e.font);
    b.i4(e.foreColour).i4(e.height).i4(e.id).str(e.name);
    b.flag(false).i2(0).i4(0).flag(false).flag(false);      // E11 spares
    b.i2(e.hScaling).i2(e.vScaling).flag(e.option1).flag(e.transparent);
    // The font comes a second time at the end of the element, from the same field as the copy near
    // the start, so both stored copies are expected to be equal.
    b.i4(e.width).i4(e.left).i4(e.top).font(e.font);
}

// Fields 5..37 of a form (the part every layout shares).
void formHead(Bytes& b, const FormRec& f, bool withDefaults) {
    b.i4(f.backColour).str(f.backPicture).i4(f.oldDefaultListEl);
    // Layouts before 0x10000004 have no default values at all, not even a count of zero; writing
    // the count for them would shift the later fields by two bytes.
    if (withDefaults) {
        b.i2(f.defaultCount);
        for (int i = 0; i < f.defaultCount; ++i)
            b.i4(f.defaultIds[static_cast<size_t>(i)]).str(f.defaultTexts[static_cast<size_t>(i)]);
    }
    b.i4(f.nextElementId).i2(f.positionMode).i2(f.border).flag(f.pictureOff);
    b.i4(f.designHeight).str(f.icon).i4(f.id);
    b.i2(f.legacyColCount);
    for (int i = 0; i < f.legacyColCount; ++i)
        b.str(f.legacyColTexts[static_cast<size_t>(i)]).i4(f.legacyColWidths[static_cast<size_t>(i)]);
    b.i4(f.titleElementId).str(f.name).i4(f.hidden);
    b.i4(f.legacyColourA).i4(f.legacyColourB).font(f.legacyFontB).i4(f.legacyNumE);
    b.str(f.legacyTextD).font(f.legacyFontC).i4(f.legacyNumH).i4(f.legacyNumF).i4(f.legacyNumG);
    // The flags are stored as E, F, B, D, C, with A following two numbers later. The order is not
    // alphabetical and has to stay as it is, since the file holds no field names.
    b.flag(f.legacyFlagE).flag(f.legacyFlagF).flag(f.legacyFlagB).flag(f.legacyFlagD).flag(f.legacyFlagC);
    b.i4(f.legacyNumC).i4(f.legacyNumD).flag(f.legacyFlagA).str(f.legacyTextC).font(f.legacyFontA);
    b.i4(f.legacyNumA).i4(f.legacyNumB).i2(f.frameStyle).str(f.legacyTextA).str(f.legacyTextB);
    // frameStyle is stored twice, on either side of the two legacy texts, and takes two bytes each
    // time. Dropping one as a duplicate would move the chooser flags and what follows them.
    b.i2(f.frameStyle).flag(f.chooserFlagA).flag(f.chooserFlagB).i2(f.legacyShort).i4(f.designWidth);
}

ElementRec textElement() {
    ElementRec e;
    e.id = 1;
    e.sheetId = 1;
    e.kind = ekText;
    e.name = "Name";
    e.left = 120, e.top = 240, e.width = 2000, e.height = 300;
    e.font = kFontA;
    e.borderStyle = 1;
    // With the top bit set the value does not fit a positive int32, hence the unsigned literal and
    // the cast: 0x80000005 becomes -2147483643. The four stored bytes are the same either way.
    e.backColour = static_cast<int32_t>(0x80000005u);
    e.foreColour = static_cast<int32_t>(0x80000008u);
    e.alignment = 0;
    e.option1 = -1;
    e.hScaling = 1, e.vScaling = 2;
    ParSet(e.props, "tip", "A name");
    e.option2 = 0;
    return e;
}

FormRec smallForm() {
    FormRec f;
    f.id = 1;
    f.nextElementId = 2;
    f.name = "Contacts";
    f.icon = "<ico>record";
    f.designWidth = 6000, f.designHeight = 4000;
    f.positionMode = 1;
    f.backColour = 0xFFFFFF;
    f.titleElementId = 1;
    f.legacyTextA = "Form 1", f.legacyTextB = "Table 1";
    f.legacyFontA = f.legacyFontB = f.legacyFontC = kFontA;
    // Lists carry one entry more than their count, here one sheet and an empty spare; elements,
    // templates and the default values follow the same rule. Keep to it in new data, as whole
    // forms are compared after a reload.
    f.sheets = {SheetRec{1, "Sheet A", ""}, SheetRec{}};
    f.sheetCount = 1;
    f.nextSheetId = 2;
    f.elements = {textElement(), ElementRec{}};
    f.elementCount = 1;
    f.templates.resize(1);
    f.templateCount = 0;
    f.nextTemplateNumber = 1;
    f.defaultIds.resize(1);
    f.defaultTexts.resize(1);
    ParSet(f.props, "just_created", "0");
    return f;
}

TEST_F(FormsTest, OneFormGoldenBytes) {
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    TableSheetList.count = 0;
    TableSheetList.counter = 2000;
    // The writer stores count + 1 texts, so with a count of 0 this one spare text still reaches
    // the file, and field 42 below expects it.
    TableSheetList.texts[0] = "spare";
    ParserList.count = 0;
    ParserList.counter = 1;
    FormsReservedA = 7;
    neSaveForms();

    const FormRec& f = FormsTable[1];
    const ElementRec& e = f.elements[0];
    Bytes b;
    b.i4(0x20000001);
    b.str("").i4(1).i4(0);                       // 1-3: spare, form count, check value 2
    b.flag(false).i4(7).i4(0);                   // 4: reserved
    formHead(b, f, true);                        // 5-37
    // Count and next id come first, then per sheet the properties, the id and the name, which is
    // not the member order of SheetRec (id, name, properties).
    b.i2(1).i4(2).str("").i4(1).str("Sheet A");  // 38: sheets
    b.i2(0).i4(1);                               // 39: templates
    b.str(f.props);                              // 40
    b.i2(1).i2(ekText);                          // 41: count, E1
    elementBody(b, e);                           // E2-E16
    b.str(e.props).i4(1);                        // E17
    b.i4(2000).i2(0).str("spare");               // 42: counter, count, count + 1 texts
    b.i4(1).i2(0).str("");                       // 43
    b.str("");                                   // 44: no password
    EXPECT_EQ(readEl(2), b.b);
}

// A form with every table filled: all 14 element kinds, two sheets, two
// export templates, default values, legacy columns and members.
FormRec fullForm() {
    FormRec f = smallForm();
    f.id = 7;
    f.frameStyle = 1;
    f.border = 2;
    f.pictureOff = -1;
    f.hidden = 1;
    f.backPicture = "pic3";
    f.oldDefaultListEl = 99;
    f.legacyTextC = "c", f.legacyTextD = "d";
    f.legacyNumA = 1, f.legacyNumB = 2, f.legacyNumC = 3, f.legacyNumD = 4;
    f.legacyNumE = 5, f.legacyNumF = 6, f.legacyNumG = 7, f.legacyNumH = 8;
    f.legacyFlagA = -1, f.legacyFlagC = -1, f.legacyFlagF = -1;
    f.legacyColourA = 0x123456, f.legacyColourB = 0x654321;
    f.legacyFontB = kFontB;
    f.legacyShort = 9;
    f.chooserFlagB = -1;
    f.legacyColCount = 2;
    f.legacyColTexts[0] = "main", f.legacyColWidths[0] = 1500;
    f.legacyColTexts[1] = "frel12", f.legacyColWidths[1] = 900;
    f.defaultCount = 2;
    f.defaultIds = {3, 4, 0};
    f.defaultTexts = {"x", "", ""};
    f.sheets = {SheetRec{1, "Sheet A", "a=1"}, SheetRec{2, "Sheet B", ""}, SheetRec{}};
    f.sheetCount = 2;
    f.nextSheetId = 3;
    f.templates.assign(3, TextOutTemplate{});
    for (int t = 0; t < 2; ++t) {
        TextOutTemplate& tt = f.templates[static_cast<size_t>(t)];
        tt.name = "T" + std::to_string(t);
        tt.number = t + 1;
        tt.kind = static_cast<int16_t>(t);
        for (int p = 0; p < 5; ++p) tt.parts[static_cast<size_t>(p)] = "part" + std::to_string(p);
        ParSet(tt.settings, "sep", ";");
    }
    f.templateCount = 2;
    f.nextTemplateNumber = 3;
    f.elements.assign(15, ElementRec{});
    // Kinds 0 to 13 sit at the index of the same number with ids 1 to 14, so nextElementId becomes
    // 15. Kind 5, for example, has id 6, sheet 5 % 3 = 2, kFontB and transparent set.
    for (int16_t k = 0; k < 14; ++k) {
        ElementRec e = textElement();
        e.id = k + 1;
        e.kind = k;
        e.sheetId = k % 3;
        e.name = "E" + std::to_string(k);
        e.font = (k % 2) ? kFontB : kFontA;
        e.transparent = (k % 2) ? -1 : 0;
        e.option2 = (k % 3) ? -1 : 0;
        ParSet(e.props, "k", std::to_string(k));
        // Given in advance, because a save and load can add a ts_sort key to a relation grid, as
        // RelationGridGetsItsSortKeyOption shows, and an added key would upset the comparison of
        // the whole form.
        if (k == ekRelGrid) ParSet(e.props, "ts_sort", "3;4");
        f.elements[static_cast<size_t>(k)] = e;
    }
    f.elementCount = 14;
    f.nextElementId = 15;
    return f;
}

TEST_F(FormsTest, EveryTableSurvivesWriteAndRead) {
    Head.formCount = 2;
    FormsTable[1] = smallForm();
    FormsTable[2] = fullForm();
    FormsTable[2].templates[0].parts[7] = "carried in the settings";
    FormsTable[2].templates[1].kind = 8;
    FormsTable[2].templates[1].parts[5] = "a mail's body footer\r\nsecond line";
    TableSheetList.count = 2;
    TableSheetList.counter = 2003;
    TableSheetList.texts[0] = "ts_id=1001";
    TableSheetList.texts[1] = "ts_id=1002";
    TableSheetList.texts[2] = "spare slot";
    ParserList.count = 1;
    ParserList.counter = 4;
    ParserList.texts[0] = "p=1";
    ParserList.texts[1] = "spare parser";
    FormsReservedFlag = -1;
    FormsReservedA = 11, FormsReservedB = -12;
    neSaveForms();
    const std::string first = readEl(2);

    // Copies are taken after the save and before the model is emptied: saving may itself change
    // the model, and the stored bytes match the model as the save left it.
    const std::vector<FormRec> written = FormsTable;
    const TextList sheets = TableSheetList, parsers = ParserList;
    forgetForms();
    Head.formCount = 2;
    ASSERT_EQ(load(), -1);
    EXPECT_FALSE(FormsDamaged);

    FormRec expected = written[2];
    EXPECT_TRUE(FormsTable[1] == written[1]);
    EXPECT_TRUE(FormsTable[2] == expected);
    for (int k = 0; k < 14; ++k)
        EXPECT_TRUE(FormsTable[2].elements[static_cast<size_t>(k)] ==
                    expected.elements[static_cast<size_t>(k)]) << "kind " << k;
    EXPECT_TRUE(TableSheetList == sheets);
    EXPECT_TRUE(ParserList == parsers);
    EXPECT_EQ(FormsReservedFlag, -1);
    EXPECT_EQ(FormsReservedA, 11);
    EXPECT_EQ(FormsReservedB, -12);

    // Writing the loaded model again has to give the same bytes, which also covers anything stored
    // that the comparisons above do not look at.
    neSaveForms();
    EXPECT_EQ(readEl(2), first) << "a re-save is byte-identical";
}

// Reading forms over a table that still holds other forms (another
// database's, read before): each slot read holds only what the element
// gives, and the slots past the form count are empty. A relation grid left
// behind past a form's element count was once shown on that form.
TEST_F(FormsTest, ReadingLeavesNothingOfTheFormsReadBefore) {
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    neSaveForms();
    const FormRec stored = FormsTable[1];

    // Slot 1 now holds a larger form with 15 element entries, yet gets the id and element count of
    // the stored one, so a reader that merely compared those would take the old contents for
    // current.
    FormsTable[1] = fullForm();
    FormsTable[1].id = stored.id;
    FormsTable[1].elementCount = stored.elementCount;
    FormsTable[2] = fullForm();
    ASSERT_GT(FormsTable[1].elements.size(), static_cast<size_t>(stored.elementCount) + 1);
    ASSERT_EQ(load(), -1);
    ASSERT_EQ(Head.formCount, 1);
    EXPECT_TRUE(FormsTable[1] == stored);
    for (size_t i = static_cast<size_t>(stored.elementCount); i < FormsTable[1].elements.size(); ++i)
        EXPECT_TRUE(FormsTable[1].elements[i] == ElementRec{}) << "element slot " << i;
    EXPECT_TRUE(FormsTable[2] == FormRec{});
}

// The sheet editor's copy buffer is run time only: saving the forms empties
// it in the table (nothing of it is written), and so does reading them.
TEST_F(FormsTest, SheetBufferIsEmptiedByWritingAndByReading) {
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    neSaveForms();
    const std::string plain = readEl(2);

    FormsTable[1].sheetBuffer = "ts_id=7;ts_name=copied";
    neSaveForms();
    EXPECT_EQ(FormsTable[1].sheetBuffer, "") << "emptied by saving";
    EXPECT_EQ(readEl(2), plain) << "the buffer is never stored";

    FormsTable[1].sheetBuffer = "ts_id=7";
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(FormsTable[1].sheetBuffer, "") << "emptied by reading";
}

TEST_F(FormsTest, NetworkClientLeavesTheElement) {
    const std::string before = readEl(2);
    // The save consults this hook. On a client the element has to keep the four zero bytes from
    // SetUp(), even though the table holds a form to write.
    headHooks().isNetworkClient = [] { return true; };
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    neSaveForms();
    EXPECT_EQ(readEl(2), before);
}

TEST_F(FormsTest, LoadWritesItsStepsToTheDebugLog) {
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    neSaveForms();
    FakeFolders folders;
    txtDebugLogOpen();
    ASSERT_TRUE(txtDebugLogIsOpen());
    const QString path = txtDebugLogPath();
    ASSERT_EQ(load(), -1);
    txtDebugLogClose();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string log = file.readAll().toStdString();
    size_t at = 0;
    for (const char* line : {"neLoadAllFR - begin", "neLoadAllFR - Read Ok: 1\r\n", "Somever readed",
                             "All forms readed", "neLoadAllFR - done"}) {
        // Each search starts where the previous line was found, so the lines have to appear in
        // this order, with others allowed between them. The \r\n after "Read Ok: 1" keeps a number
        // such as 10 from matching.
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
}

TEST_F(FormsTest, FormCountComesFromTheElement) {
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    neSaveForms();
    forgetForms();
    Head.formCount = 3;   // a head written after a crash between the two writes
    ASSERT_EQ(load(), -1);
    // The count of 1 in the element wins over the 3 in the head, and the load corrects Head to
    // match.
    EXPECT_EQ(Head.formCount, 1);
    EXPECT_EQ(FormsTable[1].name, "Contacts");
}

// ---- Older layouts -------------------------------------------------------

// The bytes of a forms element of the given version holding smallForm()'s
// form (with the element's kind fields for layouts before 0x10000003), and
// one parser text.
std::string oldLayout(int32_t version, const FormRec& f, const std::string& parser) {
    Bytes b;
    // The type word is the same for each layout written here, so it does not tell the version. The
    // reader takes that from HeadVersion, which the tests set when they write these bytes.
    b.i4(0x20000001);
    b.str("").i4(1).i4(0);
    // Each version condition in this function marks the layout that introduced a field. Layout
    // 0x1000000a, for example, gets no reserved values and no parser texts, but does get default
    // values, sheets, templates, form properties and table sheets.
    if (version >= 0x1000000d) b.flag(true).i4(1).i4(2);
    formHead(b, f, version >= 0x10000004);
    if (version >= 0x10000003) {
        b.i2(f.sheetCount).i4(f.nextSheetId);
        for (int i = 0; i < f.sheetCount; ++i) {
            const SheetRec& s = f.sheets[static_cast<size_t>(i)];
            b.str(s.props).i4(s.id).str(s.name);
        }
    }
    if (version >= 0x10000005) b.i2(0).i4(1);
    if (version >= 0x10000006) b.str(f.props);
    const ElementRec& e = f.elements[0];
    // From 0x10000003 on the elements form one list, each led by its kind. Before that they lie in
    // groups by kind, each with its own count, and neither properties nor a sheet id is stored.
    if (version >= 0x10000003) {
        b.i2(1).i2(e.kind);
        elementBody(b, e);
        b.str(e.props).i4(e.sheetId);
    } else {
        // Seven kind groups: one element of kind 4 (liststr, canedit).
        for (int16_t kind = 0; kind <= 6; ++kind) {
            // A count is written for each of the seven groups, even the empty ones, as the
            // position of a count is what gives the kind: four zeros, then 1, then two zeros.
            b.i2(kind == 4 ? 1 : 0);
            if (kind == 4) {
                elementBody(b, e);
                b.str("a;b").i2(1);
            }
        }
        b.i2(0);   // read and ignored
    }
    if (version >= 0x10000009) b.i4(2000).i2(0).str("");
    // With a count of 0 the parser text lies in the spare slot, which is stored all the same, so
    // the checks look at ParserList.texts[0].
    if (version >= 0x1000000b) b.i4(5).i2(0).str(parser);
    b.str("");
    return b.b;
}

TEST_F(FormsTest, OlderLayoutsGetTheirDefaultsAndConversions) {
    struct Row {
        int32_t version;
        // A null prepare leaves smallForm() unchanged. Several rows stand on both sides of a
        // version limit, such as 0x1000000a and 0x1000000b or 0x10000013 and 0x10000014, to pin
        // down where a conversion stops.
        std::function<void(FormRec&)> prepare;   // the form as the old file holds it
        std::function<void(const FormRec&)> check;
    };
    std::string parserNoRecords;
    ParSet(parserNoRecords, "no_records", "2");
    const Row rows[] = {
        {0x10000002,
         [](FormRec& f) { f.frameStyle = 1; },
         [](const FormRec& f) {
             // The 75 is added to both design sizes when a form of this layout is read; the next
             // row has the same frameStyle and keeps its 6000.
             EXPECT_EQ(f.designWidth, 6000 + 75);
             EXPECT_EQ(f.designHeight, 4000 + 75);
             ASSERT_EQ(f.elementCount, 1);
             const ElementRec& e = f.elements[0];
             EXPECT_EQ(e.kind, ekCombo);
             EXPECT_EQ(e.sheetId, 0);
             EXPECT_EQ(ParGet(e.props, "liststr"), "a;b");
             EXPECT_EQ(ParGet(e.props, "canedit"), "1");
             EXPECT_EQ(f.sheetCount, 1);   // "Sheet A" made from next sheet id 5
             EXPECT_EQ(f.sheets[0].id, 5);
             EXPECT_EQ(f.sheets[0].name, "Sheet A");
             EXPECT_EQ(f.nextSheetId, 6);
             EXPECT_EQ(f.templateCount, 0);
             EXPECT_EQ(f.nextTemplateNumber, 1);
             EXPECT_EQ(f.props, "");
             EXPECT_EQ(f.defaultCount, 0);
         }},
        {0x10000003,
         [](FormRec& f) { f.frameStyle = 1; },
         [](const FormRec& f) {
             EXPECT_EQ(f.designWidth, 6000);   // no growth from this version on
             EXPECT_EQ(f.defaultCount, 0);
             EXPECT_EQ(f.elements[0].props, textElement().props);
         }},
        {0x10000004, nullptr, [](const FormRec& f) { EXPECT_EQ(f.templateCount, 0); }},
        {0x10000005, nullptr, [](const FormRec& f) { EXPECT_EQ(f.props, ""); }},
        {0x1000000a,
         [](FormRec& f) { f.sheetCount = 0; f.nextSheetId = 9; },
         [](const FormRec& f) {
             EXPECT_EQ(f.sheetCount, 1);
             EXPECT_EQ(f.sheets[0].id, 9);
             EXPECT_EQ(f.sheets[0].name, "Sheet A");
             EXPECT_EQ(f.nextSheetId, 10);
             EXPECT_EQ(ParserList.count, 0);
             EXPECT_EQ(ParserList.counter, 1);
             EXPECT_EQ(ParGet(Head.props, "net_backup"), "1");
         }},
        {0x1000000b,
         [](FormRec& f) { f.sheetCount = 0; },
         [](const FormRec& f) {
             EXPECT_EQ(f.sheetCount, 0);   // no sheet is made from this version on
             EXPECT_EQ(ParGet(Head.props, "net_backup"), "");
             EXPECT_EQ(FormsReservedFlag, 0);
         }},
        {0x10000013,
         [](FormRec& f) { ParSet(f.elements[0].props, "matheldisable", "1"); },
         [](const FormRec& f) {
             EXPECT_EQ(ParGet(f.elements[0].props, "edit_i"), "1");
             EXPECT_EQ(ParGet(ParserList.texts[0], "new_rec"), "2");
             EXPECT_EQ(FormsReservedFlag, -1);
             EXPECT_EQ(FormsReservedA, 1);
         }},
        {0x10000014,
         [](FormRec& f) { ParSet(f.elements[0].props, "matheldisable", "1"); },
         [](const FormRec& f) {
             EXPECT_EQ(ParGet(f.elements[0].props, "edit_i"), "");
             EXPECT_EQ(ParGet(ParserList.texts[0], "new_rec"), "");
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        // Loading can change Head.props, as with net_backup, so each row starts from an emptied
        // model. Otherwise the 0x1000000b row would find the net_backup of the row before it.
        resetPersistModel();
        forgetForms();
        FormRec f = smallForm();
        if (r.prepare) r.prepare(f);
        writeEl(2, oldLayout(r.version, f, parserNoRecords));
        // Has to be set by hand, since no head is read in this test: HeadVersion tells the loader
        // which layout the element has.
        HeadVersion = r.version;
        Head.formCount = 1;
        ASSERT_EQ(load(), -1);
        EXPECT_FALSE(FormsDamaged);
        EXPECT_EQ(FormsTable[1].name, "Contacts");
        r.check(FormsTable[1]);
    }
}

TEST_F(FormsTest, TableSheetsAreMadeForLayoutsWithoutThem) {
    Head.queryCount = 1;
    FormRec f = smallForm();
    f.id = 4;
    f.legacyColCount = 4;
    // Four kinds of column text, expected below as the ids -2 for main, 17 for the digits in
    // frel17x, -41 for atta and -51 for rlnk.
    f.legacyColTexts[0] = "main", f.legacyColWidths[0] = 1000;
    f.legacyColTexts[1] = "frel17x", f.legacyColWidths[1] = 1100;
    f.legacyColTexts[2] = "atta", f.legacyColWidths[2] = 1200;
    f.legacyColTexts[3] = "rlnk", f.legacyColWidths[3] = 1300;
    f.elements[0].kind = ekRelGrid;
    f.elements[0].props.clear();
    ParSet(f.elements[0].props, "rel_rectype", "6");
    ParSet(f.elements[0].props, "ts_sort", "6");
    writeEl(2, oldLayout(0x10000008, f, ""));
    HeadVersion = 0x10000008;
    Head.formCount = 1;
    ASSERT_EQ(load(), -1);

    EXPECT_EQ(ParGet(Head.queries[0].props, "action"), "0");
    EXPECT_EQ(ParGet(Head.queries[0].props, "actionss"), "\x08" "ACTaddrec\x08\x08\x08\x08");
    ASSERT_EQ(TableSheetList.count, 3);
    EXPECT_EQ(TableSheetList.counter, 2001);
    const std::string& simple = TableSheetList.texts[0];
    EXPECT_EQ(ParGet(simple, "ts_id"), "1001");
    EXPECT_EQ(ParGet(simple, "ts_type"), "2");
    EXPECT_EQ(ParGet(simple, "ts_name"), "Simple List");
    EXPECT_EQ(ParGet(simple, "ts_form_id"), "-1");
    EXPECT_EQ(ParGet(TableSheetList.texts[1], "ts_id"), "1002");
    EXPECT_EQ(ParGet(TableSheetList.texts[1], "ts_name"), "Search Results");
    const std::string& table = TableSheetList.texts[2];
    EXPECT_EQ(ParGet(table, "ts_id"), "2001");
    EXPECT_EQ(ParGet(table, "ts_name"), "Table");
    EXPECT_EQ(ParGet(table, "ts_form_id"), "4");
    const char* ids[] = {"-2", "17", "-41", "-51"};
    const char* widths[] = {"1000", "1100", "1200", "1300"};
    // The position keys start at 1 here, while width and editable are keyed by column id: the
    // third column gives ts_col_id3 = -41 and ts_col_width-41 = 1200.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ParGet(table, "ts_col_id" + std::to_string(k + 1)), ids[k]) << k;
        EXPECT_EQ(ParGet(table, std::string("ts_col_width") + ids[k]), widths[k]) << k;
        EXPECT_EQ(ParGet(table, std::string("ts_col_editable") + ids[k]), "0") << k;
    }
    // The four legacy columns take indices 1 to 4, so with index 0 counted too the number is 5.
    EXPECT_EQ(ParGet(table, "ts_col_n"), "5");
    const std::string& grid = FormsTable[1].elements[0].props;
    EXPECT_EQ(ParGet(grid, "ts_form_id"), "6");
    EXPECT_EQ(ParGet(grid, "ts_name"), "N-N-M");
}

TEST_F(FormsTest, ReportItemsOfRelationGridsGetTheirSheetsToo) {
    FormRec f = smallForm();
    f.id = 4;
    // Copies the text element before element 0 is turned into a grid; in the other order both
    // would be grids, and the second case below would no longer name another kind of element.
    f.elements[1] = f.elements[0];
    f.elements[1].id = 2;
    f.elementCount = 2;
    f.nextElementId = 3;
    f.elements[0].kind = ekRelGrid;
    f.elements[0].props.clear();
    ParSet(f.elements[0].props, "rel_rectype", "6");
    const int32_t gridId = f.elements[0].id;
    const int32_t textId = f.elements[1].id;

    // A report item is converted when three things hold: its area belongs to the form (id 4), its
    // kind is 1 and its field names a relation grid. The first case meets them all, and the others
    // each break one.
    struct ItemCase { int32_t areaForm; int16_t kind; int32_t field; bool converted; };
    const ItemCase cases[] = {
        {4, 1, gridId, true},    // a database value of the area form's relation grid
        {4, 1, textId, false},   // a database value of another kind of element
        {4, 0, gridId, false},   // a text item naming the grid
        {7, 1, gridId, false},   // an area of another form
        {4, 1, 99, false},       // no such element
    };
    ReportAreaList = {};
    for (const ItemCase& c : cases) {
        ReportArea area;
        area.id = ReportAreaList.count + 1;
        area.formId = c.areaForm;
        ReportItem item;
        item.id = 1;
        item.kind = c.kind;
        ParSet(item.props, "field", std::to_string(c.field));
        area.items = {item, ReportItem{}};
        area.itemCount = 1;
        ReportAreaList.items.push_back(area);
        ++ReportAreaList.count;
    }
    writeEl(2, oldLayout(0x10000008, f, ""));
    HeadVersion = 0x10000008;
    Head.formCount = 1;
    ASSERT_EQ(load(), -1);

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string& p = ReportAreaList.items[i].items[0].props;
        EXPECT_EQ(ParGet(p, "ts_name"), cases[i].converted ? "N-N-M" : "");
        EXPECT_EQ(ParGet(p, "ts_form_id"), cases[i].converted ? "6" : "");
        EXPECT_EQ(ParGet(p, "field"), std::to_string(cases[i].field));
    }
}

TEST(FormsUpgrade, RelationGridSheetFromItsOldKeys) {
    tableSheetHooksReset();
    std::string p;
    ParSet(p, "rel_sort", "12");
    ParSet(p, "rel_fn", "2");
    ParSet(p, "rel_hide_header", "1");
    ParSet(p, "rel_f0", "31");
    ParSet(p, "rel_f1", "-7");
    ParSet(p, "rel_fw31", "2222");
    // The width key already carries -3, not -7: widths are looked up by the id after conversion,
    // so the 333 belongs to the column given as -7.
    ParSet(p, "rel_fw-3", "333");
    neUpgradeRelGridSheet(p, 9);
    EXPECT_EQ(ParGet(p, "ts_id"), "0");
    EXPECT_EQ(ParGet(p, "ts_type"), "1");
    EXPECT_EQ(ParGet(p, "ts_form_id"), "9");
    EXPECT_EQ(ParGet(p, "ts_sort_id"), "12");
    EXPECT_EQ(ParGet(p, "ts_col_n"), "2");
    EXPECT_EQ(ParGet(p, "ts_header"), "0");
    EXPECT_EQ(ParGet(p, "ts_col_id0"), "31");
    EXPECT_EQ(ParGet(p, "ts_col_id1"), "-3");   // negative ids become -3
    EXPECT_EQ(ParGet(p, "ts_col_width31"), "2222");
    EXPECT_EQ(ParGet(p, "ts_col_width-3"), "333");
}

TEST_F(FormsTest, RelationGridGetsItsSortKeyOption) {
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    ElementRec& e = FormsTable[1].elements[0];
    e.kind = ekRelGrid;
    ParSet(e.props, "ts_form_id", "4");
    ParSet(e.props, "ts_sort_id", "17");
    ParSet(e.props, "ts_sort_za", "1");
    neSaveForms();
    forgetForms();
    ASSERT_EQ(load(), -1);
    // The expected text joins ts_form_id, a semicolon and ts_sort_id, and the z at the end comes
    // from ts_sort_za = 1.
    EXPECT_EQ(ParGet(FormsTable[1].elements[0].props, "ts_sort"), "4;17z");
}

// ---- Passwords -----------------------------------------------------------

class FormsPasswordTest : public FormsTest {
protected:
    // Writes the forms element of a database protected by password.
    void writeProtected(const std::string& password) {
        // Protection has to be in place and the password entered before the save, because a
        // protected database without an entered password is not written. Afterwards the entered
        // password is cleared, so that load() has to ask.
        protect(password);
        Head.enteredPassword = password;
        Head.formCount = 1;
        FormsTable[1] = smallForm();
        neSaveForms();
        // Taken before forgetForms() empties FormsPasswordText; replacePasswordText() needs it to
        // find where the last field begins.
        stored_ = FormsPasswordText;
        Head.enteredPassword.clear();
        forgetForms();
    }
    void protect(const std::string& password) {
        Head.passwordProtected = -1;
        Head.passwordCheck = *glStrHash(password, 0);
    }
    // Replaces the stored password text (field 44, the element's last field).
    void replacePasswordText(const std::string& text) {
        std::string el = readEl(2);
        // Checks that the element really ends in the known text before cutting it. A failed ASSERT
        // leaves just this helper, and the calling test goes on with the element unchanged.
        ASSERT_GE(el.size(), stored_.size() + 4);
        ASSERT_EQ(el.substr(el.size() - stored_.size()), stored_);
        el.resize(el.size() - stored_.size() - 4);
        Bytes b;
        b.str(text);
        writeEl(2, el + b.b);
        stored_ = text;
    }
    std::string stored_;   // the password text the element holds
};

TEST_F(FormsPasswordTest, NotProtectedOpensWithoutAQuestion) {
    FakeDbPassword ask;
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    neSaveForms();
    forgetForms();
    EXPECT_EQ(load(), -1);
    EXPECT_EQ(ask.asked, 0);
    EXPECT_EQ(ask.rebuilt, 1);
    EXPECT_EQ(FormsPasswordText, "");
}

TEST_F(FormsPasswordTest, RightPasswordIsAskedOnceAndStoredHashed) {
    writeProtected("Secret");
    const std::string el = readEl(2);
    EXPECT_EQ(el.find("Secret"), std::string::npos) << "the password is never stored in clear";
    EXPECT_TRUE(neIsPasswordHash(FormsPasswordText) || FormsPasswordText.empty());

    FakeDbPassword ask;
    ask.answer = "Secret";
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(ask.asked, 1);
    // The accepted answer stays in Head, since a later save does not write a protected database
    // without it; it is also why the second load does not ask.
    EXPECT_EQ(Head.enteredPassword, "Secret");
    EXPECT_TRUE(neIsPasswordHash(FormsPasswordText));
    EXPECT_EQ(FormsTable[1].name, "Contacts");

    // Entered already: no second question.
    forgetForms();
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(ask.asked, 1);
}

TEST_F(FormsPasswordTest, WrongPasswordClosesTheDatabaseWithText730) {
    struct Row {
        const char* name;
        std::function<void()> spoil;   // after writing with "Secret"
        std::optional<std::string> answer;
        // The first two rows fail on the answer to the question, the last two on the password text
        // in the element, although the entered password is the right one for the head's check
        // value.
        std::string entered;
        bool quiet;
    };
    const Row rows[] = {
        {"wrong answer to the question", nullptr, std::string("Secrets"), "", false},
        {"question cancelled", nullptr, std::nullopt, "", false},
        {"password text of another password",
         [this] { replacePasswordText(neHashPassword("Other")); }, std::nullopt,
         "Secret", true},
        {"legacy plain text of another password",
         [this] { replacePasswordText("Other"); }, std::nullopt, "Secret", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        resetPersistModel();
        writeProtected("Secret");
        if (r.spoil) r.spoil();
        const std::string before = readEl(2);
        protect("Secret");
        Head.enteredPassword = r.entered;
        FakeDbPassword ask;
        ask.answer = r.answer;
        FakeMessageBox box;
        box.expect(txtGet(730, 0), vbOK);
        DbFile.open = -1;   // as opened by the program
        EXPECT_EQ(load(r.quiet), 0);
        box.verifyAllConsumed();
        ASSERT_EQ(box.messages().size(), 1u);
        EXPECT_EQ(box.messages()[0].buttons & vbCritical, vbCritical);
        EXPECT_EQ(DbFile.open, 0) << "the database was closed";
        EXPECT_EQ(ask.noDatabase, r.quiet ? 0 : 1);
        EXPECT_EQ(Head.enteredPassword, "") << "the entered password is cleared";
        EXPECT_TRUE(FormsPasswordFailed);
        // Reopen for the next row (the fixture's database).
        api().ffOpen(path_.c_str(), &DbFile.headWord2, &DbFile.headWord3, &DbFile.mode);
        EXPECT_EQ(readEl(2), before);
    }
}

TEST_F(FormsPasswordTest, LegacyPlainTextIsAcceptedOnceAndRehashedOnSave) {
    writeProtected("Secret");
    replacePasswordText("Secret");
    protect("Secret");
    Head.enteredPassword = "Secret";
    ASSERT_EQ(load(), -1);
    // Loading accepts the plain text but leaves it as it is; the hash is made by the next save, so
    // a database that is merely read keeps its old text.
    EXPECT_EQ(FormsPasswordText, "Secret");

    neSaveForms();
    const std::string el = readEl(2);
    EXPECT_EQ(el.find("Secret"), std::string::npos);
    EXPECT_TRUE(neIsPasswordHash(FormsPasswordText));
    const std::string hash = FormsPasswordText;

    forgetForms();
    ASSERT_EQ(load(), -1);
    EXPECT_EQ(FormsPasswordText, hash);
    neSaveForms();
    EXPECT_EQ(readEl(2), el) << "a matching hash is kept, not made anew";
}

TEST_F(FormsPasswordTest, SaveWithoutEnteredPasswordLeavesTheElement) {
    writeProtected("Secret");
    const std::string before = readEl(2);
    protect("Secret");
    Head.formCount = 1;
    FormsTable[1] = smallForm();
    FormsTable[1].name = "Changed";
    neSaveForms();
    EXPECT_EQ(readEl(2), before);
}

// ---- Damage --------------------------------------------------------------

TEST_F(FormsTest, DamagedCountsAreReportedAndNeverWrittenBack) {
    Head.formCount = 1;
    FormsTable[1] = fullForm();
    // One table sheet gives field 42 two empty texts, the counted one and the spare, which the
    // offset from the end below relies on.
    TableSheetList.count = 1;
    neSaveForms();
    const std::string good = readEl(2);

    // Offsets of counts in the element (type word included).
    const size_t formCountAt = 4 + 4;
    struct Row {
        const char* name;
        std::function<std::string(std::string)> spoil;
    };
    auto put2 = [](std::string el, size_t at, int16_t v) {
        el.replace(at, 2, std::string(reinterpret_cast<char*>(&v), 2));
        return el;
    };
    auto put4 = [](std::string el, size_t at, int32_t v) {
        el.replace(at, 4, std::string(reinterpret_cast<char*>(&v), 4));
        return el;
    };
    // Field 8 (default count) follows fields 1-4, 5, 6 and 7.
    const size_t defaultsAt = 4 + 4 + 4 + 4 + 10 + 4 + (4 + 4) + 4;
    const Row rows[] = {
        {"form count beyond 256", [&](std::string el) { return put4(el, formCountAt, 257); }},
        {"negative form count", [&](std::string el) { return put4(el, formCountAt, -1); }},
        {"default count beyond the bytes left",
         [&](std::string el) { return put2(el, defaultsAt, 30000); }},
        {"table-sheet count beyond 256",
         [&](std::string el) {
             // From the end: 44 (an empty text), 43 (counter, count 0, one
             // empty text), then 42 (counter, count 1, two empty texts).
             const size_t tail = 4 + (4 + 2 + 4) + (4 + 2 + 2 * 4);
             // The tail is 4 + 10 + 14 = 28 bytes, and the count follows the four-byte counter, so
             // it lies 24 bytes before the end.
             return put2(el, el.size() - tail + 4, 300);
         }},
        {"element cut short", [&](std::string el) { el.resize(el.size() / 2); return el; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string bad = r.spoil(good);
        writeEl(2, bad);
        forgetForms();
        FakeMessageBox box;
        box.expect("is damaged: the list of forms cannot be read", vbOK);
        EXPECT_EQ(load(), 0);
        box.verifyAllConsumed();
        EXPECT_TRUE(FormsDamaged);
        // FormsDamaged is set at this point and has to stop the save: the tables do not hold the
        // full set of forms, and writing them would destroy what the element still has.
        neSaveForms();
        EXPECT_EQ(readEl(2), bad) << "a damaged forms element is never written back";
        // Cleared by hand so that the flag checked in the next row comes from that row's own load.
        FormsDamaged = false;
    }
}

TEST_F(FormsTest, MissingElementIsReported) {
    int32_t id = 2;
    api().ffDeleteEl(&id);
    FakeMessageBox box;
    box.expect("is damaged: the list of forms cannot be read", vbOK);
    EXPECT_EQ(load(), 0);
    box.verifyAllConsumed();
    EXPECT_EQ(FormsReadResult, 0);
}

}  // namespace
}  // namespace kzmtest
