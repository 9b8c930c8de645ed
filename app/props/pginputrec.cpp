// The input-record settings page (11): the settings of the record chooser
// kept in one parameter string (InputRecParSS): record type, default and
// top-level folders, filter rule, blocking of folder changes and new
// records, quick search with its stored query, caption, label, size and
// table style. A preview applies the page and opens the real chooser;
// TestInputRec checks that the settings can be used before it opens.
#include <set>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/sheeteditor.h"
#include "forms/selectroot.h"
#include "persist/defaults.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "props/optionsform.h"
#include "props/pglists.h"
#include "records/paramtexts.h"
#include "records/queries.h"
#include "records/rulesets.h"
#include "sheets/tablesheet.h"
#include "ui/panels.h"
#include "ui/picklists.h"
#include "ui/uitext.h"

namespace {


// The main folder: the top of every walk up the folder tree.
constexpr int32_t kMainFolder = 3;
// Rule operator "contains".
constexpr int16_t kOpContains = 4;

// Returns a pointer into Head.queries, not a copy, so look it up again after queries are added or
// removed. Id 0, an unknown id and a failed index lookup all give null, which callers take as "no
// query chosen".
const QueryRec* queryById(int32_t id) {
    if (id == 0 || !neQueryExists(id)) return nullptr;
    const int16_t at = adQueryIndexById(id, true);
    return at >= 0 ? &Head.queries[static_cast<size_t>(at)] : nullptr;
}

std::string formName(int32_t id) {
    const int32_t at = frFormIndex(id);
    return at >= 0 ? FormsTable[static_cast<size_t>(at)].name : std::string();
}

// The tag is a rule set in text form; when it yields no description, a fixed text stands in so
// that the button is never left with an empty result.
std::string ruleCaption(const std::string& tag) {
    const std::string text = tfParamValueText(162, tag);
    return text.empty() ? txtGet(3400, 0) : text;
}

// A message of the test: errors always, warnings unless silenced.
void testMessage(const std::string& text) { suMsgBox(text, vbExclamation | vbOKOnly); }

}  // namespace

// Controls are created first, then placed, captioned and connected. The event handlers and the
// load and save code address them by index, so an index must keep its meaning in all of these
// places.
void OptionsForm::buildInputRecPage() {
    for (size_t i = 0; i < 3; ++i) RecInputFrame[i] = new PicBox(this);
    PicBox& folder = *RecInputFrame[0];
    PicBox& quick = *RecInputFrame[1];
    PicBox& window = *RecInputFrame[2];
    // The position in each of these arrays is the control's index and the entry is its parent
    // frame: InputRecCheck[2] and InputRecCheck[7], for example, sit on the quick-search frame.
    // Moving a control to another tab means changing its entry here as well as its coordinates.
    const std::array<PicBox*, 8> checkFrame = {&folder, &folder, &quick, &window, &window, &window, &window, &quick};
    for (size_t i = 0; i < 8; ++i) InputRecCheck[i] = new CheckBox(checkFrame[i]);
    const std::array<PicBox*, 8> labFrame = {&quick, &quick, &quick, &folder, &folder, &folder, &folder, &folder};
    for (size_t i = 0; i < 8; ++i) InputRecLab[i] = new Label(labFrame[i]);
    const std::array<PicBox*, 8> buttFrame = {&quick, &folder, &folder, &folder, &quick, &window, &window, &folder};
    for (size_t i = 0; i < 8; ++i) InputRecButt[i] = new CommandButton(buttFrame[i]);
    InputRecText[0] = new TextBox(&quick);
    InputRecText[1] = new TextBox(&window);
    InputRecText[2] = new TextBox(&window);
    InputRecCombo = new ComboBox(&folder);
    // The record type and folders tab.
    InputRecLab[3]->Move(120, 120, 1800, 300);
    InputRecCombo->Move(2000, 90, 4300, 315);
    InputRecLab[4]->Move(120, 540, 1800, 300);
    InputRecButt[2]->Move(2000, 480, 4300, 375);
    InputRecLab[5]->Move(120, 960, 1800, 300);
    InputRecButt[3]->Move(2000, 900, 4300, 375);
    InputRecLab[7]->Move(120, 1380, 1800, 300);
    InputRecButt[7]->Move(2000, 1320, 4300, 375);
    InputRecCheck[0]->Move(120, 1800, 6200, 300);
    InputRecCheck[1]->Move(120, 2160, 6200, 300);
    InputRecButt[1]->Move(4800, 2580, 1500, 375);
    // The window tab.
    InputRecCheck[4]->Move(120, 150, 4000, 300);
    InputRecButt[6]->Move(4300, 90, 2000, 375);
    InputRecCheck[3]->Move(120, 570, 6200, 300);
    InputRecCheck[6]->Move(120, 990, 2500, 300);
    InputRecText[2]->Move(2700, 960, 3600, 315);
    InputRecCheck[5]->Move(120, 1410, 2500, 300);
    InputRecText[1]->Move(2700, 1380, 3600, 315);
    InputRecButt[5]->Move(4800, 2580, 1500, 375);
    // The quick-search tab.
    InputRecCheck[2]->Move(120, 150, 6200, 300);
    InputRecLab[0]->Move(120, 570, 1800, 300);
    InputRecLab[1]->Move(2000, 570, 3500, 300);
    InputRecButt[0]->Move(5600, 510, 700, 375);
    InputRecLab[2]->Move(120, 990, 1800, 300);
    InputRecText[0]->Move(2000, 960, 4300, 315);
    InputRecCheck[7]->Move(120, 1410, 6200, 300);
    InputRecButt[4]->Move(4800, 2580, 1500, 375);
    InputRecLab[6]->SetVisible(false);

    const std::pair<int, int> checks[] = {{193, 0}, {193, 1}, {197, 0}, {4705, 0},
                                          {4700, 0}, {198, 2}, {4710, 0}, {4756, 0}};
    for (size_t i = 0; i < 8; ++i) glSetCaption(InputRecCheck[i], txtGet(checks[i].first, prLine(checks[i].second)));
    // Label 1 is left out because it shows the name of the chosen query, which InputRecUpdateState
    // fills in; label 6 is left out because it is hidden.
    const std::pair<size_t, std::pair<int, int>> labs[] = {
        {0, {197, 1}}, {2, {197, 3}}, {3, {198, 0}}, {4, {198, 1}}, {5, {193, 5}}, {7, {193, 6}}};
    for (const auto& [i, t] : labs) InputRecLab[i]->SetCaption(txtGet(t.first, prLine(t.second)));
    // These three buttons share one caption because each opens the same preview, one from each
    // frame.
    for (size_t i : {1u, 4u, 5u}) InputRecButt[i]->SetCaption(txtGet(9, 1));
    InputRecButt[6]->SetCaption(txtGet(4700, 1));
    InputRecButt[0]->SetCaption("...");
    InputRecButt[0]->setToolTip(uiToWidget(txtGet(197, 2)));

    for (int i = 0; i < 8; ++i) {
        // The index is captured by value, so each connection keeps its own number after the loop
        // has moved on.
        connect(InputRecCheck[static_cast<size_t>(i)], &CheckBox::Click, this, [this, i] { InputRecCheckClick(i); });
        connect(InputRecButt[static_cast<size_t>(i)], &CommandButton::Click, this, [this, i] { InputRecButtClick(i); });
    }
    connect(InputRecCombo, &ComboBox::Click, this, [this] { InputRecComboClick(); });
}

// Missing settings are first completed in the parameter string itself, then the controls are
// loaded from it. The order matters: the record type must be known before a filter, a table sheet
// or the form list can be set up for it.
void OptionsForm::initInputRec() {
    std::string& s = data.InputRecParSS;
    // 1.
    HelpButt.SetVisible(true);
    // 2. The record type: the relation's, else the user's choice, else the
    // first form.
    if (ParGetNum(s, "inputrec_formid") < 1) {
        int32_t form = ParGetNum(s, "rel_rectype");
        const bool picked = form < 1;
        if (picked) {
            form = suPickForm(-1, txtGet(4740, 0), "");
            // If the user picks nothing, the first real form, entry 1 of FormsTable, is used; with
            // no forms at all the type stays 0.
            if (form < 1) form = Head.formCount > 0 && FormsTable.size() > 1 ? FormsTable[1].id : 0;
        }
        ParSet(s, "inputrec_formid", std::to_string(form));
        if (picked) {
            // InputRecResetFilter reads inputrec_formid, so the type is stored before it is
            // called. The new filter only lands in the button's tag, and it is copied to the
            // string because step 5 reloads the tag from there.
            InputRecResetFilter();
            ParSet(s, "inputrec_ruleset", InputRecButt[2]->Tag);
        }
    }
    // 3.
    if (ParGet(s, "inputrec_rootid").empty()) {
        // The default folder comes from the relation if it names one (1 or more), otherwise from
        // the current root folder.
        const int32_t root = ParGetNum(s, "rel_root");
        ParSet(s, "inputrec_rootid", std::to_string(root >= 1 ? root : RootNow.id));
    }
    // 4.
    const auto flag = [&s](const char* key) { return ccValLng(ParGet(s, key)) == 1 ? 1 : 0; };
    InputRecCheck[0]->SetValue(flag("inputrec_blockfolder"));
    InputRecCheck[1]->SetValue(flag("inputrec_blocknew"));
    InputRecCheck[2]->SetValue(flag("inputrec_allowquery"));
    InputRecCheck[6]->SetValue(ParGetNum(s, "inputrec_title_show") == 1 ? 1 : 0);
    InputRecCheck[3]->SetValue(ParGetNum(s, "inputrec_custom_size") == 1 ? 1 : 0);
    InputRecCheck[7]->SetValue(ParGetNum(s, "inputrec_one_only") == 1 ? 1 : 0);
    InputRecCheck[5]->SetValue(ParGetNum(s, "inputrec_comment_show") == 1 ? 1 : 0);
    InputRecText[1]->SetText(ParGet(s, "inputrec_comment"));
    InputRecText[2]->SetText(ParGet(s, "inputrec_title"));
    InputRecText[0]->SetText(ParGet(s, "inputrec_query_comment"));
    // 5.
    InputRecButt[2]->Tag = ParGet(s, "inputrec_ruleset");
    InputRecButt[2]->SetCaption(ruleCaption(InputRecButt[2]->Tag));
    // Without a stored limit the main folder is the top, so any default folder that lies somewhere
    // below it passes the walk in TestInputRec.
    if (ParGet(s, "inputrec_roottop").empty()) ParSet(s, "inputrec_roottop", std::to_string(kMainFolder));
    InputRecButt[3]->Tag = ParGet(s, "inputrec_roottop");
    InputRecButt[7]->Tag = ParGet(s, "inputrec_rootid");
    for (size_t i : {3u, 7u}) InputRecButt[i]->SetCaption(tfParamValueText(101, InputRecButt[i]->Tag));
    // 6.
    InputRecButt[6]->Tag = txtDecode(ParGet(s, "inputrec_ts"));
    InputRecCheck[4]->SetValue(ParGetNum(s, "inputrec_ts_use") == 1 ? 1 : 0);
    // The enabling of boxes whose value did not change.
    const bool blockFolder = InputRecCheck[0]->Value() == 1;
    InputRecButt[3]->SetEnabled(!blockFolder);
    InputRecLab[5]->SetEnabled(!blockFolder);
    InputRecButt[6]->SetEnabled(InputRecCheck[4]->Value() == 1);
    // 7.
    InputRecCombo->Clear();
    glFillFormList(*InputRecCombo, ParGetNum(s, "inputrec_formid"), false);
    InputRecCombo->SetVisible(true);
    // The record type can be changed here only when the caller has put a positive number in
    // InputRecComboTag.
    InputRecCombo->SetEnabled(ccVal(data.InputRecComboTag) > 0);
    // 8.
    InputRecUpdateState();
    setWindowTitle(uiToWidget(txtGet(193, 2)));
    // 9.
    const bool noRoot = ParGetNum(s, "inputrec_no_root") != 0;
    InputRecCheck[4]->SetEnabled(!noRoot);
    if (!noRoot) MainTab.AddTab("inputrec0", txtGet(193, 3));
    MainTab.AddTab("inputrec2", txtGet(4380, 0));
    MainTab.AddTab("inputrec1", txtGet(193, 4));
}

// Derives the enabled state of the dependent controls from the check boxes, but the query name
// from the parameter string. Whoever changes inputrec_query_id must store it before calling this.
void OptionsForm::InputRecUpdateState() {
    const std::string& s = data.InputRecParSS;
    const bool quick = InputRecCheck[2]->Value() == 1;
    InputRecButt[0]->SetEnabled(quick);
    InputRecText[0]->SetEnabled(quick);
    for (size_t i : {0u, 1u, 2u}) InputRecLab[i]->SetEnabled(quick);
    InputRecText[1]->SetEnabled(InputRecCheck[5]->Value() == 1);
    InputRecText[2]->SetEnabled(InputRecCheck[6]->Value() == 1);
    const QueryRec* q = queryById(ParGetNum(s, "inputrec_query_id"));
    InputRecLab[1]->SetCaption(q ? q->name : std::string("???"));
}

// Builds an empty rule set tied to the current record type. It changes only the button's tag; the
// caption and the parameter string are left to the caller.
void OptionsForm::InputRecResetFilter() {
    RuleSet set;
    set.formId = ParGetNum(data.InputRecParSS, "inputrec_formid");
    InputRecButt[2]->Tag = frRuleSetToText(set);
}

void OptionsForm::InputRecCheckClick(int index) {
    std::string& s = data.InputRecParSS;
    CheckBox& box = *InputRecCheck[static_cast<size_t>(index)];
    switch (index) {
    // With folder changes blocked, the top-level folder cannot be chosen, so its button and label
    // are greyed out.
    case 0:
        InputRecButt[3]->SetEnabled(box.Value() == 0);
        InputRecLab[5]->SetEnabled(box.Value() == 0);
        break;
    case 2:
        ParSet(s, "inputrec_allowquery", std::to_string(box.Value()));
        // Quick search needs a query, so ticking the box without a valid one goes straight to the
        // picker of button 0. If an existing query is already stored, no question is asked.
        if (box.Value() == 1 && !queryById(ParGetNum(s, "inputrec_query_id"))) {
            InputRecButtClick(0);
            // Quick search without its query is switched off again.
            if (!queryById(ParGetNum(s, "inputrec_query_id"))) box.SetValue(0);
        }
        InputRecUpdateState();
        break;
    case 3: {
        // The InitRunning test keeps a stored tick from opening the chooser while the page is
        // still loading.
        if (box.Value() != 1 || InitRunning) break;
        if (ParGetNum(s, "inputrec_custom_w") == 0) suMsgBox(txtGet(4705, 1), vbInformation);
        showInputRecPreview();
        // No size remembered yet (the chooser never opened): nothing to
        // keep, and the box goes off again.
        if (ChooserLastWidth <= 0 || ChooserLastHeight <= 0) {
            box.SetValue(0);
            break;
        }
        // The size is learned from the chooser itself: the user resizes the preview, and the
        // dimensions it leaves in ChooserLastWidth and ChooserLastHeight become the custom size.
        ParSet(s, "inputrec_custom_w", std::to_string(ChooserLastWidth));
        ParSet(s, "inputrec_custom_h", std::to_string(ChooserLastHeight));
        break;
    }
    case 4: {
        const bool on = box.Value() == 1;
        InputRecButt[6]->SetEnabled(on);
        const int32_t form = ParGetNum(s, "inputrec_formid");
        // A table sheet belongs to one form. If the sheet in the tag was made for form 5 and the
        // record type is now 8, or the tag is empty, a default sheet for form 8 replaces it; a
        // matching sheet is kept with the user's changes.
        if (on && ParGetNum(InputRecButt[6]->Tag, "ts_form_id") != form) {
            std::string sheet;
            std::string name = "N-N-M";
            tsSetDefaults(sheet, form, 0, 0, name);
            InputRecButt[6]->Tag = sheet;
        }
        break;
    }
    case 5: InputRecUpdateState(); break;
    case 6: InputRecText[2]->SetEnabled(box.Value() == 1); break;
    default: break;
    }
}

void OptionsForm::InputRecComboClick() {
    if (InitRunning || InputRecCombo->ListIndex() < 0) return;
    std::string& s = data.InputRecParSS;
    const int32_t form = InputRecCombo->ItemData(InputRecCombo->ListIndex());
    // Choosing the same type again must not throw away the filter and the query, so nothing
    // happens then.
    if (form == ParGetNum(s, "inputrec_formid")) return;
    ParSet(s, "inputrec_formid", std::to_string(form));
    // Filter, table sheet and query all refer to fields of the old form and cannot be carried
    // over. The sheet itself stays in its tag, but case 4 of InputRecCheckClick rebuilds it once
    // the box is ticked again.
    InputRecResetFilter();
    InputRecButt[2]->SetCaption(ruleCaption(InputRecButt[2]->Tag));
    InputRecCheck[4]->SetValue(0);
    InputRecCheck[2]->SetValue(0);
    ParSet(s, "inputrec_query_id", "0");
    InputRecUpdateState();
}

void OptionsForm::InputRecButtClick(int index) {
    std::string& s = data.InputRecParSS;
    CommandButton& b = *InputRecButt[static_cast<size_t>(index)];
    switch (index) {
    case 0: {
        const int32_t form = ParGetNum(s, "inputrec_formid");
        int32_t current = ParGetNum(s, "inputrec_query_id");
        bool any = false;
        for (int16_t i = 0; i < Head.queryCount; ++i)
            if (Head.queries[static_cast<size_t>(i)].formId == form) any = true;
        // The picker is opened for this form's queries, so when there are none, one is offered
        // first. Any answer but Yes leaves the stored query id as it is.
        if (!any) {
            if (suMsgBox(txtGet(4730, 0), vbYesNoCancel | vbQuestion) != vbYes) return;
            // A query that asks for a part of the title when it runs.
            int16_t at = Head.queryCount;
            neInitNewQuery(Head, at, form);
            // The new query takes the slot at the old count, and the count is raised once the
            // entry has been set up.
            ++Head.queryCount;
            QueryRec& q = Head.queries[static_cast<size_t>(at)];
            q.name = txtGet(4730, 1);
            ParSet(q.props, "nownd", "1");
            const int16_t setAt = frRuleSetIndex(q.ruleSetId);
            if (setAt >= 0) {
                RuleSet& set = RuleSetList.items[static_cast<size_t>(setAt)];
                // Entry 0 of a rule set is a blank placeholder and the real rules start at 1, so
                // one rule needs a size and a ruleCount of 2. TestInputRec counts the same way and
                // treats a count of 1 as no rules.
                if (set.rules.size() < 2) set.rules.resize(2);
                set.ruleCount = 2;
                set.rules[0] = Rule{};
                Rule& rule = set.rules[1];
                rule = Rule{};
                rule.op = kOpContains;
                const int32_t formAt = frFormIndex(form);
                // The rule compares the form's title field; an unknown form gives element 0.
                rule.leftId = formAt >= 0 ? FormsTable[static_cast<size_t>(formAt)].titleElementId : 0;
                // The leading "2" marks a value that is asked for at run time, with the text after
                // it as the rest of the value. TestInputRec looks for exactly this first
                // character, so dropping it would bring up its warning.
                rule.value = "2" + txtGet(4730, 2);
            }
            current = q.id;
        }
        const int32_t chosen = suPickQuery(current, txtGet(197, 4), "edit", form, false);
        ParSet(s, "inputrec_query_id", std::to_string(chosen));
        if (const QueryRec* q = queryById(chosen)) InputRecLab[1]->SetCaption(q->name);
        break;
    }
    case 2: {
        if (b.Tag.empty()) InputRecResetFilter();
        // A tag that cannot be read as a rule set gives no value; the editor is then not opened
        // and the tag stays unchanged.
        if (std::optional<RuleSet> set = frRuleSetFromText(b.Tag)) {
            suEditRuleSet(*set);
            b.Tag = frRuleSetToText(*set);
        }
        b.SetCaption(ruleCaption(b.Tag));
        break;
    }
    case 3:
    case 7:
        // A relation's settings name a folder only, never a variable.
        if (ParGetNum(s, "rel_root") < 1) b.Tag = suSelectFolderOrVariable(b.Tag);
        else b.Tag = std::to_string(suSelectFolder(static_cast<int32_t>(ccValLng(b.Tag)), "", true, false, ""));
        b.SetCaption(tfParamValueText(101, b.Tag));
        break;
    case 6: b.Tag = suEditTableSheet(b.Tag, false, false, false, false, 0); break;
    case 1:
    case 4:
    case 5: showInputRecPreview(); break;
    default: break;
    }
}

// The page is written to the parameter string first, because both the test and the chooser read
// their settings from there and not from the controls. Warnings are shown but do not stop the
// preview; only a failed test does.
void OptionsForm::showInputRecPreview() {
    applyInputRec();
    std::string& s = data.InputRecParSS;
    if (!TestInputRec(s, false)) return;
    RecordRec context;
    context.id = -1;
    const int32_t folder = tfFolderIdParam(ParGet(s, "inputrec_rootid"), VarFrame{}, true);
    // What is chosen in a preview is discarded.
    (void)suInputRecords(context, ParGetNum(s, "inputrec_formid"), "", folder, true, s, "");
}

// Returns false in two cases, each with a message: the default folder does not exist, or the
// top-level folder is not reached on the way up from it. Everything else is a warning, which
// silentOnWarnings suppresses without changing the result.
bool OptionsForm::TestInputRec(std::string& parSS, bool silentOnWarnings) {
    const auto warn = [silentOnWarnings](const std::string& text) {
        if (!silentOnWarnings) testMessage(text);
    };
    const VarFrame frame;
    // 1.
    const int32_t start = tfFolderIdParam(ParGet(parSS, "inputrec_rootid"), frame, true);
    if (!neIsFolderId(start)) {
        testMessage(txtGet(4750, 0));
        return false;
    }
    // 2.
    FolderRec folder;
    neLoadFolder(start, folder, false, false);
    const int32_t form = ParGetNum(parSS, "inputrec_formid");
    if (ParGetNum(parSS, "inputrec_no_root") == 0) {
        // Only the folder's first record is looked at, so a mixed folder passes or warns depending
        // on which record comes first. An empty folder gets a warning of its own.
        if (folder.recordCount > 0 && !folder.recordIds.empty()) {
            RecordRec first;
            neLoadAdRec(folder.recordIds.front(), first, false, false);
            if (first.formId != form) warn(glMsgArg(txtGet(4750, 2), std::string_view(formName(form))));
        } else {
            warn(txtGet(4750, 1));
        }
    }
    // 3. Up to the top-level folder (read as the default folder is, so a
    // variable names its folder); each folder once, so that a damaged
    // parent link ends the walk.
    const int32_t top = tfFolderIdParam(ParGet(parSS, "inputrec_roottop"), frame, false);
    std::set<int32_t> seen;
    // Example: with default folder 12, parent 7 and top 7, the walk loads 7 and ends well. With
    // top 9 it goes on from 7 to main folder 3 and fails there. A default folder that is itself
    // the top passes at once.
    for (;;) {
        if (folder.id == top) break;
        if (folder.id == kMainFolder || !seen.insert(folder.id).second || !neIsFolderId(folder.parentId) ||
            seen.count(folder.parentId) > 0) {
            testMessage(txtGet(4750, 3));
            return false;
        }
        // The parent id is saved before the record is cleared, and clearing keeps fields of the
        // child from lingering in the parent's data.
        const int32_t parent = folder.parentId;
        folder = FolderRec{};
        neLoadFolder(parent, folder, false, false);
    }
    // 4. A quick search whose query asks nothing at run time.
    if (ParGetNum(parSS, "inputrec_allowquery") == 1) {
        if (const QueryRec* q = queryById(ParGetNum(parSS, "inputrec_query_id"))) {
            const int16_t setAt = frRuleSetIndex(q->ruleSetId);
            const RuleSet* set = setAt >= 0 ? &RuleSetList.items[static_cast<size_t>(setAt)] : nullptr;
            // A query whose rule set cannot be found counts as having no rules and gets the same
            // warning as one holding just the placeholder.
            const int16_t count = set ? set->ruleCount : 0;
            const std::string tail = "\r\n\r\n" + txtGet(4720, 0);
            if (count > 1) {
                bool asks = false;
                // The loop is bounded by both ruleCount and the real size of the list, since the
                // two are stored separately. One value starting with "2" is enough to count as
                // asking.
                for (int16_t i = 0; i < count && i < static_cast<int16_t>(set->rules.size()); ++i)
                    if (!set->rules[static_cast<size_t>(i)].value.empty() &&
                        set->rules[static_cast<size_t>(i)].value[0] == '2')
                        asks = true;
                if (!asks) warn(glMsgArg(txtGet(4752, 1), std::string_view(q->name)) + tail);
            } else {
                warn(glMsgArg(txtGet(4752, 0), std::string_view(q->name)) + tail);
            }
        }
    }
    // 5.
    return true;
}

// Copies controls and tags to the parameter string. Record type, query id and custom size are not
// written here because the handlers store them at once when they change.
void OptionsForm::applyInputRec() {
    std::string& s = data.InputRecParSS;
    const auto box = [this](size_t i) { return std::to_string(InputRecCheck[i]->Value() == 1 ? 1 : 0); };
    ParSet(s, "inputrec_blockfolder", box(0));
    ParSet(s, "inputrec_blocknew", box(1));
    ParSet(s, "inputrec_allowquery", box(2));
    ParSet(s, "inputrec_query_comment", InputRecText[0]->Text());
    ParSet(s, "inputrec_title_show", box(6));
    ParSet(s, "inputrec_title", InputRecText[2]->Text());
    ParSet(s, "inputrec_roottop", InputRecButt[3]->Tag);
    ParSet(s, "inputrec_rootid", InputRecButt[7]->Tag);
    ParSet(s, "inputrec_custom_size", box(3));
    ParSet(s, "inputrec_one_only", box(7));
    ParSet(s, "inputrec_comment_show", box(5));
    ParSet(s, "inputrec_comment", InputRecText[1]->Text());
    ParSet(s, "inputrec_ruleset", InputRecButt[2]->Tag);
    ParSet(s, "inputrec_ts_use", box(4));
    // The sheet is a parameter string of its own, so it is encoded before being stored inside this
    // one; initInputRec decodes it again. Both sides must change together.
    ParSet(s, "inputrec_ts", txtEncode(InputRecButt[6]->Tag));
}
