// The head element's two-way serializer, its defaults for older heads, and
// its loader and writer.
#include "head.h"

#include "core/boxgate.h"
#include "core/dblog.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysservices.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dbdamage.h"
#include "defaults.h"
#include "f2dll.h"
#include "forms.h"
#include "headhooks.h"
#include "nethooks.h"
#include "storelib.h"
#include "textstore.h"
#include "userpass.h"

// Moves the database head, element 1, between the file and the global model. One routine,
// neSerializeHead, serves both directions: each f2Do call reads or writes its field according to
// StreamDirection, so the order of the calls is the file layout. neLoadHead checks the type word
// and puts it in HeadVersion before streaming, because the version tests depend on it; neSaveHead
// and nePublicHeadImage write the current type word and then run the same routine. Work that may
// open a dialog waits until the element is closed. HeadDamaged, set by a failed load, makes
// neSaveHead refuse to write.
bool HeadDamaged = false;

namespace {

// Set by a read of a head older than the variables field; the loader runs
// the conversion after the element read has ended (no dialog under the
// library's lock).
bool gVarsConversionPending = false;

bool reading() { return StreamDirection == kStreamRead; }
// True whenever writing, so a save contains every field. When reading a 0x10000008 head,
// since(0x10000008) holds and since(0x1000000a) does not, so the presets are not looked for.
bool since(int32_t version) { return !reading() || HeadVersion >= version; }

// Never shrinks the table: entries beyond the current count may be left from earlier use, so loops
// must go by the count and not by the size.
template <typename T>
void growTo(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n);
}

void serializeButton(ToolbarButton& b) {
    f2DoStr(b.action);
    f2DoStr(b.caption);
    f2Do2(b.hotKey);
    f2DoStr(b.icon);
    f2DoStr(b.tip);
    f2Do2(b.kind);
    if (since(0x10000012)) {
        f2DoStr(b.options);
    } else {
        // The button slot may still hold text from an earlier read, so a field the old layout
        // lacks has to be emptied.
        b.options.clear();
    }
}

void serializeItem(ReportItem& it) {
    f2Do2(it.kind);
    f2Do4(it.height);
    f2Do4(it.id);
    f2DoStr(it.props);
    f2Do4(it.width);
    f2Do4(it.x);
    f2Do4(it.y);
    f2DoStr(it.text2);
}

// The width has a place in the stream but none in ReportArea. The caller passes it separately, and
// it must still be streamed or the fields after it would shift.
void serializeArea(ReportArea& a, int32_t& legacyWidth) {
    f2Do4(a.nextItemId);
    f2Do2(a.itemCount);
    f2Do4(a.formId);
    f2Do4(a.size);
    f2Do4(a.id);
    f2DoStr(a.name);
    f2DoStr(a.props);
    f2Do4(legacyWidth);
    // Checked before the resize and the loop, both of which take their size from this count.
    f2CheckCount(a.itemCount, 32767, 30);
    if (reading()) a.items.resize(static_cast<size_t>(a.itemCount) + 1);
    for (int i = 0; i < a.itemCount; ++i) serializeItem(a.items[static_cast<size_t>(i)]);
}

void serializeTemplate(ReportTemplate& t) {
    for (auto& id : t.areaIds) f2Do4(id);
    f2Do4(t.id);
    f2DoStr(t.name);
    f2DoStr(t.props);
}

// Fields 23 to 25: report areas and templates.
void serializeReports() {
    auto& areas = ReportAreaList;
    auto& reps = ReportTemplateList;
    // Both pairs of count and next id come before either table, so the template count is already
    // known while the areas are being streamed.
    f2Do4(areas.count);
    f2Do4(areas.nextId);
    f2Do4(reps.count);
    f2Do4(reps.nextId);
    if (!f2CheckCount(areas.count, 0x7FFFFFF, 30)) areas.count = 0;
    if (!f2CheckCount(reps.count, 0x7FFFFFF, 36)) reps.count = 0;
    if (reading()) {
        areas.items.resize(static_cast<size_t>(areas.count) + 1);
        reps.items.resize(static_cast<size_t>(reps.count) + 1);
        // Runs parallel to the areas by index and is rebuilt on each read, so no width survives
        // from another database.
        AreaWidthList.assign(static_cast<size_t>(areas.count) + 10, 0);
    }
    for (int32_t i = 0; i < areas.count; ++i) {
        // Starts at 0 for each area; a write therefore stores 0 in the old width field.
        int32_t width = 0;
        serializeArea(areas.items[static_cast<size_t>(i)], width);
        if (reading()) AreaWidthList[static_cast<size_t>(i)] = width;
    }
    for (int32_t i = 0; i < reps.count; ++i) serializeTemplate(reps.items[static_cast<size_t>(i)]);
}

// A query of a head older than 0x10000007: it carried its own rules and
// options; they become a rule set and property keys.
void readOldQuery(QueryRec& q, int position) {
    if (HeadVersion >= 0x10000002) {
        f2Do4(q.id);
    } else {
        // The oldest heads store no query id, so the position supplies it: the first query gets 1,
        // the second 2.
        q.id = position + 1;
    }
    int16_t autoPrint = 0, anyRule = 0, descending = 0;
    int32_t legacyFolder = 0, showBy = 0, sortBy = 0;
    f2DoBool(autoPrint);
    q.props.clear();
    ParSet(q.props, "auto_print", autoPrint ? "1" : "0");
    f2Do4(legacyFolder);
    f2Do4(q.formId);
    f2DoStr(q.name);
    f2DoBool(anyRule);
    f2DoBool(q.includeSubfolders);
    f2Do4(showBy);
    ParSet(q.props, "show_by_id", std::to_string(showBy));
    f2Do4(sortBy);
    ParSet(q.props, "sort_by_id", std::to_string(sortBy));
    f2DoBool(descending);
    ParSet(q.props, "sort_za", descending ? "1" : "0");

    auto& sets = RuleSetList;
    // Makes room for one more set at index count. The count itself is raised only at the end, once
    // the set is filled.
    growTo(sets.items, static_cast<size_t>(sets.count) + 1);
    RuleSet& s = sets.items[static_cast<size_t>(sets.count)];
    s = RuleSet{};
    // The caller resets nextId to 1 before the first query, so the sets are numbered 1, 2, 3 and
    // named RuleSet1, RuleSet2, RuleSet3.
    s.id = sets.nextId++;
    s.formId = q.formId;
    s.name = "RuleSet" + std::to_string(s.id);
    f2Do2(s.ruleCount);
    f2CheckCount(s.ruleCount, 32764, 10);
    s.rules.resize(static_cast<size_t>(s.ruleCount) + 1);
    for (int i = 0; i < s.ruleCount; ++i) {
        Rule& r = s.rules[static_cast<size_t>(i)];
        f2Do4(r.leftId);
        f2Do2(r.op);
        f2DoStr(r.value);
        // Old values gain a leading "0": a stored "abc" becomes "0abc".
        r.value = "0" + r.value;
        // The old query had one flag for all its rules; now each rule carries the mark itself.
        if (anyRule) ParSet(r.props, "isor", "1");
    }
    q.ruleSetId = s.id;
    ++sets.count;
    ParSet(q.props, "folder", std::to_string(legacyFolder));
}

void serializeQuery(QueryRec& q) {
    int32_t legacyFolder = 0;
    f2Do4(q.id);
    f2Do4(legacyFolder);
    f2Do4(q.formId);
    f2DoStr(q.name);
    f2DoBool(q.includeSubfolders);
    f2Do4(q.ruleSetId);
    f2DoStr(q.props);
    // The folder number is streamed in every version but used only for heads before 0x10000013.
    // Newer heads keep it in the props, which this must not overwrite; a write stores 0 in the old
    // field.
    if (reading() && HeadVersion < 0x10000013) ParSet(q.props, "folder", std::to_string(legacyFolder));
}

void serializeRuleSets() {
    auto& sets = RuleSetList;
    f2Do2(sets.count);
    if (since(0x10000008)) f2Do4(sets.nextId);
    f2CheckCount(sets.count, 32766, 22);
    if (reading()) sets.items.resize(static_cast<size_t>(sets.count) + 1);
    int32_t maxId = 0;
    for (int i = 0; i < sets.count; ++i) {
        RuleSet& s = sets.items[static_cast<size_t>(i)];
        int16_t oldAnyRule = 0;
        f2Do4(s.formId);
        f2Do4(s.id);
        f2Do2(s.flag);
        f2DoStr(s.name);
        // Keeps its place in the stream for all versions; a write stores 0, since the mark now
        // belongs to the rules.
        f2DoBool(oldAnyRule);
        f2DoStr(s.props);
        f2Do2(s.ruleCount);
        f2CheckCount(s.ruleCount, 32764, 10);
        if (reading()) s.rules.resize(static_cast<size_t>(s.ruleCount) + 3);
        for (int k = 0; k < s.ruleCount; ++k) {
            Rule& r = s.rules[static_cast<size_t>(k)];
            f2Do4(r.leftId);
            f2Do2(r.op);
            f2DoStr(r.value);
            if (since(0x1000000c)) f2DoStr(r.leftText);
            if (since(0x10000012)) f2DoStr(r.props);
        }
        // Runs after the rules are read: the marks need the rules in place, and the hook then sees
        // them already marked.
        if (reading() && HeadVersion < 0x10000012) {
            if (oldAnyRule)
                for (int k = 0; k < s.ruleCount; ++k) ParSet(s.rules[static_cast<size_t>(k)].props, "isor", "1");
            headHooks().upgradeRuleSet(s, oldAnyRule != 0);
        }
        // Needed only when the head has no next id. Sets 3, 7 and 5 give 7, so the next id is 8;
        // with no sets it is 1.
        maxId = std::max(maxId, s.id);
    }
    // A head of 0x10000007 keeps no next id: the next one follows the largest.
    if (reading() && HeadVersion < 0x10000008) sets.nextId = maxId + 1;
}

void serializeTimers() {
    auto& t = TimerList;
    f2Do2(t.count);
    f2Do4(t.nextId);
    f2CheckCount(t.count, 32766, 22);
    if (reading()) t.items.resize(static_cast<size_t>(t.count) + 1);
    for (int i = 0; i < t.count; ++i) {
        TimerDef& d = t.items[static_cast<size_t>(i)];
        f2DoStr(d.action);
        f2DoBool(d.enabled);
        f2Do4(d.id);
        f2DoStr(d.name);
        f2DoStr(d.options);
        f2DoStr(d.schedule);
    }
}

void serializeUserFunctions() {
    auto& t = UserFunctionList;
    f2Do2(t.count);
    f2Do4(t.nextId);
    f2CheckCount(t.count, 32766, 16);
    if (reading()) t.items.resize(static_cast<size_t>(t.count) + 1);
    for (int i = 0; i < t.count; ++i) {
        UserFunctionRec& u = t.items[static_cast<size_t>(i)];
        f2DoStr(u.action);
        f2Do4(u.id);
        f2DoStr(u.name);
        f2DoStr(u.props);
    }
}

void serializeUsersAndGroups() {
    auto& groups = GroupList;
    f2Do4(groups.count);
    f2CheckCount(groups.count, 0x7FFFFFF, 18);
    // Uses growTo, so a table that is already larger keeps its size; only the count tells how many
    // groups are valid.
    if (reading()) growTo(groups.items, static_cast<size_t>(groups.count) + 1);
    for (int32_t i = 0; i < groups.count; ++i) {
        GroupRec& g = groups.items[static_cast<size_t>(i)];
        f2DoStr(g.description);
        f2Do4(g.id);
        f2Do2(g.access);
        f2DoStr(g.name);
        f2DoStr(g.props);
    }
    auto& users = UserList;
    f2Do4(users.count);
    f2CheckCount(users.count, 0x7FFFFFF, 28);
    if (reading()) growTo(users.items, static_cast<size_t>(users.count) + 1);
    for (int32_t i = 0; i < users.count; ++i) {
        UserRec& u = users.items[static_cast<size_t>(i)];
        f2Do4(u.active);
        f2DoStr(u.comments);
        f2Do4(u.groupId);
        f2Do4(u.id);
        f2DoStr(u.login);
        f2DoStr(u.further);
        f2DoStr(u.password);
        // Not a stored field: a login belongs to the running session, so a read starts each user
        // as logged out.
        if (reading()) u.loggedIn = 0;
    }
}

// The view keys, form width and static variables kept in the props.
void mirrorKeysOut(DbHead& h) {
    // The view fields hold 0 for shown, so the comparison with 0 turns them into a True text. The
    // keys are rewritten on each save because the fields, not the props, hold the current state.
    ParSet(h.props, "view_folders", sysBoolToText(h.viewFolders == 0));
    ParSet(h.props, "view_records", sysBoolToText(h.viewRecords == 0));
    ParSet(h.props, "view_queryres", sysBoolToText(h.viewQueryRes == 0));
    ParSet(h.props, "view_toolbar", sysBoolToText(h.viewToolbar == 0));
    ParSet(h.props, "view_formwidth", std::to_string(h.formWidth));
    ParSet(h.props, "static_vars", h.staticVars);
}

void mirrorKeysIn(DbHead& h) {
    // Only the exact text "True" gives 0. Any other text, or a missing key as in a head without
    // props, gives -1.
    auto shown = [&](const char* key) -> int16_t { return ParGet(h.props, key) == "True" ? 0 : -1; };
    h.viewFolders = shown("view_folders");
    h.viewRecords = shown("view_records");
    h.viewQueryRes = shown("view_queryres");
    h.viewToolbar = shown("view_toolbar");
    h.formWidth = ParGetNum(h.props, "view_formwidth");
    // A missing or zero width becomes 2500, so a 0 that was saved does not come back as 0.
    if (h.formWidth == 0) h.formWidth = 2500;
    h.staticVars = ParGet(h.props, "static_vars");
}

}  // namespace

void neSerializeFont(int16_t& direction, FontRec& font) {
    f2SetDirection(direction);
    f2DoBool(font.bold);
    f2DoBool(font.italic);
    f2DoStr(font.name);
    f2Do2(font.size);
}

void neDefaultAbilities(std::string& props) {
    // The last key serves as the mark that the set is complete. Without it only the empty keys
    // among 0 to 100 are filled, so an ability already set to "0" stays off.
    if (!ParGet(props, "ability100").empty()) return;
    for (int i = 0; i <= 100; ++i) {
        const std::string key = "ability" + std::to_string(i);
        if (ParGet(props, key).empty()) ParSet(props, key, "1");
    }
}

// Replaces whatever both tables held. The first user joins group 1 and the other two join group 2,
// their logins ending in 1 and 2. With three users and two groups the counters below become 4 and
// 3, the first ids still free.
void neDefaultUsersAndGroups(DbHead& head) {
    auto& groups = GroupList;
    groups.count = 2;
    groups.items.assign(3, GroupRec{});
    GroupRec& admins = groups.items[0];
    admins.id = 1;
    admins.name = txtGet(2477, 2);
    admins.access = kAccessFull;
    admins.description = txtGet(2477, 3);
    ParSet(admins.props, "owner", "1");
    GroupRec& staff = groups.items[1];
    staff.id = 2;
    staff.name = txtGet(2477, 4);
    staff.access = kAccessChange;

    auto& users = UserList;
    users.count = 3;
    users.items.assign(6, UserRec{});
    for (int i = 0; i < 3; ++i) {
        UserRec& u = users.items[static_cast<size_t>(i)];
        u.id = i + 1;
        u.active = 1;
        if (i == 0) {
            u.groupId = 1;
            u.login = txtGet(2477, 0);
            u.comments = txtGet(2475, 0);
        } else {
            u.groupId = 2;
            u.login = txtGet(2477, 1) + " " + std::to_string(i);
            u.comments = txtGet(2475, 1);
        }
    }
    ParSet(head.props, "fmuserlastid", std::to_string(users.count + 1));
    ParSet(head.props, "fmgrouplastid", std::to_string(groups.count + 1));
    ParSet(head.props, "login_greeting", txtGet(2545, 0));
}

// Turns each user's group id into a position in GroupList. The position is not stored, so it has
// to be worked out again after the lists are read or the groups change order. A user whose group
// does not exist keeps -1; if an id occurs twice, the first group is taken.
void neSetUserGroupIndexes() {
    for (int32_t i = 0; i < UserList.count && static_cast<size_t>(i) < UserList.items.size(); ++i) {
        UserRec& u = UserList.items[static_cast<size_t>(i)];
        u.groupIndex = -1;
        for (int32_t g = 0; g < GroupList.count && static_cast<size_t>(g) < GroupList.items.size(); ++g)
            if (GroupList.items[static_cast<size_t>(g)].id == u.groupId) {
                u.groupIndex = static_cast<int16_t>(g);
                break;
            }
    }
}

// Expects the type word to be handled already and, for a read, HeadVersion to be set. Fields may
// not be reordered, and a new one needs a version test with a default for older heads, as in the
// branches below. Besides h it fills or writes the global report, rule set, timer, function, group
// and user lists.
void neSerializeHead(int16_t& direction, DbHead& h) {
    f2SetDirection(direction);
    const bool rd = reading();
    int16_t dir = direction;

    f2Do4(h.treeWidth);                                   // 1
    neSerializeFont(dir, h.font);                         // 2
    f2Do4(h.pane2Size);                                   // 3
    neSerializeFont(dir, h.font2);                        // 4
    f2Do4(h.recycleBinId);                                // 5
    f2DoBool(h.passwordProtected);                        // 6
    f2Do4(h.passwordCheck);                               // 7
    f2Do4(h.formCount);                                   // 8
    f2Do4(h.nextFormId);                                  // 9
    f2Do4(h.reservedCounter);                             // 10
    f2Do4(h.nextFolderNumber);                            // 11
    f2Do4(h.iconCount);                                   // 12
    // The icon arrays have a fixed number of slots, so the count is checked before it is used as
    // an index limit.
    f2CheckCount(h.iconCount, kIconSlots, 8);
    for (int32_t i = 0; i < h.iconCount; ++i) {           // 13
        f2Do4(h.iconIds[static_cast<size_t>(i)]);
        f2DoStr(h.iconCodes[static_cast<size_t>(i)]);
    }
    if (since(0x10000006)) {                              // 14
        // Must precede the write of the props, or the file would get the view keys of the last
        // read or save.
        if (!rd) mirrorKeysOut(h);
        f2DoStr(h.props);
    } else {
        h.props.clear();
    }
    // Also runs for heads without props: they are empty by now, so the view fields become -1 and
    // the form width 2500.
    if (rd) mirrorKeysIn(h);
    if (since(0x1000000a)) {                              // 15-17
        f2Do2(h.presetCount);
        f2Do4(h.presetCounter);
        f2CheckCount(h.presetCount, kPresetSlots, 4);
        for (int i = 0; i < h.presetCount; ++i) f2DoStr(h.presets[static_cast<size_t>(i)]);
    } else {
        h.presetCount = 0;
        h.presetCounter = 1;
    }
    if (since(0x10000004)) {                              // 18
        // Holds a place in the layout: the text read is dropped and an empty one is written.
        std::string spare;
        f2DoStr(spare);
    }
    if (since(0x10000002)) {
        f2Do4(h.nextQueryId);                             // 19
        f2Do4(h.pictureCount);                            // 20
        f2CheckCount(h.pictureCount, kIconSlots, 12);
        for (int32_t i = 0; i < h.pictureCount; ++i) {    // 21
            f2Do4(h.pictureIds[static_cast<size_t>(i)]);
            f2DoStr(h.pictureCodes[static_cast<size_t>(i)]);
            f2DoStr(h.pictureCaptions[static_cast<size_t>(i)]);
        }
        f2Do2(h.toolbar.count);                           // 22
        f2CheckCount(h.toolbar.count, kToolbarSlots, 20);
        for (int i = 0; i < h.toolbar.count; ++i) serializeButton(h.toolbar.buttons[static_cast<size_t>(i)]);
        serializeReports();                               // 23-25
        // The report fields of this version are read first in any case, so that the stream stands
        // at the next field when the hook runs.
        if (rd && HeadVersion == 0x10000002) headHooks().reportResetModel();
        f2Do2(h.expandedCount);                           // 26
        f2CheckCount(h.expandedCount, kExpandedSlots, 4);
        for (int i = 0; i < h.expandedCount; ++i) f2Do4(h.expanded[static_cast<size_t>(i)]);
    } else {
        h.pictureCount = 0;
        h.toolbar.count = 1;
        neInitDefaultButton(h.toolbar.buttons[0]);
        h.nextQueryId = 1000;
        headHooks().reportResetModel();
        h.expandedCount = 0;
    }
    f2Do2(h.backupOnOpen);                                // 27
    f2Do2(h.reservedShort);                               // 28

    f2Do2(h.queryCount);                                  // 29
    f2CheckCount(h.queryCount, kQuerySlots, rd && HeadVersion < 0x10000007 ? 20 : 26);
    if (rd && HeadVersion < 0x10000007) {
        // readOldQuery adds one rule set per query to this list, so it must start empty and count
        // ids from 1.
        RuleSetList.count = 0;
        RuleSetList.nextId = 1;
        RuleSetList.items.clear();
        for (int i = 0; i < h.queryCount; ++i) readOldQuery(h.queries[static_cast<size_t>(i)], i);
        // Keeps one spare slot after the last set, so the table has an entry even when there are
        // no queries.
        RuleSetList.items.resize(static_cast<size_t>(RuleSetList.count) + 1);
    } else {
        for (int i = 0; i < h.queryCount; ++i) serializeQuery(h.queries[static_cast<size_t>(i)]);
        serializeRuleSets();                              // 30
    }
    if (since(0x1000000e)) {                              // 31
        serializeTimers();
    } else {
        TimerList = {};
        TimerList.items.resize(1);
    }
    if (since(0x10000010)) {                              // 32
        serializeUserFunctions();
    } else {
        UserFunctionList = {};
        UserFunctionList.items.resize(1);
    }
    if (since(0x10000011)) {                              // 33
        f2DoStr(h.vars);
    } else {
        // Older heads keep the variables as a property, so this depends on field 14 having been
        // read above. A head with no props gives an empty text.
        h.vars = ParGet(h.props, "variables");
        gVarsConversionPending = true;
    }
    if (since(0x10000012)) {                              // 34
        serializeUsersAndGroups();
    } else {
        // Comes after field 14 is read, because it adds its id counters and greeting to the props.
        neDefaultUsersAndGroups(h);
    }

    for (int32_t i = 0; i < GroupList.count && static_cast<size_t>(i) < GroupList.items.size(); ++i)
        neDefaultAbilities(GroupList.items[static_cast<size_t>(i)].props);
    if (rd) {
        // Only empty scripts get the default, so a script stored in the head is kept.
        for (const char* key : {"notify_script", "ipcmsg_script", "netmsg_script"})
            if (ParGet(h.props, key).empty()) ParSet(h.props, key, neEmptyScriptAction());
        // Must follow both ways of filling the lists, the stored ones and the defaults.
        neSetUserGroupIndexes();
    }
}

void neSaveHead(DbHead& head) {
    if (headHooks().isNetworkClient()) return;
    if (HeadDamaged) {
        txtDbLog("The head was read damaged; it is not written back.", "error");
        return;
    }
    const StrovaneApi* a = strovaneApi();
    if (!a) return;
    HeadVersion = kHeadVersionCurrent;
    headHooks().storeExpandedFolders(head);
    // Done before the element is opened, so the user list is streamed with the updated password
    // texts.
    for (int32_t i = 0; i < UserList.count && static_cast<size_t>(i) < UserList.items.size(); ++i)
        neRehashPassword(UserList.items[static_cast<size_t>(i)].password);
    // A database password kept as its hash needs no weak check value beside
    // it; an older file's value is dropped here.
    if (neDbPasswordHashed()) head.passwordCheck = 0;
    a->ffUpdateElBegin();
    // The type word is written here and not in neSerializeHead, since the loader must judge it
    // before any field is read.
    int32_t type = kHeadVersionCurrent;
    a->ffOut4(&type);
    int16_t dir = kStreamWrite;
    neSerializeHead(dir, head);
    int32_t id = 1;
    a->ffUpdateElEnd(&id);
    boxGateShowHeld();
    // Only a server passes the head on, and only after the element has been written, so clients
    // receive what was just saved.
    if (neNetMode() == kNetServer) nePublishHead(head);
}

std::string nePublicHeadImage(const DbHead& head) {
    // The copy is streamed; the model keeps its own passwords.
    DbHead shown = head;
    shown.passwordCheck = 0;
    shown.enteredPassword.clear();
    const auto saved = UserList;
    // The serializer streams the global user list, not a part of the head, so the passwords are
    // blanked in place and the whole list is put back afterwards.
    for (UserRec& u : UserList.items) u.password.clear();
    std::string image;
    {
        // The inner block ends the capture before the user list is restored; the bytes must be
        // moved out while it still exists.
        F2Capture capture;
        int32_t type = kHeadVersionCurrent;
        f2Do4(type);
        int16_t dir = kStreamWrite;
        neSerializeHead(dir, shown);
        image = std::move(capture.bytes());
    }
    UserList = saved;
    return image;
}

void nePublishHead(const DbHead& head) {
    // Without a network hook nothing happens, and the image is not even built.
    if (const auto& publish = netHooks().setPublicHead) publish(nePublicHeadImage(head));
}

// Returns -1 when the head was read whole and 0 otherwise. After damage found late, head and the
// global lists may already be partly filled, so the caller must not use them on 0.
int16_t neLoadHead(DbHead& head) {
    gVarsConversionPending = false;
    if (f2ReadElBegin(1) == 0) {
        f2ReadElEnd();
        HeadDamaged = true;
        neDamagedPartMessage("the database's head", "Database Head is damaged.");
        return 0;
    }
    f2SetDirection(kStreamRead);
    int32_t type = 0;
    f2Do4(type);
    ReadTypeWord = type;
    // Tested before any field is read, because the version decides which fields follow.
    if (type < kHeadVersionFirst || type > kHeadVersionCurrent) {
        f2ReadElEnd();
        // Set for a newer version too, so that neSaveHead cannot overwrite that head with the
        // older layout.
        HeadDamaged = true;
        // Type words above the current one up to 0x1000FFFF count as a newer version; anything
        // else out of range is reported as damage.
        if (type > kHeadVersionCurrent && type <= 0x1000FFFF)
            suMsgBox("This database was written by a newer version of the program and cannot be "
                     "opened here.",
                     vbOKOnly | vbExclamation, "", false);
        else
            neDamagedPartMessage("the database's head", "Database Head is damaged.");
        return 0;
    }
    HeadVersion = type;
    int16_t dir = kStreamRead;
    neSerializeHead(dir, head);
    f2ReadElEnd();
    // Asked once the whole element has been streamed, so a fault in any field rejects the head as
    // a whole.
    HeadDamaged = f2ReadDamaged();
    if (HeadDamaged) {
        // A damaged head must not leave a conversion waiting.
        gVarsConversionPending = false;
        neDamagedPartMessage("the database's head", "Database Head is damaged.");
        return 0;
    }
    // Everything read from here on is in the database's own text storage.
    neApplyTextStorage(head);
    if (gVarsConversionPending) {
        gVarsConversionPending = false;
        // Runs after neApplyTextStorage and with the element closed, since the question below
        // opens a dialog. The user is asked only when the head has variables; Yes opens the help
        // page, and No or Cancel just continues.
        headHooks().varsToGlobal();
        if (!head.vars.empty() &&
            suMsgBox(txtGet(2155, 0), vbYesNoCancel | vbInformation, "", false) == vbYes)
            headHooks().showHelp("vars.htm");
    }
    return -1;
}
