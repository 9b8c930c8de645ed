// Defaults of new heads, queries and buttons.
#include "defaults.h"

#include "core/partext.h"
#include "core/textable.h"
#include "head.h"
#include "headhooks.h"

void neInitDefaultButton(ToolbarButton& button) { button = glDefaultUserButton(); }

std::string neEmptyScriptAction() { return neActionLine("script"); }

void neInitNewQuery(DbHead& head, int16_t& q, int32_t formId) {
    // A position outside the table returns before anything changes, so no query id or rule set is
    // used up.
    if (q < 0 || q >= kQuerySlots) return;
    QueryRec& query = head.queries[static_cast<size_t>(q)];
    query = QueryRec{};
    query.name = txtGet(12, 3);
    ParSet(query.props, "folder", std::to_string(headHooks().formDefaultFolder(formId, 3)));
    query.includeSubfolders = -1;
    query.formId = formId;
    ParSet(query.props, "sort", "");
    query.id = head.nextQueryId;
    query.ruleSetId = headHooks().newRuleSet(formId);
    ParSet(query.props, "action", "0");
    ParSet(query.props, "actionss", neActionLine("addrec"));
    // The sheet name needs the id just given, so the counter grows only afterwards: with
    // nextQueryId 1 the name is "For Query 1" and the counter ends at 2.
    headHooks().resultSheetKeys(query.props, formId, "For Query " + std::to_string(query.id));
    ++head.nextQueryId;
}

void neInitNewHead(DbHead& head) {
    head = DbHead{};
    head.treeWidth = 2500;
    head.pane2Size = 2500;
    head.formWidth = 2500;
    head.font = headHooks().defaultFont();
    head.font2 = head.font;
    head.passwordProtected = 0;
    head.passwordCheck = 0;
    head.recycleBinId = -1;
    head.formCount = 0;
    head.nextFormId = 1;
    head.reservedCounter = 1;
    head.nextFolderNumber = 1;
    head.toolbar.count = 1;
    neInitDefaultButton(head.toolbar.buttons[0]);

    // These lists are globals outside head, so resetting head alone would carry the previous
    // database's entries into the new one.
    RuleSetList = {};
    RuleSetList.items.resize(1);
    TimerList = {};
    TimerList.items.resize(1);
    UserFunctionList = {};
    UserFunctionList.items.resize(1);
    GroupList = {};
    GroupList.items.resize(1);
    UserList = {};
    UserList.items.resize(1);

    // Set before neInitNewQuery, which takes its id from this counter and fills position 0 without
    // changing queryCount.
    head.nextQueryId = 1;
    head.queryCount = 1;
    int16_t q = 0;
    // FormsTable is read as it stands, not cleared here; with no entry at position 1 the query
    // gets form id 0.
    const int32_t firstForm = FormsTable.size() > 1 ? FormsTable[1].id : 0;
    neInitNewQuery(head, q, firstForm);
    headHooks().reportResetModel();
    HeadDamaged = false;
}
