// Placing a designed form on a host window (the main window's form area, a
// record window, the form designer): the host gets the form's index and
// page, one styled control per element, the stacking order, the page tabs,
// the laid-out area, the painted background and the tab order. No record
// values are shown here.
#pragma once

#include <cstdint>

class HostForm;

// Puts the form at FormsTable position formIndex on host; designMode -1 on
// the designer. -1 does nothing; a position outside the forms table only
// writes a log line. The main window in list-only mode only gets its
// main-field menu refilled. Element positions beyond the design size are
// pulled back into the form (in the forms table itself). Controls of
// earlier forms that this form does not use are hidden, never created.
void frSet(HostForm& host, int32_t formIndex, int16_t designMode);
// Restacks the host's element controls from the form's zorder (element ids
// front first): each listed control goes to the back in turn, so the first
// ends in front of the later ones and unlisted controls stay in front of
// all listed ones; missing ids are skipped.
void frApplyZOrder(HostForm& host, int32_t formIndex);
// Shows the page-tab strip for a form of more than one page (or, on the
// designer, of one page; it is never hidden here) and MainPic.
void frShowPageTabs(HostForm& host, int32_t formIndex, int16_t designMode);
