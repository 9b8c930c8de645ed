/*
 * Supplies the model, the recording fakes and the host window that the element tests run on. A
 * control's change or click reaches the host as a routed event and goes on to the matching element
 * routine with the shown record, while key presses of the first text boxes come in through an
 * event filter. Action runs, propagated changes and beeps end in lists and counters that a test
 * can compare. SetUp fills global user and group lists, which TearDown empties again.
 */
#include "elements_fixture.h"

#include <QKeyEvent>

#include "core/partext.h"
#include "forms/elinstall.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/textentry.h"
#include "forms/valueels.h"
#include "persist/dbclose.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"
#include "records_fixture.h"

namespace kzmtest {

// Takes the first entry of that name. Since setVar appends without looking for an older entry, a
// name set twice in one frame still reads its first value here.
std::string RecordingActions::getVar(const VarFrame* vars, const std::string& name, bool, bool) {
    if (vars)
        for (const VarEntry& e : vars->entries)
            if (e.name == name) return e.value;
    return {};
}

void RecordingActions::runActionLine(const std::string& action, RecordRec& record, RecordHost* host,
                                     VarFrame& vars, int32_t) {
    // Stored before onRun is called, so the callback already finds this run in the list.
    runs.push_back({action, record.id, host, getVar(&vars, "input", false, false)});
    if (onRun) onRun();
}

void RecordingActions::setVar(VarFrame& vars, const std::string& name, const std::string& value) {
    vars.entries.push_back(VarEntry{name, {}, {}, value});
}

// Holds a reference to the record, which must outlive the host. FormRecordID is copied once and
// does not follow a later change of the record's id.
ElementHost::ElementHost(RecordRec& shown, int32_t formIndex, HostKind kind) : TestHost(kind), record(shown) {
    FormFormI = formIndex;
    FormRecordID = shown.id;
    SomeText[0].installEventFilter(this);
    SomeAT[0].installEventFilter(this);
}

void ElementHost::ElementEventRouted(const ElementEvent& event) {
    TestHost::ElementEventRouted(event);
    const int i = event.controlIndex;
    if (event.type == ElEventType::Change) {
        switch (event.kind) {
        case kElText: elTextChange(*this, record, FormFormI, i); break;
        case kElMultiText: elMultiTextChange(*this, record, i); break;
        case kElRichText: elRTFChange(*this, record, i); break;
        default: break;
        }
    } else if (event.type == ElEventType::Click) {
        switch (event.kind) {
        case kElCombo: elComboClick(*this, record, i); break;
        case kElFlag: elFlagClick(*this, record, i); break;
        case kElList: elListChange(*this, record, i); break;
        case kElButton: elButtonClick(*this, record, i); break;
        default: break;
        }
    }
}

// Returns false in every case, so the key still goes on to the box and the element routine runs
// before the character is inserted. Keys without text, such as the arrows, end at the empty check,
// which also keeps at(0) in range. Typing "a" passes 97.
bool ElementHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.isEmpty()) return false;
    const int key = text.at(0).unicode();
    if (watched == &SomeText[0]) elTextKeyPress(*this, record, 0, key);
    if (watched == &SomeAT[0]) elActionTextEnter(*this, record, 0, key);
    return false;
}

void ElementsTest::SetUp() {
    FormsTest::SetUp();
    setRecordActionsService(&actions);  // the reset above dropped it
    elInstallValueElements();
    UserList.items = {UserRec{100, 1, 9, "boss", "", "", "", 0, 0}};
    // groupIndex and CurrentUserIndex are positions in the lists, not ids: both are 0 and name the
    // only group and the only user.
    UserList.items[0].groupIndex = 0;
    UserList.count = 1;
    GroupList.items = {GroupRec{9, "Admins", 3, "", ""}};
    GroupList.count = 1;
    CurrentUserIndex = 0;
    NoDatabaseOpen = false;
    LastTextKey = 0;
    SpellCheckBusy = {};
    PendingInputAnswer = {};
    setText(512, {"Value of [*]:"});
    ElementRec text = element(kText, kElText, "Text", 100, 100, 2000, 300);
    text.foreColour = kTextColour;
    form = addSizedForm(kFormId, "Entry", 8000, 5000,
                        {text,
                         element(kAction, kElActionText, "Ask", 100, 500, 2000, 300),
                         element(kMulti, kElMultiText, "Notes", 100, 900, 2000, 600),
                         element(kRich, kElRichText, "Rich", 100, 1600, 2000, 600),
                         element(kCombo, kElCombo, "Choice", 2500, 100, 2000, 300),
                         element(kFlag, kElFlag, "Done", 2500, 500, 2000, 300),
                         element(kList, kElList, "Colours", 2500, 900, 2000, 900),
                         element(kButton, kElButton, "Go", 2500, 1900, 1000, 300),
                         element(kMulti2, kElMultiText, "More", 5000, 100, 2000, 600)});
    record = makeRecord(kRecordId, 3, kFormId, {});
    recValueHooks().fieldChanged = [this](RecordRec&, int32_t field, int16_t show) {
        propagated.push_back(std::to_string(field) + " " + std::to_string(show));
    };
    FormHooks& h = formHooks();
    h.drawFormsSwitch = [this](HostForm& host, const RecordRec&, bool) { changeHandled.push_back(&host); };
    h.beep = [this] { ++beeps; };
}

void ElementsTest::TearDown() {
    UserList = {};
    GroupList = {};
    // The user list is empty by now, so 0 would point past its end.
    CurrentUserIndex = -1;
    NoDatabaseOpen = true;
    LastTextKey = 0;
    SpellCheckBusy = {};
    PendingInputAnswer = {};
    FormsTest::TearDown();
}

// Replaces the element's whole property text, so options not in props are lost. An id the form
// does not have changes nothing.
void ElementsTest::setProps(int32_t id, const std::vector<std::pair<std::string, std::string>>& props) {
    for (ElementRec& e : formAt(form).elements)
        if (e.id == id) e.props = propsText(props);
}

}  // namespace kzmtest
