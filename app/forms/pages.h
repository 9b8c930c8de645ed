// Pages of a form on a host: switching the page shown, the visibility of a
// page's elements, the tab order of the element controls, the first focus
// on the main window's page, finding a page by sheet id and the warning
// about doubled element ids.
#pragma once

#include <cstdint>

#include "persist/model.h"

class HostForm;

// Switches host to page pageIndex for record: nothing unless the index is
// a page of the form. Repaints the background when the new or the old page
// has its own colour, re-applies element visibility (old page, then new
// page and every-page elements), fills and locks the new page once per
// showing when the host shows record, redraws the page tabs, drops a
// designer selection of another page (unless keepSelection is -1), selects the designer's page entry or
// focuses the main window's first element, places the rich-text bar and,
// off the designer, runs the page's sheet_script.
void frSetSheet(HostForm& host, RecordRec& record, int16_t pageIndex, int16_t keepSelection);
// Re-applies visibility: the elements of page leftPage (unless it is -1),
// then those of page and those on every page.
void frShowSheetEls(HostForm& host, const RecordRec& record, int16_t page, int16_t leftPage);
// The index of the page with that sheet id; 0 when none.
int16_t frSheetIndex(int32_t formIndex, int32_t sheetId);
// Tab order by the elements' tabo (labels, shapes and static images take
// no position): doubled, missing or out-of-range numbers are renumbered
// into the gaps in element order and written back into the elements'
// properties; the controls are chained in that order. The designer's
// tab-order list is refilled ("k - name", item data the element index).
void frApplyTabOrder(HostForm& host, int16_t designMode);
// Focuses the first field of the main window's form by frFocusFirstEl(host).
// Nothing while MainListOnly is -1 or the main window shows another form.
void frFocusFirstEl();
// Focuses the element of the main window's form that shows field fieldId
// (one that takes the focus by Tab), else the first field as
// frFocusFirstEl does; its text is left with the cursor at its end and
// nothing selected, so that the keys typed next add to the value instead
// of replacing it. Nothing while MainListOnly is -1 or the main window shows
// another form.
void frFocusFieldEl(int32_t fieldId);
// Focuses the element of the host's page with the lowest tabo below 32000
// whose control takes the focus by Tab (shown, enabled; labels and other
// pages' elements left out; the earlier wins on equal values), else
// element 0. On a window being shown, the focus goes there when it is
// activated.
void frFocusFirstEl(HostForm& host);
// One warning (style 48) for each element whose id an earlier element of
// the form already has.
void frCheckElementIds(int32_t formIndex);
