// Attachments and record links on a record: splitting the file dialog's
// answer, adding files, opening an attachment's copy, the tick list of
// links, adding a link, opening a linked record, the attachment manager's
// write-back and the form's on-select action.
#include <QDir>
#include <QFileInfo>

#include <string>
#include <vector>

#include "attach_fixture.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/services.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records/recaccess.h"
#include "sheets/mainsurface.h"
#include "testhost.h"
#include "ui/picbox.h"

namespace kzmtest {
namespace {

using namespace std::string_literals;

TEST(SplitFileAnswer, Table) {
    struct Case {
        const char* what;
        std::string answer;
        std::vector<std::string> paths;
    } cases[] = {
        {"cancel-free empty answer", "", {}},
        {"one full path", "/d/a.txt", {"/d/a.txt"}},
        {"three names", "/d\0a.txt\0b.pdf\0c"s, {"/d/a.txt", "/d/b.pdf", "/d/c"}},
        {"folder with its separator", "/\0a\0b"s, {"/a", "/b"}},
        {"a closing Chr(0)", "/d\0a\0"s, {"/d/a"}},
        {"an empty name inside", "/d\0a\0\0b"s, {"/d/a", "/d/b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(elSplitFileAnswer(c.answer), c.paths) << c.what;

    // Six hundred names in one answer: every one comes back.
    std::string many = "/d";
    for (int i = 0; i < 600; ++i) many += '\0' + std::to_string(i);
    const std::vector<std::string> paths = elSplitFileAnswer(many);
    ASSERT_EQ(paths.size(), 600u);
    EXPECT_EQ(paths.back(), "/d/599");
}

class AttLinks : public AttachTest {
protected:
    std::vector<std::string> menuCaptions(TestHost& host) {
        std::vector<std::string> out;
        auto& items = host.recordMenus->mnuAtt2;
        for (int i = 0; items.Exists(i); ++i)
            if (items.Item(i).isVisible()) out.push_back(items.Caption(i));
        return out;
    }
    std::string links(const RecordRec& r) { return adGetData(r, kRecordLinksField); }
};

// Three files in one answer follow the one already there, in the dialog's
// order; a plain path adds one file; the menus show them all.
TEST_F(AttLinks, AddsFilesFromOneAnswer) {
    TestHost host(HostKind::Record);
    RecordRec r = load(10);
    attachFiles(r, {"first.txt"});
    const std::string a = writeFile("a.txt", "aa", "pick"), b = writeFile("b.txt", "bbb", "pick"),
                      c = writeFile("c.txt", "c", "pick");
    std::vector<std::string> answers = {dir_.path().toStdString() + "/pick\0a.txt\0b.txt\0c.txt"s, c, "cancel"};
    attLinkHooks().openFiles = [&](const std::string& filter, const std::string& title) {
        EXPECT_EQ(filter, "*.*");
        EXPECT_EQ(title, "1100/1 ");
        std::string next = answers.front();
        answers.erase(answers.begin());
        return next;
    };
    elAddAttachments(host, r);
    std::string atts = adGetData(r, kAttachmentsField);
    EXPECT_EQ(ParGet(atts, "filen"), "4");
    EXPECT_EQ(ParGet(atts, "file1addedfrom"), a);
    EXPECT_EQ(ParGet(atts, "file2addedfrom"), b);
    EXPECT_EQ(ParGet(atts, "file3addedfrom"), c);
    EXPECT_EQ(ParGet(atts, "file2size"), "3");
    EXPECT_EQ(menuCaptions(host).size(), 4u) << "the menus were refreshed";

    elAddAttachments(host, r);
    atts = adGetData(r, kAttachmentsField);
    EXPECT_EQ(ParGet(atts, "filen"), "5");
    EXPECT_EQ(ParGet(atts, "file4addedfrom"), c) << "a plain path is one file";

    elAddAttachments(host, r);
    EXPECT_EQ(adGetData(r, kAttachmentsField), atts) << "a cancelled dialog adds nothing";
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(takeMessages().empty());
}

// A user who may not change the record is told so and no dialog opens.
TEST_F(AttLinks, RefusedRecordAsksForNothing) {
    TestHost host(HostKind::Record);
    RecordRec r = load(10);
    becomeUser(0);
    if (adCanEditRecord(r, -1) != 0) GTEST_SKIP() << "the staff user may change the record";
    attLinkHooks().openFiles = [](const std::string&, const std::string&) -> std::string {
        ADD_FAILURE() << "no dialog for a refused record";
        return "cancel";
    };
    attLinkHooks().tickList = [](auto&, auto&, auto&, int32_t, auto&, auto&, bool&) -> std::string {
        ADD_FAILURE() << "no tick list for a refused record";
        return "";
    };
    elAddAttachments(host, r);
    elDeleteRecLink(host, r);
    const std::vector<std::string> shown = takeMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("1851/", 0), 0u);
}

// Attachment 2's name is already taken in the temporary folder: a numbered
// copy is written and opened, the taken file left alone; numbers outside
// the list open nothing.
TEST_F(AttLinks, OpensANumberedCopy) {
    RecordRec r = load(10);
    attachFiles(r, {"x.txt", "y.txt", "report.txt"});
    const QString taken = suSessionTempFolder() + "/report.txt";
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    elOpenAttachment(r, 2);
    ASSERT_EQ(opened_.size(), 1u);
    const QString copy = QString::fromStdString(opened_[0]);
    EXPECT_NE(QFileInfo(copy).absoluteFilePath(), QFileInfo(taken).absoluteFilePath());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(taken).absolutePath());
    EXPECT_EQ(readAll(copy), "body2");
    EXPECT_EQ(readAll(taken), "keep me");

    for (int16_t n : {int16_t{3}, int16_t{-1}}) elOpenAttachment(r, n);
    EXPECT_EQ(opened_.size(), 1u) << "numbers outside the list open nothing";
}

// The tick list offers every link ticked with the record's title; what
// stays ticked is stored in the answer's order; a cancel changes nothing.
TEST_F(AttLinks, TickListOfLinks) {
    TestHost host(HostKind::Record);
    formHooks().recordTitleById = [](int32_t id) { return "title" + std::to_string(id); };
    struct Case {
        const char* what;
        std::string answer;
        bool cancel;
        std::string stored;
    } cases[] = {
        {"all kept", "rrrr11\r\nrrrr12\r\nrrrr13", false, "11 12 13"},
        {"all removed", "", false, ""},
        {"one removed, order of the answer", "rrrr13\r\nrrrr11", false, "13 11"},
        {"cancelled", "", true, "11 12 13"},
    };
    for (const Case& c : cases) {
        RecordRec r = load(10);
        ASSERT_EQ(adSetData(r, kRecordLinksField, "11 12 13"), -1);
        int offered = 0;
        attLinkHooks().tickList = [&](const std::vector<std::string>& texts, std::vector<std::string>& keys,
                                      const std::vector<std::string>& icons, int32_t count,
                                      const std::string& caption, const std::string& label, bool& cancelled) {
            ++offered;
            EXPECT_EQ(count, 3);
            EXPECT_EQ(texts.at(0), "\x08" "1title11");
            EXPECT_EQ(texts.at(2), "\x08" "1title13");
            EXPECT_EQ(keys.at(1), "rrrr12");
            EXPECT_EQ(icons.at(2), "dbnext");
            EXPECT_EQ(caption, "1181/0 ");
            EXPECT_EQ(label, "1181/1 ");
            cancelled = c.cancel;
            return c.answer;
        };
        MenuArray& items = host.recordMenus->mnuRecLinks2;
        items.SetCaption(0, "stale");
        items.Item(0).setVisible(true);
        elDeleteRecLink(host, r);
        EXPECT_EQ(offered, 1) << c.what;
        EXPECT_EQ(links(r), c.stored) << c.what;
        const bool stale = items.Exists(0) && items.Caption(0) == "stale" && items.Item(0).isVisible();
        EXPECT_EQ(stale, c.cancel) << c.what << ": the menus are refreshed unless cancelled";
    }
}

// A chosen record is appended once; an existing link leaves the list as it
// is but the menus are still refreshed; a cancelled chooser does nothing.
TEST_F(AttLinks, AddsALink) {
    TestHost host(HostKind::Record);
    RecordRec r = load(10);
    ASSERT_EQ(adSetData(r, kRecordLinksField, "11"), -1);
    std::string answer;
    bool cancel = false;
    attLinkHooks().chooseRecord = [&](const RecordRec& caller, bool& cancelled) {
        EXPECT_EQ(caller.id, 10);
        cancelled = cancel;
        return answer;
    };
    answer = "12";
    elAddRecLink(host, r);
    EXPECT_EQ(links(r), "11 12");

    host.recordMenus->mnuRecLinks2.Unload(0);
    answer = "11";
    elAddRecLink(host, r);
    EXPECT_EQ(links(r), "11 12") << "already linked";
    EXPECT_TRUE(host.recordMenus->mnuRecLinks2.Exists(0)) << "the menus were refreshed all the same";

    cancel = true;
    answer = "13";
    elAddRecLink(host, r);
    EXPECT_EQ(links(r), "11 12");
}

// On the main window a change also redraws the record bar's strip (drawn
// for the main window's current record); a record window has no strip.
TEST_F(AttLinks, MainWindowRefreshDrawsTheStrip) {
    QWidget window;
    PicBox strip{&window};
    mainSurface().RecLinkPic = &strip;
    attLinkHooks().chooseRecord = [](const RecordRec&, bool& cancelled) {
        cancelled = false;
        return std::string("11");
    };
    RecordNow = load(10);
    TestHost record(HostKind::Record);
    strip.SetVisible(false);
    elAddRecLink(record, RecordNow);
    EXPECT_EQ(links(RecordNow), "11");
    EXPECT_FALSE(strip.Visible()) << "not the main window";

    TestHost main(HostKind::Main);
    elRefreshRecMenus(main, RecordNow);
    EXPECT_TRUE(strip.Visible()) << "the link now shows on the strip";
    mainSurfaceReset();
    RecordNow = RecordRec{};
}

TEST_F(AttLinks, OpensLinkedRecordsThatMayBeSeen) {
    std::vector<int32_t> edited;
    attLinkHooks().editRecord = [&](int32_t id) { edited.push_back(id); };
    // Record 14 is one the user may not see.
    struct Case {
        const char* text;
        bool opens;
    } cases[] = {{"11", true}, {"20", true}, {"14", false}, {"999", false}, {"99999999999", false}, {"", false}};
    for (const Case& c : cases) {
        txtIdMapSet(RecordReadableCache, 14, 0);
        edited.clear();
        elOpenLinkedRecord(c.text);
        const std::vector<std::string> shown = takeMessages();
        if (c.opens) {
            EXPECT_EQ(edited, std::vector<int32_t>{static_cast<int32_t>(std::stoi(c.text))}) << c.text;
            EXPECT_TRUE(shown.empty()) << c.text;
        } else {
            EXPECT_TRUE(edited.empty()) << c.text;
            EXPECT_EQ(shown, std::vector<std::string>{"1180/2 "}) << c.text;
        }
    }
}

// The manager works on a copy: what it holds when it closes is stored;
// deleting needs right 48; a database closed meanwhile gets nothing back.
TEST_F(AttLinks, ManagerWritesItsListBack) {
    TestHost host(HostKind::Record);
    RecordRec r = load(10);
    attachFiles(r, {"a.txt", "b.txt"});
    bool canEdit = false;
    attLinkHooks().showManager = [&](AttForm& form) {
        EXPECT_EQ(form.AttRecID, 10);
        EXPECT_EQ(form.AttList.ItemCount(), 2);
        canEdit = form.AttCanEdit;
        form.AttFileSS = "filen=0";  // as if both were deleted
        form.CancelButt.Press();
    };
    OperationRights[48] = 0;
    const std::string before = adGetData(r, kAttachmentsField);
    NoDatabaseOpen = true;
    elAttachmentManager(host, r);
    NoDatabaseOpen = false;
    EXPECT_FALSE(canEdit) << "no right 48";
    EXPECT_EQ(adGetData(r, kAttachmentsField), before) << "closed database: nothing written back";

    OperationRights[48] = 1;
    elAttachmentManager(host, r);
    EXPECT_TRUE(canEdit);
    EXPECT_EQ(adGetData(r, kAttachmentsField), "filen=0");
}

// The on-select action runs once per move between records, in any window;
// a form without "onsel_use" 1 runs nothing.
TEST_F(AttLinks, OnSelectRunsOncePerMove) {
    TestHost main(HostKind::Main), window(HostKind::Record);
    const int32_t person = frFormIndex(kPerson), item = frFormIndex(kItem);
    ParSet(FormsTable[static_cast<size_t>(person)].props, "onsel_use", "1");
    ParSet(FormsTable[static_cast<size_t>(person)].props, "onsel", "say hello");
    ParSet(FormsTable[static_cast<size_t>(item)].props, "onsel", "say item");
    std::vector<std::string> ran;
    formHooks().runActionLine = [&](const std::string& line, RecordRec& rec, HostForm& host) {
        ran.push_back(line + " " + std::to_string(rec.id) + (&host == &main ? " main" : " window"));
    };
    frInstallAttLinkHooks();
    RecordRec ann = load(10), bob = load(11), itemX = load(13);
    struct Step {
        HostForm* host;
        RecordRec* record;
    } steps[] = {{&main, &ann}, {&main, &ann}, {&main, &bob}, {&window, &bob}, {&window, &ann},
                 {&main, &itemX}, {&main, &ann}};
    for (const Step& s : steps) formHooks().elOnSel(*s.host, *s.record);
    EXPECT_EQ(ran, (std::vector<std::string>{"say hello 10 main", "say hello 11 main", "say hello 10 window"}));
    EXPECT_EQ(LastOnSelRecordId, 10);
}

}  // namespace
}  // namespace kzmtest
