// The element menu tests' model (see elmenus_fixture.h).
#include "elmenus_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include "forms/cellcmds.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/linkfield.h"
#include "forms/placeform.h"
#include "persist/dbclose.h"
#include "persist/lookups.h"
#include "records/formlookups.h"
#include "records_fixture.h"
#include "sheets/gridhooks.h"
#include "ui/urlopen.h"

namespace kzmtest {

// Runs nothing and only notes the action with its "key" variable. The loop does not stop at the
// first match, so of several entries named "key" the last one counts, which is the newest because
// setVar appends.
void ScriptRecorder::runActionLine(const std::string& action, RecordRec&, RecordHost*, VarFrame& vars, int32_t) {
    std::string key;
    for (const VarEntry& v : vars.entries)
        if (v.name == "key") key = v.value;
    runs.push_back({action, key});
}

void ScriptRecorder::setVar(VarFrame& vars, const std::string& name, const std::string& value) {
    VarEntry entry;
    entry.name = name;
    entry.value = value;
    vars.entries.push_back(entry);
}

void ElMenusTest::SetUp() {
    AccessDbTest::SetUp();
    // Texts the element menus show: "<id>/<line>" (1455, the mail address
    // messages of 580 after its prompt, the web address messages of 8484
    // and the failed openings 8483 and 1120, with their place holder).
    for (int16_t id : {207, 491, 499, 580, 590, 801, 802, 803, 1120, 1455, 1456, 1457, 4555, 6442, 8483, 8484}) {
        std::vector<std::string> lines;
        for (int l = 0; l < 7; ++l)
            lines.push_back(std::to_string(id) + "/" + std::to_string(l) +
                            (id == 1455 || id == 8483 || (id == 580 && l > 0) || ((id == 8484 || id == 1120) && l == 0)
                                 ? " [*]"
                                 : ""));
        setText(id, lines);
    }
    // The base fixture put the services back to their start.
    setRecordActionsService(&scripts);
    setFolderService(&folders);
    becomeUser(2);  // an admin: may change every record of folder 3
    NoDatabaseOpen = false;

    // The reference stays valid below because only the form's element list grows, not FormsTable
    // itself.
    FormRec& person = FormsTable[1];
    person.elements.push_back(makeElement(kMail, kElLink, "Mail", {{"doing", "0"}}));
    person.elements.push_back(makeElement(kWeb, kElLink, "Web", {{"doing", "1"}}));
    person.elements.push_back(makeElement(kIdent, kElLink, "Ident", {{"doing", "5"}}));
    person.elements.push_back(makeElement(kFile, kElLink, "File", {{"doing", "7"}, {"limit_file_type", "Text|*.txt"}}));
    person.elements.push_back(makeElement(kImage, kElImage, "Photo"));
    person.elements.push_back(makeElement(kCombo, kElCombo, "Colour", {{"canedit", "1"}, {"liststr", "red\r\nblue"}}));
    // The two grids differ in link_id alone, 2 here and 1 in the next.
    person.elements.push_back(makeElement(kItems2, kElGrid, "Items2",
                                          {{"rel_rectype", "2"}, {"link_id", "2"}, {"ts_form_id", "2"}}));
    person.elements.push_back(makeElement(kItems3, kElGrid, "Items3",
                                          {{"rel_rectype", "2"}, {"link_id", "1"}, {"ts_form_id", "2"}}));
    person.elements.push_back(makeElement(kRich, kElRichText, "Notes"));
    // The first grid's sheet lists form 2.
    ParSet(person.elements[static_cast<size_t>(indexOf(kItems))].props, "ts_form_id", "2");
    // Covers the base fixture's elements as well. A step of 350 with a height of 300 leaves 50
    // between neighbours: element 3 spans 1050 to 1350. The design height of 8000 has room up to
    // element 22, which ends at 7700 + 300.
    for (size_t i = 0; i < person.elements.size(); ++i) {
        person.elements[i].width = 1500;
        person.elements[i].height = 300;
        person.elements[i].top = static_cast<int32_t>(i) * 350;
    }
    // The elements were pushed straight into the list, so the separate count has to be brought in
    // line by hand.
    person.elementCount = static_cast<int16_t>(person.elements.size());
    person.designWidth = 8000;
    person.designHeight = 8000;

    elInstallElementMenus();
    // Stands in for showing a popup: the menu's name and position are noted, then choose acts on
    // the menu before the call returns, as a user's pick would. Without choose, nothing is picked.
    elSetPopupShow([this](QWidget*, QMenu& menu, std::string_view position) {
        popups.push_back({menu.objectName().toStdString(), std::string(position)});
        if (choose) choose(menu);
    });
    uiSetUrlOpener([this](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    ElementMenuHooks& h = elementMenuHooks();
    // A cancelled chooser hands back the record that was selected, as text. Selected 10 with form
    // 1 and folder 3 is noted as "chooseRecord 10 1 3".
    h.chooseRecord = [this](int32_t selected, const RecordRec&, int32_t formId, int32_t folderId,
                            const std::string&, bool& cancelled) {
        calls.push_back("chooseRecord " + std::to_string(selected) + " " + std::to_string(formId) + " " +
                        std::to_string(folderId));
        cancelled = chooserCancels;
        return chooserCancels ? std::to_string(selected) : chooserAnswer;
    };
    h.inputRecords = [this](const RecordRec&, int32_t formId, int32_t folderId, const std::string&) {
        calls.push_back("inputRecords " + std::to_string(formId) + " " + std::to_string(folderId));
        return inputRecordsAnswer;
    };
    // Shares chooserAnswer with chooseRecord, but needs it to start with a number unless the
    // choice is cancelled, since std::stol throws otherwise.
    h.selectFolder = [this](int32_t current, const std::string&, bool& cancelled) {
        calls.push_back("selectFolder " + std::to_string(current));
        cancelled = chooserCancels;
        return chooserCancels ? current : static_cast<int32_t>(std::stol(chooserAnswer));
    };
    // Ids 10 and 11 with start 1 are noted as "editRecords 10 11 @1".
    h.editRecords = [this](HostForm*, const std::vector<int32_t>& ids, int32_t start) {
        std::string s = "editRecords";
        for (int32_t id : ids) s += " " + std::to_string(id);
        calls.push_back(s + " @" + std::to_string(start));
    };
    h.pickRecords = [this](const std::vector<int32_t>& ids, const std::string& caption) {
        std::string s = "pickRecords " + caption;
        for (int32_t id : ids) s += " " + std::to_string(id);
        calls.push_back(s);
        return pickAnswer;
    };
    h.openFile = [this](const std::string& filter) {
        calls.push_back("openFile " + filter);
        return openFileAnswer;
    };
    // Answers with openFileAnswer too, so a test sets one path for both dialogs.
    h.saveFile = [this](const std::string& filter, const std::string& title, const std::string& name) {
        calls.push_back("saveFile " + filter + " " + title + " " + name);
        return openFileAnswer;
    };
    h.columnCommand = [this](int command, int32_t key) {
        calls.push_back("column " + std::to_string(command) + " " + std::to_string(key));
    };
    h.imageCommand = [this](int ctl, HostForm&, RecordRec& r, const std::string& position) {
        calls.push_back("image " + std::to_string(ctl) + " " + std::to_string(r.id) + " " + position);
    };
    // Deletes nothing: the folder and ids are noted, and the caller sees the outcome set in
    // deleteSucceeds.
    h.deleteRecords = [this](FolderRec& folder, const std::vector<int32_t>& ids) {
        std::string s = "delete " + std::to_string(folder.id);
        for (int32_t id : ids) s += " " + std::to_string(id);
        calls.push_back(s);
        return deleteSucceeds;
    };
    // Counts the calls but keeps only the latest id; the id passed by reference is left as it was.
    gridEventHooks().setRecord = [this](int32_t& id, int16_t, int16_t, int16_t) -> int16_t {
        ++setRecordCalls;
        setRecordId = id;
        return -1;
    };
}

void ElMenusTest::TearDown() {
    // The host goes first, while the menus and hooks are still in place. The callbacks set in
    // SetUp capture this fixture, so they must not stay installed after it is gone.
    host.reset();
    elSetPopupShow({});
    elementMenusUnload();
    elementMenuHooksReset();
    gridEventHooksReset();
    formHooksReset();
    uiSetUrlOpener({});
    // These are globals, so a button or key left in them would carry over into the next test.
    LinkFieldButton = LinkFieldKey = 0;
    NoDatabaseOpen = true;
    input.verifyAllConsumed();
    AccessDbTest::TearDown();
}

// Replaces an earlier host and loads the record afresh, so changes made only to the previous rec
// are lost. The form shown is the one at index 1, which SetUp extended.
void ElMenusTest::showOn(HostKind kind, int32_t id) {
    host = std::make_unique<TestHost>(kind, 9000, 9000);
    rec = load(id);
    frSet(*host, 1, 0);
    host->FormRecordID = rec.id;
}

// Changes one option and keeps the element's others. The id must belong to that form, because the
// index found is used unchecked.
void ElMenusTest::setOption(int32_t elementId, const std::string& key, const std::string& value) {
    ParSet(FormsTable[1].elements[static_cast<size_t>(indexOf(elementId))].props, key, value);
}

// Gives the element's position in the form's list, not its id. It is looked up on each call, so it
// stays right when elements are added.
int16_t ElMenusTest::indexOf(int32_t elementId) { return frElIndex(elementId, FormsTable[1]); }

bool ElMenusTest::linkEnabled(int item) { return elementMenus().mnuButt.Item(item).isEnabled(); }
// Reads the action's own flag, which says whether the item would appear, not whether the menu is
// on screen.
bool ElMenusTest::linkVisible(int item) { return elementMenus().mnuButt.Item(item).isVisible(); }

// Overwrites a file of the same name. The file is closed before its path is returned, so the
// content is written out when the code under test opens it. A failed open marks the test as failed
// but does not stop it.
std::string ElMenusTest::writeFile(const std::string& name, const QByteArray& content, bool executable) {
    const QString path = dir_.path() + "/" + QString::fromStdString(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path.toStdString();
}

}  // namespace kzmtest
