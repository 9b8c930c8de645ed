// Pages, tab order and the element id check (see pages.h).
#include "forms/pages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "core/idmap.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/paintback.h"
#include "forms/showrecord.h"
#include "records/calcfields.h"

namespace {

// Switches a host between the pages of its form and keeps up what depends on the page shown:
// element visibility, tab order and first focus. Elements belong to a page by sheet id, where 0
// stands for every page, so page indexes are turned into sheet ids before elements are compared.
// The current page is kept in the host's FormFormPart; a switch stores it first because the
// painting and focusing steps read it. Tab numbers live in the elements' tabo property, which the
// tab order pass corrects and the choice of the first focus reads.
constexpr int32_t kNoTabPosition = 32000;

bool takesTabPosition(int16_t kind) { return kind != kElLabel && kind != kElShape && kind != kElStaticImage; }

int32_t tabo(const ElementRec& el) { return vbCLng(ccVal(ParGet(el.props, "tabo"))); }

// The smaller of the declared count and the stored sheets is the limit, so an index below it can
// be used on form.sheets: a sheetCount of 3 with 2 stored sheets gives 2.
int32_t pageCount(const FormRec& form) {
    return std::min<int32_t>(form.sheetCount, static_cast<int32_t>(form.sheets.size()));
}

// The sheet id of page index, 0 when there is no such page.
int32_t pageSheetId(const FormRec& form, int32_t page) {
    // 0 is also the sheet id of elements that stand on every page, so on a form without pages
    // frShowSheetEls still matches those.
    if (page < 0 || page >= pageCount(form)) return 0;
    return form.sheets[static_cast<size_t>(page)].id;
}

}  // namespace

void frShowSheetEls(HostForm& host, const RecordRec& record, int16_t page, int16_t leftPage) {
    FormRec* form = frHostForm(host);
    if (!form) return;
    // frSetSheet passes the old index when the host already stands on the new page, so that the
    // elements being left are judged again too.
    if (leftPage != -1) {
        const int32_t leftId = pageSheetId(*form, leftPage);
        for (size_t i = 0; i < form->elements.size(); ++i)
            if (form->elements[i].sheetId == leftId)
                frShowEl(host, record, frElObj(host, static_cast<int>(i)), static_cast<int32_t>(i));
    }
    const int32_t id = pageSheetId(*form, page);
    for (size_t i = 0; i < form->elements.size(); ++i) {
        const int32_t s = form->elements[i].sheetId;
        if (s == id || s == 0) frShowEl(host, record, frElObj(host, static_cast<int>(i)), static_cast<int32_t>(i));
    }
}

void frSetSheet(HostForm& host, RecordRec& record, int16_t pageIndex, int16_t keepSelection) {
    FormRec* form = frHostForm(host);
    if (!form || pageIndex < 0 || pageIndex >= pageCount(*form)) return;
    const int16_t old = host.FormFormPart;
    // Stored before the steps below: frPaintBack builds its colour keys from this value and
    // frFocusFirstEl picks the page's elements by it.
    host.FormFormPart = pageIndex;
    // The old page counts as well: going from a page with its own colour to one without must bring
    // the form's colour back.
    if (ParGetNum(form->props, "sheet_col_use" + std::to_string(pageIndex)) == 1 ||
        ParGetNum(form->props, "sheet_col_use" + std::to_string(old)) == 1) {
        frPaintBack(host.MainPic);
        // frPaintBack clears the box, so the designer's grid has to be drawn after it.
        if (host.isDesigner()) formHooks().edDrawGrid(host);
    }
    {
        CalcSession session;
        frShowSheetEls(host, record, pageIndex, old);
    }
    // The new page's values and locks, each once per page and showing, for
    // the record the host shows (a host showing no record has none to fill).
    if (host.FormRecordID == record.id && record.id != 0 && record.id != -1) {
        frFillSheetValues(host, record, pageIndex);
        int16_t level = -1;
        frApplySheetEditState(host, record, pageIndex, level);
    }
    host.drawFormsSwitch(record);
    if (host.isDesigner() && keepSelection == 0) {
        const int16_t selected = formHooks().edSelectedElement(host);
        // The index comes from the designer and is checked against this form's elements before it
        // is used.
        if (selected >= 0 && static_cast<size_t>(selected) < form->elements.size() &&
            form->elements[static_cast<size_t>(selected)].sheetId != pageSheetId(*form, pageIndex))
            formHooks().edDropSelection(host);
    }
    if (host.isDesigner())
        formHooks().edSelectPageEntry(host, pageIndex + 1);
    else if (frIsMainHost(&host))
        frFocusFirstEl();
    formHooks().rtfPlaceBar(host);
    if (!host.isDesigner()) {
        // The page's script comes last, when visibility, values, locks and focus are settled, so
        // those steps do not run over what it changes.
        const std::string script = ParGet(form->props, "sheet_script" + std::to_string(pageIndex));
        if (!script.empty()) formHooks().runActionLine(script, record, host);
    }
}

// 0 is the answer both for the first page and for an unknown sheet id or form, so a caller cannot
// tell these apart by the result.
int16_t frSheetIndex(int32_t formIndex, int32_t sheetId) {
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return 0;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    for (int32_t p = 0; p < pageCount(form); ++p)
        if (form.sheets[static_cast<size_t>(p)].id == sheetId) return static_cast<int16_t>(p);
    return 0;
}

// Position k goes to the first unplaced element that already has number k; if there is none, the
// first unplaced element in element order is given k and the next pass places it. Numbers 0, 0, 5,
// 2 become 0, 1, 3, 2: the second 0 fills the gap at 1, the 2 is kept, and the 5 moves down to 3.
void frApplyTabOrder(HostForm& host, int16_t designMode) {
    FormRec* form = frHostForm(host);
    if (!form) return;
    const bool design = designMode != 0;
    // The counted elements only: slots past the count are no elements.
    const size_t n = std::min(form->elements.size(), static_cast<size_t>(std::max<int16_t>(form->elementCount, 0)));
    std::vector<int32_t> numbers(n);
    std::vector<bool> placed(n, false);
    for (size_t i = 0; i < n; ++i) numbers[i] = tabo(form->elements[i]);
    if (design) formHooks().edTabOrderClear(host);
    std::vector<QWidget*> chain;
    int32_t k = 0;
    for (;;) {
        size_t found = n;
        for (size_t i = 0; i < n && found == n; ++i)
            if (!placed[i] && numbers[i] == k && takesTabPosition(form->elements[i].kind)) found = i;
        if (found < n) {
            // The list counts from 1 while tabo counts from 0, so the element at position 0 is
            // listed as "1 - " and its name.
            if (design)
                formHooks().edTabOrderAdd(host, std::to_string(k + 1) + " - " + form->elements[found].name,
                                          static_cast<int32_t>(found));
            // An element without a control still uses up its position; it is just left out of the
            // widget chain.
            if (Control* c = frElObj(host, static_cast<int>(found))) chain.push_back(&c->widget());
            placed[found] = true;
            ++k;
            continue;
        }
        size_t next = n;
        for (size_t i = 0; i < n && next == n; ++i)
            if (!placed[i] && takesTabPosition(form->elements[i].kind)) next = i;
        if (next == n) break;
        // k stays as it is here: the next pass finds this element under k and places it, so the
        // loop ends once each element that takes a position is placed.
        numbers[next] = k;
        ParSet(form->elements[next].props, "tabo", std::to_string(k));
    }
    // Qt links two widgets per call, so the pairs must be joined from front to back for the whole
    // chain to hold.
    for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void frFocusFirstEl() {
    if (MainListOnly == -1) return;
    HostForm* host = frMainHost();
    if (!host || ShownFormI < 0 || static_cast<size_t>(ShownFormI) >= FormsTable.size()) return;
    if (host->FormFormI != ShownFormI) return;
    frFocusFirstEl(*host);
}

void frFocusFieldEl(int32_t fieldId) {
    if (MainListOnly == -1) return;
    HostForm* host = frMainHost();
    if (!host || ShownFormI < 0 || static_cast<size_t>(ShownFormI) >= FormsTable.size()) return;
    if (host->FormFormI != ShownFormI) return;
    const FormRec* form = frHostForm(*host);
    if (!form) return;
    QWidget* target = nullptr;
    // An id of 0 or below skips the search and leads to the first field. The search goes on past a
    // match that is hidden, disabled or not reached by Tab.
    for (size_t i = 0; i < form->elements.size() && !target && fieldId > 0; ++i) {
        if (form->elements[i].id != fieldId || form->elements[i].kind == kElLabel) continue;
        const Control* c = frElObj(*host, static_cast<int>(i));
        if (c && c->widget().isVisibleTo(&host->hostWindow()) && c->widget().isEnabled() &&
            (c->widget().focusPolicy() & Qt::TabFocus) != 0)
            target = &c->widget();
    }
    if (target) suSetFocus(target);
    else frFocusFirstEl(*host);
    // The keys that follow add to the value: nothing is left selected.
    QWidget* focused = QApplication::focusWidget();
    // The widget that really has the focus is asked, since the fallback may have chosen another
    // one. Other kinds of widget are left as they are.
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        line->deselect();
        line->end(false);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        plain->moveCursor(QTextCursor::End);
    }
}

void frFocusFirstEl(HostForm& host) {
    const FormRec* form = frHostForm(host);
    if (!form) return;
    const bool hasPages = pageCount(*form) > 0;
    const int32_t pageId = pageSheetId(*form, host.FormFormPart);
    // A control a user can type or act in: shown on the window, enabled and
    // taking the focus by Tab.
    auto takesFocus = [&host](const Control* c) {
        if (!c) return false;
        const QWidget& w = c->widget();
        // Visibility is asked relative to the host window, so a control counts even while the
        // window itself is not shown yet.
        return w.isVisibleTo(&host.hostWindow()) && w.isEnabled() && (w.focusPolicy() & Qt::TabFocus) != 0;
    };
    int32_t best = -1, bestTabo = kNoTabPosition;
    for (size_t i = 0; i < form->elements.size(); ++i) {
        const ElementRec& el = form->elements[i];
        if (hasPages && el.sheetId != 0 && el.sheetId != pageId) continue;
        if (el.kind == kElLabel) continue;
        const int32_t t = tabo(el);
        // The strict comparison keeps the earlier element on equal numbers, and the start value
        // shuts out 32000 and above. With numbers 3, 1, 1, 1 and the second element disabled, the
        // third is chosen.
        if (t >= bestTabo || !takesFocus(frElObj(host, static_cast<int>(i)))) continue;
        bestTabo = t;
        best = static_cast<int32_t>(i);
    }
    Control* c = frElObj(host, best >= 0 ? best : 0);
    if (c) suSetFocus(&c->widget());
}

void frCheckElementIds(int32_t formIndex) {
    if (formIndex < 0 || static_cast<size_t>(formIndex) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    IdMap seen;
    txtIdMapClear(seen);
    for (size_t n = 0; n < form.elements.size(); ++n) {
        const int32_t v = txtIdMapGet(seen, form.elements[n].id);
        // The map holds the position plus 1, so that the element at position 0 differs from an id
        // not seen yet; v - 1 turns it back.
        if (v > 0)
            suMsgBox("Warning: Two fields on one form with same ID number were found. Please, recreate "
                     "one of the fields: " +
                         form.elements[n].name + " or " + form.elements[static_cast<size_t>(v - 1)].name,
                     vbExclamation);
        txtIdMapSet(seen, form.elements[n].id, static_cast<int32_t>(n) + 1);
    }
}
