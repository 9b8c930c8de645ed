// Special elements and the pick lists of forms, fields and record sets.
#include "ui/picklists.h"

#include <algorithm>
#include <cctype>

#include "core/numtext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "persist/folders.h"
#include "persist/lookups.h"

namespace {

// Fills list boxes with special elements, forms, fields and record sets, storing an id or kind
// number beside each text so that a choice can be read back without parsing the text. The
// record-set filler first tries to recognise the source text as one fixed set and otherwise builds
// a general list from the state of the grids and the current folder. That state comes in through
// one shared table of replaceable hooks, so the fillers need no window of their own. Forms and
// fields are read straight from the global form table.
constexpr int16_t kSpecialNamesText = 855;
constexpr int16_t kRecordSetText = 3990;

// Every hook gets a callable here because the fillers call them without testing for an empty
// function. The folder hooks read RootNow when they are called, so they follow a later change of
// folder.
PickListHooks defaultPickListHooks() {
    PickListHooks h;
    h.recordSetDescription = [](const std::string& text) { return text; };
    h.recordGrids = [] { return RecordGridState{}; };
    h.currentFolderName = [] { return RootNow.name; };
    h.currentFolderRecordCount = [] { return RootNow.recordCount; };
    return h;
}

// The table is built on first use and lives until the program ends. A reset assigns into the same
// object, so a reference obtained earlier stays valid and sees the defaults.
PickListHooks& pickListHooksStore() {
    static PickListHooks hooks = defaultPickListHooks();
    return hooks;
}

// Adds text as the last item with data as its item data.
void addEntry(ListItems& list, const std::string& text, int32_t data) {
    list.AddItem(text);
    // NewIndex has to be read right after the add, since it tells where that item landed.
    list.SetItemData(list.NewIndex(), data);
}

bool startsWith(const std::string& text, const char* prefix) {
    // With start position 0, rfind can match only at the very beginning, so the rest of the text
    // is not searched.
    return text.rfind(prefix, 0) == 0;
}

// The number after the first occurrence of marker up to the next ";" (or
// the end); 0 when the marker is absent.
int32_t numberAfter(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    if (at == std::string::npos) return 0;
    // For "FROMREL_FORM12;FROMREL_FIELD7;" and the marker "FROMREL_FORM", the text from just after
    // the marker up to the next semicolon is "12", which gives 12.
    const size_t from = at + marker.size();
    const size_t end = text.find(';', from);
    return static_cast<int32_t>(vbVal(text.substr(from, end == std::string::npos
                                                            ? std::string::npos
                                                            : end - from)));
}

// The general list of record sets, for the current record id and the kind
// of the current record-set text (always offered).
void fillGeneralSets(ListItems& list, int32_t currentRecordId, int32_t currentKind) {
    const PickListHooks& hooks = pickListHooks();
    const RecordGridState grids = hooks.recordGrids();
    auto line = [](int16_t n) { return txtGet(kRecordSetText, n); };

    // Each test pairs real availability with the current kind, so a set already chosen stays on
    // offer even when its grid or folder is empty now.
    if (currentRecordId > 0 || currentKind == kSetCurrentRecord)
        addEntry(list, line(1), kSetCurrentRecord);
    if ((grids.lastGridExists && grids.lastGridSelected > 0) || currentKind == kSetGridSelection)
        addEntry(list, line(3), kSetGridSelection);
    if (hooks.currentFolderRecordCount() > 0 || currentKind == kSetCurrentFolder)
        addEntry(list, line(2) + " " + hooks.currentFolderName(), kSetCurrentFolder);

    // With visible query results, the query grid is itself one of the two report lists or a
    // replacement for them. The other list is then offered on its row count alone, without asking
    // whether it is visible; the else branch does require visibility.
    if ((grids.queryRows > 0 && grids.queryVisible) || currentKind == kSetQueryResults) {
        addEntry(list, line(4), kSetQueryResults);
        if ((grids.queryGrid == kSetMReportList && grids.reportListRows > 0) ||
            currentKind == kSetReportList)
            addEntry(list, line(6), kSetReportList);
        if ((grids.queryGrid == kSetReportList && grids.mReportListRows > 0) ||
            currentKind == kSetMReportList)
            addEntry(list, line(7), kSetMReportList);
    } else {
        // The current kind stays on offer here too, so that it can be selected.
        if ((grids.mReportListVisible && grids.mReportListRows > 0) ||
            currentKind == kSetMReportList)
            addEntry(list, line(7), kSetMReportList);
        if ((grids.reportListVisible && grids.reportListRows > 0) || currentKind == kSetReportList)
            addEntry(list, line(6), kSetReportList);
    }

    // Keeps the list from being empty: with the default hooks, no folder records, record id 0 and
    // kind 0, no test above succeeds and this one entry is added.
    if (list.ListCount() == 0) addEntry(list, line(1), kSetCurrentRecord);
}

}  // namespace

PickListHooks& pickListHooks() { return pickListHooksStore(); }
void pickListHooksReset() { pickListHooksStore() = defaultPickListHooks(); }

void GetSpecialElByI(int16_t index, int32_t& id, std::string& name) {
    if (index < 0 || index >= static_cast<int16_t>(SpecialElementIds.size())) {
        suReportFault("GetSpecialElByI", "index " + std::to_string(index) + " lies outside the " +
                                             std::to_string(SpecialElementIds.size()) + " special elements");
        name.clear();
        return;
    }
    // The same index picks the id and the text line, so the order of SpecialElementIds and of the
    // lines in the numbered text must change together.
    id = SpecialElementIds[static_cast<size_t>(index)];
    name = txtGet(kSpecialNamesText, index);
}

std::string glSpecialElName(int32_t id) {
    for (size_t i = 0; i < SpecialElementIds.size(); ++i)
        if (SpecialElementIds[i] == id) return txtGet(kSpecialNamesText, static_cast<int16_t>(i));
    return {};
}

void glFillFormList(ListItems& list, int32_t selectId, bool keepItems) {
    if (!keepItems) list.Clear();
    int sel = -1;
    // Entry 0 of the table is not used, hence the size minus one. A formCount of 5 with a table of
    // 4 entries stops at index 3, and an empty table gives -1, so the loop does not run.
    const int32_t count = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t i = 1; i <= count; ++i) {
        const FormRec& form = FormsTable[static_cast<size_t>(i)];
        if (form.hidden != 0) continue;
        addEntry(list, form.name, form.id);
        // The list position is remembered rather than i, because hidden forms and kept items make
        // the two differ.
        if (form.id == selectId) sel = list.NewIndex();
    }
    if (sel != -1) list.SetListIndex(sel);
}

void glFillFieldList(ListItems& list, int32_t formId, bool dataOnly, bool keepItems,
                     int32_t selectId, bool numbersOnly, bool skipFlagged) {
    const int32_t formIndex = frFormIndex(formId);
    if (!keepItems) list.Clear();
    // The list has already been cleared by now unless the items are kept, so an unknown form
    // leaves it empty rather than showing the previous form's fields.
    if (formIndex < 1) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const int count = std::min<int>(form.elementCount, static_cast<int>(form.elements.size()));
    FieldKindService* kinds = fieldKindService();
    int pos = 0;
    for (int i = 0; i < count; ++i) {
        const ElementRec& el = form.elements[static_cast<size_t>(i)];
        if (skipFlagged && el.systemFlag != 0) continue;
        if (dataOnly && !neElementHoldsData(el, false)) continue;
        if (numbersOnly) {
            // The service takes the form's table index, not its id. Without a registered service
            // the kind is 0, so numbersOnly leaves out every element.
            const int kind = kinds ? kinds->fieldValueKind(static_cast<int16_t>(formIndex), el.id) : 0;
            if (kind != 8 && kind != 109) continue;
        }
        // Inserting at pos instead of appending pushes kept items down. As pos grows only for
        // elements that pass the filters, it is both the number added so far and the next free
        // place.
        list.AddItem(el.name, pos);
        list.SetItemData(pos, el.id);
        if (el.id == selectId) list.SetListIndex(pos);
        ++pos;
    }
}

void glFillRecordSetList(ListItems& list, int32_t currentRecordId, const std::string& source,
                         const std::string& currentSet) {
    // Only the first character counts: "3" gives kind 3, while an empty text or one starting with
    // a letter gives 0, which matches no kind. The cast is needed because isdigit is undefined for
    // negative char values.
    const int32_t currentKind =
        !currentSet.empty() && std::isdigit(static_cast<unsigned char>(currentSet[0]))
            ? currentSet[0] - '0'
            : 0;
    list.Clear();
    const PickListHooks& hooks = pickListHooks();

    if (startsWith(source, "F ")) {
        addEntry(list, hooks.recordSetDescription("9 " + source), kSetFolder);
        return;
    }
    if (startsWith(source, "Q ")) {
        addEntry(list, hooks.recordSetDescription("10 " + source), kSetQuery);
        return;
    }
    // When the form lacks the element, control falls through to the general list. The variable
    // test hangs on the else, so a source that contains this marker is never taken for a variable.
    if (source.find("REL_FIELD") != std::string::npos) {
        const int32_t formId = numberAfter(source, "FROMREL_FORM");
        const int32_t fieldId = numberAfter(source, "FROMREL_FIELD");
        if (neFormHasElement(formId, fieldId)) {
            const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(formId))];
            std::string fieldName;
            for (int i = 0; i < form.elementCount && i < static_cast<int>(form.elements.size()); ++i)
                if (form.elements[static_cast<size_t>(i)].id == fieldId) {
                    fieldName = form.elements[static_cast<size_t>(i)].name;
                    break;
                }
            addEntry(list, form.name + ": " + fieldName, kSetRelation);
            return;
        }
    } else if (startsWith(source, "- ")) {
        addEntry(list, txtGet(kRecordSetText, 5) + ": [$" + source.substr(2) + "]", kSetVariable);
        return;
    }
    fillGeneralSets(list, currentRecordId, currentKind);
}

std::vector<std::string> glGeneralRecordSetTexts() {
    std::vector<std::string> texts;
    for (const int16_t line : {1, 3, 4, 6, 7}) texts.push_back(txtGet(kRecordSetText, line));
    return texts;
}

bool glSelectByItemData(ListItems& list, int32_t number) {
    const int count = list.ListCount();
    for (int i = 0; i < count; ++i) {
        if (list.ItemData(i) == number) {
            list.SetListIndex(i);
            return true;
        }
    }
    return false;
}
