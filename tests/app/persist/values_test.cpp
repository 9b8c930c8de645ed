// Sort settings, number-or-formula values, action texts and file
// checks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/partext.h"
#include "fake_services.h"
#include "persist/filecheck.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/sortkeys.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// Checks how settings and values kept as text are turned into structures and back, and how files
// are tested and read. Most tests run a table of inputs through one or two functions, with
// malformed input among the rows, since that must give a defined result too. Sort specs also
// depend on the global form tables, so that test fills them first and resets them at the end. The
// file tests work in temporary folders and use a fake message box where a failure is to be
// reported.
TEST(SortSpecs, TextsAndRecords) {
    resetPersistModel();
    Head.formCount = 1;
    FormsTable[1].id = 7;
    FormsTable[1].titleElementId = 4;
    // A text is the form id followed by key ids, where "z" or "Z" marks a descending key. At most
    // six keys are kept: the row with seven loses its last.
    struct Row {
        const char* text;
        int32_t form;
        std::vector<std::pair<int32_t, int16_t>> keys;
        const char* back;
    } rows[] = {
        {"7", 7, {{4, 0}}, "7;4"},                 // the title element of form 7
        {"8", 8, {{0, 0}}, "8;0"},                 // an unknown form has no title element
        {"7;12z;15", 7, {{12, -1}, {15, 0}}, "7;12z;15"},
        {"12;305;307z", 12, {{305, 0}, {307, -1}}, "12;305;307z"},
        {"7;", 7, {{0, 0}}, "7;0"},                // a trailing ";" adds a key 0
        {"7;12Z", 7, {{12, -1}}, "7;12z"},
        {"07", 7, {}, "7"},                        // not printed back the same: no keys
        {"7;1;2;3;4;5;6;7", 7, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, "7;1;2;3;4;5;6"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const SortSpec s = neSortSpecFromText(r.text);
        EXPECT_EQ(s.formId, r.form);
        // Must stop the test on a mismatch, because the loop below indexes by the expected number
        // of keys.
        ASSERT_EQ(s.keyCount, static_cast<int16_t>(r.keys.size()));
        for (size_t i = 0; i < r.keys.size(); ++i) {
            EXPECT_EQ(s.fieldIds[i], r.keys[i].first);
            // Descending is stored as -1, not 1.
            EXPECT_EQ(s.descending[i], r.keys[i].second);
        }
        // The text written back is the normal form, not the input: "7" gains its default key and
        // becomes "7;4", and "Z" becomes "z".
        EXPECT_EQ(neSortSpecToText(s), r.back);
    }
    resetPersistModel();
}

TEST(SortSpecs, KeyOptionOnlyWhenAbsent) {
    std::string props;
    neSortKeyOption(props, "ts_sort", 3, 9, std::string_view("1"));
    EXPECT_EQ(ParGet(props, "ts_sort"), "3;9z");
    // The direction may also be given as a bool; here it has no effect, as the entry exists
    // already.
    neSortKeyOption(props, "ts_sort", 4, 1, false);
    EXPECT_EQ(ParGet(props, "ts_sort"), "3;9z") << "an existing entry stays";
    std::string empty;
    ParSet(empty, "sort", "");
    neSortKeyOption(empty, "sort", 4, 1, true);
    EXPECT_EQ(ParGet(empty, "sort"), "") << "an empty entry counts as present";
    for (const char* d : {"True", "1"}) {
        std::string p;
        // The string_view is spelled out because a bare const char* converts to bool ahead of
        // std::string_view, and any non-null pointer would then count as true.
        neSortKeyOption(p, "sort", 2, 5, std::string_view(d));
        EXPECT_EQ(ParGet(p, "sort"), "2;5z") << d;
    }
    // The match is exact and respects case: "true" sorts ascending although "True" sorts
    // descending.
    for (const char* d : {"0", "true", "", "yes"}) {
        std::string p;
        neSortKeyOption(p, "sort", 2, 5, std::string_view(d));
        EXPECT_EQ(ParGet(p, "sort"), "2;5") << d;
    }
}

TEST(MathValues, FormulaAndPlainValues) {
    CompiledFormula f;
    f.tokenCount = 3;
    f.tokens = {1, 2, -7};
    f.constantCount = 2;
    f.constants[0] = 2;
    f.constants[1] = 0.5;
    const std::string v = neMakeMathValue("2*x", f);
    // The mark is the byte 8 and the six characters "*math:", seven in all.
    EXPECT_EQ(v.substr(0, 7), "\x08*math:");
    EXPECT_TRUE(neIsMathValue(v));
    EXPECT_EQ(neMathValueText(v), "2*x");
    EXPECT_EQ(neMathValueCompiled(v), f);
    // A compiled text may hold "*opt:" itself: everything after the first counts.
    EXPECT_EQ(ccCompiledFromText(ccCompiledToText(f)), f);

    // Plain texts must pass through the same functions as formulas. The last row has the mark but
    // no compiled part, so it is not a math value and reads as 0.
    struct Row {
        const char* text;
        bool isMath;
        const char* shown;
        double constant;
    } rows[] = {
        {"12", false, "12", 12},
        {"1,5", false, "1", 1.5},   // Val stops at the comma; ccVal reads it
        {"-3.25", false, "-3.25", -3.25},
        {"", false, "0", 0},
        {"abc", false, "0", 0},
        {"\x08*math:only", false, "0", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(neIsMathValue(r.text), r.isMath);
        EXPECT_EQ(neMathValueText(r.text), r.shown);
        // A plain value comes back as a formula of one token with the number as its constant, so a
        // caller can evaluate both kinds in the same way.
        const CompiledFormula c = neMathValueCompiled(r.text);
        EXPECT_EQ(c.tokenCount, 1);
        EXPECT_EQ(c.tokens[0], 0);  // the operand reading constants[0]
        EXPECT_EQ(c.constantCount, 1);
        EXPECT_DOUBLE_EQ(c.constants[0], r.constant);
    }
    // Text that cannot hold a whole formula gives an empty one, never a part of it.
    EXPECT_EQ(ccCompiledFromText("xy"), CompiledFormula{});
    EXPECT_EQ(ccCompiledFromText(Bytes().i2(3).i2(0).b), CompiledFormula{}) << "too short";
}

TEST(MathValues, ActionTexts) {
    // The byte 8 must come first, and the rows put the limit between "ACTs", refused, and "ACTsc",
    // accepted. The literals are split after \x08 because A and C are hex digits and would be read
    // as part of the escape.
    struct Row {
        std::string text;
        bool action;
    } rows[] = {
        {"\x08" "ACTshow", true},
        {"\x08" "ACTsc", true},
        {"\x08" "ACTs", false},
        {"\x08" "ACT", false},
        {"\x08" "ACT ", false},
        {"x\x08" "ACTshow", false},
        {"ACTshow!", false},
    };
    for (const auto& r : rows) EXPECT_EQ(neIsActionText(r.text), r.action) << r.text;
}

TEST(FileChecks, ExistenceOpenAndRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    {
        // The inner block closes the file at its end, so the bytes are on disk before the checks
        // open it by name.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a\r\nb\nc\n");
    }
    EXPECT_TRUE(neFileExists(file));
    EXPECT_FALSE(neFileExists(""));
    EXPECT_FALSE(neFileExists(dir.path())) << "a folder is not a file";
    EXPECT_FALSE(neFileExists(dir.filePath("missing")));
    EXPECT_TRUE(neDirExists(dir.path()));
    EXPECT_TRUE(neDirExists(file)) << "an existing file counts";
    EXPECT_FALSE(neDirExists(""));
    EXPECT_FALSE(neDirExists(dir.filePath("missing")));

    // Each line break comes back as \r\n, whichever form the file has, and the final one is
    // dropped.
    EXPECT_EQ(neReadTextFile(file), "a\r\nb\r\nc");
    EXPECT_EQ(neReadTextFile(dir.filePath("missing")), "");
    // UTF-8 is read as UTF-8, other bytes in the database's code page.
    for (const auto& [bytes, stored] : {std::pair<std::string, std::string>{"\xEF\xBB\xBF" "Caf\xC3\xA9\n", "Caf\xE9"},
                                        {"Caf\xE9\n", "Caf\xE9"}}) {
        // Both inputs must end as the same four bytes: C3 A9 is decoded to E9, while a lone E9 is
        // not valid UTF-8 and is kept. The byte order mark is not part of the result.
        const QString text = dir.filePath("text.txt");
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Writes out what QFile still buffers; without it the read below could find an empty file.
        f.close();
        EXPECT_EQ(neReadTextFile(text), stored);
    }

    // The flags after the path are, in order: fail without a message, test reading, test writing.
    EXPECT_TRUE(neCheckFile(file, false, true, false));
    EXPECT_TRUE(neCheckFile(file, false, false, true));
    EXPECT_TRUE(neCheckFile(file, true, false, false));
    EXPECT_FALSE(neCheckFile(dir.filePath("missing"), true, true, false));
    {
        FakeMessageBox box;
        box.expect("", vbOK);
        EXPECT_FALSE(neCheckFile(dir.filePath("missing"), false, true, false));
        box.verifyAllConsumed();
        EXPECT_EQ(box.messages().at(0).buttons, vbOKOnly | vbExclamation);
    }
}

TEST(FileChecks, FileThatCannotBeWritten) {
    QTemporaryDir dir;
    // Not writable: only existence is tested without a mode, writing fails.
    const QString ro = dir.filePath("ro.txt");
    {
        QFile f(ro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(ro, QFile::ReadOwner);
    // Some accounts, such as root, may write despite the file mode, and the check below could not
    // fail for them. The probe opens the file to find out, and the skip leaves the test at once.
    if (QFile(ro).open(QIODevice::ReadWrite)) GTEST_SKIP() << "running with rights over file modes";
    EXPECT_TRUE(neCheckFile(ro, true, false, false));
    // Reading is still allowed by the owner's read permission, so only the write test below fails.
    EXPECT_TRUE(neCheckFile(ro, true, true, false));
    FakeMessageBox box;
    box.expect("", vbOK);
    EXPECT_FALSE(neCheckFile(ro, false, false, true));
    box.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
