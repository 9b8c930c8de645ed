// The record grid's column menu: sort, quick filter and totals (see
// colmenu.h).
#include "forms/colmenu.h"

#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "core/dblog.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/elroute.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/sortkeys.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/formlookups.h"
#include "records/gridops.h"
#include "records/ruleedit.h"
#include "records/services.h"
#include "sheets/gridlists.h"
#include "sheets/mainsurface.h"
#include "sheets/sheetgrid.h"

namespace {

// Serves the record grid's column menu by captioning its items and running their commands against
// the folder shown in RootNow. Sort commands build a text such as form, key and direction, hand it
// to the folder sort and then set the grid's mark. Filter commands change the folder's RuleSet in
// FolderFilterTable, where an id map leads from folder to position in sets, so each change to sets
// must keep that map in step before the folder is shown again. Saved records are queued and moved
// to their sorted places on a later turn of the event loop.
constexpr int16_t kOpEquals = 3;
// Width in characters, not bytes, to which a totals label is padded so that the numbers start in
// the same column.
constexpr size_t kTotalsLabelWidth = 22;

// The form shown in the main window, nullptr when none.
const FormRec* shownForm() {
    if (ShownFormI < 0 || static_cast<size_t>(ShownFormI) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(ShownFormI)];
}

// The name of element id in the shown form, "" when it is not there.
std::string shownElementName(int32_t elementId) {
    const FormRec* form = shownForm();
    if (!form) return {};
    const int16_t at = frElIndex(elementId, *form);
    if (at < 0 || static_cast<size_t>(at) >= form->elements.size()) return {};
    return form->elements[static_cast<size_t>(at)].name;
}

// The position of folderId's set in FolderFilterTable.sets, -1 when none.
int32_t setPosition(int32_t folderId) {
    if (folderId <= 0) return -1;
    // The map can hold -1 for a folder whose filter was cleared (elClearFolderFilter writes it),
    // so an entry alone does not mean that a set exists.
    const int32_t at = txtIdMapGet(FolderFilterTable.index, folderId);
    if (at < 0 || static_cast<size_t>(at) >= FolderFilterTable.sets.size()) return -1;
    return at;
}

// The folder whose key points to set position, 0 when none does.
int32_t folderOfSet(int32_t position) {
    // The map only leads from folder to position, so the way back is a search through every
    // bucket.
    for (const auto& bucket : FolderFilterTable.index.buckets)
        for (const IdPair& pair : bucket)
            if (pair.value == position && pair.key > 0) return pair.key;
    return 0;
}

// Keeps a set's rule list as long as its rule count says.
void trimRules(RuleSet& set) {
    // Rule 0 is a placeholder that elFindColumnRule skips, so a set never drops below one rule.
    // The resize cuts surplus rules or fills up with default ones, after which ruleCount is also
    // the index where the next rule is appended.
    if (set.ruleCount < 1) set.ruleCount = 1;
    set.rules.resize(static_cast<size_t>(set.ruleCount));
}

// The filter routines call this last, after FolderFilterTable has been changed, so that the folder
// is opened with the new state of its filter.
void showFolderAgain(int32_t folderId) {
    viewsSetRoot(folderId, 0);
}

// Characters of a UTF-8 text (continuation bytes not counted).
size_t charCount(const std::string& text) {
    // "Größe" has 7 bytes but counts as 5, because the second byte of each of the two non-ASCII
    // letters is skipped.
    size_t n = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void elColumnMenuStates(ElementMenus& menus, int32_t columnKey) {
    // Captions are left as they stand for a special column; only the two filter items are hidden.
    if (columnKey <= 0) {
        menus.mnuCombo.Item(8).setVisible(false);
        menus.mnuCombo.Item(9).setVisible(false);
        return;
    }
    const RuleSet* set = neFolderFilter(RootNow.id);
    // Without a set the position is -1, so a position above 0 also proves that set is not null and
    // may be read below.
    const int16_t at = set ? elFindColumnRule(*set, columnKey) : int16_t{-1};
    if (at > 0) {
        const std::string text = adRuleText(set->formId, set->rules[static_cast<size_t>(at)]);
        menus.mnuCombo.SetCaption(7, glReplaceAll(txtGet(kColumnMenuText, 3), "[*]", glCaptionText(text)));
    } else {
        menus.mnuCombo.SetCaption(
            7, glReplaceAll(txtGet(kColumnMenuText, 2), "[*]", glCaptionText(shownElementName(columnKey))));
    }
    menus.mnuCombo.SetCaption(8, txtGet(kColumnMenuText, 4));
    menus.mnuCombo.SetCaption(9, txtGet(kColumnMenuText, 5));
    menus.mnuCombo.SetCaption(11, txtGet(kColumnMenuText, 6));
    menus.mnuCombo.Item(8).setVisible(at > 0);
    menus.mnuCombo.Item(9).setVisible(set != nullptr);
}

void elColumnCommand(int command, int32_t columnKey) {
    // Special columns have no element: they only sort.
    if (columnKey <= 0 && command != 4 && command != 5) return;
    switch (command) {
        case 4:
        case 5:
            elSortByColumn(columnKey, command == 5);
            break;
        case 7:
            elEditColumnFilter(columnKey);
            break;
        case 8:
            elClearColumnFilter(RootNow.id, columnKey);
            break;
        case 9:
            elClearFolderFilter(RootNow.id);
            break;
        case 11:
            elColumnTotals(columnKey);
            break;
        default:
            break;
    }
}

// Form 12 and column 345 give "12;345" ascending and "12;345z" descending.
std::string elColumnSortText(int32_t formId, int32_t columnKey, bool descending) {
    return std::to_string(formId) + ";" + std::to_string(columnKey) + (descending ? "z" : "");
}

namespace {

// The sort text for a column of the main grid: the form its sheet names
// (ts_form_id), the shown form when the sheet names none.
std::string mainGridSortText(int32_t columnKey, bool descending) {
    // Starting at -1 makes a missing main grid take the same fallback to ShownFormID as a sheet
    // without a form.
    int32_t formId = -1;
    if (const Grid* grid = mainSurface().MainGrid) formId = ParGetNum(grid->Tag, "ts_form_id");
    if (formId <= 0) formId = ShownFormID;
    return elColumnSortText(formId, columnKey, descending);
}

// Whether the record at place at of the shown folder's list stands where
// sortText puts it beside its two neighbours.
bool standsInSortedPlace(size_t at, const std::string& sortText) {
    const std::vector<int32_t>& list = RootNow.recordIds;
    // Sorts just the record and its neighbours, at most three ids, and asks whether their order
    // changed. With list 7, 9, 4 and at 1, an order of 0, 2, 1 means that 4 belongs before 9, so
    // the answer is false. Any disorder among the three counts against the record, even when a
    // neighbour is the one out of place.
    std::vector<int32_t> ids;
    if (at > 0) ids.push_back(list[at - 1]);
    ids.push_back(list[at]);
    if (at + 1 < static_cast<size_t>(RootNow.recordCount) && at + 1 < list.size()) ids.push_back(list[at + 1]);
    std::vector<int32_t> order;
    const auto count = static_cast<int32_t>(ids.size());
    // When no sort could be made the record counts as well placed, so nothing is moved on an
    // unknown order.
    if (neSortRecordIds(ids, count, sortText, order, false) != SortOutcome::Sorted) return true;
    for (int32_t i = 0; i < count; ++i)
        if (order[static_cast<size_t>(i)] != i) return false;
    return true;
}

// Saved records waiting to be placed by the main list's sort.
std::vector<int32_t>& savedToPlace() {
    static std::vector<int32_t> ids;
    return ids;
}

}  // namespace

void elSortByColumn(int32_t columnKey, bool descending) {
    // The column's mark only for a sort made: a list left in its order
    // keeps the mark it had.
    if (!adSortCurrentFolder(mainGridSortText(columnKey, descending), -1)) return;
    // The mark's key is the column key as decimal text, the same form elShowFolderSortMark
    // compares with the grid's column keys.
    if (Grid* grid = mainSurface().MainGrid) grid->SetSortMark(std::to_string(columnKey), descending);
}

void elShowFolderSortMark() {
    Grid* grid = mainSurface().MainGrid;
    if (!grid) return;
    const SortSpec spec = neSortSpecFromText(ParGet(RootNow.props, kFolderSortedBy));
    std::string key;
    if (spec.keyCount > 0) {
        int32_t field = spec.fieldIds[0];
        const int32_t formIndex = frFormIndex(spec.formId);
        // A first key of -2 names no element of its own: it is replaced by the form's title
        // element so that it can match a grid column.
        if (field == -2 && formIndex >= 1 && static_cast<size_t>(formIndex) < FormsTable.size())
            field = FormsTable[static_cast<size_t>(formIndex)].titleElementId;
        const GridStore& m = grid->Model();
        for (int col = kGridFirstSheetCol; col <= m.Cols() && key.empty(); ++col)
            if (m.Column(col).key == std::to_string(field)) key = m.Column(col).key;
    }
    // An empty key takes the mark away, which also makes elPlaceSavedRecords leave the list alone.
    // The direction is read only when a column was found, and so only when the sort has a first
    // key.
    grid->SetSortMark(key, !key.empty() && spec.descending[0] != 0);
}

void elPlaceSavedElsewhere(const std::vector<int32_t>& savedIds) {
    if (NoDatabaseOpen) return;
    // Each folder other than the shown one, with its saved records.
    std::vector<std::pair<int32_t, std::vector<int32_t>>> folders;
    const auto listed = RootNow.recordIds.begin();
    // The smaller of recordCount and the vector's size bounds the search, with a negative count
    // taken as 0, so the end iterator stays inside the vector.
    const auto n = std::min(static_cast<size_t>(std::max<int32_t>(RootNow.recordCount, 0)), RootNow.recordIds.size());
    for (int32_t id : savedIds) {
        // Ids in the shown list belong to elPlaceSavedRecords; skipping them here also saves
        // loading their records.
        if (std::find(listed, listed + static_cast<std::ptrdiff_t>(n), id) != listed + static_cast<std::ptrdiff_t>(n))
            continue;
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        const int32_t folder = adRecordFolderId(record);
        if (folder <= 0 || folder == RootNow.id) continue;
        // Groups the ids by folder so that each folder is handled once. Records 5 and 9 in folder
        // 20 and 8 in folder 30 give the groups 20 with 5, 9 and 30 with 8.
        const auto at = std::find_if(folders.begin(), folders.end(), [folder](const auto& f) { return f.first == folder; });
        if (at == folders.end())
            folders.emplace_back(folder, std::vector<int32_t>{id});
        else
            at->second.push_back(id);
    }
    for (const auto& [folder, ids] : folders) adKeepFolderSorted(folder, ids);
}

bool elPlaceSavedRecords(const std::vector<int32_t>& savedIds) {
    Grid* grid = mainSurface().MainGrid;
    // An empty mark means that no visible column sorts the list, so a saved record stays where it
    // is.
    if (!grid || grid->SortMarkKey().empty() || NoDatabaseOpen) return false;
    const std::string sortText = ParGet(RootNow.props, kFolderSortedBy);
    if (sortText.empty()) return false;
    const auto n = std::min(static_cast<size_t>(std::max<int32_t>(RootNow.recordCount, 0)), RootNow.recordIds.size());
    const auto listed = RootNow.recordIds.begin();
    // Places are tested for all saved ids before anything moves, so the positions found in the
    // list stay valid throughout the loop.
    std::vector<int32_t> misplaced;
    for (int32_t id : savedIds) {
        const auto at = std::find(listed, listed + static_cast<std::ptrdiff_t>(n), id);
        if (at == listed + static_cast<std::ptrdiff_t>(n)) continue;
        if (!standsInSortedPlace(static_cast<size_t>(at - listed), sortText)) misplaced.push_back(id);
    }
    // Each record saved meanwhile goes to its place by the list's sort (no
    // sort of the whole list); the mark stays.
    std::vector<std::pair<int32_t, int32_t>> moves;
    if (misplaced.empty() || !adKeepFolderSorted(RootNow.id, misplaced, &moves)) return false;
    // The moves that adKeepFolderSorted reported are passed on to bring the shown grid in line
    // with the list.
    adShowFolderMoves(moves);
    return true;
}

void elQueueSortedPlace(int32_t recordId) {
    std::vector<int32_t>& ids = savedToPlace();
    if (std::find(ids.begin(), ids.end(), recordId) != ids.end()) return;
    ids.push_back(recordId);
    // Only the first id starts the timer; ids added before it fires join the same run.
    if (ids.size() > 1) return;
    // Placed once the save and the row change around it are over.
    QTimer::singleShot(0, [] {
        // The queue is emptied before the work starts. An id queued during the run then finds an
        // empty list and starts a timer of its own; if the old ids stayed, no further timer would
        // ever start.
        const std::vector<int32_t> saved = std::exchange(savedToPlace(), {});
        frGuarded("elPlaceSavedRecords", [&saved] {
            elPlaceSavedElsewhere(saved);
            elPlaceSavedRecords(saved);
        });
    });
}

int16_t elFindColumnRule(const RuleSet& set, int32_t columnKey) {
    const auto last = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(set.ruleCount, 0)),
                                       set.rules.size());
    // Starts at 1 to pass over the placeholder, so a result is either -1 or at least 1 and callers
    // test for above 0. Both the count and the vector's size limit the loop, since a stored set
    // may not have been trimmed yet.
    for (size_t i = 1; i < last; ++i)
        if (set.rules[i].leftId == columnKey) return static_cast<int16_t>(i);
    return -1;
}

void elEditColumnFilter(int32_t columnKey) {
    const int32_t folderId = RootNow.id;
    if (folderId <= 0 || columnKey <= 0) return;
    const int32_t position = setPosition(folderId);
    // Works on a copy, so cancelling the dialog leaves the stored set untouched, including the
    // trimming done here.
    RuleSet set;
    if (position >= 0) {
        set = FolderFilterTable.sets[static_cast<size_t>(position)];
        trimRules(set);
    } else {
        set.formId = ShownFormID;
        set.ruleCount = 1;
        set.rules.assign(1, Rule{});
    }
    const int16_t at = elFindColumnRule(set, columnKey);
    Rule rule;
    if (at > 0) {
        rule = set.rules[static_cast<size_t>(at)];
    } else {
        rule.op = kOpEquals;
        rule.leftId = columnKey;
        rule.value = "1" + adGetFieldValue(RecordNow, columnKey, 0, 0, "");
    }
    const auto& edit = ruleEditHooks().editRule;
    // The dialog's title names the task: filtering by this column.
    const std::string title = glMsgArg(txtGet(kColumnMenuText, kColumnFilterTitleLine), shownElementName(columnKey));
    // A missing rule editor is treated like a cancelled dialog.
    if (!edit || !edit(rule, ShownFormID, "", title)) return;

    if (at > 0) {
        set.rules[static_cast<size_t>(at)] = std::move(rule);
    } else {
        // In a new set the placeholder has index 0 and ruleCount is 1, so the first real rule
        // lands at index 1 and the count becomes 2.
        set.rules.push_back(std::move(rule));
        ++set.ruleCount;
    }
    if (position >= 0) {
        FolderFilterTable.sets[static_cast<size_t>(position)] = std::move(set);
    } else {
        FolderFilterTable.sets.push_back(std::move(set));
        // The set is appended first, so its position is the new size less one: with three sets
        // before, the folder's key points to 3.
        txtIdMapSet(FolderFilterTable.index, folderId,
                    static_cast<int32_t>(FolderFilterTable.sets.size()) - 1);
    }
    showFolderAgain(folderId);
}

void elClearColumnFilter(int32_t folderId, int32_t columnKey) {
    const int32_t position = setPosition(folderId);
    if (position < 0) return;
    RuleSet& set = FolderFilterTable.sets[static_cast<size_t>(position)];
    trimRules(set);
    const int16_t at = elFindColumnRule(set, columnKey);
    if (at <= 0) return;
    // Fills the gap with the last rule and then cuts the tail. With ruleCount 4 and the rule at 1,
    // rule 3 is copied to 1 and the set shrinks to 3, so the order of the rules can change.
    set.rules[static_cast<size_t>(at)] = set.rules.back();
    --set.ruleCount;
    trimRules(set);
    if (set.ruleCount <= 1) {
        // Only the placeholder is left. This call removes the element that set refers to, so set
        // must not be used after it.
        elClearFolderFilter(folderId);
    } else {
        showFolderAgain(folderId);
    }
}

void elClearFolderFilter(int32_t folderId) {
    const int32_t position = setPosition(folderId);
    if (position >= 0) {
        auto& sets = FolderFilterTable.sets;
        // Setting the key to -1 is what setPosition reads as no set.
        txtIdMapSet(FolderFilterTable.index, folderId, -1);
        const auto last = static_cast<int32_t>(sets.size()) - 1;
        if (position != last) {
            // Clearing position 1 of four sets moves set 3 to 1, and the folder whose key pointed
            // to 3 now points to 1. Without that update its key would point past the end after
            // pop_back.
            sets[static_cast<size_t>(position)] = std::move(sets.back());
            if (const int32_t moved = folderOfSet(last); moved > 0)
                txtIdMapSet(FolderFilterTable.index, moved, position);
        }
        sets.pop_back();
    }
    showFolderAgain(folderId);
}

std::string elColumnTotalsText(const std::string& elementName, const std::vector<double>& values) {
    double sum = 0, low = 0, high = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        sum += v;
        // The first value seeds both bounds; starting from 0 alone, the values 5 and 3 would
        // report a minimum of 0 instead of 3.
        if (i == 0 || v < low) low = v;
        if (i == 0 || v > high) high = v;
    }
    const bool any = !values.empty();
    const std::string numbers[] = {
        vbCStr(static_cast<int64_t>(values.size())),
        vbCStr(sum),
        any ? vbCStr(sum / static_cast<double>(values.size())) : std::string(),
        any ? vbCStr(low) : std::string(),
        any ? vbCStr(high) : std::string(),
    };
    std::string text = glMsgArg(txtGet(kColumnTotalsText, 0), elementName);
    for (int i = 0; i < 5; ++i) {
        // A blank line separates the entries, except that the maximum follows directly below the
        // minimum.
        text += i < 4 ? "\r\n\r\n" : "\r\n";
        const std::string label = txtGet(kColumnTotalsText, static_cast<int16_t>(i + 1));
        text += label + ": ";
        const size_t width = charCount(label);
        // A label of 5 characters gets 17 blanks after its colon and space; one of 22 or more gets
        // none.
        if (width < kTotalsLabelWidth) text.append(kTotalsLabelWidth - width, ' ');
        text += numbers[i];
    }
    return text;
}

void elColumnTotals(int32_t columnKey) {
    std::vector<double> values;
    if (const Grid* grid = mainSurface().MainGrid) {
        for (const int32_t id : grSelectedRecordIds(*grid, true)) {
            RecordRec record;
            neLoadAdRec(id, record, false, false);
            // Each selected record adds one value whatever its field holds, so the count is the
            // number of records and not of filled fields.
            values.push_back(ccVal(adGetFieldValue(record, columnKey, 0, 0, "")));
        }
    }
    elementMenuHooks().showTotals(elColumnTotalsText(shownElementName(columnKey), values));
}

void elInstallColumnMenu() {
    elementMenuHooks().columnMenuStates = elColumnMenuStates;
    elementMenuHooks().columnCommand = [](int command, int32_t columnKey) {
        // Exceptions from a command end here as a log entry instead of passing into the menu code
        // that called the hook.
        try {
            elColumnCommand(command, columnKey);
        } catch (const std::exception& ex) {
            txtDbLog(std::string("elColumnCommand failed: ") + ex.what(), "error");
        } catch (...) {
            txtDbLog("elColumnCommand failed", "error");
        }
    };
}
