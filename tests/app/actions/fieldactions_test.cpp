// The field and element actions through the dispatcher on record 10 (Ann,
// a Person): the common checks, each key on the element kind it serves, and
// the window steps it asks for (recorded by scripted hooks).
#include "actions/fieldactions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "act2_fixture.h"
#include "actions/actionline.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "core/textcodes.h"
#include "core/codec.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/storedfiles.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "records/formlookups.h"

namespace kzmtest {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FieldActions : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        record_ = load(10);
        // The element actions registered as the form runtime registers them,
        // with their window steps recorded.
        const auto note = [this](const char* what) {
            return [this, what](ActionHost*, RecordRec&, int32_t, int32_t index) { call(what, index); };
        };
        FieldElementSteps steps;
        steps.focus = note("focus");
        steps.change = note("change");
        steps.rebuild = note("rebuild");
        steps.refreshState = note("state");
        steps.clearImage = note("clearImage");
        steps.show = [this](ActionHost*, RecordRec&, int32_t, int32_t) { calls.push_back("show"); };
        steps.loadImage = [this](ActionHost*, RecordRec&, int32_t, int32_t index, const std::string& path) {
            call("load", index);
            calls.back() += " " + path;
        };
        bbRegisterFieldElementActions(steps);
        // The stored file's bytes: its id (the file is saved whole beside
        // its target, then put under the target's name).
        fileValueHooks().writeStoredFile = [this](int32_t id, const QString& path) {
            calls.push_back("extract " + std::to_string(id));
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::number(id));
        };
        actionHooks().recordNow = [this] { return load(nowId); };
        actionHooks().relGridSelection = [](ActionHost*, int32_t) { return std::vector<int32_t>{14}; };
        // Element 1 (Name) runs actions on change and on event 3, both switched off.
        std::string& props = FormsTable[1].elements[0].props;
        ParSet(props, "onchange", bbBuildActionLine("var_strn", {"fired", "change", "", ""}));
        ParSet(props, "onevent3", bbBuildActionLine("var_strn", {"fired", "event 3", "", ""}));
        ParSet(props, "onchange_use", "0");
        ParSet(props, "onevent_use3", "0");
    }
    void TearDown() override {
        for (const char* key : {"navfield", "openchangeel", "clearfield", "refresh", "fieldimage", "fieldimage1",
                                "fieldimage2"})
            bbUnregisterAction(key);
        fileValueHooksReset();
        Actions2Test::TearDown();
    }
    void call(const char* what, int32_t index) {
        // The element's id stands for its position in the Person form.
        calls.push_back(std::string(what) + " " + std::to_string(FormsTable[1].elements[static_cast<size_t>(index)].id));
    }
    std::string joined() const {
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : " ; ") + c;
        return out;
    }
    std::vector<std::string> calls;
    int32_t nowId = 10;
    // The folder "/out" of the cases stands for.
    QTemporaryDir out_;
};

TEST_F(FieldActions, EachKeyOnItsElement) {
    struct Case {
        const char* key;
        ActionParams p;
        const char* result;
        int32_t field;        // field of record 10 to read afterwards (0: none)
        const char* value;    // its value
        const char* calls;    // the window steps asked for
        const char* var;      // variable "fired" / "v" afterwards ("" none)
    } cases[] = {
        {"textformula", {"1 1", "Zoe"}, "0", 1, "Zoe", "", ""},
        {"formula", {"1 1", suTextToCodes("42x")}, "0", 1, "42", "", ""},  // no formula: read as a number
        {"formula", {"10 1", suTextToCodes(mathValue("6*7"))}, "0", 10, "42", "", ""},
        {"fieldaction", {"1 1", ""}, "0", 0, "", "", "change"},
        {"fieldaction", {"1 1", "3rd"}, "0", 0, "", "", "event 3"},
        {"fieldaction", {"1 1", "5"}, "0", 0, "", "", ""},
        {"navfield", {"1 1"}, "0", 0, "", "focus 1", ""},
        {"openchangeel", {"15 1"}, "0", 0, "", "focus 15 ; change 15", ""},
        {"openchangeel", {"2 1"}, "0", 0, "", "focus 2 ; change 2", ""},
        {"openchangeel", {"13 1"}, "0", 0, "", "focus 13", ""},  // a combo: focus only
        {"clearfield", {"1 1"}, "0", 1, "", "", ""},
        {"clearfield", {"15 1"}, "0", 0, "", "clearImage 15", ""},
        {"refresh", {"13 1"}, "0", 0, "", "rebuild 13 ; show ; state 13", ""},
        {"refresh", {"1 1"}, "0", 0, "", "show ; state 1", ""},
        {"fieldimage", {"15 1", "/pics/a.png"}, "0", 0, "", "load 15 /pics/a.png", ""},
        {"fieldimage", {"15 1", "/pics/a.png", "ex"}, "0", 0, "", "load 15 /pics/a.png", ""},
        {"fieldimage1", {"15 1", "/out/b.png", "export"}, "0", 0, "", "extract 77", ""},
        {"fieldimage2", {"15 1", "/out/c.png"}, "0", 0, "", "extract 77", ""},
        {"make_mmr", {"2 1", "same"}, "0", 2, "11", "", ""},      // holds it already
        {"make_mmr", {"2 1", "other"}, "1", 2, "12", "", ""},
        {"make_mmr", {"2 1", "third", "del"}, "0", 2, "11", "", ""},  // another id: nothing
        {"make_mmr", {"2 1", "same", "delete"}, "1", 2, "", "", ""},
        {"make_mmr", {"2 1", "none"}, "0", 2, "11", "", ""},      // no ids
        {"make_mmr", {"1 1", "other"}, "0", 1, "Ann", "", ""},    // a text field: nothing
        {"var_mmr", {"v", "7 1", ""}, "0", 0, "", "", "13 14"},
        {"var_mmr", {"v", "7 1", "selected"}, "0", 0, "", "", "14"},
        {"var_mmr", {"v", "7 1", "xyz"}, "0", 0, "", "", ""},
        {"var_mmr", {"v", "2 1", ""}, "0", 0, "", "", "11"},
        {"var_root", {"v", "1 1"}, "0", 0, "", "", "Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.p[0] + " " + c.p[1] + " " + c.p[2]);
        record_ = load(10);
        adSetData(record_, kPhoto, neMakeFileValue("/old/p.png", 77), -1);
        vars_ = VarFrame{};
        bbSetVar(vars_, "same", "11");
        bbSetVar(vars_, "other", "12");
        bbSetVar(vars_, "third", "13");
        bbSetVar(vars_, "none", "");
        calls.clear();
        ActionParams p = c.p;
        const bool saves = p[1].rfind("/out/", 0) == 0;
        if (saves) p[1] = out_.path().toStdString() + p[1].substr(4);
        EXPECT_EQ(run(c.key, p), c.result);
        if (saves) EXPECT_EQ(fileBytes(QString::fromStdString(p[1])), "77");
        if (c.field != 0) EXPECT_EQ(adGetData(record_, c.field), c.value);
        EXPECT_EQ(joined(), c.calls);
        const std::string name = std::string(c.key).rfind("var_", 0) == 0 ? "v" : "fired";
        EXPECT_EQ(bbGetVar(vars_, name, false, false, true), c.var);
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

TEST_F(FieldActions, CommonChecksInTheirOrder) {
    struct Case {
        const char* key;
        ActionParams p;
        int32_t recordId;   // -1: none
        int32_t user;
        const char* logged; // "" none
    } cases[] = {
        {"textformula", {"1 1", "x"}, -1, kAdminUser, ""},                 // no record: silent
        {"textformula", {"1 1", "x"}, 10, kStaffUser, "4365/1 textformula"},
        {"textformula", {"", "x"}, 10, kAdminUser, "1357/0"},
        {"textformula", {"1 2", "x"}, 10, kAdminUser, "1357/1 Item"},
        {"textformula", {"99 1", "x"}, 10, kAdminUser, "1357/0"},
        {"var_root", {"v", "1 2"}, 10, kStaffUser, "1357/1 Item"},         // the swap; no rights check
        {"var_root", {"v", ""}, 10, kAdminUser, "1357/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.p[0] + " record " + std::to_string(c.recordId));
        if (c.recordId == -1) {
            record_ = RecordRec{};
            record_.id = -1;
        } else {
            record_ = load(c.recordId);
        }
        becomeUser(c.user);
        const size_t before = errors().size();
        EXPECT_EQ(run(c.key, c.p), "0");
        std::string added;
        for (size_t i = before; i < errors().size(); ++i) added += errors()[i] + "\n";
        if (std::string(c.logged).empty())
            EXPECT_EQ(added, "");
        else
            EXPECT_NE(added.find(c.logged), std::string::npos) << added;
        if (c.recordId == 10) EXPECT_EQ(adGetData(record_, 1), "Ann");
    }
    // A user who may read but not change still reads a field into a variable.
    becomeUser(kStaffUser);
    record_ = load(10);
    run("var_root", {"v", "1 1"});
    EXPECT_EQ(bbGetVar(vars_, "v"), "Ann");
}

TEST_F(FieldActions, GridLinksAndClearing) {
    bbSetVar(vars_, "ids", "13");
    EXPECT_EQ(run("make_mmr", {"7 1", "ids", "del"}), "1");
    run("var_mmr", {"v", "7 1", "all"});
    EXPECT_EQ(bbGetVar(vars_, "v"), "14");
    EXPECT_EQ(run("make_mmr", {"7 1", "ids"}), "1");
    run("var_mmr", {"v", "7 1", ""});
    EXPECT_EQ(bbGetVar(vars_, "v"), "14 13");  // linked again: last
    // Clearing a grid unlinks every related record.
    EXPECT_EQ(run("clearfield", {"7 1"}), "0");
    run("var_mmr", {"v", "7 1", ""});
    EXPECT_EQ(bbGetVar(vars_, "v"), "");
}

// The picture steps a host without a form window gets.
TEST_F(FieldActions, HeadlessImageClearDeletesTheStoredPicture) {
    FieldElementSteps steps;
    steps.clearImage = [](ActionHost*, RecordRec& record, int32_t formIndex, int32_t elementIndex) {
        bbHeadlessClearImage(record, FormsTable[static_cast<size_t>(formIndex)].elements[static_cast<size_t>(elementIndex)].id);
    };
    steps.loadImage = [](ActionHost*, RecordRec& record, int32_t formIndex, int32_t elementIndex,
                         const std::string& path) {
        bbHeadlessLoadImage(record, FormsTable[static_cast<size_t>(formIndex)].elements[static_cast<size_t>(elementIndex)].id,
                            path);
    };
    bbRegisterFieldElementActions(steps);
    int32_t id = 0;
    folders_.writeProgramFile("pic.txt", "not a picture");
    ASSERT_TRUE(neStoreFile(1, folders_.programFolder() + "pic.txt", id, false));
    adSetData(record_, kPhoto, neMakeFileValue("/x/pic.png", id), -1);
    run("clearfield", {"15 1"});
    EXPECT_EQ(adGetData(record_, kPhoto), "");
    EXPECT_FALSE(neIsFileElement(id));
    // Loading something that is no picture leaves the field as it was.
    run("fieldimage", {"15 1", codecFromQString(folders_.programFolder() + "pic.txt")});
    EXPECT_EQ(adGetData(record_, kPhoto), "");
    EXPECT_TRUE(logged("does not contain image."));
}

}  // namespace
}  // namespace kzmtest
