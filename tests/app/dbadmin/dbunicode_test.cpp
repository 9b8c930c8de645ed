// Converting an older database, whose texts are single bytes, to Unicode
// text: a name with letters beyond ASCII kept in each place the head, its
// tables, the forms, the folders and the records hold reads with the same
// letters after the conversion and a reopen (also the lines of scripts,
// which are kept encoded); texts packed inside settings (If conditions,
// input-record settings, rule sets, formulas kept as character codes) read
// the same in a 1252 and a 1250 database; formula values keep their
// compiled bytes; a password set before the conversion still lets its user
// in. In a database of Unicode text each of those names keeps letters of any
// script (Polish, Greek, Japanese, emoji) exactly after a reopen.
#include "dbadmin/dbunicode.h"
#include "dbadmin/dbunicodetexts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/scriptlines.h"
#include "core/codec.h"
#include "core/compiledformula.h"
#include "core/partext.h"
#include "core/safewrite.h"
#include "core/textcodes.h"
#include "core/toolbar.h"
#include "core/txtutil.h"
#include "fake_services.h"
#include "forms/formglobals.h"
#include "mkdata/starter.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/filevalue.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/headhooks.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/textstore.h"
#include "persist/userpass.h"
#include "persist_fixture.h"
#include "records/ruleeval.h"
#include "records/rulesets.h"
#include "scripttexts.h"
#include "testpaths.h"

namespace {

using kzmtest::linesOf;
using kzmtest::paramOf;
using kzmtest::scriptOf;

using kzmtest::FakeFolders;
using kzmtest::FakeMessageBox;

class DbUnicodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        dbSessionHooksReset();
        lookupHooksReset();
        NoDatabaseOpen = true;
        ASSERT_TRUE(dir_.isValid());
        path_ = QDir(dir_.path()).filePath("older.zqd");
        ASSERT_TRUE(starter::writeDefaultPictures(folders_.programFolder()));
    }
    void TearDown() override {
        neCloseDB();
        dbSessionHooksReset();
        lookupHooksReset();
        kzmtest::resetPersistModel();
    }

    FakeFolders folders_;
    QTemporaryDir dir_;
    QString path_;
};

// One place that keeps a text: how the test puts the name there and how it
// reads it back from the model.
struct Place {
    const char* what;
    std::function<void(const std::string&)> put;
    std::function<std::string()> read;
};

// A script action line of one line that shows text, and the text shown by
// such a line ("" when it is none).
std::string scriptShowing(const std::string& text) {
    const ScriptLines lines{ScriptLine{stAction, neActionLine("show", text), ""}};
    return neActionLine("script", bbScriptToText(1, lines));
}
std::string shownBy(const std::string& line) {
    std::string key;
    ActionParams p;
    ScriptLines lines;
    if (!bbParseActionLine(line, key, p) || key != "script" || !bbScriptFromText(p[0], lines) || lines.empty())
        return {};
    return bbParseActionLine(lines[0].text, key, p) && key == "show" ? p[0] : std::string();
}

// A formula value whose compiled part holds bytes above 127.
CompiledFormula aCompiledFormula() {
    CompiledFormula f;
    f.tokenCount = 1;
    f.tokens[0] = 0;
    f.constantCount = 1;
    f.constants[0] = -1.5e300;
    return f;
}

// Every place of the model that keeps a name a user gives (forms, elements,
// folders, queries and their rules, users, groups, timers, functions,
// report areas and styles, tool-bar buttons and their scripts, pictures,
// variables, sheets, table sheets, parsers, scripts), made in the open
// database: each with a put and a read of its stored bytes. The form, its
// element and the folder are made with their names, bytesOf(what).
struct NamePlaces {
    explicit NamePlaces(const std::function<std::string(const char*)>& bytesOf) { make(bytesOf); }
    NamePlaces(const NamePlaces&) = delete;
    NamePlaces& operator=(const NamePlaces&) = delete;
    FormRec& form() const { return FormsTable[static_cast<size_t>(formPos)]; }

    int32_t formPos = -1;
    int32_t folderId = 0;
    size_t query = 0, ruleSet = 0, user = 0, timer = 0, function = 0;
    std::vector<Place> places;

private:
    void make(const std::function<std::string(const char*)>& bytesOf) {
        formPos = starter::addForm(bytesOf("form"), {{2, bytesOf("element"), {}}, {2, "Formula", {}}});
        folderId = starter::addFolder(kMainFolderId, bytesOf("folder"));
        int16_t q = Head.queryCount;
        neInitNewQuery(Head, q, FormsTable[static_cast<size_t>(formPos)].id);
        ++Head.queryCount;
        query = static_cast<size_t>(q);
        ruleSet = static_cast<size_t>(RuleSetList.count - 1);
        RuleSetList.items[ruleSet].ruleCount = 1;
        RuleSetList.items[ruleSet].rules.resize(3);
        UserList.items.resize(static_cast<size_t>(UserList.count) + 1);
        user = static_cast<size_t>(UserList.count++);
        UserList.items[user].id = 40;
        UserList.items[user].active = 1;
        UserList.items[user].groupId = GroupList.items[0].id;
        TimerList.items.resize(static_cast<size_t>(TimerList.count) + 1);
        timer = static_cast<size_t>(TimerList.count++);
        TimerList.items[timer].id = ++TimerList.nextId;
        UserFunctionList.items.resize(static_cast<size_t>(UserFunctionList.count) + 1);
        function = static_cast<size_t>(UserFunctionList.count++);
        UserFunctionList.items[function].id = UserFunctionList.nextId++;
        ASSERT_GT(ReportAreaList.count, 0);
        ASSERT_GT(ReportTemplateList.count, 0);
        ASSERT_GT(Head.pictureCount, 0);
        ASSERT_GT(Head.toolbar.count, 0);
        ParserList.count = 1;

        auto folderName = [this] {
            neClearFolderCache();
            FolderRec f;
            neLoadFolderRaw(folderId, f);
            return f.name;
        };
        places = {
            {"query", [this](const std::string& t) { Head.queries[query].name = t; }, [this] { return Head.queries[query].name; }},
            {"query option", [this](const std::string& t) { ParSet(Head.queries[query].props, "caption", t); },
             [this] { return ParGet(Head.queries[query].props, "caption"); }},
            {"rule set", [this](const std::string& t) { RuleSetList.items[ruleSet].name = t; },
             [this] { return RuleSetList.items[ruleSet].name; }},
            {"rule value", [this](const std::string& t) { RuleSetList.items[ruleSet].rules[0].value = "0" + t; },
             [this] { return RuleSetList.items[ruleSet].rules[0].value.substr(1); }},
            {"rule side", [this](const std::string& t) { RuleSetList.items[ruleSet].rules[0].leftText = t; },
             [this] { return RuleSetList.items[ruleSet].rules[0].leftText; }},
            {"user", [this](const std::string& t) { UserList.items[user].login = t; }, [this] { return UserList.items[user].login; }},
            {"user comments", [this](const std::string& t) { UserList.items[user].comments = t; },
             [this] { return UserList.items[user].comments; }},
            {"group", [this](const std::string& t) { GroupList.items[0].name = t; }, [this] { return GroupList.items[0].name; }},
            {"group description", [this](const std::string& t) { GroupList.items[0].description = t; },
             [this] { return GroupList.items[0].description; }},
            {"timer", [this](const std::string& t) { TimerList.items[timer].name = t; }, [this] { return TimerList.items[timer].name; }},
            {"function", [this](const std::string& t) { UserFunctionList.items[function].name = t; },
             [this] { return UserFunctionList.items[function].name; }},
            {"report area", [this](const std::string& t) { ReportAreaList.items[0].name = t; },
             [this] { return ReportAreaList.items[0].name; }},
            {"report", [this](const std::string& t) { ReportTemplateList.items[0].name = t; },
             [this] { return ReportTemplateList.items[0].name; }},
            {"tool bar button", [this](const std::string& t) { Head.toolbar.buttons[0].caption = t; },
             [this] { return Head.toolbar.buttons[0].caption; }},
            {"picture", [this](const std::string& t) { Head.pictureCaptions[0] = t; }, [this] { return Head.pictureCaptions[0]; }},
            {"variables", [this](const std::string& t) { Head.vars = t; }, [this] { return Head.vars; }},
            {"database option", [this](const std::string& t) { ParSet(Head.props, "unicode_note", t); },
             [this] { return ParGet(Head.props, "unicode_note"); }},
            {"form", [this](const std::string& t) { form().name = t; }, [this] { return form().name; }},
            {"element", [this](const std::string& t) { form().elements[0].name = t; }, [this] { return form().elements[0].name; }},
            {"sheet", [this](const std::string& t) { form().sheets[0].name = t; }, [this] { return form().sheets[0].name; }},
            {"table sheet", [this](const std::string& t) { ParSet(TableSheetList.texts[0], "ts_name", t); },
             [this] { return ParGet(TableSheetList.texts[0], "ts_name"); }},
            {"parser", [this](const std::string& t) { ParSet(ParserList.texts[0], "name", t); },
             [this] { return ParGet(ParserList.texts[0], "name"); }},
            {"folder", [](const std::string&) {}, folderName},
            {"tool bar script", [this](const std::string& t) { Head.toolbar.buttons[0].action = scriptShowing(t); },
             [this] { return shownBy(Head.toolbar.buttons[0].action); }},
            {"message script", [this](const std::string& t) { ParSet(Head.props, "notify_script", scriptShowing(t)); },
             [this] { return shownBy(ParGet(Head.props, "notify_script")); }},
            {"element script", [this](const std::string& t) { ParSet(form().elements[0].props, "onchange", scriptShowing(t)); },
             [this] { return shownBy(ParGet(form().elements[0].props, "onchange")); }},
        };
    }
};

TEST_F(DbUnicodeTest, EveryStoredNameReadsTheSameAfterConvertingAndReopening) {
    ASSERT_TRUE(neCreateDB(path_));
    // An older database: no mark, texts in the single-byte code page.
    neUnmarkUnicode(Head);
    neSaveHead(Head);
    neApplyTextStorage(Head);
    ASSERT_FALSE(codecIsUnicode());

    const QString name = QString::fromUtf8("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e \xE2\x80\x93 \xC3\x86r\xC3\xB8");
    ASSERT_TRUE(codecUnfit(name).isEmpty());
    auto named = [&name](const char* what) { return name + QLatin1Char(' ') + QLatin1String(what); };

    NamePlaces n([&](const char* what) { return codecFromQString(named(what)); });
    if (HasFatalFailure()) return;
    const int32_t formPos = n.formPos;
    const int32_t folderId = n.folderId;
    const size_t user = n.user;
    const std::vector<Place>& places = n.places;
    auto form = [&n]() -> FormRec& { return n.form(); };
    for (const Place& p : places) p.put(codecFromQString(named(p.what)));

    // Formulas: one kept as a record's value, one encoded in an element's
    // settings; a password hashed in the single-byte code page.
    const std::string formulaText = "|" + codecFromQString(named("formula")) + "| * 2";
    ParSet(form().elements[1].props, "mathformula", txtEncode(neMakeMathValue(formulaText, aCompiledFormula())));
    const std::string password = codecFromQString(QString::fromUtf8("P\xC3\xA4sSw\xC3\xB6rd"));
    ASSERT_TRUE(neSetUserPassword(static_cast<int32_t>(user), password));
    neSaveForms();
    neSaveHead(Head);
    const int32_t recordId = starter::addRecord(folderId, formPos, {{0, "x"}});
    ASSERT_GT(recordId, 0);
    const int32_t field = form().elements[0].id;
    const int32_t formulaField = form().elements[1].id;
    {
        // The values as the older database keeps them (single bytes).
        RecordRec r;
        neLoadAdRec(recordId, r, true, false);
        adStoreData(r, field, codecFromQString(named("record")), -2);
        adStoreData(r, formulaField, neMakeMathValue(formulaText, aCompiledFormula()), -2);
        std::string files;
        ParSet(files, "filen", "1");
        ParSet(files, "file1addedfrom", codecFromQString("/home/" + named("attachment")));
        adStoreData(r, kFieldAttachmentList, files, -2);
        int32_t writer = -1;
        neWriteRecord(r, writer);
        neClearRecordCache();
    }

    {
        FakeMessageBox box;
        box.expect("Convert this database", vbYes);
        box.expect("now stores Unicode", vbOK);
        RecordNow = RecordRec{};
        ASSERT_TRUE(dpConvertToUnicode());
        box.verifyAllConsumed();

    }
    EXPECT_TRUE(QFile::exists(path_ + QStringLiteral("-before-unicode")));
    ASSERT_TRUE(neCloseDB());
    kzmtest::resetPersistModel();
    neLoadDB(path_, 0, {}, {});
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_TRUE(codecIsUnicode());

    for (const Place& p : places) EXPECT_EQ(QString::fromUtf8(p.read()), named(p.what)) << p.what;
    RecordRec record;
    neLoadAdRec(recordId, record, true, false);
    EXPECT_EQ(QString::fromUtf8(adGetData(record, field)), named("record"));
    EXPECT_EQ(QString::fromUtf8(ParGet(adGetData(record, kFieldAttachmentList), "file1addedfrom")),
              "/home/" + named("attachment"));

    // The formula texts read in UTF-8; their compiled parts are unchanged.
    const std::string utf8Formula = "|" + named("formula").toStdString() + "| * 2";
    for (const std::string& value :
         {adGetData(record, formulaField), txtDecode(ParGet(form().elements[1].props, "mathformula"))}) {
        ASSERT_TRUE(neIsMathValue(value));
        EXPECT_EQ(neMathValueText(value), utf8Formula);
        EXPECT_EQ(neMathValueCompiled(value), aCompiledFormula());
    }

    // The password typed now (UTF-8, any letter case) still matches.
    const std::string& hash = UserList.items[user].password;
    EXPECT_TRUE(neIsPasswordHash(hash));
    EXPECT_TRUE(nePasswordMatches(hash, QString::fromUtf8("p\xC3\x84sSW\xC3\x96rd").toStdString()));
    EXPECT_FALSE(nePasswordMatches(hash, QString::fromUtf8("P\xC3\xA4sSw\xC3\xB6rt").toStdString()));
}

// In a database of Unicode text each of those names keeps its letters, of
// any script, exactly after the database is closed and opened again.
TEST_F(DbUnicodeTest, EveryStoredNameKeepsAnyScriptInAUnicodeDatabase) {
    ASSERT_TRUE(neCreateDB(path_));
    ASSERT_TRUE(codecIsUnicode()) << "a new database stores Unicode text";
    const QString name = QString::fromUtf8("\u0141\u00f3d\u017a \u0395\u03bb\u03ad\u03bd\u03b7 \u6771\u4eac\u90fd \U0001F600");
    auto named = [&name](const char* what) { return name + QLatin1Char(' ') + QLatin1String(what); };
    NamePlaces n([&](const char* what) { return named(what).toStdString(); });
    if (HasFatalFailure()) return;
    for (const Place& p : n.places) p.put(named(p.what).toStdString());
    neSaveForms();
    neSaveHead(Head);
    ASSERT_TRUE(neCloseDB());
    kzmtest::resetPersistModel();
    neLoadDB(path_, 0, {}, {});
    ASSERT_FALSE(NoDatabaseOpen);
    ASSERT_TRUE(codecIsUnicode());
    for (const Place& p : n.places) EXPECT_EQ(QString::fromUtf8(p.read()), named(p.what)) << p.what;
}

// A rule set of the form: the comment line, then the field equal to text.
std::string ruleEqual(int32_t formId, int32_t fieldId, const std::string& text) {
    RuleSet set;
    frInitRuleSet(set, formId, 900);
    set.rules.resize(2);
    ParSet(set.rules[0].props, "comment", "1");
    set.rules[1].leftId = fieldId;
    set.rules[1].op = 3;
    set.rules[1].value = "0" + text;
    ParSet(set.rules[1].props, "note", text);
    set.ruleCount = 2;
    return frRuleSetToText(set);
}
// The value the second rule of a rule-set text compares with.
std::string ruleValue(const std::string& text) {
    const std::optional<RuleSet> set = frRuleSetFromText(text);
    return set && set->rules.size() > 1 ? set->rules[1].value.substr(1) : std::string("(no rule)");
}

// Texts that settings keep packed (encoded, as character codes, inside rule
// sets and scripts): each reads with the same letters after the conversion
// and a reopen, in a database of each of two code pages; a script's If
// condition still matches the record it matched; a packed setting of plain
// ASCII keeps its bytes.
TEST_F(DbUnicodeTest, TextsPackedInSettingsReadTheSameAfterConvertingAndReopening) {
    std::string error;
    const std::vector<ActionDef> savedCatalog = ActionCatalog;
    ASSERT_TRUE(bbReadActionCatalog(QString::fromStdString(kzmtest::sourceDir() + "/Data/duvor.dat"), ActionCatalog,
                                    error))
        << error;
    struct Page {
        int codePage;
        const char* name;  // UTF-8, every letter in the code page
    };
    for (const Page& page : {Page{1252, "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9""e \xC3\x86r\xC3\xB8"},
                             Page{1250, "\xC5\x81\xC3\xB3""d\xC5\xBA \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87"}}) {
        SCOPED_TRACE(page.codePage);
        kzmtest::resetPersistModel();
        QString path = QDir(dir_.path()).filePath(QStringLiteral("older%1.zqd").arg(page.codePage));
        codecSetCodePage(page.codePage);
        ASSERT_TRUE(neCreateDB(path));
        neUnmarkUnicode(Head);
        neSaveHead(Head);
        neApplyTextStorage(Head);
        ASSERT_EQ(codecCodePage(), page.codePage);

        const QString name = QString::fromUtf8(page.name);
        ASSERT_TRUE(codecUnfit(name).isEmpty());
        auto named = [&name](const char* what) { return name + QLatin1Char(' ') + QLatin1String(what); };
        auto old = [&named](const char* what) { return codecFromQString(named(what)); };

        const int32_t formPos = starter::addForm("Clients", {{ekText, "Name", {}}, {ekActionText, "Run", {}}});
        auto form = [formPos]() -> FormRec& { return FormsTable[static_cast<size_t>(formPos)]; };
        const int32_t formId = form().id;
        const int32_t nameField = form().elements[0].id;
        const int32_t runField = form().elements[1].id;
        ASSERT_GE(Head.toolbar.count, 1);
        TimerList.items.resize(static_cast<size_t>(TimerList.count) + 1);
        const size_t timer = static_cast<size_t>(TimerList.count++);
        TimerList.items[timer].id = ++TimerList.nextId;

        // An If line's condition, and an Else If in a script within a script.
        auto ifScript = [&](const std::string& t, int16_t type) {
            return scriptOf({ScriptLine{type, ruleEqual(formId, nameField, t), ""},
                             ScriptLine{stAction, neActionLine("show", "x"), ""}, ScriptLine{stEndIf, "", ""}});
        };
        // Input-record settings of a script's line choosing records: the
        // window's title and comment, its rules and its table sheet.
        auto chooseLine = [&] {
            std::string settings, sheet;
            ParSet(settings, "inputrec_title", old("input-record title"));
            ParSet(settings, "inputrec_comment", old("input-record comment"));
            ParSet(settings, "inputrec_ruleset", ruleEqual(formId, nameField, old("input-record rules")));
            ParSet(sheet, "ts_name", old("input-record sheet"));
            ParSet(settings, "inputrec_ts", txtEncode(sheet));
            return neActionLine("var_input_rset", "chosen", "3", txtEncode(settings), "all");
        };
        auto chosenSettings = [](const std::string& action) {
            const ScriptLines lines = linesOf(action);
            return lines.empty() ? std::string() : txtDecode(paramOf(lines[0].text, 2));
        };
        const std::string formula = "\"" + old("set-field formula") + "\" & |Name|";
        // A folder's own tool bar: its button's script and options are kept
        // encoded in the bar's text.
        auto folderBar = [] {
            neClearFolderCache();
            FolderRec f;
            neLoadFolderRaw(starter::kFirstFolderId, f);
            return glTextToToolbar(ParGet(f.props, "root_toolbar")).buttons[0];
        };
        const std::vector<Place> places = {
            {"If condition", [&](const std::string& t) { Head.toolbar.buttons[0].action = ifScript(t, stIf); },
             [&] {
                 const ScriptLines lines = linesOf(Head.toolbar.buttons[0].action);
                 return lines.empty() ? std::string() : ruleValue(lines[0].text);
             }},
            {"Else If in an inner script",
             [&](const std::string& t) {
                 TimerList.items[timer].action = scriptOf(
                     {ScriptLine{stIf, ruleEqual(formId, nameField, "none"), ""},
                      ScriptLine{stElseIf, ruleEqual(formId, nameField, "none"), ""}, ScriptLine{stEndIf, "", ""},
                      ScriptLine{stAction, ifScript(t, stIf), ""}});
             },
             [&] {
                 const ScriptLines outer = linesOf(TimerList.items[timer].action);
                 const ScriptLines inner = outer.size() < 4 ? ScriptLines{} : linesOf(outer[3].text);
                 return inner.empty() ? std::string() : ruleValue(inner[0].text);
             }},
            {"input-record title",
             [&](const std::string&) { ParSet(Head.props, "on_open", scriptOf({{stAction, chooseLine(), ""}})); },
             [&] { return ParGet(chosenSettings(ParGet(Head.props, "on_open")), "inputrec_title"); }},
            {"input-record comment", [](const std::string&) {},
             [&] { return ParGet(chosenSettings(ParGet(Head.props, "on_open")), "inputrec_comment"); }},
            {"input-record rules", [](const std::string&) {},
             [&] { return ruleValue(ParGet(chosenSettings(ParGet(Head.props, "on_open")), "inputrec_ruleset")); }},
            {"input-record sheet", [](const std::string&) {},
             [&] { return ParGet(txtDecode(ParGet(chosenSettings(ParGet(Head.props, "on_open")), "inputrec_ts")), "ts_name"); }},
            {"element's input-record rules",
             [&](const std::string& t) { ParSet(form().elements[0].props, "inputrec_ruleset", ruleEqual(formId, nameField, t)); },
             [&] { return ruleValue(ParGet(form().elements[0].props, "inputrec_ruleset")); }},
            {"sheet's colour rule",
             [&](const std::string& t) { ParSet(TableSheetList.texts[0], "cr_1_rule0", ruleEqual(formId, nameField, t)); },
             [&] { return ruleValue(ParGet(TableSheetList.texts[0], "cr_1_rule0")); }},
            {"folder tool bar's If condition",
             [&](const std::string& t) {
                 ToolbarRec bar;
                 bar.count = 1;
                 bar.buttons[0].caption = "Check";
                 bar.buttons[0].action = ifScript(t, stIf);
                 ParSet(bar.buttons[0].options, "note", old("folder tool bar's options"));
                 FolderRec f;
                 neLoadFolderRaw(starter::kFirstFolderId, f);
                 ParSet(f.props, "root_toolbar", glToolbarToText(bar));
                 neSaveFolder(starter::kFirstFolderId, f, false);
             },
             [&] {
                 const ScriptLines lines = linesOf(folderBar().action);
                 return lines.empty() ? std::string() : ruleValue(lines[0].text);
             }},
            {"folder tool bar's options", [](const std::string&) {},
             [&] { return ParGet(folderBar().options, "note"); }},
            {"update package's step",
             [&](const std::string& t) {
                 ParSet(Head.props, "update_content", txtEncode("1\x05" "1\x05\x05" + t + "\x05Next\x05" "2\x05"));
             },
             [&] {
                 const std::vector<std::string> f =
                     txtSplit(txtDecode(ParGet(Head.props, "update_content")), std::string(1, '\x05'));
                 return f.size() > 3 ? f[3] : std::string();
             }},
            {"set-field formula",
             [&](const std::string&) {
                 ParSet(form().props, "on_save",
                        scriptOf({{stAction, neActionLine("formula", std::to_string(nameField) + " " + std::to_string(formId),
                                                          suTextToCodes(neMakeMathValue(formula, aCompiledFormula()))),
                                   ""}}));
             },
             [&] {
                 const ScriptLines lines = linesOf(ParGet(form().props, "on_save"));
                 const std::string value = lines.empty() ? std::string() : suCodesToText(paramOf(lines[0].text, 1));
                 EXPECT_EQ(neMathValueCompiled(value), aCompiledFormula());
                 const std::string text = neMathValueText(value);
                 return text.size() > 2 ? text.substr(1, text.find('"', 1) - 1) : text;
             }},
        };
        for (const Place& p : places) p.put(old(p.what));
        // Pure ASCII in the same packed places keeps its bytes.
        const std::string ascii = ifScript("plain", stIf);
        ParSet(Head.props, "on_close", ascii);
        neSaveForms();
        neSaveHead(Head);
        const int32_t recordId = starter::addRecord(starter::kFirstFolderId, formPos, {{0, "x"}});
        ASSERT_GT(recordId, 0);
        {
            // The values as the older database keeps them (single bytes).
            RecordRec r;
            neLoadAdRec(recordId, r, true, false);
            adStoreData(r, nameField, old("record"), -2);
            adStoreData(r, runField, ifScript(old("record"), stIf), -2);
            int32_t writer = -1;
            neWriteRecord(r, writer);
            neClearRecordCache();
        }

        {
            FakeMessageBox box;
            box.expect("Convert this database", vbYes);
            box.expect("now stores Unicode", vbOK);
            RecordNow = RecordRec{};
            ASSERT_TRUE(dpConvertToUnicode());
            box.verifyAllConsumed();
        }
        ASSERT_TRUE(neCloseDB());
        kzmtest::resetPersistModel();
        neLoadDB(path, 0, {}, {});
        ASSERT_FALSE(NoDatabaseOpen);
        ASSERT_TRUE(codecIsUnicode());

        for (const Place& p : places) EXPECT_EQ(QString::fromUtf8(p.read()), named(p.what)) << p.what;
        EXPECT_EQ(ParGet(Head.props, "on_close"), ascii);

        // The record's own action value: its If condition still matches the
        // record, whose name it compares with; the rule's settings read the
        // same too.
        RecordRec record;
        neLoadAdRec(recordId, record, true, false);
        ASSERT_EQ(QString::fromUtf8(adGetData(record, nameField)), named("record"));
        const ScriptLines lines = linesOf(adGetData(record, runField));
        ASSERT_FALSE(lines.empty());
        const std::optional<RuleSet> set = frRuleSetFromText(lines[0].text);
        ASSERT_TRUE(set && set->rules.size() > 1);
        EXPECT_EQ(QString::fromUtf8(ParGet(set->rules[1].props, "note")), named("record"));
        const CompiledRuleSet compiled = adCompileRuleSet(*set, record, {}, false, VarFrame{}, false);
        EXPECT_TRUE(adMatchRules(record, compiled, VarFrame{})) << ruleValue(lines[0].text);
        ASSERT_TRUE(neCloseDB());
    }
    codecSetCodePage(1252);
    ActionCatalog = savedCatalog;
}

// Packed-looking texts that do not read as what they look like (damaged
// rule-set texts, a value that is no exact Base64, a formula parameter
// without its catalog entry) keep every byte; a text around them is
// rewritten as usual.
TEST(UnicodeTextsTest, TextsThatDoNotUnpackKeepTheirBytes) {
    const std::string e = "\xE9";  // é in 1252
    const std::string rule = "-10\x05" "1\x05" "2\x05" "False\x05" "n\x05" "0\x05\x05";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"rule count beyond the fields", rule + "3\x05" "5\x05" "3\x05\x05" + txtEncode("0" + e) + "\x05"},
        {"rule count of too many digits", rule + "99999999999999999999\x05" "5\x05" "3\x05\x05" + txtEncode(e)},
        {"rule count that is no number", rule + "x\x05" "5\x05" "3\x05\x05" + txtEncode(e) + "\x05"},
        {"a rule's side that is no number",
         rule + "1\x05" "99999999999999999999\x05" "3\x05\x05" + txtEncode("0" + e) + "\x05"},
        {"a sheet that is no exact Base64", [] {
             std::string s;
             ParSet(s, "inputrec_ts", txtEncode("\xE9t\xE9").substr(0, 3));
             return s;
         }()},
        {"a formula kept as codes of an unknown action", neActionLine("nosuchaction", "233:116:233")},
    };
    const UnicodeTexts texts(1252);
    for (const auto& c : cases) {
        std::string text = c.text;
        texts(text);
        EXPECT_EQ(text, c.text) << c.what;
    }
    // The same damaged rule-set text kept beside a plain text with é.
    std::string settings;
    ParSet(settings, "title", e);
    ParSet(settings, "rule", cases[0].text);
    texts(settings);
    EXPECT_EQ(ParGet(settings, "title"), "\xC3\xA9");
    EXPECT_EQ(ParGet(settings, "rule"), cases[0].text);
}

// The routine that carries a record's values from one database's text store
// to another's: letters the target holds are rewritten, a value with a
// letter it lacks is left empty and named; binary parts keep their bytes.
TEST(TextBetweenStores, ARecordTravelsBetweenUnicodeAndASingleBytePage) {
    FormRec form;
    for (const auto& [id, kind] : std::vector<std::pair<int32_t, int16_t>>{
             {1, ekText}, {2, ekMultiLine}, {3, ekRichText}, {4, ekImage}, {5, ekText}, {6, ekCombo}})
        form.elements.push_back(ElementRec{.id = id, .kind = kind});
    const std::string formula = neMakeMathValue("|\xC3\xA9t\xC3\xA9| + 1", aCompiledFormula());
    const std::string picture("\x89PNG\xC3\xA9\xFF", 7);
    RecordRec record;
    record.fieldIds = {-252, 1, 2, 3, 4, 5, 6};
    record.texts = {"\xC3\xA9", "Cr\xC3\xA8me", "\xC5\x81\xC3\xB3""d\xC5\xBA", "\xC3\xA9t\xC3\xA9\x08{\\rtf1 \\'e9}",
                    picture, formula, "\xE6\x9D\xB1\xE4\xBA\xAC \xC5\x81"};

    // UTF-8 to 1252: the Polish and Japanese values are refused whole.
    RecordRec single = record;
    const RecordStoreMove move = neRecordBetweenStores(single, form, 65001, 1252);
    EXPECT_TRUE(move.changed);
    EXPECT_EQ(move.refusedFields, (std::vector<int32_t>{2, 6}));
    EXPECT_EQ(move.unfit, QString::fromUtf8("\xC5\x81\xC5\xBA\xE6\x9D\xB1\xE4\xBA\xAC"));
    EXPECT_EQ(single.texts, (std::vector<std::string>{"\xC3\xA9", "Cr\xE8me", "", "\xE9t\xE9\x08{\\rtf1 \\'e9}", picture,
                                                      neMakeMathValue("|\xE9t\xE9| + 1", aCompiledFormula()), ""}));
    for (const std::string& t : single.texts) EXPECT_EQ(t.find('?'), std::string::npos);

    // And back to UTF-8: every letter fits, the same texts come back.
    RecordRec back = single;
    const RecordStoreMove again = neRecordBetweenStores(back, form, 1252, 65001);
    EXPECT_TRUE(again.refusedFields.empty());
    for (const size_t i : {0, 1, 3, 4, 5}) EXPECT_EQ(back.texts[i], record.texts[i]) << i;

    // File names: of the attachment list and of a file field's value.
    form.elements.push_back(ElementRec{.id = 7, .kind = ekImage});
    std::string files, file;
    ParSet(files, "filen", "1");
    ParSet(files, "file1addedfrom", "/home/\xC3\xA9t\xC3\xA9.txt");
    ParSet(file, "file_addedfrom", "/home/\xC5\x81.txt");
    ParSet(file, "file_id", "12");
    RecordRec withFiles;
    withFiles.fieldIds = {kFieldAttachmentList, 7};
    withFiles.texts = {files, file};
    const RecordStoreMove fileMove = neRecordBetweenStores(withFiles, form, 65001, 1252);
    EXPECT_EQ(fileMove.refusedFields, (std::vector<int32_t>{7}));
    EXPECT_EQ(ParGet(withFiles.texts[0], "file1addedfrom"), "/home/\xE9t\xE9.txt");
    EXPECT_EQ(withFiles.texts[1], "");

    // The same store, or ASCII alone: nothing changes.
    RecordRec same = record;
    EXPECT_FALSE(neRecordBetweenStores(same, form, 65001, 65001).changed);
    EXPECT_EQ(same, record);
    std::string ascii = "plain", text = "\xC5\x81";
    QString unfit;
    EXPECT_TRUE(neTextBetweenStores(ascii, 65001, 1252, unfit));
    EXPECT_EQ(ascii, "plain");
    EXPECT_FALSE(neTextBetweenStores(text, 65001, 1252, unfit));
    EXPECT_EQ(text, "\xC5\x81") << "a refused text is left as it was";
    EXPECT_TRUE(neTextBetweenStores(text, 65001, 1250, unfit));
    EXPECT_EQ(text, "\xA3");
}

}  // namespace

namespace {

// The conversion ends in one message built from how it ended, through the
// one routine for a job's last message: done names the copy kept; a copy
// the disk fails stops it before any text is converted, names the reason
// and that nothing was written to the copy.
TEST_F(DbUnicodeTest, EachEndOfTheConversionIsToldByTheOneRoutine) {
    struct EndCase {
        const char* what;
        FileWriteFault fault;
        std::vector<std::string> words;
        int icon;
        bool unicode;  // the database stores Unicode text afterwards
    };
    ASSERT_TRUE(neCreateDB(path_));
    // An older database: no mark, texts in the single-byte code page.
    neUnmarkUnicode(Head);
    neSaveHead(Head);
    neApplyTextStorage(Head);
    ASSERT_FALSE(codecIsUnicode());
    const QString copy = path_ + QStringLiteral("-before-unicode");
    const EndCase cases[] = {
        {"the copy fails", {FileWriteFault::Step::sync, EIO, 0},
         {"The conversion to Unicode text stopped: input/output error.\r\nNothing was written to " +
              copy.toStdString() + "; it is as it was.\r\nNothing was converted."},
         vbCritical, false},
        {"done", {},
         {"The conversion to Unicode text is done.\r\nThe database now stores Unicode text.\r\n"
          "Its copy before the conversion is " + copy.toStdString() + "."},
         vbInformation, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMessageBox box;
        box.expect("Convert this database", vbYes);
        box.expect(c.words.front(), vbOK);
        RecordNow = RecordRec{};
        suSetFileWriteFault(c.fault);
        EXPECT_EQ(dpConvertToUnicode(), c.unicode);
        suSetFileWriteFault({});
        box.verifyAllConsumed();
        ASSERT_EQ(box.messages().size(), 2u) << "one message at the end";
        EXPECT_EQ(box.messages().back().buttons, vbOKOnly + c.icon);
        EXPECT_EQ(codecIsUnicode(), c.unicode);
        EXPECT_EQ(QFile::exists(copy), c.unicode);
    }
}

}  // namespace
