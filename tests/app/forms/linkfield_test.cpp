// Link fields: the link items of the element popup per value, clicks per
// open mode and host, the keys, the value editors (choosers, files, input
// boxes), deleting, copying and the rule that turns a value into the one
// address the desktop is asked to open.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "elmenus_fixture.h"
#include "forms/elmenus.h"
#include "forms/elpopup.h"
#include "forms/formhooks.h"
#include "forms/linkfield.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "sheets/gridhooks.h"

namespace kzmtest {
namespace {

class LinkFieldTest : public ElMenusTest {
protected:
    void SetUp() override {
        ElMenusTest::SetUp();
        showOn(HostKind::Record);
    }
    // Stores a value without propagation.
    void put(int32_t elementId, const std::string& value) { adSetData(rec, elementId, value, -1, 0); }
    std::string value(int32_t elementId) { return adGetData(rec, elementId); }
    // Prepares the popup for element id without showing it.
    void prepare(int32_t elementId) { elPopupMenu(indexOf(elementId), *host, rec, "butt", true, ""); }
    void click(int button, int ctl) {
        elLinkFieldMouseDown(ctl, *host, rec, button, 0, 10, 10);
        elLinkFieldClick(*host, rec, ctl);
    }
    void key(int ctl, int code) {
        elLinkFieldKeyDown(*host, rec, ctl, code, 0);
        elLinkFieldKeyUp(*host, rec, ctl, code, 0);
    }
};

TEST_F(LinkFieldTest, MenuStatesFollowTheValue) {
    struct Case {
        const char* what;
        int32_t element;
        const char* value;  // nullptr: as stored (Friend 11, Place 3)
        bool useOn, useShown, copyOn, changeOn, deleteOn;
    } cases[] = {
        // Mail, web, id and file values are usable when not empty.
        {"empty mail", kMail, "", false, true, false, true, false},
        {"mail address", kMail, "a@b.c", true, true, true, true, true},
        {"web address", kWeb, "www.x.org", true, true, true, true, true},
        {"empty file", kFile, "", false, true, false, true, false},
        // Relational: a readable record; an id that names a folder and one
        // whose record is gone are dangling: only delete stays.
        {"readable record", kFriend, nullptr, true, true, true, true, true},
        {"folder id", kFriend, "3", false, true, false, true, true},
        {"deleted record", kFriend, "999", false, true, false, true, true},
        {"empty relational", kFriend, "", false, true, false, true, false},
        // Lookup: never used or changed; copied when it holds a value.
        {"empty lookup", kItemTitles, "", false, false, false, false, false},
        {"lookup with a value", kItemTitles, "x", false, false, true, false, false},
        // ID: the use item hidden (and so not enabled), copy and delete
        // offered.
        {"id text", kIdent, "abc", false, false, true, true, true},
        // Folder: usable when it names a folder.
        {"folder", kPlace, nullptr, true, true, true, true, true},
        {"no folder", kPlace, "999", false, true, false, true, false},
    };
    for (const Case& c : cases) {
        if (c.value) put(c.element, c.value);
        prepare(c.element);
        EXPECT_EQ(linkEnabled(kLinkUse), c.useOn) << c.what;
        EXPECT_EQ(linkVisible(kLinkUse), c.useShown) << c.what;
        EXPECT_EQ(linkEnabled(kLinkCopy), c.copyOn) << c.what;
        EXPECT_TRUE(linkVisible(kLinkCopy)) << c.what;
        EXPECT_EQ(linkEnabled(kLinkChange), c.changeOn) << c.what;
        EXPECT_EQ(linkEnabled(kLinkDelete), c.deleteOn) << c.what;
        EXPECT_TRUE(linkVisible(kLinkSeparator) && linkVisible(kLinkChange) && linkVisible(kLinkDelete)) << c.what;
        EXPECT_FALSE(elementMenus().mnuMrMove.menuAction()->isVisible()) << c.what;
    }
}

TEST_F(LinkFieldTest, CaptionsOfFileFieldsAndOtherKinds) {
    ElementMenus& m = elementMenus();
    prepare(kFile);
    EXPECT_EQ(m.mnuButt.Caption(kLinkUse), "801/4");
    EXPECT_EQ(m.mnuButt.Caption(kLinkCopy), "802/3");
    EXPECT_EQ(m.mnuButt.Caption(kLinkChange), "803/0");
    EXPECT_EQ(m.mnuButt.Caption(kLinkDelete), "803/2");
    put(kFile, neMakeFileValue("/x/a.txt", 5));
    prepare(kFile);
    EXPECT_EQ(m.mnuButt.Caption(kLinkChange), "803/1");
    prepare(kFriend);
    EXPECT_EQ(m.mnuButt.Caption(kLinkUse), "801/2");
    EXPECT_EQ(m.mnuButt.Caption(kLinkCopy), "802/0");
    EXPECT_EQ(m.mnuButt.Caption(kLinkChange), "802/1");
    EXPECT_EQ(m.mnuButt.Caption(kLinkDelete), "802/2");
}

TEST_F(LinkFieldTest, ReadOnlyUserSeesNeitherChangeNorDelete) {
    becomeUser(0);  // staff: may read folder 3, not change it
    prepare(kFriend);
    EXPECT_TRUE(linkEnabled(kLinkUse));
    EXPECT_FALSE(linkVisible(kLinkSeparator));
    EXPECT_FALSE(linkVisible(kLinkChange));
    EXPECT_FALSE(linkVisible(kLinkDelete));
    // A left click uses the value; the change editor is never offered.
    click(1, kFriendCtl);
    EXPECT_EQ(calls, (std::vector<std::string>{"editRecords 11 @11"}));
}

TEST_F(LinkFieldTest, LeftClickOnARelationalFieldByOpenModeAndHost) {
    struct Case {
        HostKind hostKind;
        const char* openMode;
        int32_t currentMade;         // record made current in the main window
        std::vector<std::string> calls;
    } cases[] = {
        {HostKind::Main, "0", 11, {}},
        {HostKind::Record, "0", 0, {"editRecords 11 @11"}},
        {HostKind::Main, "2", 0, {"editRecords 11 @11"}},
        {HostKind::Record, "2", 0, {"editRecords 11 @11"}},
        {HostKind::Main, "3", 0, {"chooseRecord 11 1 0"}},
        {HostKind::Record, "3", 0, {"chooseRecord 11 1 0"}},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.hostKind == HostKind::Main ? "main" : "record") + " window, mode " + c.openMode;
        setOption(kFriend, "onevent_use1", c.openMode);
        showOn(c.hostKind);
        calls.clear();
        setRecordId = 0;
        chooserAnswer = "11";
        click(1, kFriendCtl);
        EXPECT_EQ(setRecordId, c.currentMade) << what;
        EXPECT_EQ(calls, c.calls) << what;
        EXPECT_TRUE(popups.empty()) << what;
    }
}

TEST_F(LinkFieldTest, ScriptsReplaceTheClick) {
    // A left click with an event-1 script runs only the script.
    setOption(kFriend, "onevent_use1", "1");
    setOption(kFriend, "onevent1", "\x08" "ACTleft");
    click(1, kFriendCtl);
    ASSERT_EQ(scripts.runs.size(), 1u);
    EXPECT_EQ(scripts.runs[0].action, "\x08" "ACTleft");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(popups.empty());

    // A right click without an event-2 script shows the menu; with one, only
    // the script runs.
    click(2, kFriendCtl);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].menu, "mnuElPopup");
    EXPECT_EQ(popups[0].position, "");
    setOption(kFriend, "onevent_use2", "1");
    setOption(kFriend, "onevent2", "\x08" "ACTright");
    click(2, kFriendCtl);
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(scripts.runs.back().action, "\x08" "ACTright");
}

TEST_F(LinkFieldTest, RightClickRunsTheChosenItem) {
    put(kMail, "a@b.c");
    choose = [](QMenu&) { elementMenus().mnuButt.Item(kLinkDelete).trigger(); };
    click(2, kMailCtl);
    EXPECT_EQ(value(kMail), "");
    EXPECT_TRUE(messages().empty());  // no question for a plain value
}

TEST_F(LinkFieldTest, LeftClickOnAnEmptyValueOpensTheEditor) {
    input.answer("new@b.c");
    click(1, kMailCtl);
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].prompt, "580/0");
    EXPECT_EQ(value(kMail), "new@b.c");
    EXPECT_TRUE(opened.empty());
}

// The face shows no value of its own the way a text box shows what was
// typed: every value a link-field command writes asks for the shown form to
// redraw that field (a new mail address stayed "(none)" on the face while
// the list already showed it).
TEST_F(LinkFieldTest, EveryWrittenValueIsShownAgain) {
    std::vector<std::pair<int32_t, int16_t>> shown;
    struct Restore {
        decltype(recValueHooks().fieldChanged) kept = recValueHooks().fieldChanged;
        ~Restore() { recValueHooks().fieldChanged = kept; }
    } restore;
    recValueHooks().fieldChanged = [&shown](RecordRec&, int32_t fieldId, int16_t refreshFlag) {
        shown.emplace_back(fieldId, refreshFlag);
    };
    struct Step {
        const char* what;
        int32_t element;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"mail typed in", kMail, [&] { input.answer("new@b.c"); click(1, kMailCtl); }},
        {"mail deleted", kMail, [&] { key(kMailCtl, 68); }},
        {"record chosen", kFriend, [&] { chooserAnswer = "10"; key(kFriendCtl, 69); }},
        {"folder chosen", kPlace, [&] { put(kPlace, ""); chooserAnswer = "3"; key(kPlaceCtl, 69); }},
    };
    for (const Step& step : steps) {
        shown.clear();
        step.act();
        ASSERT_EQ(shown.size(), 1u) << step.what;
        EXPECT_EQ(shown[0].first, step.element) << step.what;
        EXPECT_EQ(shown[0].second, -1) << step.what << ": the shown form is not asked to redraw the field";
    }
}

TEST_F(LinkFieldTest, KeysRunTheirCommands) {
    put(kWeb, "www.x.org");
    put(kIdent, "abc");
    host->SomeButt[kIdentCtl].Tag = "abc face";
    QGuiApplication::clipboard()->clear();

    // Enter and Space use the value.
    key(kWebCtl, 13);
    key(kWebCtl, 32);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), "http://www.x.org");
    // C copies the face text.
    key(kIdentCtl, 67);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc face");
    // Enter on a field whose use item is hidden acts as E.
    input.answer("abd");
    key(kIdentCtl, 13);
    EXPECT_EQ(LinkFieldKey, 69);
    EXPECT_EQ(value(kIdent), "abd");
    EXPECT_EQ(input.asked().back().prompt, "499/0");
    EXPECT_EQ(input.asked().back().defaultText, "abc");
    // E changes, D deletes.
    input.answer("www.web2.org");
    key(kWebCtl, 69);
    EXPECT_EQ(input.asked().back().prompt, "590/0");
    EXPECT_EQ(value(kWeb), "www.web2.org");
    key(kWebCtl, 68);
    EXPECT_EQ(value(kWeb), "");
    // Other keys do nothing.
    key(kIdentCtl, 70);
    EXPECT_EQ(value(kIdent), "abd");
    EXPECT_EQ(input.asked().size(), 2u);
}

TEST_F(LinkFieldTest, KeysIgnoredWhenTheyWentDownElsewhereOrWhileBusy) {
    put(kWeb, "www.x.org");
    // Released Enter after Space went down on a link field.
    elLinkFieldKeyDown(*host, rec, kWebCtl, 32, 0);
    elLinkFieldKeyUp(*host, rec, kWebCtl, 13, 0);
    EXPECT_TRUE(opened.empty());
    // The please-wait panel is up.
    gridEventHooks().busy = [] { return true; };
    key(kWebCtl, 13);
    EXPECT_TRUE(opened.empty());
    gridEventHooks().busy = [] { return false; };
    key(kWebCtl, 13);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LinkFieldTest, FocusUnderlinesTheFace) {
    elLinkFieldGotFocus(*host, rec, kWebCtl);
    EXPECT_TRUE(host->SomeButt[kWebCtl].font().underline());
    elLinkFieldLostFocus(*host, rec, kWebCtl);
    EXPECT_FALSE(host->SomeButt[kWebCtl].font().underline());
}

TEST_F(LinkFieldTest, RecordChooserCancelRules) {
    struct Case {
        const char* what;
        const char* before;
        bool cancel;
        const char* after;
        const char* chooserCall;
    } cases[] = {
        {"empty field, cancelled", "", true, "", "chooseRecord 0 1 0"},
        {"dangling id, cancelled", "999", true, "0", "chooseRecord 0 1 0"},
        {"readable record, cancelled", "11", true, "11", "chooseRecord 11 1 0"},
        {"another record chosen", "11", false, "12", "chooseRecord 11 1 0"},
    };
    for (const Case& c : cases) {
        put(kFriend, c.before);
        calls.clear();
        chooserCancels = c.cancel;
        chooserAnswer = "12";
        elLinkFieldCommand(*host, rec, kLinkChange, 3, 1, indexOf(kFriend));
        EXPECT_EQ(value(kFriend), c.after) << c.what;
        EXPECT_EQ(calls, std::vector<std::string>{c.chooserCall}) << c.what;
    }
}

TEST_F(LinkFieldTest, FolderChooserAndCancelledInputBox) {
    chooserAnswer = "4";
    elLinkFieldCommand(*host, rec, kLinkChange, 6, 1, indexOf(kPlace));
    EXPECT_EQ(value(kPlace), "4");
    chooserCancels = true;
    elLinkFieldCommand(*host, rec, kLinkChange, 6, 1, indexOf(kPlace));
    EXPECT_EQ(value(kPlace), "4");
    put(kMail, "a@b.c");
    input.cancel();
    elLinkFieldCommand(*host, rec, kLinkChange, 0, 1, indexOf(kMail));
    EXPECT_EQ(value(kMail), "a@b.c");
}

TEST_F(LinkFieldTest, FileChosenForAnEmptyAndForAFilledField) {
    // Cancel and a path that does not exist change nothing.
    elLinkFieldCommand(*host, rec, kLinkChange, 7, 1, indexOf(kFile));
    openFileAnswer = (dir_.path() + "/missing.txt").toStdString();
    elLinkFieldCommand(*host, rec, kLinkChange, 7, 1, indexOf(kFile));
    EXPECT_EQ(value(kFile), "");
    EXPECT_EQ(calls.front(), "openFile Text|*.txt");

    openFileAnswer = writeFile("a.txt", "first");
    elLinkFieldCommand(*host, rec, kLinkChange, 7, 1, indexOf(kFile));
    const std::string first = value(kFile);
    ASSERT_TRUE(neIsFileValue(first));
    const int32_t id = ParGetNum(first, "file_id");
    EXPECT_EQ(ParGet(first, "file_addedfrom"), openFileAnswer);
    EXPECT_EQ(neFieldFileData(first), "first");

    // A filled field keeps its stored file's id; the content is replaced.
    openFileAnswer = writeFile("b.txt", "second");
    elLinkFieldCommand(*host, rec, kLinkChange, 7, 1, indexOf(kFile));
    const std::string second = value(kFile);
    EXPECT_EQ(ParGetNum(second, "file_id"), id);
    EXPECT_EQ(ParGet(second, "file_addedfrom"), openFileAnswer);
    EXPECT_EQ(neFieldFileData(second), "second");
}

TEST_F(LinkFieldTest, DeleteAsksOnlyForFiles) {
    openFileAnswer = writeFile("a.txt", "body");
    elLinkFieldCommand(*host, rec, kLinkChange, 7, 1, indexOf(kFile));
    const int32_t id = ParGetNum(value(kFile), "file_id");
    ASSERT_TRUE(neIsFileElement(id));
    messages();

    // No: nothing changes.
    box_.expect("803/3", vbNo);
    elLinkFieldCommand(*host, rec, kLinkDelete, 7, 1, indexOf(kFile));
    EXPECT_EQ(ParGetNum(value(kFile), "file_id"), id);
    EXPECT_TRUE(neIsFileElement(id));
    // Yes: the stored file goes with the value.
    box_.expect("803/3", vbYes);
    elLinkFieldCommand(*host, rec, kLinkDelete, 7, 1, indexOf(kFile));
    EXPECT_EQ(value(kFile), "");
    EXPECT_FALSE(neIsFileElement(id));
    EXPECT_EQ(messages().size(), 2u);

    // Any other value goes without a question.
    put(kFriend, "11");
    elLinkFieldCommand(*host, rec, kLinkDelete, 3, 1, indexOf(kFriend));
    EXPECT_EQ(value(kFriend), "");
    EXPECT_TRUE(messages().empty());
}

TEST_F(LinkFieldTest, CopyOfAFileSavesItUnderTheChosenName) {
    openFileAnswer = writeFile("a.txt", "body");
    elLinkFieldCommand(*host, rec, kLinkChange, 7, 1, indexOf(kFile));
    host->SomeButt[kFileCtl].Tag = "a.txt";
    openFileAnswer = (dir_.path() + "/copy.txt").toStdString();
    elLinkFieldCommand(*host, rec, kLinkCopy, 7, 1, indexOf(kFile));
    EXPECT_EQ(calls.back(), "saveFile *.txt|*.txt 802/3 a.txt");
    QFile copy(dir_.path() + "/copy.txt");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "body");
}

TEST(LinkValueUrl, OneAddressPerValue) {
    struct Case {
        int16_t doing;
        const char* value;
        const char* url;
    } cases[] = {
        {0, "a@b.c", "mailto:a@b.c"},
        {0, "mailto:a@b.c", "mailto:a@b.c"},
        {1, "http://x.org/a?b=1", "http://x.org/a?b=1"},
        {2, "HTTPS://x.org", "https://x.org"},
        {1, "ftp://h/f.zip", "ftp://h/f.zip"},
        {1, "www.x.org", "http://www.x.org"},
        {2, "/tmp/some file.txt", "file:///tmp/some file.txt"},
        {1, "file:///tmp/a.txt", "file:///tmp/a.txt"},
        {1, "", ""},
        {1, "   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elLinkValueUrl(c.doing, c.value).toString().toStdString(), c.url) << c.value;
}

// The form of a mail address: one "@", a name before it, a domain with a dot
// between two parts after it, no blanks. The message names what is wrong
// (text 580, the line after the address's own line 1).
TEST_F(LinkFieldTest, MailAddressForm) {
    struct Case {
        const char* address;
        int line;  // 0: well formed
    } cases[] = {
        // Well formed, and the empty text that clears the field.
        {"lena@bergmann.de", 0},
        {"a.b-c+d@mail.example.co.uk", 0},
        {"mailto:lena@bergmann.de", 0},
        {"", 0},
        // No "@", or more than one.
        {"lena at bergmann", 4},  // the blank is named first
        {"lena.bergmann.de", 2},
        {"lena@@bergmann.de", 3},
        {"lena@bergmann@de.de", 3},
        // Blanks and control characters anywhere.
        {"lena @bergmann.de", 4},
        {"lena@bergmann.de ", 4},
        {"lena@berg\tmann.de", 4},
        // Nothing before the "@"; a domain without a dot between two parts.
        {"@bergmann.de", 5},
        {"mailto:@bergmann.de", 5},
        {"lena@bergmann", 6},
        {"lena@", 6},
        {"lena@.de", 6},
        {"lena@bergmann.", 6},
        {"lena@bergmann..de", 6},
    };
    for (const Case& c : cases) {
        const std::string fault = elMailAddressFault(c.address);
        if (c.line == 0) {
            EXPECT_EQ(fault, "") << c.address;
            continue;
        }
        EXPECT_NE(fault.find(c.address), std::string::npos) << c.address << ": the message names no address";
        const std::string line = "580/" + std::to_string(c.line) + " ";
        EXPECT_NE(fault.find(line), std::string::npos) << c.address << ": " << fault;
    }
}

// A malformed address is named and asked for again with the typing kept;
// the corrected one is stored trimmed. A cancel on the second asking keeps
// the old value. F2, like E, opens the editor on a filled field.
TEST_F(LinkFieldTest, MalformedMailIsAskedAgainAndNeverStored) {
    put(kMail, "old@b.c");
    input.answer("lena at bergmann");
    input.answer("  lena@bergmann.de ");
    key(kMailCtl, 113);
    ASSERT_EQ(input.asked().size(), 2u);
    EXPECT_EQ(input.asked()[0].defaultText, "old@b.c");
    EXPECT_EQ(input.asked()[1].defaultText, "lena at bergmann");
    const std::vector<std::string> told = messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("lena at bergmann"), std::string::npos) << told[0];
    EXPECT_EQ(value(kMail), "lena@bergmann.de");

    input.answer("lena@bergmann");
    input.cancel();
    key(kMailCtl, 69);
    EXPECT_EQ(input.asked().size(), 4u);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(value(kMail), "lena@bergmann.de") << "a cancelled correction stored something";

    // Other kinds take their text as typed.
    input.answer("not a mail");
    key(kIdentCtl, 113);
    EXPECT_EQ(value(kIdent), "not a mail");
    EXPECT_TRUE(messages().empty());
}

TEST_F(LinkFieldTest, WebValuesReachTheOpenerAndProgramsAreRefused) {
    put(kWeb, "www.x.org");
    elLinkFieldCommand(*host, rec, kLinkUse, 1, 1, indexOf(kWeb));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "http://www.x.org");

    const std::string program = writeFile("run.sh", "#!/bin/sh\n", true);
    put(kWeb, program);
    messages();
    elLinkFieldCommand(*host, rec, kLinkUse, 1, 1, indexOf(kWeb));
    EXPECT_EQ(opened.size(), 1u);
    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("1120/0"), std::string::npos);

    const std::string text = writeFile("read.txt", "x");
    put(kWeb, text);
    elLinkFieldCommand(*host, rec, kLinkUse, 1, 1, indexOf(kWeb));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].toLocalFile().toStdString(), text);

    put(kMail, "a@b.c");
    elLinkFieldCommand(*host, rec, kLinkUse, 0, 1, indexOf(kMail));
    EXPECT_EQ(opened.back().toString(), "mailto:a@b.c");
}

// The form of a web address or path: a file's path passes as typed; an
// address needs a scheme or "www." and a dotted site name, without blanks.
// The message names the text (text 8484, the line of what is wrong).
TEST_F(LinkFieldTest, WebAddressForm) {
    struct Case {
        const char* text;
        int line;  // 0: accepted
    } cases[] = {
        // Addresses and paths that pass, and the empty text that clears.
        {"www.nordli.no", 0},
        {"https://nordli.no/shop?x=1", 0},
        {"HTTP://www.nordli.no:8080/a", 0},
        {"ftp://files.nordli.no/a.zip", 0},
        {"/home/lena/some file.txt", 0},
        {"~/notes.txt", 0},
        {"file:///tmp/a.txt", 0},
        {"C:\\data\\a.txt", 0},
        {"", 0},
        // Blanks in an address.
        {"www.nordli .no", 1},
        {"nordli no", 1},
        // A site name without a dot between two names.
        {"www.nordli", 2},
        {"https://nordli", 2},
        {"https://", 2},
        {"http://.no", 2},
        {"www..no", 2},
        // Neither an address nor a path.
        {"nordli.no", 3},
        {"nordli", 3},
    };
    for (const Case& c : cases) {
        const std::string fault = elWebAddressFault(c.text);
        if (c.line == 0) {
            EXPECT_EQ(fault, "") << c.text;
            continue;
        }
        EXPECT_NE(fault.find(c.text), std::string::npos) << c.text << ": the message names no text";
        const std::string line = "8484/" + std::to_string(c.line);
        EXPECT_NE(fault.find(line), std::string::npos) << c.text << ": " << fault;
    }
}

// A malformed web address is named and asked for again with the typing
// kept; the corrected one is stored trimmed.
TEST_F(LinkFieldTest, MalformedWebAddressIsAskedAgain) {
    put(kWeb, "www.old.org");
    input.answer("nordli no");
    input.answer(" www.nordli.no ");
    key(kWebCtl, 113);
    ASSERT_EQ(input.asked().size(), 2u);
    EXPECT_EQ(input.asked()[1].defaultText, "nordli no");
    const std::vector<std::string> told = messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("nordli no"), std::string::npos) << told[0];
    EXPECT_EQ(value(kWeb), "www.nordli.no");
}

// An address that the opener does not take is told, naming it; a file no
// program opens gets the file message.
TEST_F(LinkFieldTest, AFailedOpeningIsTold) {
    uiSetUrlOpener([](const QUrl&) { return false; });
    put(kWeb, "www.nordli.no");
    messages();
    elLinkFieldCommand(*host, rec, kLinkUse, 1, 1, indexOf(kWeb));
    std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("8483/0"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("http://www.nordli.no"), std::string::npos) << shown[0];

    const std::string text = writeFile("read.txt", "x");
    put(kWeb, text);
    elLinkFieldCommand(*host, rec, kLinkUse, 1, 1, indexOf(kWeb));
    shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("1120/0"), std::string::npos) << shown[0];
}

TEST_F(LinkFieldTest, FolderValueOpensTheFolder) {
    std::vector<int32_t> roots;
    formHooks().setRoot = [&](int32_t id, int32_t, int16_t) { roots.push_back(id); };
    elLinkFieldCommand(*host, rec, kLinkUse, 6, 1, indexOf(kPlace));
    EXPECT_EQ(roots, std::vector<int32_t>{3});
}

}  // namespace
}  // namespace kzmtest
