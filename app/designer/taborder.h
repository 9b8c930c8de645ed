// Putting a form's element records in tab order, as the designer does for
// every form when it closes: by the number under "tabo" in each element's
// property string (absent 0), stable for equal numbers, so that elements
// without a number come first in their old order. The "tabo" values
// themselves are not changed. Element indexes change, so the callers
// rebuild the element dependencies afterwards.
#pragma once

struct FormRec;

// Reorders form.elements (and nothing else of the form).
void edSortByTabOrder(FormRec& form);
// Reorders every form of FormsTable.
void edSortAllByTabOrder();
