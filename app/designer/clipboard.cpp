// The designer's clipboard and the deletion of elements (clipboard.h).
#include "designer/clipboard.h"

#include <string_view>

#include "codepages.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "designer/create.h"
#include "designer/designerform.h"
#include "designer/designstate.h"
#include "designer/elkinds.h"
#include "designer/selection.h"
#include "forms/elsetup.h"
#include "persist/lookups.h"
#include "persist/newobjects.h"
#include "records/formlookups.h"
#include "views/elementdeps.h"
#include "views/names.h"

namespace {

// How far a pasted element lands from its copy, twips each way.
constexpr int32_t kPasteOffset = 200;

// Form indexes count from 1 here, so 0 and below give null, as does an index beyond the form count
// or the table. The pointer goes into FormsTable, which is why callers fetch it again instead of
// keeping it across edits.
FormRec* clipFormAt(int32_t formIndex) {
    if (formIndex < 1 || formIndex > Head.formCount || static_cast<size_t>(formIndex) >= FormsTable.size())
        return nullptr;
    return &FormsTable[static_cast<size_t>(formIndex)];
}

// A form may hold more element rows than its count says; those beyond the count are not part of
// it. A negative count is taken as 0.
size_t clipCountOf(const FormRec& form) {
    return std::min(static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)), form.elements.size());
}

// Reads a number kept as text in a props string. Callers to whom a missing key matters check
// ParFound after a ParGet of their own.
int32_t clipNumberOf(const std::string& props, const char* key) {
    return static_cast<int32_t>(vbRound(ccVal(ParGet(props, key))));
}

// The id of the sheet the designer shows, 0 for a form without sheets.
int32_t clipShownSheetId(const FormRec& form) {
    const int16_t part = edDesignerForm().FormFormPart;
    if (form.sheetCount <= 0 || part < 0 || static_cast<size_t>(part) >= form.sheets.size()) return 0;
    return form.sheets[static_cast<size_t>(part)].id;
}

// Whether a field of form other than the one at skip is named name.
bool clipFieldNamed(const FormRec& form, size_t skip, std::string_view name) {
    // Names are compared without letter case in the database's code page, and only elements that
    // hold data count, so a caption may share its name with a field.
    const int page = codecCodePage();
    const size_t n = clipCountOf(form);
    for (size_t i = 0; i < n; ++i) {
        const ElementRec& other = form.elements[i];
        if (i != skip && neElementHoldsData(other, false) && cp::equalNoCase(page, other.name, name)) return true;
    }
    return false;
}

// The name without a trailing blank and number ("Phone 2" gives "Phone");
// the name itself when it has none or is nothing else.
std::string_view clipBaseName(std::string_view name) {
    // For "Phone 2" end stops at 6, the character before it is the blank, and the first 5
    // characters remain. "Phone2" has no blank, "2024" leaves end at 0 and " 2" leaves it at 1, so
    // these come back whole.
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    if (end == name.size() || end < 2 || name[end - 1] != ' ') return name;
    return name.substr(0, end - 1);
}

}  // namespace

// A negative elementIndex means that no element is left out: the count is passed as the one to
// skip, which no index reaches.
bool edFieldNameTaken(const FormRec& form, int16_t elementIndex, std::string_view name) {
    return clipFieldNamed(form, elementIndex < 0 ? clipCountOf(form) : static_cast<size_t>(elementIndex), name);
}

bool edRefuseTakenFieldName(const FormRec& form, int16_t elementIndex, std::string_view name) {
    return cmdRefuseTakenName(edFieldNameTaken(form, elementIndex, name), kNameTakenField);
}

// Returns the element's own name when it holds no data or no other field has that name. An index
// outside the form's count gives an empty text, so the element must be counted before this is
// called.
std::string edFreeElementName(const FormRec& form, int16_t elementIndex) {
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= clipCountOf(form)) return {};
    const auto at = static_cast<size_t>(elementIndex);
    const ElementRec& el = form.elements[at];
    if (!neElementHoldsData(el, false) || !clipFieldNamed(form, at, el.name)) return el.name;
    const std::string base(clipBaseName(el.name));
    // One of the first count + 1 numbers is always free.
    for (size_t k = 2;; ++k) {
        std::string name = base + " " + std::to_string(k);
        if (!clipFieldNamed(form, at, name)) return name;
    }
}

// One clipboard for the whole program, made at the first call, so elements copied from one form
// can be pasted into another.
DesignerClipboard& edClipboard() {
    static DesignerClipboard clipboard;
    return clipboard;
}

// Fills two lists that run in parallel: defaults[i] is the default value of records[i]. False
// means that there is no form or no single element selected, and both lists then keep what they
// held.
bool edGatherSelection(std::vector<ElementRec>& records, std::vector<std::string>& defaults) {
    DesignerForm& d = edDesignerForm();
    FormRec* form = clipFormAt(d.FormFormI);
    if (!form) return false;
    const size_t n = clipCountOf(*form);
    if (d.msSelPic.Visible()) {
        records.clear();
        defaults.clear();
        // Walks from the last element to the first, so the lists are in reverse form order. A flag
        // of -1 marks a selected element.
        for (size_t i = n; i-- > 0;) {
            if (i >= DesState.MultiSelFlags.size() || DesState.MultiSelFlags[i] != -1) continue;
            records.push_back(form->elements[i]);
            defaults.push_back(ieFieldValueText(*form, form->elements[i].id));
        }
        return true;
    }
    if (DesState.SelKind == -1) return false;
    const auto i = static_cast<size_t>(DesState.SelElIndex);
    if (DesState.SelElIndex < 0 || i >= n) return false;
    records.assign(1, form->elements[i]);
    defaults.assign(1, ieFieldValueText(*form, form->elements[i].id));
    return true;
}

void edUpdatePasteButton() {
    DesignerForm& d = edDesignerForm();
    const bool any = edClipboard().count() > 0;
    d.EditorBar[4].SetButtonEnabled("paste", any);
    d.mnuFrEdit2->Item(2).setEnabled(any);
}

void edCopy() {
    DesignerClipboard& clip = edClipboard();
    if (!edGatherSelection(clip.elements, clip.defaults)) {
        // The form itself selected: the clipboard is emptied.
        clip.elements.clear();
        clip.defaults.clear();
    }
    edUpdatePasteButton();
}

// edCopy leaves the selection alone, so edDelete gathers the same elements again. An element whose
// deletion is refused stays on the form and is on the clipboard too.
void edCut() {
    edCopy();
    edDelete();
}

// Works from copies of the selected records, going from the end of the list and so in form order.
// One refused deletion does not stop the others.
void edDelete() {
    DesignerForm& d = edDesignerForm();
    const int32_t fi = d.FormFormI;
    std::vector<ElementRec> gathered;
    std::vector<std::string> defaults;
    if (edGatherSelection(gathered, defaults)) {
        for (size_t j = gathered.size(); j-- > 0;) {
            FormRec* form = clipFormAt(fi);
            if (!form) break;
            // Each deletion moves the form's last element into the freed slot, so indexes noted
            // beforehand would go wrong; the id finds the element wherever it is now.
            const int16_t index = frElIndex(gathered[j].id, *form);
            if (index >= 0) edDeleteElement(fi, index);
        }
    }
    edSelectElement(-1, 0);
    edRebuildCanvas();
    edPlaceHandles();
}

// Deletes one element after three checks, each of which can end the call with the form unchanged.
// The canvas is not redrawn here; edDelete does that once after all deletions.
void edDeleteElement(int32_t formIndex, int16_t elementIndex) {
    FormRec* formp = clipFormAt(formIndex);
    if (!formp) return;
    FormRec& form = *formp;
    const size_t n = clipCountOf(form);
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= n) return;
    const ElementRec& el = form.elements[static_cast<size_t>(elementIndex)];
    // 1. The form keeps one text field at least.
    if (el.kind == ekText) {
        size_t texts = 0;
        for (size_t i = 0; i < n; ++i)
            if (form.elements[i].kind == ekText) ++texts;
        if (texts == 1) {
            suMsgBox(txtGet(640, 0), vbExclamation);
            return;
        }
    }
    // 2. A lookup that follows the element keeps it.
    for (size_t i = 0; i < n; ++i) {
        const ElementRec& other = form.elements[i];
        if (i == static_cast<size_t>(elementIndex)) continue;
        // Called for ParFound alone: it tells a missing key apart from a stored 0.
        ParGet(other.props, "rel2_rel");
        if (!ParFound || clipNumberOf(other.props, "rel2_rel") != el.id) continue;
        suMsgBox(glReplaceAll(txtGet(554, 2), "[*]", other.name), vbInformation);
        return;
    }
    // 3. A field holding values in records only when confirmed.
    if (neElementHoldsData(el, false) &&
        suMsgBox(glReplaceAll(txtGet(670, 0), "[*]", el.name), vbOKCancel + vbExclamation) != vbOK)
        return;
    // 4. The last element moves into the slot.
    const int32_t deletedId = el.id;
    // Of five elements, deleting index 1 puts the one at index 4 there and leaves a count of 4.
    // This changes the order of the elements but shifts no others.
    form.elements[static_cast<size_t>(elementIndex)] = form.elements[n - 1];
    form.elementCount = static_cast<int16_t>(n - 1);
    edTrimElements(form);
    // 5. The title passes to the first text field.
    if (deletedId == form.titleElementId) {
        const int16_t first = frElByCtl(formIndex, ekText, 0);
        if (first >= 0 && static_cast<size_t>(first) < clipCountOf(form))
            form.titleElementId = form.elements[static_cast<size_t>(first)].id;
    }
}

void edPaste() {
    DesignerForm& d = edDesignerForm();
    const int32_t fi = d.FormFormI;
    if (!clipFormAt(fi)) return;
    // A copy: the clipboard stays as it is whatever the paste does.
    const DesignerClipboard clip = edClipboard();
    std::vector<ElementRec> pasted;
    for (size_t i = 0; i < clip.elements.size(); ++i) {
        const ElementRec& source = clip.elements[i];
        // At the limit the paste ends; what was pasted is still shown and
        // selected below.
        if (!edCheckElementLimit(fi, source.kind, false)) break;
        FormRec& form = *clipFormAt(fi);
        const int16_t index = static_cast<int16_t>(clipCountOf(form));
        // Prepares the slot at index, which gives the element a fresh id. The form is numbered
        // from 0 in this call, hence fi - 1. The reference el is taken after it, once the slot is
        // there.
        neInitNewElement(static_cast<int16_t>(fi - 1), index, source.kind);
        const int32_t fresh = form.elements[static_cast<size_t>(index)].id;
        // Counted before the checks below, because edFreeElementName returns an empty name for an
        // element beyond the count.
        form.elementCount = static_cast<int16_t>(index + 1);
        ElementRec& el = form.elements[static_cast<size_t>(index)];
        // The copy overwrites the fresh id too. The source's id is kept when no element of this
        // form has it, so that links by id between pasted elements still fit; otherwise the fresh
        // one goes back in.
        el = source;
        for (int16_t j = 0; j < index; ++j)
            if (form.elements[static_cast<size_t>(j)].id == el.id) {
                el.id = fresh;
                break;
            }
        // Keeps the next id above every kept one: an element pasted with id 15 where the next was
        // 10 moves the next to 20.
        if (el.id >= form.nextElementId) form.nextElementId = el.id + 5;
        // Counted from the clipboard's copy, which does not change, so pasting twice puts both at
        // the same place.
        el.left += kPasteOffset;
        el.top += kPasteOffset;
        el.sheetId = clipShownSheetId(form);
        bool keep = true;
        // A link of this kind follows another element by id and is kept only if this form has that
        // element and it is a relation grid or a link whose doing is 3.
        if (el.kind == ekLink && clipNumberOf(el.props, "doing") == 4) {
            const int32_t followed = clipNumberOf(el.props, "rel2_rel");
            const int16_t fiEl = frElIndex(followed, form);
            if (!neFormHasElement(form.id, followed) || fiEl < 0) {
                suMsgBox(txtGet(195, 0), vbExclamation);
                keep = false;
            } else {
                const ElementRec& target = form.elements[static_cast<size_t>(fiEl)];
                keep = target.kind == ekRelGrid || (target.kind == ekLink && clipNumberOf(target.props, "doing") == 3);
            }
        }
        if (!keep) {
            // Takes the element out of the count again; the next one pasted uses the same slot.
            form.elementCount = index;
            continue;
        }
        // Fields are found by name: the pasted one gets a free name.
        el.name = edFreeElementName(form, index);
        frSetElDefault(form, el.id, clip.defaults[i]);
        // Copied last, so the list given to edSelectElementList carries the final id, place and
        // name.
        pasted.push_back(form.elements[static_cast<size_t>(index)]);
    }
    if (FormRec* form = clipFormAt(fi)) edTrimElements(*form);
    edRebuildCanvas();
    edSelectElementList(pasted);
}
