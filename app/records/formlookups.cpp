// Form and element lookups, default values, list texts and combo items.
#include "records/formlookups.h"

#include <cmath>

#include "core/partext.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "records/services.h"

namespace {

// Finds elements in a form by id and builds the texts and item lists that a form's property
// strings describe. The lookups by element id go through frElIndex; findElement turns its result
// into a pointer into the form's own list, good only while that list is not changed. Functions
// that take a form id get its FormsTable position from frFormIndex and treat a result below 1 as
// no such form. For combos, frComboItems picks the source of the texts and leaves cutting and
// sorting of stored lists to frSplitList. Only frSetElDefault changes the form it is given.
const ElementRec* findElement(int32_t elementId, const FormRec& form) {
    const int16_t i = frElIndex(elementId, form);
    return i < 0 ? nullptr : &form.elements[static_cast<size_t>(i)];
}

// A property read with the tolerant number reader, rounded.
int32_t propRounded(const std::string& props, const char* key) {
    return vbCLng(ccVal(ParGet(props, key), 0));
}

}  // namespace

// The search stops at the smaller of elementCount and the list's real size, and a negative count
// means no elements. An index returned from here can therefore be used on form.elements without
// another check.
int16_t frElIndex(int32_t elementId, const FormRec& form) {
    const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)),
                              form.elements.size());
    for (size_t i = 0; i < n; ++i)
        if (form.elements[i].id == elementId) return static_cast<int16_t>(i);
    return -1;
}

std::string frElName(int32_t elementId, int32_t formId) {
    const int32_t fi = frFormIndex(formId);
    if (fi < 1) return "???";
    const ElementRec* el = findElement(elementId, FormsTable[static_cast<size_t>(fi)]);
    return el ? el->name : std::string("???");
}

void frElKindCtl(int32_t elementId, const FormRec& form, int16_t& kind, int16_t& controlIndex) {
    const int16_t at = frElIndex(elementId, form);
    if (at < 0) {
        kind = -1;
        controlIndex = -1;
        return;
    }
    kind = form.elements[static_cast<size_t>(at)].kind;
    int16_t n = 0;
    // Counts earlier elements of the same kind: with kinds 2, 1, 2, 2 the last element gets
    // control index 2. kind must be set before this loop, which compares against it.
    for (int16_t i = 0; i < at; ++i)
        if (form.elements[static_cast<size_t>(i)].kind == kind) ++n;
    controlIndex = n;
}

ElementRec frGetEl(int32_t elementId, const FormRec& form) {
    if (const ElementRec* el = findElement(elementId, form)) return *el;
    ElementRec missing;
    missing.kind = ekLabel;
    return missing;
}

void frSetElDefault(FormRec& form, int32_t elementId, const std::string& text) {
    const size_t n = static_cast<size_t>(std::max<int16_t>(form.defaultCount, 0));
    // Both lists are brought up to defaultCount entries, so the loop can index either one; longer
    // lists are not cut here.
    form.defaultIds.resize(std::max(form.defaultIds.size(), n));
    form.defaultTexts.resize(std::max(form.defaultTexts.size(), n));
    for (size_t i = 0; i < n; ++i) {
        if (form.defaultIds[i] == elementId) {
            form.defaultTexts[i] = text;
            return;
        }
    }
    if (form.defaultCount == INT16_MAX) return;  // the count is 16-bit
    // Entries beyond the old count are not in use: the resize drops any after position n, and
    // position n is overwritten.
    form.defaultIds.resize(n + 1);
    form.defaultTexts.resize(n + 1);
    form.defaultIds[n] = elementId;
    form.defaultTexts[n] = text;
    form.defaultCount = static_cast<int16_t>(n + 1);
}

std::string frFormSignature(const FormRec& form) {
    std::string s;
    const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)),
                              form.elements.size());
    for (size_t i = 0; i < n; ++i) {
        const ElementRec& e = form.elements[i];
        // The index is part of the text, so reordering elements changes the signature; a change to
        // props alone does not.
        s += "*" + std::to_string(e.id) + std::to_string(e.kind) + e.name + std::to_string(i);
    }
    return s;
}

std::string frGetLine(const std::string& text, int32_t lineNumber) {
    int32_t line = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool cr = text[i] == '\r';
        const bool last = i + 1 == text.size();
        if (!cr && !last) continue;
        if (line == lineNumber) {
            // At a CR the line stops before it; at the last character (even
            // a CR) that character belongs to the line.
            const size_t end = last ? i + 1 : i;
            return text.substr(start, end - start);
        }
        ++line;
        start = i + 2;  // CR LF assumed
        if (start >= text.size()) break;
        i = start - 1;
    }
    return {};
}

void frSplitList(const std::string& text, int32_t sortMode, std::vector<std::string>& items,
                 int32_t& count) {
    // items is emptied before text is read, so text must not be one of its strings.
    items.clear();
    if (!text.empty()) {
        size_t start = 0;
        // One place is kept free for the rest of the text, pushed after the loop. A text ending in
        // CR LF thus yields a final empty item.
        while (static_cast<int32_t>(items.size()) < kSplitListMaxItems - 1) {
            const size_t at = text.find("\r\n", start);
            if (at == std::string::npos) break;
            items.push_back(text.substr(start, at - start));
            start = at + 2;
        }
        items.push_back(text.substr(start));
    }
    if (sortMode == 0 || sortMode == 1) txtSortStrings(items, sortMode == 1);
    // Other modes keep the list's order.
    count = static_cast<int32_t>(items.size());
}

void frComboItems(int32_t formIndex, int32_t elementIndex, const RecordRec& record,
                  std::vector<std::string>& items, int32_t& count) {
    if (formIndex < 1 || formIndex > Head.formCount ||
        static_cast<size_t>(formIndex) >= FormsTable.size())
        return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || elementIndex >= form.elementCount ||
        static_cast<size_t>(elementIndex) >= form.elements.size())
        return;
    const std::string& props = form.elements[static_cast<size_t>(elementIndex)].props;
    const int32_t sort = propRounded(props, "combo_sort");
    switch (ParGetNum(props, "combo_type")) {
    case 0:
        frSplitList(ParGet(props, "liststr"), sort, items, count);
        break;
    case 1:
        // The key depends on the record: a base_on value of Red reads the list stored under
        // "liststr_Red".
        frSplitList(ParGet(props, "liststr_" + adGetData(record, ParGetNum(props, "base_on"))),
                    sort, items, count);
        break;
    case 2: {
        const std::vector<int32_t> ids =
            actionsResolveRecordSet(ParGet(props, "base_recss"), record.id, nullptr);
        const int32_t formId = ParGetNum(props, "base_formid");
        const int32_t fieldId = ParGetNum(props, "base_fieldid");
        // One slot per record id, filled in place, so a record of another form leaves its slot
        // empty. Once sorted, positions no longer match ids.
        items.assign(ids.size(), std::string{});
        for (size_t i = 0; i < ids.size(); ++i) {
            RecordRec r;
            neLoadAdRec(ids[i], r, false, false);
            if (r.formId == formId) items[i] = adGetFieldValue(r, fieldId, 0, 0, {});
        }
        if (sort < 2) txtSortStrings(items, sort == 1);
        count = static_cast<int32_t>(items.size());
        break;
    }
    default:
        break;
    }
}

int32_t edFormDefaultFolder(int32_t formId, int32_t folderId) {
    const int32_t index = frFormIndex(formId);
    if (index <= 0 || static_cast<size_t>(index) >= FormsTable.size()) return folderId;
    const std::string& props = FormsTable[static_cast<size_t>(index)].props;
    if (ParGetNum(props, "root_default_use") != 1) return folderId;
    const int32_t target = ParGetNum(props, "root_default_id");
    // A stored id that is not a folder falls back to the caller's folder.
    return neIsFolderId(target) ? target : folderId;
}
