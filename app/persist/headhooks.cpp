// Default hooks of the head: what persistence does when no higher subsystem
// has registered its own routine.
#include "headhooks.h"

#include "core/partext.h"

namespace {

// Both lists are replaced whole, so the ids below come from fresh counters. The area is built
// first because the report's first slot refers to its id.
void defaultReportReset() {
    ReportAreaList = {};
    ReportTemplateList = {};
    AreaWidthList.clear();
    ReportArea area;
    area.id = ReportAreaList.nextId++;
    area.name = "Simple Area";
    area.items.resize(1);
    ReportAreaList.items.push_back(area);
    // One blank entry is kept past the counted ones: two items, count 1. The template list below
    // gets the same shape.
    ReportAreaList.items.resize(2);
    ReportAreaList.count = 1;
    ReportTemplate rep;
    rep.id = ReportTemplateList.nextId++;
    rep.name = "Report";
    rep.areaIds[0] = area.id;
    ReportTemplateList.items.push_back(rep);
    ReportTemplateList.items.resize(2);
    ReportTemplateList.count = 1;
}

// Fills the entry at index count, growing the list only when that index is past its end: with
// count 2 and two items it grows to three and index 2 is used. A negative count is treated as 0.
int32_t defaultNewRuleSet(int32_t formId) {
    auto& t = RuleSetList;
    if (t.count < 0) t.count = 0;
    if (static_cast<size_t>(t.count) >= t.items.size()) t.items.resize(static_cast<size_t>(t.count) + 1);
    RuleSet& s = t.items[static_cast<size_t>(t.count)];
    // The entry may be a spare one already in the list, so it is blanked before its fields are
    // set.
    s = RuleSet{};
    s.id = t.nextId++;
    s.formId = formId;
    s.name = "RuleSet" + std::to_string(s.id);
    ++t.count;
    return s.id;
}

void defaultResultSheetKeys(std::string& props, int32_t formId, const std::string& name) {
    ParSet(props, "ts_id", "0");
    ParSet(props, "ts_type", "1");
    ParSet(props, "ts_name", name);
    ParSet(props, "ts_form_id", std::to_string(formId));
    // Columns are numbered from 0: the icon, then the record's title.
    ParSet(props, "ts_col_n", "2");
    // Column keys run from ts_col_id0 to one below ts_col_n, so a column added here needs the
    // count raised too.
    ParSet(props, "ts_col_id0", "-3");
    ParSet(props, "ts_col_id1", "-2");
}

// Every hook gets a callable, even if it does nothing, because calling an empty std::function
// throws.
HeadHooks defaultHeadHooks() {
    HeadHooks h;
    h.reportResetModel = defaultReportReset;
    h.newRuleSet = defaultNewRuleSet;
    h.upgradeRuleSet = [](RuleSet&, bool) {};
    h.storeExpandedFolders = [](DbHead&) {};
    h.varsToGlobal = [] {};
    h.showHelp = [](const std::string&) {};
    h.formDefaultFolder = [](int32_t, int32_t fallback) { return fallback; };
    h.resultSheetKeys = defaultResultSheetKeys;
    h.isNetworkClient = [] { return false; };
    h.defaultFont = [] { return FontRec{"Arial", 8, false, false}; };
    return h;
}

}  // namespace

// Built on the first call, so it is usable during static initialisation. Callers replace a hook by
// assigning to the returned reference.
HeadHooks& headHooks() {
    static HeadHooks hooks = defaultHeadHooks();
    return hooks;
}

// Assigns into the same object, so references already obtained from headHooks stay valid.
void headHooksReset() { headHooks() = defaultHeadHooks(); }

std::string neActionLine(const std::string& key, const std::string& p0, const std::string& p1,
                         const std::string& p2, const std::string& p3) {
    // The literal is split after \x08 because A and C are hex digits and would be read as part of
    // the escape. Empty parameters keep their separator, so four always follow the key.
    return "\x08" "ACT" + key + "\x08" + p0 + "\x08" + p1 + "\x08" + p2 + "\x08" + p3;
}
