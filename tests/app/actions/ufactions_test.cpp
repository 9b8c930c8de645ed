// User functions, record links and attachments on the test database.
//
// User function 5 "pair" (parameters a, b) sets result to "[$a]-[$b]";
// function 6 "quiet" sets only another variable; function 7 "rename"
// (parameter a) writes "[$a]/[Id]" into the Name of the record it runs for.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "act2_fixture.h"
#include "actions/attachactions.h"
#include "records/services.h"
#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/codec.h"
#include "core/partext.h"
#include "persist/filevalue.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records/fieldvalues.h"

namespace kzmtest {
namespace {

// addFunction fills the global UserFunctionList, and run reaches the functions through the actions
// that call them. Record 10 is the action's own record, whose values fill the placeholders in
// arguments.
class UserFunctions : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        record_ = load(10);
        addFunction(5, {"a", "b"}, bbBuildActionLine("var_strn", {"result", "[$a]-[$b]", "", ""}));
        addFunction(6, {}, bbBuildActionLine("var_strn", {"other", "x", "", ""}));
        addFunction(7, {"a"}, bbBuildActionLine("textformula", {"1 1", "[$a]/[Id]", "", ""}));
    }
    void TearDown() override {
        // UserFunctionList is global and would carry these functions into later tests.
        UserFunctionList = {};
        Actions2Test::TearDown();
    }
    static void addFunction(int32_t id, const std::vector<std::string>& params, const std::string& body) {
        UserFunctionRec f;
        f.id = id;
        f.name = "f" + std::to_string(id);
        f.action = body;
        // Parameter names are numbered from 0: function 5 gets parn 2, parname0 a and parname1 b,
        // while function 6 gets parn 0 and no names.
        ParSet(f.props, "parn", std::to_string(params.size()));
        for (size_t i = 0; i < params.size(); ++i) ParSet(f.props, "parname" + std::to_string(i), params[i]);
        UserFunctionList.items.push_back(f);
        UserFunctionList.count = static_cast<int16_t>(UserFunctionList.items.size());
    }
};

TEST_F(UserFunctions, CallsWithArgumentsAndReturnsResult) {
    bbSetVar(vars_, "x", "ex");
    // The argument is expanded in the caller's frame before the call, so a receives ex and b
    // receives two; the last value has no parameter to go to and is dropped. The body then puts
    // ex-two into result.
    EXPECT_EQ(run("ufunction", {"5", "[$x]", "two", "ignored"}), "ex-two");
    EXPECT_EQ(bbGetVar(vars_, "a", false, false, true), "");  // the caller's frame is untouched
    EXPECT_EQ(run("ufunction", {"6"}), "0");                  // never sets result
    // An unknown id gives the same 0 as a function that sets no result; the log line is what tells
    // them apart.
    EXPECT_EQ(run("ufunction", {"42"}), "0");
    EXPECT_TRUE(logged("User function with ID=42 was not found"));
}

TEST_F(UserFunctions, RunsForEachReadableRecordAndSavesIt) {
    bbSetVar(vars_, "ids", "12 15 99");
    // 99 gives no record to work on and is passed over without spoiling the result 1.
    EXPECT_EQ(run("op_on_recs", {"ids", "7", "[Id]"}), "1");
    // The argument is expanded for the action's record (10), the body runs
    // for each loaded record and each is saved.
    EXPECT_EQ(adGetData(load(12), 1), "10/12");
    EXPECT_EQ(adGetData(load(15), 1), "10/15");
    // Record 10 lends its Id to the argument but is not in the list, so its Name stays.
    EXPECT_EQ(adGetData(load(10), 1), "Ann");
    EXPECT_EQ(bbGetVar(GlobalVars, "sys:result"), "1");
    EXPECT_EQ(run("op_on_recs", {"ids", "77"}), "0");
    EXPECT_TRUE(logged("User function with ID=77 was not found"));
}

TEST_F(UserFunctions, RefusedChangeRunsNothing) {
    becomeUser(kStaffUser);
    // The staff user gets this message box, and after OK the action ends with 0 and the Name is as
    // before.
    box_.expect("2595/1", vbOK);
    bbSetVar(vars_, "ids", "12");
    EXPECT_EQ(run("op_on_recs", {"ids", "7", "z"}), "0");
    EXPECT_EQ(adGetData(load(12), 1), "Cy");
}

// The engine's work of the link and attachment actions, registered as the
// form runtime registers it, with its menu rebuild counted.
class RecordLinks : public UserFunctions {
protected:
    void SetUp() override {
        UserFunctions::SetUp();
        // links counts a menu rebuild on each call, reads included, while attach and attach_del
        // count one when the number they return is above 0.
        bbRegisterAction("links", [this](ActionCall& c) {
            bbLinksAction(c);
            ++menus;
        });
        bbRegisterAction("attach", [this](ActionCall& c) { menus += bbAttachAction(c) > 0; });
        bbRegisterAction("attach_create", [this](ActionCall& c) { menus += bbAttachCreateAction(c); });
        bbRegisterAction("attach_del", [this](ActionCall& c) { menus += bbAttachDeleteAction(c) > 0; });
    }
    void TearDown() override {
        // The handlers capture this fixture, so they are taken out before it goes.
        for (const char* key : {"links", "attach", "attach_create", "attach_del"}) bbUnregisterAction(key);
        UserFunctions::TearDown();
    }
    int menus = 0;
};

TEST_F(RecordLinks, AddRemoveTakeAndGet) {
    adSetData(record_, kFieldRecordLinks, "4", -1);
    bbSetVar(vars_, "ids", "3 4");
    struct Case {
        const char* op;
        const char* result;
        const char* list;
    } cases[] = {
        {"add", "3", "4 3"}, {"", "", "4 3"},     {"del", "3 4", ""},  {"additional", "3 4", "3 4"},
        {"get", "3 4", "3 4"}, {"dea", "3 4", ""}, {"xyz", "", ""},
    };
    // The cases share one record and build on each other, so their order matters. Starting from 4,
    // add of 3 4 returns 3, the one id that was new, and leaves 4 3. An empty operation and xyz
    // return nothing and change nothing, additional acts like add, and dea like del.
    for (const Case& c : cases) {
        EXPECT_EQ(run("links", {c.op, "ids"}), c.result) << c.op;
        EXPECT_EQ(adGetData(record_, kFieldRecordLinks), c.list) << c.op;
    }
    EXPECT_EQ(menus, 7);
}

class Attachments : public RecordLinks {
protected:
    void SetUp() override {
        RecordLinks::SetUp();
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkdir("in");
        for (const char* name : {"a.txt", "b.txt", "c.dat"}) put(std::string("in/") + name, name);
    }
    // Names are relative to the temporary folder, and a subfolder has to exist already, since
    // opening the file does not create it.
    void put(const std::string& name, const std::string& bytes) {
        QFile f(dir_.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string path(const char* name) const { return codecFromQString(dir_.filePath(name)); }
    int32_t attached() { return ParGetNum(adGetData(record_, kAttachmentsField), "filen"); }
    QTemporaryDir dir_;
};

TEST_F(Attachments, AttachDeleteAndSave) {
    EXPECT_EQ(run("attach", {path("in"), ""}), "3");  // "" is every file
    EXPECT_EQ(attached(), 3);
    EXPECT_EQ(menus, 1);
    // Without replace_by_date a file is attached again even if a copy is there, so a.txt and c.dat
    // end up with two copies each and the count is 3 + 1 + 1 = 5.
    EXPECT_EQ(run("attach", {path("in/a.txt")}), "1");
    EXPECT_EQ(run("attach", {path("in"), "*.dat"}), "1");
    EXPECT_EQ(run("attach", {path("nothing")}), "0");
    EXPECT_EQ(attached(), 5);
    EXPECT_EQ(menus, 3) << "nothing attached: the menus stay";

    QDir(dir_.path()).mkdir("out");
    const std::string saved = run("attach_save", {path("out"), "*.txt"});
    EXPECT_EQ(saved.find("a.txt"), 0u);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 2);  // three names, one per line
    EXPECT_TRUE(QFile::exists(dir_.filePath("out/b.txt")));

    // Changing needs a level above 1.
    becomeUser(kStaffUser);
    EXPECT_EQ(run("attach_del", {"*"}), "0");
    EXPECT_EQ(attached(), 5);
    EXPECT_EQ(menus, 3);
    becomeUser(kAdminUser);
    // Both copies of a.txt go, which leaves b.txt and two of c.dat for the next call. The last
    // call finds nothing, so the menus go from 3 to 5 and not to 6.
    EXPECT_EQ(run("attach_del", {"a.txt"}), "2");
    EXPECT_EQ(run("attach_del", {"*"}), "3");
    EXPECT_EQ(run("attach_del", {"*"}), "0");
    EXPECT_EQ(attached(), 0);
    EXPECT_EQ(menus, 5);
}

TEST_F(Attachments, ReplaceByDateRefreshesOnlyOlderCopies) {
    // b.txt also matches the *.txt used below but has no attached copy; the expected 0 and later 1
    // show that replace_by_date refreshes copies and adds no new files.
    EXPECT_EQ(run("attach", {path("in/a.txt")}), "1");
    // Not newer: nothing deleted, nothing attached.
    EXPECT_EQ(run("attach", {path("in"), "*.txt", "replace_by_date"}), "0");
    QFile a(dir_.filePath("in/a.txt"));
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    // The file time is set a day ahead so that the file counts as newer than its copy however fast
    // the test runs.
    ASSERT_TRUE(a.setFileTime(QDateTime::currentDateTimeUtc().addDays(1), QFileDevice::FileModificationTime));
    a.close();
    EXPECT_EQ(run("attach", {path("in"), "*.txt", "replace_by_date"}), "1");
    EXPECT_EQ(attached(), 1);
    // Parsing attaches nothing.
    EXPECT_EQ(run("attach", {path("in/b.txt"), "", "parse"}), "0");
    EXPECT_EQ(attached(), 1);
}

// In a database whose code page lacks "Ł" and "Ż" the two names below read
// alike as the database's text ("?ód?.txt"); a refresh tells them apart
// letter for letter and refreshes the file of that very name.
TEST_F(Attachments, ReplaceByDateTellsApartNamesTheCodePageCannotHold) {
    // In a Unicode database the two names would differ anyway and the test would prove nothing.
    ASSERT_FALSE(codecIsUnicode());
    QDir(dir_.path()).mkdir("pl");
    const QString first = QString::fromUtf8("pl/\u0141\u00F3d\u017A.txt");   // Łódź.txt
    const QString second = QString::fromUtf8("pl/\u017B\u00F3d\u017A.txt");  // Żódź.txt
    put(first.toStdString(), "first");
    EXPECT_EQ(run("attach", {path("pl")}), "1");
    const auto newer = [&](const QString& name) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(1), QFileDevice::FileModificationTime));
    };
    // The second file arrives after the first was attached, so it has no copy of its own. It is
    // the newer one, and a comparison by database text would take it for the first and replace
    // that copy.
    put(second.toStdString(), "second");
    newer(second);
    EXPECT_EQ(run("attach", {path("pl"), "*.txt", "replace_by_date"}), "0") << "another file's copy was replaced";
    ASSERT_EQ(attached(), 1);
    EXPECT_EQ(neStoredFileName(ParGet(adGetData(record_, kAttachmentsField), "file0addedfrom")),
              QFileInfo(first).fileName());
    newer(first);
    EXPECT_EQ(run("attach", {path("pl"), "*.txt", "replace_by_date"}), "1") << "the older copy was not refreshed";
    ASSERT_EQ(attached(), 1);
    EXPECT_EQ(neStoredFileName(ParGet(adGetData(record_, kAttachmentsField), "file0addedfrom")),
              QFileInfo(first).fileName());
}

TEST_F(Attachments, CreatedFilesStayInTheTemporaryFolder) {
    // The folder part is dropped, so ../../note.txt ends up as note.txt in the session's temporary
    // folder. The action returns 0 even on success; the count and the menus show that it worked.
    EXPECT_EQ(run("attach_create", {"../../note.txt", "hello"}), "0");
    EXPECT_EQ(attached(), 1);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(ParGet(adGetData(record_, kAttachmentsField), "file0addedfrom"),
              codecFromQString(QDir(folders_.sessionTempFolder()).filePath("note.txt")));
    QFile made(QDir(folders_.sessionTempFolder()).filePath("note.txt"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // A line end is added after the text.
    EXPECT_EQ(made.readAll().toStdString(), "hello\r\n");
    // None of these leaves a usable file name once the folder part is gone: dir/.. comes down to
    // two dots.
    for (const char* bad : {"", "dir/..", "."}) {
        EXPECT_EQ(run("attach_create", {bad, "x"}), "0");
        EXPECT_TRUE(logged("Error while creating attachment: ")) << bad;
    }
    EXPECT_EQ(attached(), 1);
    EXPECT_EQ(menus, 1);
}

TEST_F(Attachments, AFolderGivesAtMostTheListsWorthOfFiles) {
    // Parsing shows how many files were gathered without storing them.
    QDir(dir_.path()).mkdir("many");
    // The bound is inclusive, so the folder holds kMaxAttachFiles + 1 files, one more than the
    // limit.
    for (int i = 0; i <= kMaxAttachFiles; ++i) {
        QFile f(dir_.filePath(QStringLiteral("many/f%1").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    int parsed = 0;
    recordSlots().autoParse = [&](const std::string&, RecordRec&) {
        ++parsed;
        return true;
    };
    EXPECT_EQ(run("attach", {path("many"), "", "parse"}), "0");
    // The slot refers to the local parsed and must not outlive this test.
    recordSlotsReset();
    EXPECT_EQ(parsed, kMaxAttachFiles);
    bool warned = false;
    for (const auto& line : log_.lines()) warned |= line.category == "warning";
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace kzmtest
