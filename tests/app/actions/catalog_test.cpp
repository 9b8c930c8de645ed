// The action catalog: the reader over small fixture files (flags, required
// marks, choices, the result line, the language file first, damaged files)
// and the consistency of the shipped catalog with the dispatcher's keys (that
// each key has its handler after the program's start is checked with the
// start, tests/app/startup/startwiring_test.cpp).
#include <QFile>

#include <set>

#include "actions_fixture.h"
#include "core/textable.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

// One entry of every shape, with a header, CR LF line ends and separators.
const std::string kGoodCatalog =
    "Action catalog of the tests\r\n"
    "1,2,3\r\n"
    "***\r\n"
    "1,\"b\",\"help_addrec\",\"addrec\",\"REC: Add record\",2\r\n"
    "101,\"!Folder\",\"The folder, with a comma\"\r\n"
    "200,\"Mode\",\"First\",\"na1: First*na2: Previous\"\r\n"
    "-----\r\n"
    "0,\"vt\",\"help_var\",\"var_str\",\"-*VAR: Set text\",1\r\n"
    "  !The variable receiving the text  \r\n"
    "150,Variable,the name\r\n"
    "-----\r\n"
    "0,\"b\",\"h\",\"show\",\"*SOF: Show\",0\r\n"
    "Optional result\r\n"
    "\r\n"
    "0,\"b\",\"h\",\"close\",\"REC: Close\",0\r\n";

// Adds nothing to the base fixture, whose temporary program folder receives the catalogs written
// here.
class CatalogTest : public ActionsTest {};

// Reads the sample text above and checks one entry of each shape. The header, including its
// "1,2,3" line, must be skipped up to "***", and both dashed and blank lines must pass as
// separators between entries.
TEST_F(CatalogTest, ReadsEveryShapeOfEntry) {
    const QString path = folders.writeProgramFile("Data/duvor.dat", kGoodCatalog);
    std::vector<ActionDef> entries;
    std::string error;
    ASSERT_TRUE(bbReadActionCatalog(path, entries, error)) << error;
    ASSERT_EQ(entries.size(), 4u);

    const ActionDef& add = entries[0];
    EXPECT_EQ(add.needsRecord, 1);
    EXPECT_EQ(add.group, "b");
    EXPECT_EQ(add.helpTopic, "help_addrec");
    EXPECT_EQ(add.key, "addrec");
    EXPECT_EQ(add.name, "REC: Add record");
    EXPECT_EQ(add.paramCount, 2);
    EXPECT_EQ(add.paramKind[0], 101);
    // The leading "!" in "!Folder" is the required mark. It is taken off the caption and kept as
    // paramRequired = 1, while "Mode" without it gives 0.
    EXPECT_EQ(add.paramCaption[0], "Folder");
    EXPECT_EQ(add.paramRequired[0], 1);
    // A comma inside quotes belongs to the text and does not start a new item.
    EXPECT_EQ(add.paramDescription[0], "The folder, with a comma");
    EXPECT_EQ(add.paramKind[1], 200);
    EXPECT_EQ(add.paramRequired[1], 0);
    // A parameter of kind 200 has a fourth item on its line, the choices. They are stored as one
    // unsplit text.
    EXPECT_EQ(add.paramChoices[1], "na1: First*na2: Previous");
    EXPECT_EQ(add.hasResult, 0);
    EXPECT_EQ(add.hidden, 0);

    const ActionDef& var = entries[1];
    // The name was written "-*VAR: Set text". The "-" sets hidden to -1, the "*" announces a
    // result line, and both marks are removed from the name.
    EXPECT_EQ(var.name, "VAR: Set text");
    EXPECT_EQ(var.hidden, -1);
    EXPECT_EQ(var.hasResult, 1);
    // The result line is trimmed at both ends before its "!" is read, so the blanks around it in
    // the sample neither hide the required mark nor end up in the description.
    EXPECT_EQ(var.resultDescription, "The variable receiving the text");
    EXPECT_EQ(var.resultRequired, 1);
    EXPECT_EQ(var.paramCaption[0], "Variable");  // unquoted items are trimmed
    EXPECT_EQ(var.paramKind[0], 150);

    // With a parameter count of 0 the result line follows the entry line directly. It has no "!",
    // so the result is optional.
    EXPECT_EQ(entries[2].hasResult, 1);
    EXPECT_EQ(entries[2].resultRequired, 0);
    EXPECT_EQ(entries[2].resultDescription, "Optional result");
    EXPECT_EQ(entries[3].key, "close");
}

// The file with the language code in its name wins over the plain one, and the plain one serves
// when there is no such file. Both are tried under the same code, "ger", so only the second file
// makes the difference.
TEST_F(CatalogTest, LanguageFileFirst) {
    folders.writeProgramFile("Data/duvor.dat", "***\r\n0,b,h,plain,\"REC: Plain\",0\r\n");
    // LanguageCode is global, so the old value is kept and put back at the end for the tests that
    // follow.
    const std::string saved = LanguageCode;
    LanguageCode = "ger";
    EXPECT_TRUE(bbLoadActionCatalog());
    ASSERT_EQ(ActionCatalog.size(), 1u);
    EXPECT_EQ(ActionCatalog[0].key, "plain");
    folders.writeProgramFile("Data/duvor_ger.dat", "***\r\n0,b,h,lang,\"REC: Sprache\",0\r\n");
    EXPECT_TRUE(bbLoadActionCatalog());
    // Still one entry: a second load replaces the catalog and does not append to it.
    ASSERT_EQ(ActionCatalog.size(), 1u);
    EXPECT_EQ(ActionCatalog[0].key, "lang");
    // The lookup ignores case and returns the index in the catalog, here 0 for the first entry. An
    // unknown key gives -1, as "plain" does now that its file is no longer used.
    EXPECT_EQ(bbFindAction("LANG"), 0);
    EXPECT_EQ(bbFindAction("plain"), -1);
    LanguageCode = saved;
}

// Each case holds a faulty text, a piece of the expected message and the number of entries that
// must survive. Reading stops at the first fault, but complete entries before it are kept.
TEST_F(CatalogTest, DamagedFilesStopWithAClearMessage) {
    std::string many = "***\r\n";
    // Entries 0 to 128 fill the limit of 129, so the last one, k129, is the first that does not
    // fit.
    for (int i = 0; i < 130; ++i) many += "0,b,h,k" + std::to_string(i) + ",\"REC: x\",0\r\n\r\n";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
        size_t kept;
    };
    const Case cases[] = {
        {"no header end", "header\r\n0,b,h,k,\"REC: x\",0\r\n", "has no \"***\" line", 0},
        {"empty file", "", "has no \"***\" line", 0},
        {"six parameters", "***\r\n0,b,h,ok,\"REC: x\",0\r\n\r\n0,b,h,k,\"REC: x\",6\r\n", "at most 5", 1},
        {"negative count", "***\r\n0,b,h,k,\"REC: x\",-1\r\n", "at most 5", 0},
        {"cut in the items", "***\r\n0,b,h,k\r\n", "ends inside entry 1", 0},
        {"cut in the parameters", "***\r\n0,b,h,k,\"REC: x\",2\r\n101,a,b\r\n", "ends inside entry 1", 0},
        {"cut before the result line", "***\r\n0,b,h,k,\"*REC: x\",0", "ends inside entry 1", 0},
        {"130 entries", many, "more than 129 entries", 129},
    };
    for (const Case& c : cases) {
        const QString path = folders.writeProgramFile("Data/bad.dat", c.text);
        std::vector<ActionDef> entries;
        std::string error;
        EXPECT_FALSE(bbReadActionCatalog(path, entries, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // In the case "six parameters" the entry "ok" is complete and stays, while the one asking
        // for 6 parameters is left out, giving 1. Where the first entry is already faulty the
        // result is 0.
        EXPECT_EQ(entries.size(), c.kept) << c.name;
    }
    std::vector<ActionDef> entries;
    std::string error;
    // A file that is not there has its own message, distinct from that of an empty one, which is
    // read and found to have no "***" line.
    EXPECT_FALSE(bbReadActionCatalog(folders.programFolder() + "Data/missing.dat", entries, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);

    // At start-up the fault is shown and the entries before it stay.
    folders.writeProgramFile("Data/duvor.dat", "***\r\n0,b,h,ok,\"REC: x\",0\r\n\r\n0,b,h,k,\"REC: x\",9\r\n");
    FakeMessageBox box;
    box.expect("at most 5", vbOK);
    EXPECT_FALSE(bbLoadActionCatalog());
    box.verifyAllConsumed();
    // The entry "ok" stays usable although the load reports failure, since only the second entry,
    // with its count of 9, is at fault.
    EXPECT_EQ(ActionCatalog.size(), 1u);
}

// ---- the shipped catalog ----------------------------------------------------

// Every key of the dispatcher.
const std::set<std::string> kDispatcherKeys = {
    "addrec", "addroot", "attach", "attach_create", "attach_del", "attach_save", "backup", "clearfield",
    "clonerec", "close", "copyfiles", "deletefiles", "delrec", "delroot", "deshare", "design", "dial",
    "dircreate", "dirdelete", "dll", "editbar", "editor", "editrep", "editto", "edittoar", "execute", "exit",
    "export", "export_end", "export_op", "export_sql", "export_start", "exportto", "fieldaction",
    "fieldimage", "fieldimage1", "fieldimage2", "find", "firstrec", "formula", "ftp_del", "ftp_up",
    "get_web", "help", "historyb", "historyf", "http_request", "import", "import_outlook", "import_web",
    "lastrec", "layout", "links", "listfiles", "make_mmr", "moverec", "moveroot", "namefile", "nameroot",
    "navfield", "navrec", "netmsg", "nextrec", "notify", "op_on_recs", "openchangeel", "opendb", "parse",
    "prevrec", "print", "readfile", "readfilea", "rec_right", "refresh", "regexp", "report", "reporte",
    "root_layout", "script", "selall", "selrec", "selrec_rule", "selroot", "sendmsg", "share", "show",
    "showrec", "sort", "sound", "special", "spellcheck", "summary", "tabnext", "tabprev", "tabsel",
    "textformula", "topmost", "ufunction", "var_date", "var_form", "var_input_rset", "var_list",
    "var_math", "var_mathn", "var_mmr", "var_openfile", "var_query", "var_root", "var_rset_bool",
    "var_rset_filter", "var_rset_input", "var_rset_inputx", "var_rset_sort", "var_rset_standart",
    "var_str", "var_strn", "var_user", "vbscript", "writefile"};

// The For-Each sources of the script interpreter, listed for the chooser.
const std::set<std::string> kForEachSources = {"for_list", "for_recs", "for_int", "for_sql", "for_regexp"};

// Compares the shipped catalog with the two key lists above. Equal totals, no key twice, no
// unknown key and none missing together make the match one to one. A new action therefore needs
// its key in the list, a new count here and a catalog entry.
TEST_F(CatalogTest, ShippedCatalogListsEveryKeyOnce) {
    // A set silently drops a key listed twice, so the fixed count shows a slip in the list itself
    // before the catalog is blamed.
    ASSERT_EQ(kDispatcherKeys.size(), 119u);
    std::vector<ActionDef> entries;
    std::string error;
    ASSERT_TRUE(bbReadActionCatalog(
        QString::fromStdString(kzmtest::sourceDir() + "/Data/duvor.dat"), entries, error))
        << error;
    EXPECT_EQ(entries.size(), kDispatcherKeys.size() + kForEachSources.size());
    std::set<std::string> seen;
    const std::set<std::string> codes = {"FLD", "FLS", "FOL", "COM", "REC", "DES", "SOF", "NAV", "FST",
                                         "DBS", "NET", "DBI", "DBO", "DBX", "FOR", "VAR", "SCR", "ATT"};
    const std::set<std::string> groups = {"b", "no_var", "only_var", "for", "vt", "vm", "vu", "vr", "vf"};
    // The kinds the parameter describers know.
    const std::set<int16_t> kinds = {1,   95,  101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
                                     112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124,
                                     125, 126, 130, 131, 132, 133, 135, 140, 141, 143, 150, 152, 160,
                                     161, 162, 165, 170, 200};
    for (const ActionDef& d : entries) {
        // insert returns false in second when the key was already there, which is how a repeated
        // entry is found.
        EXPECT_TRUE(seen.insert(d.key).second) << "twice: " << d.key;
        EXPECT_TRUE(kDispatcherKeys.count(d.key) || kForEachSources.count(d.key)) << "unknown key " << d.key;
        EXPECT_TRUE(codes.count(d.name.substr(0, 3))) << d.key << ": " << d.name;
        // Three letters of code, a colon and a blank make five characters, so a longer name has
        // some text after its prefix.
        EXPECT_GT(d.name.size(), 5u) << d.key;
        EXPECT_TRUE(groups.count(d.group)) << d.key << ": " << d.group;
        // An equality between two conditions checks both directions: a source of the For-Each must
        // be in group "for", and no other key may be.
        EXPECT_EQ(d.group == "for", kForEachSources.count(d.key) == 1) << d.key;
        // Likewise, keys beginning with "var_" and groups beginning with "v" must go together.
        // rfind with position 0 looks only at the start of the key.
        EXPECT_EQ(d.group[0] == 'v', d.key.rfind("var_", 0) == 0) << d.key;
        EXPECT_GE(d.paramCount, 0) << d.key;
        EXPECT_LE(d.paramCount, 4) << d.key;  // an action line carries p0..p3
        EXPECT_TRUE(d.needsRecord == 0 || d.needsRecord == 1) << d.key;
        for (int j = 0; j < d.paramCount; ++j) {
            const int16_t kind = d.paramKind[static_cast<size_t>(j)];
            EXPECT_TRUE(kinds.count(kind)) << d.key << " p" << j << ": " << kind;
            EXPECT_FALSE(d.paramCaption[static_cast<size_t>(j)].empty()) << d.key << " p" << j;
            if (kind == kParChoice) {
                // Items "ccc" + two characters + text, "*"-separated.
                const std::string& choices = d.paramChoices[static_cast<size_t>(j)];
                size_t start = 0;
                int items = 0;
                // Cuts the choices at each "*". For "na1: First*na2: Previous" the star is at 10,
                // so the first item is "na1: First" and the next begins at 11. No further star is
                // found there, so the rest is the last item and the loop ends.
                for (;;) {
                    const size_t star = choices.find('*', start);
                    const std::string item = choices.substr(start, star == std::string::npos ? std::string::npos : star - start);
                    // An empty item, as from a doubled or trailing "*", fails here as well.
                    EXPECT_GT(item.size(), 5u) << d.key << " p" << j << ": " << item;
                    ++items;
                    if (star == std::string::npos) break;
                    start = star + 1;
                }
                EXPECT_LE(items, 51) << d.key;
            } else {
                // Choices belong to that one kind. Text found with another kind would mean that
                // the kind or the items of the line are wrong.
                EXPECT_TRUE(d.paramChoices[static_cast<size_t>(j)].empty()) << d.key;
            }
        }
    }
    // The loop above finds keys that should not be there; these two find the ones that are absent
    // and name each of them.
    for (const std::string& key : kDispatcherKeys)
        EXPECT_TRUE(seen.count(key)) << "missing: " << key;
    for (const std::string& key : kForEachSources) EXPECT_TRUE(seen.count(key)) << "missing: " << key;
}

// The import of objects remaps folder ids, record ids and formulas inside
// stored actions by these kinds, so they must stand exactly where an action
// takes one.
TEST_F(CatalogTest, ShippedCatalogMarksIdsAndFormulasForTheImport) {
    std::vector<ActionDef> entries;
    std::string error;
    ASSERT_TRUE(bbReadActionCatalog(
        QString::fromStdString(kzmtest::sourceDir() + "/Data/duvor.dat"), entries, error))
        << error;
    // Each text is key, parameter index from 0 and kind. "addroot" appears twice because both its
    // p0 and its p2 take a folder id.
    const std::set<std::string> expected = {
        "addrec p1 101",   "moverec p0 101", "selrec_rule p0 101", "selall p0 101",     "find p0 101",
        "selroot p0 101",  "addroot p0 101", "addroot p2 101",     "moveroot p0 101",   "var_input_rset p1 101",
        "selrec p0 102",   "formula p1 109", "var_math p2 109",    "var_mathn p1 119"};
    std::set<std::string> found;
    for (const ActionDef& d : entries)
        for (int j = 0; j < d.paramCount; ++j) {
            const int16_t kind = d.paramKind[static_cast<size_t>(j)];
            // Only these four kinds are collected, so parameters of other kinds may change without
            // touching the list.
            if (kind == kParFolderId || kind == kParRecordId || kind == kParFormula || kind == kParFormulaNoForm)
                found.insert(d.key + " p" + std::to_string(j) + " " + std::to_string(kind));
        }
    // Comparing whole sets catches both mistakes: an id or formula marked with another kind is
    // missing from found, and a parameter wrongly marked as one is extra.
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace kzmtest
